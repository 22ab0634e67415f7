// What only the PostgreSQL store meets: a database written by a newer server, texts its text
// type cannot hold, and connections the database cuts.

#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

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

// Step results of one round come in from several connections and processes at once. Another
// transaction holding the round's row (here one that keeps updating it, as a second server
// posting for the same round does) must only make a post wait, never use up its retries.
TEST(PostgresStore, StepResultsWaitForTheRoundRowInsteadOfLosingRaces)
{
    PostgresDatabase database;
    ASSERT_TRUE(database.Ready()) << database.Error();
    PostgresStore store(database.Conninfo());
    std::string error;
    ASSERT_TRUE(store.Open(error)) << error;
    Account account;
    ASSERT_EQ(store.CreateAccount("rounds1", "hash", account), StoreStatus::kOk);
    Player player;
    ASSERT_EQ(store.CreatePlayer(account.id, "Rounds", 0, player), StoreStatus::kOk);
    ASSERT_EQ(store.SoloMatch(player.id, 1), StoreStatus::kOk);
    ASSERT_EQ(store.StartRound(player.id, 1), StoreStatus::kOk);
    const StepTables steps = DefaultSongSteps();

    std::atomic<bool> stop{false};
    std::atomic<int> holds{0};
    std::thread holder([&] {
        PGconn* connection = PQconnectdb(database.Conninfo().c_str());
        const std::string update = "UPDATE rounds SET steps = steps WHERE player_id = " + std::to_string(player.id);
        while (!stop)
        {
            PQclear(PQexec(connection, "BEGIN"));
            PQclear(PQexec(connection, update.c_str()));
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            PQclear(PQexec(connection, "COMMIT"));
            ++holds;
        }
        PQfinish(connection);
    });
    while (holds == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int32_t total = 0, score = 0;
    int failures = 0;
    for (int i = 0; i < 25; ++i)
        failures += store.AddTally(player.id, {{2 * i, 4}, {2 * i + 1, 3}}, steps, total, score) == StoreStatus::kOk ? 0 : 1;
    stop = true;
    holder.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(total, 50);
    EXPECT_EQ(score, 25 * 170);
}
