// What only the PostgreSQL store meets: a database written by a newer server, texts its text
// type cannot hold, and connections the database cuts.

#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using nlohmann::json;
using namespace server;

namespace
{
bool RunSql(const PostgresDatabase& database, const std::string& command)
{
    PGconn* connection = PQconnectdb(database.Conninfo().c_str());
    PGresult* result = PQexec(connection, command.c_str());
    bool done = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    PQfinish(connection);
    return done;
}
}

TEST(PostgresStore, ADatabaseOfANewerSchemaIsRefusedWithTheReason)
{
    PostgresDatabase database;
    ASSERT_TRUE(database.Ready()) << database.Error();
    {
        PostgresStore store(database.Conninfo());
        std::string error;
        ASSERT_TRUE(store.Open(error)) << error;
        // Opening again finds the schema there and applies nothing twice.
        ASSERT_TRUE(store.Open(error)) << error;
    }
    ASSERT_TRUE(RunSql(database, "INSERT INTO schema_version(version) VALUES(7)"));
    PostgresStore newer(database.Conninfo());
    std::string error;
    EXPECT_FALSE(newer.Open(error));
    EXPECT_NE(error.find("has schema version 7, newer than this server's 3"), std::string::npos) << error;
}

TEST(PostgresStore, UnreachableDatabaseFailsToOpenWithTheReason)
{
    PostgresStore store(std::string("host=") + ORVUN_POSTGRES_SOCKET + " user=postgres dbname=no_such_database");
    std::string error;
    EXPECT_FALSE(store.Open(error));
    EXPECT_NE(error.find("could not be opened"), std::string::npos) << error;
}

// PostgreSQL's text stops at a NUL; such a text is refused whole instead of being stored cut short.
TEST(PostgresStore, ATextWithANulIsRefusedNotCut)
{
    LoopbackServer server(StoreKind::kPostgres);
    ASSERT_TRUE(server.Ready()) << server.Error();
    Dancer dancer(server.Port(), "12345678-1234-4234-8234-123456789abc", "Nulla");
    ASSERT_GT(dancer.id, 0);
    const int32_t id = static_cast<int32_t>(dancer.id);
    std::string stored;
    ASSERT_EQ(server.Store().SetProfileText(id, ProfileText::kSignature, "whole", stored), StoreStatus::kOk);
    EXPECT_EQ(stored, "whole");
    EXPECT_EQ(server.Store().SetProfileText(id, ProfileText::kSignature, std::string("cut\0here", 8), stored), StoreStatus::kFailed);
    Player player;
    ASSERT_EQ(server.Store().GetPlayer(id, 1, player), StoreStatus::kOk);
    EXPECT_EQ(player.signature, "whole");
}

// The database may end a server's connections (a restart, an administrator): the server opens
// new ones rather than failing every later request.
TEST(PostgresStore, TheServerRecoversWhenTheDatabaseCutsItsConnections)
{
    server::ServerOptions options;
    options.threads = 2;
    LoopbackServer server(StoreKind::kPostgres, options);
    ASSERT_TRUE(server.Ready()) << server.Error();
    Dancer dancer(server.Port(), "abcdef01-2345-4678-89ab-cdef01234567", "Cutter");
    ASSERT_GT(dancer.id, 0);
    auto info = [&] { return dancer.client.Post("/get-player-info", json{{"id", dancer.id}}).Status(); };
    ASSERT_EQ(info(), 0);
    PostgresDatabase admin;
    ASSERT_TRUE(admin.Ready()) << admin.Error();
    ASSERT_TRUE(RunSql(admin, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                               server.Database()->Name() + "'"));
    // Requests go to whichever handler thread is free, each with its own database connection: each
    // of those may fail its first request after the cut, and none fails twice.
    int failed = 0;
    for (int requests = 0, answered = 0; answered < 10 && requests < 40; ++requests)
    {
        const bool ok = info() == 0;
        failed += !ok;
        answered = ok ? answered + 1 : 0;
    }
    EXPECT_LE(failed, options.threads);
    EXPECT_EQ(info(), 0);
}

