/*
 * Answers Game Center requests from an in-memory store on one worker thread. A request hands its
 * job to Post; Worker runs the job under m_StoreMutex, gets back a closure that owns copies of the
 * result, and calls it with no lock held, so a handler may call the service again. Reports change
 * the store and write it out through Keep before they are answered. The queues and their flags
 * belong to m_QueueMutex; the shown view has no lock and must stay on one thread.
 */
#include "Kits/Host/GameCenterService.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "Kits/Host/HostFiles.h"

namespace
{
GameCenterError Failure(GameCenterError::Code code, std::string description)
{
    return GameCenterError{code, std::move(description)};
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Compares whole seconds first and nanoseconds only when those are equal. Equal times, or a file
// that cannot be examined, count as not newer.
bool IsNewer(const std::string& path, const std::string& than)
{
    struct stat info;
    struct stat other;
    if (stat(path.c_str(), &info) != 0 || stat(than.c_str(), &other) != 0)
        return false;
    return info.st_mtim.tv_sec != other.st_mtim.tv_sec ? info.st_mtim.tv_sec > other.st_mtim.tv_sec
                                                       : info.st_mtim.tv_nsec > other.st_mtim.tv_nsec;
}

// A file directly under the root gives "/", because cutting at slash 0 would leave an empty
// string; "/a/b.json" gives "/a".
std::string FolderOf(const std::string& path)
{
    const std::string absolute = HostFiles::MakeAbsoluteFromWorkingFolder(path);
    const size_t slash = absolute.rfind('/');
    return slash == 0 ? "/" : absolute.substr(0, slash);
}

int64_t Now()
{
    return static_cast<int64_t>(time(nullptr));
}
}  // namespace

// The worker uses the mutexes, queues and flags as soon as it starts, so m_Thread must stay the
// last member declared: members are initialised in that order.
GameCenterService::GameCenterService() : m_Thread([this] { Worker(); }) {}

GameCenterService::~GameCenterService()
{
    {
        // Set under the lock, so the worker cannot test the flag, miss the change and then sleep
        // through the notification.
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        m_Stopping = true;
    }
    m_QueueChanged.notify_all();
    // Waits for a handler that is still running, so the service must not be destroyed from one of
    // its own handlers.
    m_Thread.join();
}

bool GameCenterService::Open(const std::string& storePath, const std::string& keptPath, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_StoreMutex);
    // Both flags fall before anything can fail, so an unsuccessful Open leaves the service
    // unavailable even though m_Store may still hold what an earlier Open read.
    m_Opened = false;
    m_Authenticated = false;
    m_KeptPath = keptPath;
    m_IgnoredStoreNotice.clear();
    const std::string path = !keptPath.empty() && FileExists(keptPath) ? keptPath : storePath;
    // When both paths name the same file the times are equal and there is no notice.
    if (path == keptPath && !storePath.empty() && IsNewer(storePath, keptPath))
        m_IgnoredStoreNotice = "The Game Center store " + storePath + " changed after this home kept its own (" +
                               keptPath + "), which is read instead: remove that file, or give another --home, " +
                               "to start from the changed store.";
    // Having no store at all is no error here: m_Opened stays false and later requests are
    // answered with kFailure.
    if (path.empty())
        return true;
    std::string text;
    if (!HostFiles::ReadTextFile(path, text, error))
        return false;
    // Relative image paths in the store are taken from the folder of the file that was chosen, not
    // from the working folder.
    if (!m_Store.Parse(text, FolderOf(path), error))
    {
        error = path + ": " + error;
        return false;
    }
    m_Opened = true;
    return true;
}

bool GameCenterService::IsAvailable() const
{
    std::lock_guard<std::mutex> lock(m_StoreMutex);
    return m_Opened && m_Store.supported;
}

bool GameCenterService::IsAuthenticated() const
{
    std::lock_guard<std::mutex> lock(m_StoreMutex);
    return m_Authenticated;
}

GameCenterLocalPlayer GameCenterService::GetLocalPlayer() const
{
    // Returned by value, so the caller's copy does not depend on the lock or on later changes to
    // the store.
    std::lock_guard<std::mutex> lock(m_StoreMutex);
    return m_Authenticated ? m_Store.localPlayer : GameCenterLocalPlayer();
}

// Called from jobs, which already hold m_StoreMutex; it must not lock it again, as the mutex is
// not recursive. An unavailable service is reported before a missing sign-in.
GameCenterError GameCenterService::CheckAuthenticated() const
{
    if (!m_Opened || !m_Store.supported)
        return Failure(GameCenterError::kFailure, "Game Center is not available on this device");
    if (!m_Authenticated)
        return Failure(GameCenterError::kNotAuthenticated, "The local player has not been authenticated");
    return GameCenterError();
}

