// Rewards, offers and the membership paid from the balances; the records and rankings that the
// rounds leave; the lobby's channels.

#include "ServerTestSupport.h"

#include "Server/Protocol/ResultCodes.h"
#include "Server/Store/StoreRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sqlite3.h>

using nlohmann::json;
using namespace server;

namespace
{
constexpr int64_t kDay = 86400;

class ShopTest : public ::testing::TestWithParam<StoreKind>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ready()) << server.Error();
        a = std::make_unique<Dancer>(server.Port(), "9b2f7c1e-4d3a-4e5b-8c6d-7e8f9a0b1c2d", "Alice");
        b = std::make_unique<Dancer>(server.Port(), "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "Bobby");
        ASSERT_GT(a->id, 0);
        ASSERT_GT(b->id, 0);
    }

    json Post(Dancer& who, const char* path, json body)
    {
        body["id"] = who.id;
        return who.client.Post(path, body).Json();
    }
    json Info(Dancer& who) { return Post(who, "/get-player-info", json::object()); }

    // One solo round on a song, with that many perfect steps: the grade its results give.
    int Dance(Dancer& who, int song, int perfect)
    {
        EXPECT_EQ(Post(who, "/request-robot-match", {{"value", song}})["status"], 0);
        EXPECT_EQ(Post(who, "/dance-start", json::object())["status"], 0);
        EXPECT_EQ(Post(who, "/step-results", {{"entries", PerfectSteps(perfect)}})["status"], 0);
        json results = Post(who, "/dance-results", json::object());
        EXPECT_EQ(results["status"], 0);
        return results["results"].size() == 1 ? results["results"][0]["gradeIndex"].get<int>() : -1;
    }

    // Song 3 is graded by the song table's thresholds; song 5 has none.
    static ServerOptions Graded()
    {
        ServerOptions options = DancingOptions();
        options.songGrades = {{3, {100, 300, 500, 700, 850}}};
        return options;
    }

    LoopbackServer server{GetParam(), Graded()};
    std::unique_ptr<Dancer> a, b;
};
}

ORVUN_ON_EVERY_STORE(ShopTest);

TEST_P(ShopTest, ARewardIsClaimedOnceAndPaysTheMembershipAndTheOffers)
{
    auto notices = [&] { return Post(*a, "/get-notices", {{"sessionNumber", 0}}); };
    EXPECT_EQ(notices()["int1"], 0);
    EXPECT_EQ(Post(*a, "/claim-notice-reward", {{"sessionNumber", 0}})["status"], kAlreadyDone);
    EXPECT_EQ(Post(*a, "/buy-membership", {{"value", 1}})["status"], kBalanceTooLow);
    EXPECT_EQ(Post(*a, "/buy-offer", {{"value", 1020}})["status"], kBalanceTooLow);

    ASSERT_EQ(server.Store().AddReward(static_cast<int32_t>(a->id), 100, 600), StoreStatus::kOk);
    ASSERT_EQ(server.Store().AddReward(static_cast<int32_t>(a->id), 0, 400), StoreStatus::kOk);
    EXPECT_EQ(notices()["int1"], 1);
    json claimed = Post(*a, "/claim-notice-reward", {{"sessionNumber", 0}});
    ASSERT_EQ(claimed["status"], 0) << claimed;
    EXPECT_EQ(claimed["int1"], 2);
    EXPECT_EQ(claimed["int2"], 1100);
    EXPECT_EQ(claimed["int3"], 1000);
    // The lobby polls every 10 s: the next poll finds nothing to claim, and a claim pays nothing.
    EXPECT_EQ(notices()["int1"], 0);
    EXPECT_EQ(Post(*a, "/claim-notice-reward", {{"sessionNumber", 0}})["status"], kAlreadyDone);
    EXPECT_EQ(Info(*a)["int4"], 1000);

    EXPECT_EQ(Post(*a, "/get-membership-info", json::object())["value"], 0);
    json first = Post(*a, "/buy-membership", {{"value", 1}});
    ASSERT_EQ(first["status"], 0) << first;
    EXPECT_EQ(first["int1"], 1000 - 249); // second balance first, as the panel reads it
    EXPECT_EQ(first["int2"], 1100);
    EXPECT_EQ(first["int3"], 1);
    EXPECT_NEAR(first["int4"].get<double>(), 30 * kDay, 5);
    EXPECT_NEAR(Post(*a, "/get-membership-info", json::object())["value"].get<double>(), 30 * kDay, 5);
    EXPECT_EQ(Info(*a)["int5"], 1);
    // Moving up keeps the 30 days held and costs 5 for each day begun: 30, whether or not a second
    // went by since the first order.
    json upgrade = Post(*a, "/buy-membership", {{"value", 2}});
    ASSERT_EQ(upgrade["status"], 0) << upgrade;
    EXPECT_EQ(upgrade["int1"], 751 - 150);
    EXPECT_EQ(upgrade["int3"], 2);
    EXPECT_NEAR(upgrade["int4"].get<double>(), 30 * kDay, 5);
    EXPECT_EQ(Post(*a, "/buy-membership", {{"value", 1}})["status"], kNotAllowed); // not below the grade held

    json coins = Post(*a, "/buy-offer", {{"value", 1021}});
    ASSERT_EQ(coins["status"], 0) << coins;
    EXPECT_EQ(coins["int1"], 1100 + 5500);
    EXPECT_EQ(coins["int2"], 601 - 50);
    json refill = Post(*a, "/buy-offer", {{"value", 234}});
    ASSERT_EQ(refill["status"], 0) << refill;
    EXPECT_EQ(refill["int1"], 6600 - 270);
    EXPECT_EQ(refill["int3"], 6 + 3);
    EXPECT_EQ(refill["int4"], 0);
    EXPECT_EQ(Info(*a)["short1"], 9);
    EXPECT_EQ(Post(*a, "/buy-offer", {{"value", 4242}})["status"], kNotFound);
    EXPECT_EQ(Info(*b)["int4"], 0); // nothing of it reached anyone else
}

