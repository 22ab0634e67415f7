// The orvun-server program as it is started: its options, and what a store keeps when the
// process is killed at any moment.

#include "ServerTestSupport.h"

#include "Server/Protocol/ResultCodes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using nlohmann::json;

extern char** environ;

namespace
{
class ServerProcess
{
public:
    explicit ServerProcess(const std::vector<std::string>& options)
    {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> args{ORVUN_SERVER_PROGRAM};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_Pid, ORVUN_SERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        m_Out = fdopen(out[0], "r");
        m_Err = err[0];
    }
    ~ServerProcess()
    {
        if (m_Pid > 0 && !m_Reaped)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Out)
            fclose(m_Out);
        close(m_Err);
    }

    // The port from the "listening on" line, or -1 when the program ended first.
    int Port()
    {
        char line[256];
        if (!m_Out || !fgets(line, sizeof line, m_Out))
            return -1;
        std::string text = line;
        const std::string prefix = "orvun-server: listening on http://127.0.0.1:";
        if (text.rfind(prefix, 0) != 0)
            return -1;
        return std::atoi(text.c_str() + prefix.size());
    }

    std::string Errors()
    {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(m_Err, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }

    // Signals the process and gives its exit status (-1 when it did not exit normally).
    int Stop(int signal)
    {
        kill(m_Pid, signal);
        return Wait();
    }
    int Wait()
    {
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_Reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_Pid = -1;
    FILE* m_Out = nullptr;
    int m_Err = -1;
    bool m_Reaped = false;
};

std::set<int64_t> StoredCounts(const PostgresDatabase& database)
{
    std::set<int64_t> counts;
    PGconn* connection = PQconnectdb(database.Conninfo().c_str());
    PGresult* result = PQexec(connection, "SELECT count FROM tallies");
    for (int row = 0; PQresultStatus(result) == PGRES_TUPLES_OK && row < PQntuples(result); ++row)
        counts.insert(std::atoll(PQgetvalue(result, row, 0)));
    PQclear(result);
    PQfinish(connection);
    return counts;
}

std::set<int64_t> StoredCounts(const std::string& path)
{
    std::set<int64_t> counts;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT count FROM tallies", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            counts.insert(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return counts;
}
}

TEST(ServerProgram, ServesTheGameOnLoopbackAndStopsOnTerm)
{
    TempFolder data("server-program");
    ServerProcess process({"--listen", "127.0.0.1:0", "--data", data.Path(), "--accept-version", "1.2"});
    int port = process.Port();
    ASSERT_GT(port, 0) << process.Errors();
    GameClient client(port);
    EXPECT_EQ(client.Post("/startup", json{{"text", "1.2"}}).Status(), 0);
    EXPECT_EQ(client.Post("/startup", json{{"text", "1.1"}}).Status(), 6);
    EXPECT_EQ(client.Post("/login", json{{"value", 1}, {"text", ""}, {"secondText", ""},
                                         {"thirdText", "0f8fad5b-d9cb-469f-a165-70867728950e"}})
                  .Status(),
              0);
    EXPECT_EQ(process.Stop(SIGTERM), 0);
    std::string log = process.Errors();
    EXPECT_NE(log.find("access POST /login 200 0 "), std::string::npos) << log;
    EXPECT_EQ(log.find("0f8fad5b"), std::string::npos) << log; // the guest id is never logged
}

TEST(ServerProgram, RefusesBadOptionsWithTheReason)
{
    TempFolder data("server-options");
    struct Case
    {
        std::vector<std::string> options;
        std::string reason;
    } cases[] = {
        {{"--listen", "0.0.0.0:0"}, "needs --tls-cert and --tls-key"},
        {{"--listen", "127.0.0.1"}, "--listen needs HOST:PORT"},
        {{"--store", "mysql:x"}, "--store takes sqlite:FILE or postgres:CONNINFO"},
        {{"--store", "postgres:host=/tmp dbname=game password=secret"}, "must not hold a password"},
        {{"--store", "postgres:postgresql://game:secret@localhost/game"}, "must not hold a password"},
        {{"--store", "postgres:host"}, "connection text is not valid"},
        {{"--threads", "0"}, "bad value: --threads 0"},
        {{"--bogus", "1"}, "unknown option"},
        {{"--listen"}, "needs a value"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        ServerProcess process(c.options);
        EXPECT_EQ(process.Wait(), 2);
        EXPECT_NE(process.Errors().find(c.reason), std::string::npos);
    }
    ServerProcess unreadable({"--listen", "127.0.0.1:0", "--store", "sqlite:" + data.Path()}); // a folder, not a file
    EXPECT_EQ(unreadable.Wait(), 1);
    EXPECT_NE(unreadable.Errors().find("could not be opened"), std::string::npos);
}

// The game's tables decide which songs may be danced and what items cost.
TEST(ServerProgram, TakesTheSongsAndPricesFromTheContentTables)
{
    TempFolder data("server-content");
    ServerProcess process({"--listen", "127.0.0.1:0", "--data", data.Path(), "--content",
                           std::string(ORVUN_SERVER_SOURCE) + "/Content"});
    int port = process.Port();
    ASSERT_GT(port, 0) << process.Errors();
    Dancer dancer(port, "0f8fad5b-d9cb-469f-a165-70867728950e", "Tabby");
    ASSERT_GT(dancer.id, 0);
    // Song 9 and item 20201 are only in the folder's tables.
    EXPECT_EQ(dancer.client.Post("/request-robot-match", json{{"id", dancer.id}, {"value", 9}}).Status(), 0);
    EXPECT_EQ(dancer.client.Post("/request-robot-match", json{{"id", dancer.id}, {"value", 10}}).Status(),
              server::kNotFound);
    json bought = dancer.client.Post("/buy-items", json{{"id", dancer.id}, {"text", "20201"}}).Json();
    EXPECT_EQ(bought["status"], 0) << bought;
    EXPECT_EQ(bought["int1"], 1000 - 450);
    EXPECT_EQ(process.Stop(SIGTERM), 0);

    TempFolder broken("server-content-broken");
    std::FILE* music = std::fopen((broken / "music.xml").c_str(), "w");
    ASSERT_NE(music, nullptr);
    std::fputs("<musics>\n<music id=\"1\"/>\n<music id=\"one\"/></musics>", music);
    std::fclose(music);
    ServerProcess refused({"--listen", "127.0.0.1:0", "--data", data.Path(), "--content", broken.Path()});
    EXPECT_EQ(refused.Wait(), 1);
    std::string errors = refused.Errors();
    EXPECT_NE(errors.find("music.xml: line 3: <music> id \"one\" is not a whole number"), std::string::npos) << errors;
    ServerProcess missing({"--listen", "127.0.0.1:0", "--data", data.Path(), "--content", data / "none"});
    EXPECT_EQ(missing.Wait(), 1);
    EXPECT_NE(missing.Errors().find("none/music.xml: cannot be read"), std::string::npos);
}

class KillTest : public ::testing::TestWithParam<StoreKind>
{
};
ORVUN_ON_EVERY_STORE(KillTest);

// Every step-results post the server acknowledged is in the store after a kill -9 at a random
// moment, run after run on the same store.
TEST_P(KillTest, AcknowledgedPostsSurviveAKillAtAnyMoment)
{
    TempFolder data("server-kill");
    std::unique_ptr<PostgresDatabase> database;
    std::vector<std::string> store{"--data", data.Path()};
    if (GetParam() == StoreKind::kPostgres)
    {
        database = std::make_unique<PostgresDatabase>();
        ASSERT_TRUE(database->Ready()) << database->Error();
        store = {"--store", "postgres:" + database->Conninfo()};
    }
    const std::string guid = "c9bf9e57-1685-4c89-bafb-ff5af830be8a";
    std::mt19937 random(std::random_device{}());
    std::set<int64_t> acknowledged;
    int64_t next = 1;
    const int runs = 6;
    for (int run = 0; run < runs; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        std::vector<std::string> options{"--listen", "127.0.0.1:0", "--threads", "4"};
        options.insert(options.end(), store.begin(), store.end());
        ServerProcess process(options);
        int port = process.Port();
        ASSERT_GT(port, 0) << process.Errors();
        Dancer dancer(port, guid, "Kilo");
        if (dancer.id == 0) // the character exists from the first run on
        {
            json profiles = dancer.client.Post("/get-character-list", json{{"sessionNumber", dancer.sessionNumber}}).Json();
            ASSERT_EQ(profiles["profiles"].size(), 1u);
            dancer.id = profiles["profiles"][0]["playerId"].get<int64_t>();
        }
        ASSERT_EQ(dancer.client.Post("/dance-start", json{{"id", dancer.id}}).Status(), 0);
        std::atomic<bool> stop{false};
        std::atomic<int> ackedCount{0};
        std::vector<int64_t> acked;
        std::thread stream([&] {
            for (int i = 0; i < 100000 && !stop; ++i)
            {
                int64_t count = next++;
                HttpAnswer answer = dancer.client.Post(
                    "/step-results", json{{"id", dancer.id}, {"entries", json::array({{{"id", 1}, {"count", count}}})}});
                if (answer.status != 200 || answer.Status() != 0)
                    break;
                acked.push_back(count);
                ++ackedCount;
            }
        });
        // The kill's moment is random from the first acknowledged post on, which a loaded machine
        // may take longer than the whole random delay to answer.
        const auto firstDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ackedCount == 0 && std::chrono::steady_clock::now() < firstDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 400)(random)));
        EXPECT_EQ(process.Stop(SIGKILL), -1);
        stop = true;
        stream.join();
        acknowledged.insert(acked.begin(), acked.end());
        std::set<int64_t> stored = database ? StoredCounts(*database) : StoredCounts(data / "game.db");
        for (int64_t count : acknowledged)
            ASSERT_TRUE(stored.count(count)) << "acknowledged post " << count << " is not in the store";
        EXPECT_GT(acked.size(), 0u);
    }
    RecordProperty("acknowledged", static_cast<int>(acknowledged.size()));
    std::printf("kill -9 on %s: %d runs, %zu acknowledged posts, all stored\n",
                GetParam() == StoreKind::kPostgres ? "PostgreSQL" : "SQLite", runs, acknowledged.size());
}