void GameCenterService::Authenticate(Done done)
{
    // Makes its own checks because CheckAuthenticated would refuse every player who has not signed
    // in yet. A failed attempt also ends an earlier sign-in, since m_Authenticated is set from
    // this result alone.
    Post([this, done] {
        GameCenterError error;
        if (!m_Opened || !m_Store.supported)
            error = Failure(GameCenterError::kFailure, "Game Center is not available on this device");
        else if (!m_Store.localPlayer.authenticates)
            error = Failure(GameCenterError::kFailure, m_Store.localPlayer.failure.empty()
                                                           ? "The player did not sign in"
                                                           : m_Store.localPlayer.failure);
        m_Authenticated = !error.IsError();
        return [done, error] { done(error); };
    });
}

void GameCenterService::LoadFriendIds(IdsDone done)
{
    Post([this, done] {
        const GameCenterError error = CheckAuthenticated();
        // Copied while the store is locked; the closure runs after the lock is released and must
        // not refer to m_Store.
        const std::vector<std::string> ids = error.IsError() ? std::vector<std::string>() : m_Store.friends;
        return [done, ids, error] { done(ids, error); };
    });
}

void GameCenterService::LoadPlayers(const std::vector<std::string>& ids, PlayersDone done)
{
    Post([this, ids, done] {
        const GameCenterError error = CheckAuthenticated();
        std::vector<GameCenterPlayer> players;
        // The error test in the loop condition skips the lookups when not authenticated. An id
        // asked for twice is answered twice.
        for (size_t i = 0; !error.IsError() && i < ids.size(); ++i)
            if (const GameCenterPlayer* player = m_Store.FindPlayer(ids[i]))
                players.push_back(*player);
        return [done, players, error] { done(players, error); };
    });
}

GameCenterError GameCenterService::ReadImage(const std::string& path, std::string& png) const
{
    std::string reason;
    if (!HostFiles::ReadTextFile(path, png, reason))
        return Failure(GameCenterError::kFailure, reason);
    return GameCenterError();
}

void GameCenterService::LoadPhoto(const std::string& playerId, ImageDone done)
{
    Post([this, playerId, done] {
        GameCenterError error = CheckAuthenticated();
        std::string png;
        // Null both after a failed check and for an unknown id; the chain below tells these apart
        // by testing the error first, so the first failure is the one reported.
        const GameCenterPlayer* player = error.IsError() ? nullptr : m_Store.FindPlayer(playerId);
        if (!error.IsError() && !player)
            error = Failure(GameCenterError::kFailure, "No player " + playerId);
        else if (player && player->photoPath.empty())
            error = Failure(GameCenterError::kNoPhoto, "The player has no photo");
        else if (player)
            error = ReadImage(player->photoPath, png);
        return [done, png, error] { done(png, error); };
    });
}

void GameCenterService::LoadAchievementDescriptions(DescriptionsDone done)
{
    Post([this, done] {
        const GameCenterError error = CheckAuthenticated();
        std::vector<GameCenterAchievementDescription> descriptions;
        if (!error.IsError())
            descriptions = m_Store.achievementDescriptions;
        return [done, descriptions, error] { done(descriptions, error); };
    });
}

void GameCenterService::LoadAchievementImage(const std::string& identifier, ImageDone done)
{
    Post([this, identifier, done] {
        GameCenterError error = CheckAuthenticated();
        std::string png;
        const auto& descriptions = m_Store.achievementDescriptions;
        const auto found = std::find_if(descriptions.begin(), descriptions.end(),
                                        [&](const auto& description) { return description.identifier == identifier; });
        // The end test comes before found is used, and the branch that reads the file is reached
        // only with a real entry that has an image path.
        if (!error.IsError() && (found == descriptions.end() || found->imagePath.empty()))
            error = Failure(GameCenterError::kFailure, "No image for the achievement " + identifier);
        else if (!error.IsError())
            error = ReadImage(found->imagePath, png);
        return [done, png, error] { done(png, error); };
    });
}

void GameCenterService::LoadAchievements(AchievementsDone done)
{
    Post([this, done] {
        const GameCenterError error = CheckAuthenticated();
        std::vector<GameCenterAchievement> achievements;
        if (!error.IsError())
            achievements = m_Store.achievements;
        return [done, achievements, error] { done(achievements, error); };
    });
}