TEST_P(ShopTest, ARewardClaimedFromManyConnectionsAtOnceIsPaidOnce)
{
    ASSERT_EQ(server.Store().AddReward(static_cast<int32_t>(a->id), 0, 300), StoreStatus::kOk);
    const std::string cookie = a->client.SessionCookie();
    std::vector<std::thread> threads;
    std::vector<int> statuses(8, -1);
    for (size_t i = 0; i < statuses.size(); ++i)
        threads.emplace_back([&, i] {
            GameClient client(server.Port());
            client.SetSessionCookie(cookie);
            statuses[i] = client.Post("/claim-notice-reward", json{{"id", a->id}, {"sessionNumber", 0}}).Status();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), int(kAlreadyDone)), 7);
    EXPECT_EQ(Info(*a)["int4"], 300);
}

// The store is given the time, so a membership's end can be passed without waiting for it.
TEST_P(ShopTest, AMembershipThatRanOutIsTakenBackAndBoughtAgainAtTheFullPrice)
{
    Store& store = server.Store();
    const int32_t id = static_cast<int32_t>(a->id);
    const int64_t start = 1700000000;
    ASSERT_EQ(store.AddReward(id, 0, 1000), StoreStatus::kOk);
    int32_t claimed = 0, first = 0, second = 0;
    ASSERT_EQ(store.ClaimRewards(id, claimed, first, second), StoreStatus::kOk);
    Membership membership;
    ASSERT_EQ(store.BuyMembership(id, 1, start, membership), StoreStatus::kOk);
    EXPECT_EQ(membership.expires, start + 30 * kDay);
    ASSERT_EQ(store.GetMembership(id, start + 30 * kDay - 1, membership), StoreStatus::kOk);
    EXPECT_EQ(membership.grade, 1);
    // The player's own read gives the grade at its time, and takes back one that ran out.
    Player player;
    ASSERT_EQ(store.GetPlayer(id, start + 30 * kDay - 1, player), StoreStatus::kOk);
    EXPECT_EQ(player.membership, 1);
    ASSERT_EQ(store.GetPlayer(id, start + 30 * kDay, player), StoreStatus::kOk);
    EXPECT_EQ(player.membership, 0);
    ASSERT_EQ(store.GetMembership(id, start + 30 * kDay - 1, membership), StoreStatus::kOk);
    EXPECT_EQ(membership.grade, 0);
    // Grade 2 after the end is a new order, not an upgrade of the time that was left.
    ASSERT_EQ(store.BuyMembership(id, 2, start + 31 * kDay, membership), StoreStatus::kOk);
    EXPECT_EQ(membership.secondBalance, 1000 - 249 - 399);
    EXPECT_EQ(membership.expires, start + 61 * kDay);
    // The server shows the grade as it stands now: one bought in the past has run out.
    EXPECT_EQ(Info(*a)["int5"], 0);
    EXPECT_EQ(a->client.Post("/get-character-list", json{{"sessionNumber", a->sessionNumber}}).Json()["profiles"][0]["int3"], 0);
}