// Two server processes on one PostgreSQL database: a session made on one is good on the other,
// and a room or a match queue kept by one is the other's too.
TEST(ServerProgram, TwoProcessesOnOnePostgresDatabaseServeOneGame)
{
    PostgresDatabase database;
    ASSERT_TRUE(database.Ready()) << database.Error();
    const std::vector<std::string> options{"--listen", "127.0.0.1:0", "--store", "postgres:" + database.Conninfo()};
    ServerProcess first(options), second(options);
    int firstPort = first.Port(), secondPort = second.Port();
    ASSERT_GT(firstPort, 0) << first.Errors();
    ASSERT_GT(secondPort, 0) << second.Errors();

    Dancer alice(firstPort, "11111111-2222-4333-8444-555555555555", "Alice");
    ASSERT_GT(alice.id, 0);
    GameClient aliceOnSecond(secondPort);
    aliceOnSecond.SetSessionCookie(alice.client.SessionCookie());
    json profiles = aliceOnSecond.Post("/get-character-list", json{{"sessionNumber", alice.sessionNumber}}).Json();
    ASSERT_EQ(profiles["status"], 0) << profiles;
    ASSERT_EQ(profiles["profiles"].size(), 1u);
    EXPECT_EQ(profiles["profiles"][0]["playerId"], alice.id);
    EXPECT_EQ(aliceOnSecond.Post("/get-player-info", json{{"id", alice.id}}).Status(), 0);

    // A room made through the second process is seen through the first.
    ASSERT_EQ(aliceOnSecond.Post("/enter-hall", json{{"id", alice.id}, {"value", 1}}).Status(), 0);
    ASSERT_EQ(aliceOnSecond.Post("/create-room", json{{"id", alice.id}, {"value", 1}, {"text", "Across"}, {"secondText", ""}})
                  .Status(),
              0);
    json room = alice.client.Post("/get-room-info", json{{"id", alice.id}}).Json();
    ASSERT_EQ(room["status"], 0) << room;
    EXPECT_EQ(room["roomName"], "Across");

    // A match request queued on one process is met by a dancer on the other.
    Dancer bobby(secondPort, "66666666-7777-4888-8999-aaaaaaaaaaaa", "Bobby");
    ASSERT_GT(bobby.id, 0);
    ASSERT_EQ(alice.client.Post("/request-match", json{{"id", alice.id}}).Status(), server::kNoPartner);
    json matched = bobby.client.Post("/request-match", json{{"id", bobby.id}}).Json();
    ASSERT_EQ(matched["status"], 0) << matched;
    EXPECT_EQ(alice.client.Post("/request-match", json{{"id", alice.id}}).Status(), 0);

    // On either process the cookie speaks only for its own player.
    EXPECT_EQ(aliceOnSecond.Post("/get-player-info", json{{"id", bobby.id}}).Status(), server::kSessionInvalid);
}