void GameCenterService::ReportAchievement(const std::string& identifier, double percentComplete, Done done)
{
    Post([this, identifier, percentComplete, done] {
        GameCenterError error = CheckAuthenticated();
        if (!error.IsError())
        {
            auto& achievements = m_Store.achievements;
            auto found = std::find_if(achievements.begin(), achievements.end(),
                                      [&](const auto& achievement) { return achievement.identifier == identifier; });
            // An identifier reported for the first time gets its own entry, whether or not the
            // store has a description for it.
            if (found == achievements.end())
            {
                found = achievements.emplace(achievements.end());
                found->identifier = identifier;
            }
            // Progress never goes down and a report counts for at most 100: with 40 stored, a
            // report of 25 leaves 40 and one of 130 gives 100. The date is renewed in either case.
            found->percentComplete = std::max(found->percentComplete, std::min(percentComplete, 100.0));
            found->lastReportedDate = Now();
            // A failed write reaches the handler as the error, but the change stays in memory and
            // goes out with the next successful write, which holds the whole store.
            error = Keep();
        }
        return [done, error] { done(error); };
    });
}

void GameCenterService::ReportScore(const std::string& category, int64_t value, Done done)
{
    Post([this, category, value, done] {
        GameCenterError error = CheckAuthenticated();
        GameCenterLeaderboard* board = error.IsError() ? nullptr : m_Store.FindLeaderboard(category);
        if (!error.IsError() && !board)
            error = Failure(GameCenterError::kFailure, "No leaderboard " + category);
        if (board)
        {
            const std::string& playerId = m_Store.localPlayer.playerId;
            auto found = std::find_if(board->scores.begin(), board->scores.end(),
                                      [&](const GameCenterScore& score) { return score.playerId == playerId; });
            // Only a higher score replaces the stored one: with 500 stored, 500 or 300 changes
            // nothing and is answered without an error or a write, while 501 is kept. An equal
            // score thus keeps its earlier date, which decides ties in Query.
            if (found == board->scores.end() || found->value < value)
            {
                if (found == board->scores.end())
                {
                    // Inserting may move the vector's elements, so found must take the iterator
                    // that emplace returns.
                    found = board->scores.emplace(board->scores.end());
                    found->category = category;
                    found->playerId = playerId;
                }
                found->value = value;
                found->date = Now();
                found->formattedValue = std::to_string(value);
                error = Keep();
            }
        }
        return [done, error] { done(error); };
    });
}

void GameCenterService::ResetAchievements(Done done)
{
    Post([this, done] {
        GameCenterError error = CheckAuthenticated();
        if (!error.IsError())
        {
            // Drops the progress entries altogether; the descriptions are a separate list and
            // stay.
            m_Store.achievements.clear();
            error = Keep();
        }
        return [done, error] { done(error); };
    });
}

// Filters the board's scores into a copy, sorts and ranks that copy, then cuts out the range asked
// for. Ranks therefore count only the matching scores, and the board itself is left as it was.
// Needs m_StoreMutex held, as LoadScores' job does.
GameCenterScoreResult GameCenterService::Query(const GameCenterScoreQuery& query, GameCenterLeaderboard& board) const
{
    const int64_t now = Now();
    // The windows roll back from now, 24 hours or seven days, rather than starting at midnight or
    // on a weekday. Any other scope takes INT64_MIN, which lets every date pass.
    const int64_t since = query.timeScope == 0 ? now - 24 * 3600 : query.timeScope == 1 ? now - 7 * 24 * 3600 : INT64_MIN;
    const std::string& localId = m_Store.localPlayer.playerId;
    const auto isFriend = [&](const std::string& id) {
        // The local player counts as a friend, so a friends' board includes their own score.
        return id == localId || std::find(m_Store.friends.begin(), m_Store.friends.end(), id) != m_Store.friends.end();
    };
    std::vector<GameCenterScore> matching;
    for (const GameCenterScore& score : board.scores)
    {
        const bool asked = query.playerIds.empty() || std::find(query.playerIds.begin(), query.playerIds.end(),
                                                                score.playerId) != query.playerIds.end();
        if (asked && score.date >= since && (query.playerScope != 1 || isFriend(score.playerId)))
            matching.push_back(score);
    }
    // Best first; of equal scores, the earlier one.
    std::stable_sort(matching.begin(), matching.end(), [](const GameCenterScore& a, const GameCenterScore& b) {
        return a.value != b.value ? a.value > b.value : a.date < b.date;
    });
    GameCenterScoreResult result;
    result.title = board.title;
    result.maxRange = static_cast<uint32_t>(matching.size());
    // Ranks from first up to but not including end: location 3 and length 2 give 3 and 5, so ranks
    // 3 and 4. A location below 1 means 1 and a negative length means none. The sum is made in 64
    // bits, so large values cannot overflow it.
    const int64_t first = std::max(query.location, 1);
    const int64_t end = first + std::max(query.length, 0);
    for (size_t i = 0; i < matching.size(); ++i)
    {
        GameCenterScore& score = matching[i];
        // Positions count from 1, and equal scores still get different ranks.
        score.rank = static_cast<int>(i + 1);
        if (score.rank >= first && score.rank < end)
            result.scores.push_back(score);
        // Set even when the rank lies outside the range, but only for a score that passed the
        // filters.
        if (score.playerId == localId)
        {
            result.hasLocalScore = true;
            result.localScore = score;
        }
    }
    return result;
}