TEST(MembershipOrders, PricesAndTimesByGradeHeld)
{
    const int64_t now = 1000000;
    struct Case
    {
        int32_t held;
        int64_t until;
        int32_t grade;
        bool allowed;
        int32_t price;
        int64_t expires;
    };
    const Case cases[] = {
        {0, 0, 1, true, 249, now + 30 * kDay},
        {0, 0, 2, true, 399, now + 30 * kDay},
        {1, now + 10 * kDay, 1, true, 249, now + 40 * kDay}, // a renewal adds to the time held
        {1, now + 2 * kDay + 100, 2, true, 15, now + 2 * kDay + 100},
        {1, now + 50000, 2, true, 5, now + 50000},           // less than a day left: one day begun
        {1, now + 30 * kDay, 2, true, 150, now + 30 * kDay},   // whole days: no day more begun
        {1, now + 30 * kDay - 1, 2, true, 150, now + 30 * kDay - 1},
        {2, now + kDay, 2, true, 399, now + 31 * kDay},
        {2, now + kDay, 1, false, 0, 0},
        {0, 0, 3, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.held) + " until " + std::to_string(c.until - now) + " -> " + std::to_string(c.grade));
        MembershipOrder order = OrderMembership(c.held, c.until, c.grade, now);
        EXPECT_EQ(order.allowed, c.allowed);
        if (c.allowed)
        {
            EXPECT_EQ(order.price, c.price);
            EXPECT_EQ(order.expires, c.expires);
        }
    }
}

// A round's grade is the number of its song's thresholds its score passes, whatever the store.
TEST_P(ShopTest, ARoundIsGradedByItsSongsThresholdsAndABetterScoreNeverGradesLower)
{
    const struct
    {
        int song, perfect, grade;
    } cases[] = {
        {3, 0, 0}, {3, 1, 0}, {3, 2, 1}, {3, 4, 2}, {3, 6, 3}, {3, 8, 4}, {3, 9, 5}, {5, 9, 0},
    };
    // Each round spends a play: eight rounds need three more than a new player has.
    ASSERT_EQ(Post(*a, "/buy-offer", {{"value", 234}})["status"], 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE("song " + std::to_string(c.song) + ", " + std::to_string(c.perfect) + " perfect steps");
        EXPECT_EQ(Dance(*a, c.song, c.perfect), c.grade);
        // The stored round holds the grade the results gave.
        EXPECT_EQ(Post(*a, "/dance-results", json::object())["results"][0]["gradeIndex"], c.grade);
    }
    EXPECT_EQ(Post(*a, "/get-song-records", json::object())["entries"][0]["int4"], 5);
}

TEST(RoundGains, TheGradeCountsThePassedThresholdsAndTheGainsFollowTheScore)
{
    const std::vector<int32_t> table{120, 360, 600, 840, 1020};
    const struct
    {
        int32_t score;
        std::vector<int32_t> thresholds;
        int32_t grade, gain1, gain2;
    } cases[] = {
        {0, table, 0, 0, 0},      {120, table, 0, 1, 0},   {121, table, 1, 1, 0},  {800, table, 3, 8, 4},
        {1100, table, 5, 11, 5},  {-50, table, 0, 0, 0},   {5000, {}, 0, 50, 25},  {300, {300, 300}, 0, 3, 1},
        {301, {300, 300}, 2, 3, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.score);
        RoundGains gains = GainsFor(c.score, c.thresholds);
        EXPECT_EQ(gains.gradeIndex, c.grade);
        EXPECT_EQ(gains.gain1, c.gain1);
        EXPECT_EQ(gains.gain2, c.gain2);
    }
}

