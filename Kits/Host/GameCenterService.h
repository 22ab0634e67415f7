#pragma once
// The Game Center stand-in: the local player's authentication, players and their photos, friends,
// achievements and leaderboards, over a GameCenterStore. The store is read from the file given
// with --game-center and kept in the sandbox ("Library/GameCenter.json"), which every report
// rewrites atomically: a later run with the same home reads the kept store instead, so that its
// scores and achievements persist.
//
// The achievements and leaderboard views are modal, over the root view, until the user closes
// them (a scenario's {"gameCenter":"close"}); they are the main thread's.
//
// Requests are made on the main thread; their completion handlers run in request order on the
// service's own worker thread, as a platform's do, and never on the caller's. A request a handler
// makes is part of the answer it handles: it goes ahead of the requests made after that one, so
// the order of answers never depends on how fast the worker is. Every request but authentication
// fails with kNotAuthenticated until the local player has authenticated.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Host/GameCenterStore.h"

struct GameCenterError
{
    enum Code
    {
        kNone = 0,
        kFailure = 1,
        // The player has no profile photo.
        kNoPhoto = 3,
        kNotAuthenticated = 6,
    };

    Code code = kNone;
    std::string description;

    bool IsError() const { return code != kNone; }
};

// Which scores a leaderboard load asks for.
struct GameCenterScoreQuery
{
    std::string category;
    // 0 today, 1 this week, 2 all time.
    int timeScope = 2;
    // 0 everyone, 1 the local player's friends and the player.
    int playerScope = 0;
    // Only these players when not empty.
    std::vector<std::string> playerIds;
    // The ranks asked for: from `location` (1 the best), `length` of them.
    int location = 1;
    int length = 10;
};

struct GameCenterView
{
    enum Kind
    {
        kNone,
        kAchievements,
        kLeaderboard,
    };

    Kind kind = kNone;
    // The leaderboard's; empty for every category, and then the time scope is not set (-1).
    std::string category;
    int timeScope = -1;
};

struct GameCenterScoreResult
{
    // The ranks of the range, best first.
    std::vector<GameCenterScore> scores;
    bool hasLocalScore = false;
    GameCenterScore localScore;
    // How many scores the query matches, whatever the range.
    uint32_t maxRange = 0;
    std::string title;
};

class GameCenterService
{
public:
    using Done = std::function<void(const GameCenterError&)>;
    using IdsDone = std::function<void(const std::vector<std::string>&, const GameCenterError&)>;
    using PlayersDone = std::function<void(const std::vector<GameCenterPlayer>&, const GameCenterError&)>;
    // PNG bytes.
    using ImageDone = std::function<void(const std::string&, const GameCenterError&)>;
    using DescriptionsDone =
        std::function<void(const std::vector<GameCenterAchievementDescription>&, const GameCenterError&)>;
    using AchievementsDone = std::function<void(const std::vector<GameCenterAchievement>&, const GameCenterError&)>;
    using ScoresDone = std::function<void(const GameCenterScoreResult&, const GameCenterError&)>;

    GameCenterService();
    ~GameCenterService();
    GameCenterService(const GameCenterService&) = delete;
    GameCenterService& operator=(const GameCenterService&) = delete;

    // Reads the kept store at `keptPath` when it exists, else the one at `storePath`; reports are
    // written to `keptPath`. An empty `storePath` with nothing kept leaves Game Center
    // unavailable. False, with the reason in `error` (naming the file), when the chosen file
    // cannot be read or is no store; the service is unavailable then.
    bool Open(const std::string& storePath, const std::string& keptPath, std::string& error);
    // Set by Open when the store file was changed after the kept store was written, which is read
    // instead: what to tell the user, empty otherwise.
    const std::string& GetIgnoredStoreNotice() const { return m_IgnoredStoreNotice; }

    // The device has Game Center: a store was opened and it says so.
    bool IsAvailable() const;
    bool IsAuthenticated() const;
    // Empty until authenticated.
    GameCenterLocalPlayer GetLocalPlayer() const;

    void Authenticate(Done done);
    void LoadFriendIds(IdsDone done);
    // The players the store knows among `ids`, in the order asked; unknown ids are left out.
    void LoadPlayers(const std::vector<std::string>& ids, PlayersDone done);
    void LoadPhoto(const std::string& playerId, ImageDone done);
    void LoadAchievementDescriptions(DescriptionsDone done);
    void LoadAchievementImage(const std::string& identifier, ImageDone done);
    void LoadAchievements(AchievementsDone done);
    // Keeps the higher of the reported and the stored progress, dated now.
    void ReportAchievement(const std::string& identifier, double percentComplete, Done done);
    // Keeps the local player's best score of the category, dated now.
    void ReportScore(const std::string& category, int64_t value, Done done);
    void ResetAchievements(Done done);
    void LoadScores(const GameCenterScoreQuery& query, ScoresDone done);

    // Shows the view unless one is shown already (false then); `closed` is called, on the main
    // thread, when the user closes it.
    bool ShowView(const GameCenterView& view, std::function<void()> closed);
    // The view shown; kind kNone when none is.
    const GameCenterView& GetShownView() const { return m_ShownView; }
    // The user closes the view shown, if any.
    void CloseView();

    // Calls `done` on the worker once every request made before has been answered: an answer that
    // needs no request keeps its place among the others.
    void RunInOrder(std::function<void()> done);

    // Returns once every request made so far has been answered.
    void WaitUntilIdle();
    // The same, for at most `limit`: false when a request is still unanswered then.
    bool WaitUntilIdle(std::chrono::milliseconds limit);

private:
    // Runs `work` on the worker; it returns the call of the handler, made after the store's lock
    // is released.
    void Post(std::function<std::function<void()>()> work);
    bool IsIdle() const { return m_Work.empty() && m_FollowUps.empty() && !m_Busy; }
    void Worker();
    // Under m_StoreMutex: writes the store to the kept file.
    GameCenterError Keep();
    GameCenterError CheckAuthenticated() const;
    GameCenterError ReadImage(const std::string& path, std::string& png) const;
    GameCenterScoreResult Query(const GameCenterScoreQuery& query, GameCenterLeaderboard& board) const;

    GameCenterView m_ShownView;
    std::function<void()> m_ViewClosed;

    mutable std::mutex m_StoreMutex;
    GameCenterStore m_Store;
    std::string m_KeptPath;
    std::string m_IgnoredStoreNotice;
    bool m_Opened = false;
    bool m_Authenticated = false;

    std::mutex m_QueueMutex;
    std::condition_variable m_QueueChanged;
    using Work = std::function<std::function<void()>()>;
    std::deque<Work> m_Work;
    // The requests the handler being run makes; taken before m_Work.
    std::deque<Work> m_FollowUps;
    bool m_Busy = false;
    bool m_Stopping = false;
    std::thread m_Thread;
};
