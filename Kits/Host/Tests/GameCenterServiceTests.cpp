/*
 * Exercises the Game Center service and the JSON store behind it. A test writes a store to a
 * temporary folder, opens a GameCenterService on it and makes requests whose handlers run later on
 * the service's worker thread. The handlers write to locals of the test by reference, so
 * WaitUntilIdle has to come between a request and the reading of its answer. Reports go to a
 * second file, the kept store, which a later service reads in place of the given one. The
 * GameCenterStore tests at the end call Parse and Serialize directly, with no service or thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Host/GameCenterService.h"
#include "Kits/Host/HostFiles.h"
#include "Testing/TempFolder.h"

namespace
{
// The gaps in this store are what the tests lean on: G:2 has no photo, "second" has no image, G:4
// has a score but no player entry, and no score carries a formatted value. Dates are built from
// the current time, with G:3's score 30 days old, so that a time scope can tell it from the rest
// on whatever day the tests run.
std::string StoreText()
{
    const std::string now = std::to_string(time(nullptr));
    const std::string old = std::to_string(time(nullptr) - 30 * 24 * 3600);
    return R"({"localPlayer":{"playerId":"G:1","alias":"Ana","underage":true},
               "friends":["G:2"],
               "players":[{"playerId":"G:1","alias":"Ana","photo":"ana.png"},{"playerId":"G:2","alias":"Bo"},
                          {"playerId":"G:3","alias":"Cy"}],
               "achievementDescriptions":[{"identifier":"first","title":"First","maximumPoints":10,"image":"first.png"},
                                          {"identifier":"second","title":"Second"}],
               "achievements":[{"identifier":"first","percentComplete":60,"lastReportedDate":1300000000}],
               "leaderboards":[{"category":"dance","title":"Dance","scores":[
                   {"playerId":"G:2","value":300,"date":)" +
           now + R"(},{"playerId":"G:3","value":255,"date":)" + old + R"(},
                   {"playerId":"G:1","value":55,"date":)" +
           now + R"(},{"playerId":"G:4","value":10,"date":)" + now + R"(}]}]})";
}

// GoogleTest builds a new fixture for each test, so a test may overwrite the store or leave a kept
// file without affecting the next one.
class GameCenterServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.Write("store/ana.png", "PNG-ana"));
        ASSERT_TRUE(m_Folder.Write("store/first.png", "PNG-first"));
        ASSERT_TRUE(m_Folder.Write("store/store.json", StoreText()));
    }

    // A service over the test's store that keeps its reports in the sandbox, authenticated.
    void Open(GameCenterService& service)
    {
        std::string error;
        ASSERT_TRUE(service.Open(m_Folder / "store/store.json", m_KeptPath, error)) << error;
        // Starts as a failure, so an answer that never arrives trips the check below. A failed
        // ASSERT here leaves only this helper; the calling test goes on.
        GameCenterError answer{GameCenterError::kFailure, "unanswered"};
        service.Authenticate([&](const GameCenterError& e) { answer = e; });
        service.WaitUntilIdle();
        ASSERT_FALSE(answer.IsError()) << answer.description;
    }

    // Makes a score load synchronous by waiting for its handler before returning. An error counts
    // as a test failure, so a query that is meant to fail has to call LoadScores itself.
    GameCenterScoreResult Load(GameCenterService& service, const GameCenterScoreQuery& query)
    {
        GameCenterScoreResult result;
        service.LoadScores(query, [&](const GameCenterScoreResult& r, const GameCenterError& e) {
            EXPECT_FALSE(e.IsError()) << e.description;
            result = r;
        });
        service.WaitUntilIdle();
        return result;
    }

    // Joins player and rank, as in "G:2#1", so that one comparison checks who is listed, in which
    // order and with what rank.
    static std::vector<std::string> Ids(const std::vector<GameCenterScore>& scores)
    {
        std::vector<std::string> ids;
        for (const GameCenterScore& score : scores)
            ids.push_back(score.playerId + "#" + std::to_string(score.rank));
        return ids;
    }

    TempFolder m_Folder{"game-center"};
    // Initialised from m_Folder, so it must stay declared after it: members are built in
    // declaration order.
    std::string m_KeptPath = m_Folder / "home/Library/GameCenter.json";
};

TEST_F(GameCenterServiceTest, AnswersRunInRequestOrderOnTheWorkerThread)
{
    GameCenterService service;
    std::string error;
    // Opened without the fixture's helper, because that one authenticates and this test needs the
    // state before it: a store is available but the local player is still blank.
    ASSERT_TRUE(service.Open(m_Folder / "store/store.json", m_KeptPath, error)) << error;
    EXPECT_TRUE(service.IsAvailable());
    EXPECT_TRUE(service.GetLocalPlayer().alias.empty());

    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    // Fills both vectors without a lock. That holds because the handlers run one after another on
    // the worker, and the test reads the vectors only once the service is idle.
    const auto note = [&](const std::string& what) {
        order.push_back(what);
        threads.push_back(std::this_thread::get_id());
    };
    // Asked before authentication, so it is answered with code 6 and no ids. The refusal still
    // takes its turn in the queue and does not jump ahead or get dropped.
    service.LoadFriendIds([&](const std::vector<std::string>& ids, const GameCenterError& e) {
        EXPECT_TRUE(ids.empty());
        note("friends " + std::to_string(e.code));
    });
    service.Authenticate([&](const GameCenterError& e) { note("authenticated " + std::to_string(e.code)); });
    service.RunInOrder([&] { note("in order"); });
    // The answer follows the order of the ids asked for, not that of the store, and leaves out the
    // unknown G:9: Cy for G:3, then Bo for G:2, gives "CyBo".
    service.LoadPlayers({"G:3", "G:9", "G:2"}, [&](const std::vector<GameCenterPlayer>& players, const GameCenterError&) {
        std::string aliases;
        for (const GameCenterPlayer& player : players)
            aliases += player.alias;
        note("players " + aliases);
        // A request from a handler is answered after the handler returns.
        service.LoadFriendIds([&](const std::vector<std::string>& ids, const GameCenterError&) {
            note("friends " + ids.at(0));
        });
    });
    // Also covers the request made inside the players handler, since "friends G:2" is expected in
    // the list right after this wait.
    service.WaitUntilIdle();

    EXPECT_EQ((std::vector<std::string>{"friends 6", "authenticated 0", "in order", "players CyBo", "friends G:2"}),
              order);
    for (const std::thread::id& thread : threads)
        EXPECT_NE(std::this_thread::get_id(), thread);
    EXPECT_TRUE(service.IsAuthenticated());
    EXPECT_EQ("Ana", service.GetLocalPlayer().alias);
    EXPECT_TRUE(service.GetLocalPlayer().underage);
}

// A handler that asks for more (the players of the friends' ids) is answered whole before the
// requests made after it, however far ahead of the worker the main thread is.
TEST_F(GameCenterServiceTest, ARequestAHandlerMakesGoesAheadOfTheLaterRequests)
{
    GameCenterService service;
    Open(service);
    // Holds the first handler until the main thread has queued the achievements request. Without
    // it the worker could finish the friends first, and the expected order would come out even if
    // nested requests went to the back of the queue.
    std::promise<void> laterRequestMade;
    std::vector<std::string> order;
    service.LoadFriendIds([&](const std::vector<std::string>& ids, const GameCenterError&) {
        laterRequestMade.get_future().wait();
        order.push_back("friend ids");
        service.LoadPlayers(ids, [&](const std::vector<GameCenterPlayer>& players, const GameCenterError&) {
            order.push_back("friends " + players.at(0).alias);
        });
    });
    service.LoadAchievements(
        [&](const std::vector<GameCenterAchievement>&, const GameCenterError&) { order.push_back("achievements"); });
    // Must come before the wait below: the first handler blocks on this promise, so the service
    // could not become idle.
    laterRequestMade.set_value();
    EXPECT_TRUE(service.WaitUntilIdle(std::chrono::seconds(10)));
    EXPECT_EQ((std::vector<std::string>{"friend ids", "friends Bo", "achievements"}), order);
}

TEST_F(GameCenterServiceTest, AWaitWithALimitSaysWhetherTheRequestsWereAnswered)
{
    GameCenterService service;
    Open(service);
    std::promise<void> release;
    // A shared_future can be copied, so the closure holds its own handle to the state and stays
    // copyable, which a plain future would not allow.
    std::shared_future<void> released = release.get_future().share();
    service.RunInOrder([released] { released.wait(); });
    // Certain to run out of time, however slow the machine: the queued function cannot return
    // until release is set on the next line.
    EXPECT_FALSE(service.WaitUntilIdle(std::chrono::milliseconds(20)));
    release.set_value();
    EXPECT_TRUE(service.WaitUntilIdle(std::chrono::seconds(10)));
}

TEST_F(GameCenterServiceTest, AuthenticationFailsWithTheStoresReasonOrWithoutGameCenter)
{
    struct Case
    {
        const char* store;
        const char* description;
    };
    // The reasons differ by case: a store can supply its own failure text, while a store marked
    // unsupported and no store at all share one message.
    const Case cases[] = {
        {R"({"localPlayer":{"authenticates":false,"failure":"The user cancelled"}})", "The user cancelled"},
        {R"({"supported":false})", "Game Center is not available on this device"},
        {nullptr, "Game Center is not available on this device"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.store ? c.store : "no store");
        ASSERT_TRUE(m_Folder.Write("other.json", c.store ? c.store : ""));
        GameCenterService service;
        std::string error;
        // Having no store is not an error: an empty path opens successfully, and the failure shows
        // only when authentication is asked for. The second path is empty too, so no kept store is
        // named.
        ASSERT_TRUE(service.Open(c.store ? m_Folder / "other.json" : "", "", error)) << error;
        // True for the first case alone, which has a store whose text does not mention
        // "supported". A player who fails to authenticate does not make the service unavailable.
        EXPECT_EQ(c.store != nullptr && std::string(c.store).find("supported") == std::string::npos,
                  service.IsAvailable());
        GameCenterError answer;
        service.Authenticate([&](const GameCenterError& e) { answer = e; });
        service.WaitUntilIdle();
        EXPECT_EQ(GameCenterError::kFailure, answer.code);
        EXPECT_EQ(c.description, answer.description);
        EXPECT_FALSE(service.IsAuthenticated());
    }
}

TEST_F(GameCenterServiceTest, PhotosAndImagesAreTheFilesBytesAndAMissingPhotoIsCodeThree)
{
    GameCenterService service;
    Open(service);
    std::vector<std::string> answers;
    const auto record = [&](const std::string& png, const GameCenterError& e) {
        answers.push_back(png + "/" + std::to_string(e.code));
    };
    service.LoadPhoto("G:1", record);
    // G:2 is a known player without a photo and gets code 3, while the unknown G:9 gets code 1.
    // Achievement images make no such difference: "second" exists without an image and is answered
    // with code 1.
    service.LoadPhoto("G:2", record);
    service.LoadPhoto("G:9", record);
    service.LoadAchievementImage("first", record);
    service.LoadAchievementImage("second", record);
    service.WaitUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"PNG-ana/0", "/3", "/1", "PNG-first/0", "/1"}), answers);

    std::vector<GameCenterAchievementDescription> descriptions;
    service.LoadAchievementDescriptions(
        [&](const std::vector<GameCenterAchievementDescription>& d, const GameCenterError&) { descriptions = d; });
    service.WaitUntilIdle();
    ASSERT_EQ(2u, descriptions.size());
    EXPECT_EQ(10, descriptions[0].maximumPoints);
    // The store names the image as plain "first.png"; the description gives it back joined to the
    // folder the store was read from.
    EXPECT_EQ(m_Folder / "store/first.png", descriptions[0].imagePath);
}

TEST_F(GameCenterServiceTest, ScoreLoadsRankTheMatchingScoresAndCutTheRange)
{
    GameCenterService service;
    Open(service);
    GameCenterScoreQuery query;
    query.category = "dance";
    GameCenterScoreResult all = Load(service, query);
    EXPECT_EQ((std::vector<std::string>{"G:2#1", "G:3#2", "G:1#3", "G:4#4"}), Ids(all.scores));
    // The range counts the scores that matched. It stays at 4 below, where the query cuts the list
    // to two.
    EXPECT_EQ(4u, all.maxRange);
    EXPECT_EQ("Dance", all.title);
    ASSERT_TRUE(all.hasLocalScore);
    EXPECT_EQ(3, all.localScore.rank);
    // The store gives no formatted value, so the text is made from the number 55.
    EXPECT_EQ("55", all.localScore.formattedValue);

    // Locations start at 1: location 2 with length 2 returns the second and third scores, which
    // keep the ranks 2 and 3 they had in the full list.
    query.location = 2;
    query.length = 2;
    GameCenterScoreResult range = Load(service, query);
    EXPECT_EQ((std::vector<std::string>{"G:3#2", "G:1#3"}), Ids(range.scores));
    EXPECT_EQ(4u, range.maxRange);

    // Starts from a new query, so the location and length set above do not cut the lists that
    // follow.
    query = GameCenterScoreQuery();
    query.category = "dance";
    // Drops G:3's score of 30 days ago before ranking, so G:1 moves up from 3 to 2 and G:4 from 4
    // to 3.
    query.timeScope = 1;
    EXPECT_EQ((std::vector<std::string>{"G:2#1", "G:1#2", "G:4#3"}), Ids(Load(service, query).scores));
    // Applied together with the time scope still set: of the three left, G:2 is a friend and G:1
    // the local player, while G:4 is neither and goes.
    query.playerScope = 1;
    EXPECT_EQ((std::vector<std::string>{"G:2#1", "G:1#2"}), Ids(Load(service, query).scores));
    query = GameCenterScoreQuery();
    query.category = "dance";
    // Listed lowest first on purpose: the result is ordered by value, 255 before 10, not by the
    // ids given. G:1 is not among them, so there is no local score.
    query.playerIds = {"G:4", "G:3"};
    GameCenterScoreResult some = Load(service, query);
    EXPECT_EQ((std::vector<std::string>{"G:3#1", "G:4#2"}), Ids(some.scores));
    EXPECT_FALSE(some.hasLocalScore);

    GameCenterError error;
    query.category = "sing";
    service.LoadScores(query, [&](const GameCenterScoreResult& r, const GameCenterError& e) {
        EXPECT_TRUE(r.scores.empty());
        error = e;
    });
    service.WaitUntilIdle();
    EXPECT_EQ("No leaderboard sing", error.description);
}

TEST_F(GameCenterServiceTest, ReportsAreKeptInTheSandboxAndReadByTheNextRun)
{
    {
        GameCenterService service;
        Open(service);
        std::vector<int> answers;
        const auto record = [&](const GameCenterError& e) { answers.push_back(e.code); };
        // Lifts G:1 from 55 to 280, which passes G:3's 255 and puts the player second in the next
        // run's ranking.
        service.ReportScore("dance", 280, record);
        // A lower score than the best keeps the best.
        service.ReportScore("dance", 100, record);
        // Below the 60 percent already stored, so the report succeeds but the 60 stays.
        service.ReportAchievement("first", 40, record);
        // An identifier without a description is accepted, and 150 percent is kept as 100, which
        // makes the achievement complete.
        service.ReportAchievement("new", 150, record);
        // The one report that fails, with code 1, as the store has no such leaderboard.
        service.ReportScore("sing", 5, record);
        service.WaitUntilIdle();
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1}), answers);
    }
    // The given store changed meanwhile; the kept one wins, and the service says so.
    {
        // Runs while the given file is still older than the kept one. The notice depends on that
        // order, not merely on a kept store being in use.
        GameCenterService unchanged;
        Open(unchanged);
        EXPECT_EQ("", unchanged.GetIgnoredStoreNotice()) << "the file is older than the kept store";
    }
    ASSERT_TRUE(m_Folder.Write("store/store.json", R"({"localPlayer":{"alias":"Other"}})"));
    // Written within the file clock's tick, the two could share a time: the change is dated after.
    std::filesystem::last_write_time(m_Folder / "store/store.json",
                                     std::filesystem::last_write_time(m_KeptPath) + std::chrono::seconds(1));
    GameCenterService next;
    Open(next);
    // The changed file names the player "Other", so "Ana" shows that the kept store was the one
    // read.
    EXPECT_EQ("Ana", next.GetLocalPlayer().alias);
    EXPECT_EQ("The Game Center store " + (m_Folder / "store/store.json") + " changed after this home kept its own (" +
                  m_KeptPath + "), which is read instead: remove that file, or give another --home, to start from "
                  "the changed store.",
              next.GetIgnoredStoreNotice());
    GameCenterScoreQuery query;
    query.category = "dance";
    GameCenterScoreResult scores = Load(next, query);
    EXPECT_EQ((std::vector<std::string>{"G:2#1", "G:1#2", "G:3#3", "G:4#4"}), Ids(scores.scores));
    EXPECT_EQ(280, scores.localScore.value);
    EXPECT_GE(scores.localScore.date, time(nullptr) - 60);

    std::vector<GameCenterAchievement> achievements;
    next.LoadAchievements([&](const std::vector<GameCenterAchievement>& a, const GameCenterError&) { achievements = a; });
    next.WaitUntilIdle();
    ASSERT_EQ(2u, achievements.size());
    EXPECT_EQ(60.0, achievements[0].percentComplete);
    EXPECT_EQ("new", achievements[1].identifier);
    EXPECT_TRUE(achievements[1].IsCompleted());
    EXPECT_EQ(100.0, achievements[1].percentComplete);
    // The photo path of the kept store is still the given store's file.
    std::string png;
    next.LoadPhoto("G:1", [&](const std::string& p, const GameCenterError&) { png = p; });
    next.WaitUntilIdle();
    EXPECT_EQ("PNG-ana", png);

    GameCenterError reset{GameCenterError::kFailure, "unanswered"};
    next.ResetAchievements([&](const GameCenterError& e) { reset = e; });
    // Queued without a wait in between: requests are answered in order, so this load sees the list
    // after the reset. The variable still holds two entries from the earlier load, so an empty
    // result has to come from this answer.
    next.LoadAchievements([&](const std::vector<GameCenterAchievement>& a, const GameCenterError&) { achievements = a; });
    next.WaitUntilIdle();
    EXPECT_FALSE(reset.IsError());
    EXPECT_TRUE(achievements.empty());
}

TEST_F(GameCenterServiceTest, AReportThatCannotBeKeptFails)
{
    // Puts a plain file where the kept path, home/Library/GameCenter.json, needs a folder. Opening
    // and authenticating still work, as only the report has to write there.
    ASSERT_TRUE(m_Folder.Write("home/Library", "a file, not a folder"));
    GameCenterService service;
    Open(service);
    GameCenterError answer;
    service.ReportScore("dance", 900, [&](const GameCenterError& e) { answer = e; });
    service.WaitUntilIdle();
    EXPECT_EQ(GameCenterError::kFailure, answer.code);
    // The message has to name the path that got in the way, not just say that the report failed.
    EXPECT_NE(std::string::npos, answer.description.find("Library")) << answer.description;
}

TEST(GameCenterStoreTest, BadStoresNameTheirFault)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Each text has a single fault, and the message gives the way to it: keys in quotes, array
    // positions in brackets counted from 0. The value 18446744073709551615 is one less than 2 to
    // the 64th; it is refused instead of wrapping round to -1 in a signed 64-bit integer.
    const Case cases[] = {
        {"{", "the store is not valid JSON"},
        {"[]", "the store must be an object"},
        {R"({"scores":[]})", "\"scores\" is not a key of the store"},
        {R"({"supported":1})", "\"supported\" must be true or false"},
        {R"({"localPlayer":{"alias":7}})", "\"localPlayer\".\"alias\" must be a string"},
        {R"({"friends":["G:2",3]})", "\"friends\"[1] must be a string"},
        {R"({"players":[{"playerId":"G:2","photo":false}]})", "\"players\"[0].\"photo\" must be a string"},
        {R"({"achievementDescriptions":[{"maximumPoints":-1}]})",
         "\"achievementDescriptions\"[0].\"maximumPoints\" must be an integer from 0 to 2147483647"},
        {R"({"achievements":[{"percentComplete":"half"}]})", "\"achievements\"[0].\"percentComplete\" must be a number"},
        {R"({"leaderboards":[{"scores":[{"value":1.5}]}]})",
         "\"leaderboards\"[0].\"scores\"[0].\"value\" must be an integer from -9223372036854775808 to 9223372036854775807"},
        {R"({"leaderboards":[{"scores":[{"value":18446744073709551615}]}]})",
         "\"leaderboards\"[0].\"scores\"[0].\"value\" must be an integer from -9223372036854775808 to 9223372036854775807"},
        {R"({"leaderboards":{}})", "\"leaderboards\" must be an array"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        GameCenterStore store;
        // Set beforehand to show that a failed Parse leaves the store as it was, with no fields
        // half replaced.
        store.localPlayer.alias = "kept";
        std::string error;
        EXPECT_FALSE(store.Parse(c.text, "/store", error));
        EXPECT_EQ(c.error, error);
        EXPECT_EQ("kept", store.localPlayer.alias);
    }
}

TEST(GameCenterStoreTest, WhatIsSerializedReadsBackTheSame)
{
    GameCenterStore store;
    std::string error;
    ASSERT_TRUE(store.Parse(StoreText(), "/games/store", error)) << error;
    EXPECT_EQ("/games/store/ana.png", store.players[0].photoPath);
    EXPECT_EQ("300", store.leaderboards[0].scores[0].formattedValue);
    EXPECT_EQ("dance", store.leaderboards[0].scores[0].category);

    GameCenterStore again;
    // Read back with a different folder on purpose. The serialized photo path is already absolute,
    // so it must not be joined to "/elsewhere".
    ASSERT_TRUE(again.Parse(store.Serialize(), "/elsewhere", error)) << error;
    // Comparing the two texts stands in for a field by field comparison of the stores; the checks
    // below look at the values most easily lost.
    EXPECT_EQ(store.Serialize(), again.Serialize());
    EXPECT_EQ("/games/store/ana.png", again.players[0].photoPath);
    // A player without a photo must keep an empty path, not end up with the folder's own.
    EXPECT_TRUE(again.players[1].photoPath.empty());
    EXPECT_TRUE(again.localPlayer.underage);
    EXPECT_EQ(1300000000, again.achievements[0].lastReportedDate);
}
}  // namespace