TEST_P(ShopTest, RoundsLeaveSongRecordsAndTheRankingsCountThem)
{
    EXPECT_EQ(Post(*a, "/get-song-records", json::object())["entries"].size(), 0u);
    Dance(*a, 3, 4);  // 400 points
    Dance(*a, 3, 2);  // a worse round keeps the best
    Dance(*a, 5, 1);
    Dance(*b, 3, 9);
    // A round outside any match has no song, and leaves no record.
    ASSERT_EQ(Post(*b, "/dance-start", json::object())["status"], 0);
    ASSERT_EQ(Post(*b, "/dance-results", json::object())["status"], 0);

    json records = Post(*a, "/get-song-records", json::object());
    ASSERT_EQ(records["status"], 0);
    ASSERT_EQ(records["entries"].size(), 2u) << records;
    // The best grade is the higher one, that of the better round.
    EXPECT_EQ(records["entries"][0], json({{"int1", 3}, {"int2", 400}, {"int3", 2}, {"int4", 2}}));
    EXPECT_EQ(records["entries"][1]["int1"], 5);
    EXPECT_EQ(records["int1"], 2);
    EXPECT_EQ(Post(*b, "/get-song-records", json::object())["entries"].size(), 1u);

    json scores = Post(*a, "/get-ranking", {{"value", 1}, {"secondValue", 0}});
    ASSERT_EQ(scores["status"], 0);
    ASSERT_EQ(scores["entries"].size(), 2u) << scores;
    EXPECT_EQ(scores["entries"][0], json({{"text1", "Bobby"}, {"int1", 900}, {"int2", 1}, {"int3", 1}, {"int4", 0}}));
    EXPECT_EQ(scores["entries"][1]["text1"], "Alice");
    EXPECT_EQ(scores["entries"][1]["int1"], 500);
    EXPECT_EQ(scores["entries"][1]["int3"], 2);
    EXPECT_EQ(scores["int1"], 2); // the caller's own rank
    json rounds = Post(*a, "/get-ranking", {{"value", 2}, {"secondValue", 0}});
    EXPECT_EQ(rounds["entries"][0]["text1"], "Alice");
    EXPECT_EQ(rounds["entries"][0]["int1"], 3);
    EXPECT_EQ(rounds["int1"], 1);
    EXPECT_EQ(Post(*a, "/get-ranking", {{"value", 1}, {"secondValue", 1}})["entries"].size(), 0u);
    // Someone who never danced a song is on the level ranking only.
    Dancer idle(server.Port(), "5d6e7f80-9a0b-4c1d-8e2f-3a4b5c6d7e8f", "Carla");
    EXPECT_EQ(Post(idle, "/get-ranking", {{"value", 1}, {"secondValue", 0}})["int1"], -1);
    json levels = Post(idle, "/get-ranking", {{"value", 0}, {"secondValue", 0}});
    EXPECT_EQ(levels["entries"].size(), 3u);
    EXPECT_EQ(levels["int1"], 3);
    EXPECT_EQ(Post(*a, "/open-song-detail", {{"value", 3}})["status"], 0);
    EXPECT_EQ(Post(*a, "/open-song-detail", {{"value", 4242}})["status"], kNotFound);
}

// A round's level progress moves a player up once it reaches the level's goal, and the profile,
// the player information and the level ranking show the stored values.
TEST_P(ShopTest, AProgressThatReachesTheGoalMovesUpALevelAndTheLevelRankingFollows)
{
    Dance(*a, 5, 99); // one point below the first level's goal of 100
    Dance(*b, 5, 100);
    json info = Info(*a);
    EXPECT_EQ(info["short2"], 1);
    EXPECT_EQ(info["int8"], 99);
    EXPECT_EQ(info["int9"], 100);
    info = Info(*b);
    EXPECT_EQ(info["short2"], 2);
    EXPECT_EQ(info["int8"], 0);
    EXPECT_EQ(info["int9"], 200);
    json profile = b->client.Post("/get-character-list", json{{"sessionNumber", b->sessionNumber}}).Json()["profiles"][0];
    EXPECT_EQ(profile["first16BitValue"], 2);
    EXPECT_EQ(profile["int6"], 0);
    EXPECT_EQ(profile["int7"], 200);
    json levels = Post(*a, "/get-ranking", {{"value", 0}, {"secondValue", 0}});
    ASSERT_EQ(levels["entries"].size(), 2u) << levels;
    EXPECT_EQ(levels["entries"][0], json({{"text1", "Bobby"}, {"int1", 2}, {"int2", 0}, {"int3", 1}, {"int4", 0}}));
    EXPECT_EQ(levels["entries"][1], json({{"text1", "Alice"}, {"int1", 1}, {"int2", 99}, {"int3", 2}, {"int4", 0}}));
    EXPECT_EQ(levels["int1"], 2);

    // What is over the goal is kept: 199 is level 2 with 99, ahead of Bobby's 0.
    Dance(*a, 5, 100);
    EXPECT_EQ(Info(*a)["short2"], 2);
    EXPECT_EQ(Info(*a)["int8"], 99);
    levels = Post(*a, "/get-ranking", {{"value", 0}, {"secondValue", 0}});
    EXPECT_EQ(levels["entries"][0]["text1"], "Alice");
    EXPECT_EQ(levels["entries"][1]["text1"], "Bobby");
    EXPECT_EQ(levels["int1"], 1);
}

