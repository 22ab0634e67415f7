// One writer at a time holds a SQLite file: readers read beside it, and the writes that meet are
// committed together, each standing or falling alone.

#include "ServerTestSupport.h"

#include "Server/Protocol/ResultCodes.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <thread>

using nlohmann::json;
using namespace server;

// Another connection (a second process, a backup) holding the write lock delays the store's
// writes, not its reads; a read sees only what was committed.
TEST(SqliteStore, ReadsAreAnsweredWhileAnotherConnectionHoldsTheWriteLock)
{
    TempFolder folder("sqlite-reader");
    const std::string path = folder / "game.db";
    SqliteStore store(path);
    std::string error;
    ASSERT_TRUE(store.Open(error)) << error;
    Account account;
    ASSERT_EQ(store.CreateAccount("Reader", "hash", account), StoreStatus::kOk);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO login_failures VALUES(CAST('key' AS BLOB), 5)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    Account found;
    EXPECT_EQ(store.FindAccount("Reader", found), StoreStatus::kOk);
    EXPECT_EQ(found.id, account.id);
    Session session;
    EXPECT_EQ(store.FindSession(std::string(32, 'x'), 0, session), StoreStatus::kNotFound);
    int64_t count = -1;
    EXPECT_EQ(store.CountFailures("key", 0, count), StoreStatus::kOk);
    EXPECT_EQ(count, 0);

    // A write waits for the other connection's commit, then goes through after it.
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(store.AddFailure("key", 6), StoreStatus::kOk);
    commit.join();
    sqlite3_close(other);
    EXPECT_EQ(store.CountFailures("key", 0, count), StoreStatus::kOk);
    EXPECT_EQ(count, 2);
}

namespace
{
class WritesTest : public ::testing::TestWithParam<StoreKind>
{
};
}
ORVUN_ON_EVERY_STORE(WritesTest);

// Dancers post their steps at once, each step twice: the second post is refused inside the same
// commit as other dancers' accepted ones, which it must not undo. Every dancer ends with the score
// of a dancer who posted the same steps alone.
TEST_P(WritesTest, WritesCommittedTogetherStandOrFallAlone)
{
    LoopbackServer server(GetParam());
    ASSERT_TRUE(server.Ready()) << server.Error();
    const int steps = 24;
    auto dance = [&](Dancer& dancer) {
        ASSERT_EQ(dancer.client.Post("/request-robot-match", json{{"id", dancer.id}, {"value", 1}}).Status(), 0);
        ASSERT_EQ(dancer.client.Post("/dance-start", json{{"id", dancer.id}}).Status(), 0);
    };
    auto step = [](Dancer& dancer, int id) {
        return dancer.client.Post("/step-results", json{{"id", dancer.id}, {"entries", {{{"id", id}, {"count", 1 + id % 4}}}}})
            .Status();
    };
    auto score = [](Dancer& dancer) {
        json results = dancer.client.Post("/dance-results", json{{"id", dancer.id}}).Json();
        return results["results"][0]["score"].get<int>();
    };

    Dancer alone(server.Port(), "0b8a2bd4-51a7-4d5a-9f53-00000000000a", "Alone");
    ASSERT_GT(alone.id, 0);
    dance(alone);
    for (int id = 0; id < steps; ++id)
        ASSERT_EQ(step(alone, id), 0);
    const int expected = score(alone);
    ASSERT_GT(expected, 0);

    std::vector<std::unique_ptr<Dancer>> dancers;
    for (int i = 0; i < 8; ++i)
    {
        dancers.push_back(std::make_unique<Dancer>(server.Port(), "0b8a2bd4-51a7-4d5a-9f53-00000000010" + std::to_string(i),
                                                   "Group" + std::to_string(i)));
        ASSERT_GT(dancers.back()->id, 0);
        dance(*dancers.back());
    }
    std::vector<int> accepted(dancers.size(), 0), refused(dancers.size(), 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < dancers.size(); ++i)
        threads.emplace_back([&, i] {
            for (int id = 0; id < steps; ++id)
                for (int post = 0; post < 2; ++post)
                {
                    const int status = step(*dancers[i], id);
                    accepted[i] += status == 0;
                    refused[i] += status == kAlreadyDone;
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < dancers.size(); ++i)
    {
        SCOPED_TRACE("dancer " + std::to_string(i));
        EXPECT_EQ(accepted[i], steps);
        EXPECT_EQ(refused[i], steps);
        EXPECT_EQ(score(*dancers[i]), expected);
    }
}