void GameCenterService::LoadScores(const GameCenterScoreQuery& query, ScoresDone done)
{
    Post([this, query, done] {
        GameCenterError error = CheckAuthenticated();
        GameCenterScoreResult result;
        GameCenterLeaderboard* board = error.IsError() ? nullptr : m_Store.FindLeaderboard(query.category);
        if (!error.IsError() && !board)
            error = Failure(GameCenterError::kFailure, "No leaderboard " + query.category);
        if (board)
            result = Query(query, *board);
        return [done, result, error] { done(result, error); };
    });
}

bool GameCenterService::ShowView(const GameCenterView& view, std::function<void()> closed)
{
    // kNone marks that nothing is shown, so it cannot itself be shown. On refusal `closed` is
    // dropped without being called.
    if (m_ShownView.kind != GameCenterView::kNone || view.kind == GameCenterView::kNone)
        return false;
    m_ShownView = view;
    m_ViewClosed = std::move(closed);
    return true;
}

void GameCenterService::CloseView()
{
    if (m_ShownView.kind == GameCenterView::kNone)
        return;
    // The view and its handler are both cleared before the call: a ShowView made from the handler
    // then finds no view in the way, and the handler it stores is not overwritten afterwards.
    m_ShownView = GameCenterView();
    // The handler may show the next view.
    std::function<void()> closed;
    closed.swap(m_ViewClosed);
    if (closed)
        closed();
}

GameCenterError GameCenterService::Keep()
{
    // Without a kept path, reports live in memory only and still succeed.
    if (m_KeptPath.empty())
        return GameCenterError();
    std::string reason;
    if (!HostFiles::CreateFolders(FolderOf(m_KeptPath), reason) ||
        !HostFiles::WriteFileAtomically(m_KeptPath, m_Store.Serialize(), 0600, reason))
        return Failure(GameCenterError::kFailure, reason);
    return GameCenterError();
}

void GameCenterService::RunInOrder(std::function<void()> done)
{
    // The job does no work and only returns `done`, which puts it through the same queue as the
    // requests.
    Post([done] { return done; });
}

void GameCenterService::Post(std::function<std::function<void()>()> work)
{
    {
        // The calling thread tells the queues apart: only a running handler calls from the worker.
        // With A and B queued, a request C made by A's handler goes to m_FollowUps, and the
        // answers come as A, C, B.
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        (std::this_thread::get_id() == m_Thread.get_id() ? m_FollowUps : m_Work).push_back(std::move(work));
    }
    // The worker and the threads in WaitUntilIdle sleep on the same condition variable, so waking
    // just one could wake the wrong one.
    m_QueueChanged.notify_all();
}

void GameCenterService::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    // Not to be called from a handler: m_Busy stays true until the handler returns, so the wait
    // could not end.
    m_QueueChanged.wait(lock, [this] { return IsIdle(); });
}

bool GameCenterService::WaitUntilIdle(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    return m_QueueChanged.wait_for(lock, limit, [this] { return IsIdle(); });
}

void GameCenterService::Worker()
{
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    for (;;)
    {
        m_QueueChanged.wait(lock, [this] { return m_Stopping || !m_Work.empty() || !m_FollowUps.empty(); });
        // Requests still waiting at the end go unanswered: their callers are going away.
        if (m_Stopping)
            return;
        // Follow-ups go first, in the order they were made. If A's handler asks for C and D, and
        // C's handler for E, then C, D and E are all answered before the next entry of m_Work.
        std::deque<Work>& queue = m_FollowUps.empty() ? m_Work : m_FollowUps;
        Work work = std::move(queue.front());
        queue.pop_front();
        m_Busy = true;
        // Released so that other threads can post while the job runs. It also means the worker
        // never holds both mutexes, which leaves no lock order to keep.
        lock.unlock();
        std::function<void()> answer;
        {
            std::lock_guard<std::mutex> storeLock(m_StoreMutex);
            answer = work();
        }
        // A handler may make further requests; they are answered next.
        answer();
        lock.lock();
        // Cleared only after the handler has returned, so being idle means answered and not merely
        // taken from the queue.
        m_Busy = false;
        m_QueueChanged.notify_all();
    }
}