TEST(LevelRules, AGoalReachedMovesUpAndKeepsWhatIsOver)
{
    const struct
    {
        int32_t level;
        int64_t progress;
        int32_t newLevel, left;
    } cases[] = {
        {1, 99, 1, 99}, {1, 100, 2, 0}, {1, 299, 2, 199}, {1, 300, 3, 0}, {4, 0, 4, 0}, {kTopLevel, 1000000, kTopLevel, 1000000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.progress));
        LevelStanding standing = LevelAfter(c.level, c.progress);
        EXPECT_EQ(standing.level, c.newLevel);
        EXPECT_EQ(standing.progress, c.left);
    }
    EXPECT_EQ(LevelGoal(1), 100);
    EXPECT_EQ(LevelGoal(7), 700);
}

TEST_P(ShopTest, ChannelMessagesReachTheRoomTheHallOrEveryoneAfterTheirMark)
{
    Dancer c(server.Port(), "0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9", "Carla");
    auto say = [&](Dancer& who, int channel, const std::string& text, int kind = 0) {
        return Post(who, "/send-chat", {{"value", kind}, {"text", text}, {"secondValue", channel}});
    };
    auto read = [&](Dancer& who, int channel, int mark) {
        return Post(who, "/get-messages", {{"value", channel}, {"secondValue", mark}});
    };
    // Not in a room or a hall: nowhere to say it, and nothing to read there.
    EXPECT_EQ(say(*a, 0, "hi")["status"], kNotAllowed);
    EXPECT_EQ(say(*a, 1, "hi")["status"], kNotAllowed);
    EXPECT_EQ(read(*a, 1, 0)["entries"].size(), 0u);

    json world = say(*a, 2, "0|0|hello all");
    ASSERT_EQ(world["status"], 0);
    EXPECT_EQ(world["channel"], 2);
    EXPECT_EQ(world["count"], 1);
    EXPECT_EQ(world["voiceId"], "");
    EXPECT_EQ(say(*a, 2, "again")["count"], 2);
    json heard = read(c, 2, 0);
    ASSERT_EQ(heard["status"], 0);
    ASSERT_EQ(heard["entries"].size(), 2u);
    EXPECT_EQ(heard["entries"][0], json({{"senderName", "Alice"}, {"content", "0|0|hello all"}, {"voiceId", ""},
                                         {"value", 0}, {"kind", 0}}));
    EXPECT_EQ(heard["channel"], 2);
    EXPECT_EQ(read(c, 2, heard["mark"].get<int>())["entries"].size(), 0u); // nothing new after the mark
    EXPECT_EQ(read(c, 2, heard["mark"].get<int>())["mark"], heard["mark"]);

    for (Dancer* who : {a.get(), b.get()})
        ASSERT_EQ(Post(*who, "/enter-hall", {{"value", 1}})["status"], 0);
    ASSERT_EQ(Post(c, "/enter-hall", {{"value", 2}})["status"], 0);
    ASSERT_EQ(say(*a, 1, "hall one")["status"], 0);
    EXPECT_EQ(read(*b, 1, 0)["entries"].size(), 1u);
    EXPECT_EQ(read(c, 1, 0)["entries"].size(), 0u);

    ASSERT_EQ(Post(*a, "/create-room", {{"value", 1}, {"text", "Room"}, {"secondText", ""}})["status"], 0);
    json rooms = b->client.Post("/get-room-list", json{{"value", 1}, {"secondValue", 1}}).Json();
    ASSERT_EQ(rooms["entries"].size(), 1u);
    ASSERT_EQ(Post(*b, "/join-room", {{"value", 1}, {"secondValue", rooms["entries"][0]["int3"]}, {"text", ""}})["status"], 0);
    json voice = say(*b, 0, "0|0|3s", 1);
    ASSERT_EQ(voice["status"], 0);
    const std::string key = voice["voiceId"];
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(a->client.Upload(key, "not mine").Status(), kNotAllowed); // only its sender uploads
    ASSERT_EQ(b->client.Upload(key, "RIFF-voice").Status(), 0);
    json room = read(*a, 0, 0);
    ASSERT_EQ(room["entries"].size(), 1u);
    EXPECT_EQ(room["entries"][0]["voiceId"], key);
    EXPECT_EQ(room["entries"][0]["kind"], 1);
    EXPECT_EQ(a->client.Post("/download", json{{"key", key}}).body, "RIFF-voice");
    EXPECT_EQ(read(c, 0, 0)["entries"].size(), 0u);
}