// Another transaction that keeps holding a row, as a second server writing for the same player
// does: each time it updates the row and keeps it 15 ms before committing, until it goes.
class RowHolder
{
public:
    RowHolder(const PostgresDatabase& database, std::string update) : m_Thread([this, &database, update] {
        PGconn* connection = PQconnectdb(database.Conninfo().c_str());
        while (!m_Stop)
        {
            PQclear(PQexec(connection, "BEGIN"));
            PQclear(PQexec(connection, update.c_str()));
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            PQclear(PQexec(connection, "COMMIT"));
            ++m_Holds;
        }
        PQfinish(connection);
    })
    {
        while (m_Holds == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RowHolder()
    {
        m_Stop = true;
        m_Thread.join();
    }

private:
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Holds{0};
    std::thread m_Thread;
};

// A store of its own database with one player.
struct OnePlayerStore
{
    OnePlayerStore()
    {
        std::string error;
        EXPECT_TRUE(database.Ready()) << database.Error();
        EXPECT_TRUE(store.Open(error)) << error;
        Account account;
        EXPECT_EQ(store.CreateAccount("rows1", "hash", account), StoreStatus::kOk);
        EXPECT_EQ(store.CreatePlayer(account.id, "Rows", 0, player), StoreStatus::kOk);
    }
    PostgresDatabase database;
    PostgresStore store{database.Conninfo()};
    Player player;
};

// Step results of one round come in from several connections and processes at once. Another
// transaction holding the round's row must only make a post wait, never use up its retries.
TEST(PostgresStore, StepResultsWaitForTheRoundRowInsteadOfLosingRaces)
{
    OnePlayerStore one;
    ASSERT_GT(one.player.id, 0);
    ASSERT_EQ(one.store.SoloMatch(one.player.id, 1), StoreStatus::kOk);
    ASSERT_EQ(one.store.StartRound(one.player.id, 1), StoreStatus::kOk);
    const StepTables steps = DefaultSongSteps();
    int32_t total = 0, score = 0;
    int failures = 0;
    {
        RowHolder holder(one.database, "UPDATE rounds SET steps = steps WHERE player_id = " + std::to_string(one.player.id));
        for (int i = 0; i < 25; ++i)
            failures += one.store.AddTally(one.player.id, {{2 * i, 4}, {2 * i + 1, 3}}, steps, total, score) == StoreStatus::kOk ? 0 : 1;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(total, 50);
    EXPECT_EQ(score, 25 * 170);
}

// The lobby's writes of one player (its outfit, its lines on a channel and their count, where it
// searched from) meet those of the player's other connections: a write waits for the row that
// another holds, never loses the race and runs again until its retries are used up, which made
// those writes' slowest answers a hundred times their usual ones.
TEST(PostgresStore, APlayersLobbyWritesWaitForItsRowsInsteadOfLosingRaces)
{
    OnePlayerStore one;
    ASSERT_GT(one.player.id, 0);
    const int32_t id = one.player.id;
    const std::string player = std::to_string(id);
    int sent = 0;
    int32_t count = 0;
    auto send = [&] {
        ChannelMessage message;
        message.key = "line" + std::to_string(++sent);
        message.channel = 2;
        message.content = "a line";
        return one.store.SendChannelMessage(id, message, count);
    };
    ASSERT_EQ(send(), StoreStatus::kOk);
    ASSERT_EQ(one.store.PutLocation(id, 0, 21.0, 105.8, 1), StoreStatus::kOk);
    struct Case
    {
        const char* what;
        std::string held;
        std::function<StoreStatus()> write;
    };
    const Case cases[] = {
        {"save-outfit", "UPDATE players SET outfit = outfit WHERE id = " + player,
         [&] { return one.store.SaveOutfit(id, {10001, 10002}, "10001|10002", 1); }},
        {"send-chat", "UPDATE channel_counts SET count = count WHERE player_id = " + player, send},
        {"search-nearby", "UPDATE locations SET at = at WHERE player_id = " + player,
         [&] { return one.store.PutLocation(id, 0, 21.0, 105.8, 2); }},
    };
    for (const Case& each : cases)
    {
        int failures = 0;
        {
            RowHolder holder(one.database, each.held);
            for (int i = 0; i < 10; ++i)
                failures += each.write() == StoreStatus::kOk ? 0 : 1;
        }
        EXPECT_EQ(failures, 0) << each.what;
    }
    EXPECT_EQ(count, sent) << "each line counted once";
}

// A read of several statements needs one snapshot, not the predicate locks of a serializable
// transaction: those outlive its commit for as long as any transaction that overlapped it, and
// under load they filled the database's lock table ("out of shared memory", answered 500).
TEST(PostgresStore, AReadOfSeveralStatementsLeavesNoPredicateLocks)
{
    OnePlayerStore one;
    ASSERT_GT(one.player.id, 0);
    Account account;
    Player other;
    ASSERT_EQ(one.store.CreateAccount("rows2", "hash", account), StoreStatus::kOk);
    ASSERT_EQ(one.store.CreatePlayer(account.id, "Other", 0, other), StoreStatus::kOk);
    ASSERT_EQ(one.store.RequestFriend(one.player.id, other.id), StoreStatus::kOk);
    ASSERT_EQ(one.store.AnswerFriendRequest(other.id, one.player.id, true), StoreStatus::kOk);
    // A serializable transaction open across the read keeps whatever predicate locks the read takes.
    PGconn* overlapping = PQconnectdb(one.database.Conninfo().c_str());
    auto run = [&](const char* sql) {
        PGresult* result = PQexec(overlapping, sql);
        std::string value = PQresultStatus(result) == PGRES_TUPLES_OK ? PQgetvalue(result, 0, 0) : "";
        PQclear(result);
        return value;
    };
    run("BEGIN ISOLATION LEVEL SERIALIZABLE");
    EXPECT_EQ(run("SELECT 1"), "1");
    std::vector<Player> found;
    EXPECT_EQ(one.store.SearchPlayers("Oth", 5, found), StoreStatus::kOk);
    EXPECT_EQ(run("SELECT count(*) FROM pg_locks WHERE mode = 'SIReadLock' AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"), "0");
    run("COMMIT");
    PQfinish(overlapping);
}