TEST_P(ShopTest, AFriendIsInvitedByANoticeNamingTheRoom)
{
    EXPECT_EQ(Post(*a, "/invite-friend", {{"text", "Bobby"}})["status"], kNotAllowed); // not friends
    EXPECT_EQ(Post(*a, "/invite-friend", {{"text", "Nobody"}})["status"], kNotFound);
    ASSERT_EQ(Post(*a, "/request-friend", {{"text", "Bobby"}})["status"], 0);
    ASSERT_EQ(Post(*b, "/answer-friend-request", {{"text", std::to_string(a->id)}, {"value", 1}})["status"], 0);
    // From no room there is nothing to invite to: refused, and no notice.
    EXPECT_EQ(Post(*a, "/invite-friend", {{"text", "Bobby"}})["status"], kNotInRoom);
    EXPECT_EQ(Post(*b, "/get-notices", {{"sessionNumber", 0}})["notices"].size(), 0u);
    ASSERT_EQ(Post(*a, "/create-room", {{"value", 2}, {"text", "Disco"}, {"secondText", ""}})["status"], 0);
    ASSERT_EQ(Post(*a, "/invite-friend", {{"text", "Bobby"}})["status"], 0);
    json notices = Post(*b, "/get-notices", {{"sessionNumber", 0}});
    ASSERT_EQ(notices["notices"].size(), 1u);
    EXPECT_EQ(notices["notices"][0], json({{"text", "Alice"}, {"secondText", "Disco"}}));
    EXPECT_EQ(Post(*a, "/get-notices", {{"sessionNumber", 0}})["notices"].size(), 0u);
}

// A database of an earlier schema gets the later versions' tables and columns when a newer server
// opens it.
TEST(StoreSchema, AnEarlierDatabaseIsBroughtToTheLatestVersion)
{
    for (int earlier : {1, 2})
    {
        SCOPED_TRACE(earlier);
        TempFolder folder("schema");
        const std::string path = folder / "game.db";
        {
            SqliteStore store(path);
            std::string error;
            ASSERT_TRUE(store.Open(error)) << error;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        if (earlier == 1)
        {
            for (const char* table : {"song_records", "memberships", "rewards", "channel_messages", "channel_counts"})
                ASSERT_EQ(sqlite3_exec(db, (std::string("DROP TABLE ") + table).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE matches DROP COLUMN room_id", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(earlier)).c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);

        {
            SqliteStore store(path);
            std::string error;
            ASSERT_TRUE(store.Open(error)) << error;
            std::vector<SongRecord> records;
            EXPECT_EQ(store.SongRecords(1, records), StoreStatus::kOk);
            int32_t count = -1;
            EXPECT_EQ(store.PendingRewards(1, count), StoreStatus::kOk);
            EXPECT_EQ(count, 0);
        }
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "SELECT room_id FROM matches", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_stmt* version = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(version, 0), 3);
        sqlite3_finalize(version);
        sqlite3_close(db);
    }
}
