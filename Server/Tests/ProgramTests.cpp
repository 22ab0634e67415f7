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
#include <filesystem>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using nlohmann::json;
using namespace std::chrono_literals;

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

// The rows of one query on the store's database, each as its integer columns.
using Rows = std::vector<std::vector<int64_t>>;

Rows StoredRows(const PostgresDatabase& database, const char* sql)
{
    Rows rows;
    PGconn* connection = PQconnectdb(database.Conninfo().c_str());
    PGresult* result = PQexec(connection, sql);
    for (int row = 0; PQresultStatus(result) == PGRES_TUPLES_OK && row < PQntuples(result); ++row)
    {
        rows.emplace_back();
        for (int column = 0; column < PQnfields(result); ++column)
            rows.back().push_back(std::atoll(PQgetvalue(result, row, column)));
    }
    PQclear(result);
    PQfinish(connection);
    return rows;
}

Rows StoredRows(const std::string& path, const char* sql)
{
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
        {
            rows.emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                rows.back().push_back(sqlite3_column_int64(statement, column));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

const std::string kContent = GameContentFolder();

// The game's tables and step files without the music, so that rounds posted as fast as they go
// are paid (the music's length holds a round's pay until its song could have been danced).
std::string ContentWithoutMusic(const TempFolder& folder)
{
    namespace fs = std::filesystem;
    const fs::path to = fs::path(folder.Path()) / "content";
    fs::create_directories(to / "Items");
    fs::create_directories(to / server::kStepFileFolder);
    fs::copy_file(fs::path(kContent) / server::kMusicTableFile, to / server::kMusicTableFile);
    fs::copy_file(fs::path(kContent) / server::kEquipTableFile, to / server::kEquipTableFile);
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(kContent) / server::kStepFileFolder))
        if (entry.path().extension() == ".xml")
            fs::copy_file(entry.path(), to / server::kStepFileFolder / entry.path().filename());
    return to.string();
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

// Whatever a client puts in its request line, the access log shows it escaped, on its own line.
TEST(ServerProgram, TheAccessLogCannotBeForgedByAClient)
{
    TempFolder data("server-log");
    ServerProcess process({"--listen", "127.0.0.1:0", "--data", data.Path()});
    int port = process.Port();
    ASSERT_GT(port, 0) << process.Errors();
    const char* paths[] = {"/login%0aaccess%20POST%20/login%20200%200%201us%20player%207",
                           "/startup%0d%0aaccess%20POST%20/login%20200%200%201us%20player%208", "/x%1b%5b31m%00\xff\\x0a",
                           // Spaces alone, so that the line's own fields would follow the path.
                           "/login%20200%200%201us%20player%209"};
    for (const char* path : paths)
    {
        RawConnection connection(port);
        ASSERT_TRUE(connection.Send(RawPost(path, "json=%7B%7D")));
        EXPECT_NE(connection.Receive(2s).find("HTTP/1.1 "), std::string::npos) << path;
    }
    EXPECT_EQ(process.Stop(SIGTERM), 0);
    const std::string log = process.Errors();
    size_t begin = 0, lines = 0;
    while (begin < log.size())
    {
        size_t end = log.find('\n', begin);
        const std::string line = log.substr(begin, end - begin);
        begin = end == std::string::npos ? log.size() : end + 1;
        ++lines;
        EXPECT_NE(line.rfind("access POST /login 200", 0), 0u) << "a forged line: " << line;
        EXPECT_EQ(line.find(" player 9"), std::string::npos) << "forged fields: " << line;
        for (unsigned char c : line)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(c) << " in " << line;
    }
    EXPECT_GE(lines, 3u);
    EXPECT_NE(log.find("access POST /login\\x0aaccess\\x20POST\\x20/login\\x20200\\x200\\x201us\\x20player\\x207 404"),
              std::string::npos) << log;
    EXPECT_NE(log.find("access POST /startup\\x0d\\x0aaccess"), std::string::npos) << log;
    EXPECT_NE(log.find("access POST /login\\x20200\\x200\\x201us\\x20player\\x209 404"), std::string::npos) << log;
    // A byte outside ASCII in the target breaks the request line's form: refused as sent, still escaped.
    EXPECT_NE(log.find("access POST /x%1b%5b31m%00\\xff\\x5cx0a 400 40"), std::string::npos) << log;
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
        {{"--round-margin", "-1"}, "bad value: --round-margin -1"},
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
    ServerProcess process({"--listen", "127.0.0.1:0", "--data", data.Path(), "--content", kContent});
    int port = process.Port();
    ASSERT_GT(port, 0) << process.Errors();
    Dancer dancer(port, "0f8fad5b-d9cb-469f-a165-70867728950e", "Tabby");
    ASSERT_GT(dancer.id, 0);
    // Song 301 and the cap 30001 are in the game's tables, song 1 only in the built-in ones.
    EXPECT_EQ(dancer.client.Post("/request-robot-match", json{{"id", dancer.id}, {"value", 301}}).Status(), 0);
    EXPECT_EQ(dancer.client.Post("/request-robot-match", json{{"id", dancer.id}, {"value", 1}}).Status(),
              server::kNotFound);
    json bought = dancer.client.Post("/buy-items", json{{"id", dancer.id}, {"text", "30001"}}).Json();
    EXPECT_EQ(bought["status"], 0) << bought;
    EXPECT_EQ(bought["int1"], 1000 - 500);
    EXPECT_EQ(process.Stop(SIGTERM), 0);

    TempFolder broken("server-content-broken");
    std::FILE* music = std::fopen((broken / "Songs.xml").c_str(), "w");
    ASSERT_NE(music, nullptr);
    std::fputs("<Table>\n<Music id=\"1\"/>\n<Music id=\"one\"/></Table>", music);
    std::fclose(music);
    ServerProcess refused({"--listen", "127.0.0.1:0", "--data", data.Path(), "--content", broken.Path()});
    EXPECT_EQ(refused.Wait(), 1);
    std::string errors = refused.Errors();
    EXPECT_NE(errors.find("Songs.xml: line 3: <Music> id \"one\" is not a whole number"), std::string::npos) << errors;
    ServerProcess missing({"--listen", "127.0.0.1:0", "--data", data.Path(), "--content", data / "none"});
    EXPECT_EQ(missing.Wait(), 1);
    EXPECT_NE(missing.Errors().find("none/Songs.xml: cannot be read"), std::string::npos);
}

// A round whose results come at once, long before its song could have been danced, is paid only by
// a server told to allow a margin longer than the song (one serving headless players).
TEST(ServerProgram, ARoundMarginLongerThanTheSongPaysARoundEndedAtOnce)
{
    for (const bool margin : {false, true})
    {
        SCOPED_TRACE(margin ? "--round-margin 600" : "the default margin");
        TempFolder data("server-margin");
        std::vector<std::string> options{"--listen", "127.0.0.1:0", "--data", data.Path(), "--content", kContent};
        if (margin)
            options.insert(options.end(), {"--round-margin", "600"});
        ServerProcess process(options);
        const int port = process.Port();
        ASSERT_GT(port, 0) << process.Errors();
        Dancer dancer(port, "3e2f7a10-6b4c-4d8e-9f01-2a3b4c5d6e7f", "Quick");
        ASSERT_GT(dancer.id, 0);
        ASSERT_EQ(dancer.Ask("/request-robot-match", {{"value", 301}})["status"], 0);
        ASSERT_EQ(dancer.Ask("/dance-start", json::object())["status"], 0);
        ASSERT_EQ(dancer.Ask("/step-results", {{"entries", {{{"id", 0}, {"count", 4}}}}})["status"], 0);
        const json results = dancer.Ask("/dance-results", json::object());
        ASSERT_EQ(results["status"], 0) << results;
        EXPECT_EQ(results["results"][0]["gain1"].get<int>() > 0, margin) << results;
        EXPECT_EQ(dancer.Ask("/get-song-records", json::object())["entries"].size(), margin ? 1u : 0u);
    }
}

// A round counts each step of its song's step file once (a hold once per tick of its hold), with
// a judgement of 1 to 4, and nothing after its results: a refused post adds nothing at all.
TEST(ServerProgram, ARoundTakesEachStepOfItsSongAsOftenAsTheStepAllowsAndNoMore)
{
    TempFolder data("server-steps");
    ServerProcess process({"--listen", "127.0.0.1:0", "--data", data.Path(), "--content", kContent});
    int port = process.Port();
    ASSERT_GT(port, 0) << process.Errors();
    Dancer dancer(port, "5b6c0d52-8a43-4f1e-9d2a-0c3b7e5f9a11", "Tally");
    ASSERT_GT(dancer.id, 0);
    auto steps = [&](json entries) { return dancer.Ask("/step-results", {{"entries", entries}}); };
    const int balance = dancer.Ask("/get-player-info", json::object())["int3"].get<int>();

    // Song 101's steps are 0 to 12; 4 and 8 are holds of 1.2 s, three ticks each.
    ASSERT_EQ(dancer.Ask("/request-robot-match", {{"value", 101}})["status"], 0);
    ASSERT_EQ(dancer.Ask("/dance-start", json::object())["status"], 0);
    json first = steps({{{"id", 0}, {"count", 4}}, {{"id", 4}, {"count", 3}}, {{"id", 4}, {"count", 3}}});
    ASSERT_EQ(first["status"], 0) << first;
    EXPECT_EQ(first["score"], 240);
    struct Case
    {
        const char* what;
        json entries;
        int status;
    } refused[] = {
        {"the same step again", {{{"id", 0}, {"count", 4}}}, server::kAlreadyDone},
        {"a step twice in one post", {{{"id", 1}, {"count", 4}}, {{"id", 1}, {"count", 4}}}, server::kAlreadyDone},
        {"a hold's fourth tick", {{{"id", 4}, {"count", 4}}, {{"id", 4}, {"count", 4}}}, server::kAlreadyDone},
        {"a step only another song has", {{{"id", 30}, {"count", 4}}}, server::kNotAllowed},
        {"a good step beside one of another song", {{{"id", 2}, {"count", 4}}, {{"id", 30}, {"count", 4}}},
         server::kNotAllowed},
        {"a judgement above 4", {{{"id", 3}, {"count", 5}}}, server::kNotAllowed},
        {"a judgement of 0", {{{"id", 3}, {"count", 0}}}, server::kNotAllowed},
        {"a negative step", {{{"id", -1}, {"count", 4}}}, server::kNotAllowed},
    };
    for (const Case& c : refused)
    {
        json reply = steps(c.entries);
        EXPECT_EQ(reply["status"], c.status) << c.what << ": " << reply;
        EXPECT_FALSE(reply.contains("score")) << c.what;
    }
    // Nothing of the refused posts counted: steps 1, 2 and 3 are still there to be danced once.
    json later = steps({{{"id", 1}, {"count", 4}}, {{"id", 2}, {"count", 4}}, {{"id", 3}, {"count", 4}}});
    ASSERT_EQ(later["status"], 0) << later;
    EXPECT_EQ(later["value"], 6);
    EXPECT_EQ(later["score"], 540);
    json results = dancer.Ask("/dance-results", json::object());
    ASSERT_EQ(results["status"], 0) << results;
    EXPECT_EQ(results["results"][0]["score"], 540);
    const int gain = results["results"][0]["gain2"].get<int>();
    EXPECT_EQ(steps({{{"id", 5}, {"count", 4}}})["status"], server::kNotFound) << "no step after the round closed";
    EXPECT_EQ(dancer.Ask("/get-player-info", json::object())["int3"], balance + gain);

    // A new round of the same song takes its steps again.
    ASSERT_EQ(dancer.Ask("/request-robot-match", {{"value", 101}})["status"], 0);
    ASSERT_EQ(dancer.Ask("/dance-start", json::object())["status"], 0);
    EXPECT_EQ(steps({{{"id", 0}, {"count", 4}}})["status"], 0);
    ASSERT_EQ(dancer.Ask("/dance-results", json::object())["status"], 0);
    EXPECT_EQ(process.Stop(SIGTERM), 0);
}

class KillTest : public ::testing::TestWithParam<StoreKind>
{
};
ORVUN_ON_EVERY_STORE(KillTest);

// Every write the server acknowledged is in the store after a kill -9 at a random moment, run
// after run on the same store: the items bought, the rounds closed and paid, each round's steps,
// and the balance. Each round's first step comes from two connections at once, of which one counts.
TEST_P(KillTest, AcknowledgedWritesSurviveAKillAtAnyMoment)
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
    auto stored = [&](const char* sql) { return database ? StoredRows(*database, sql) : StoredRows(data / "game.db", sql); };
    const std::string guid = "c9bf9e57-1685-4c89-bafb-ff5af830be8a";
    // Items of the first balance, one bought in each of the first runs, as the balance allows.
    const std::vector<int> items{30001, 20001};
    std::mt19937 random(std::random_device{}());
    std::set<int> bought;
    int64_t ackedSteps = 0, ackedRounds = 0;
    int floorBalance = 0; // at least this much: the balance read, plus the gains paid since
    const int runs = 6;
    TempFolder content("server-kill-content");
    const std::string tables = ContentWithoutMusic(content);
    for (int run = 0; run < runs; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        std::vector<std::string> options{"--listen", "127.0.0.1:0", "--threads", "4", "--content", tables};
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
        // Each round spends a play: enough for every round of the run.
        stored("UPDATE players SET play_count = 30000");
        auto post = [&](GameClient& client, const char* path, json body) {
            body["id"] = dancer.id;
            return client.Post(path, body);
        };
        // What the runs before acknowledged is all there.
        json owned = post(dancer.client, "/get-owned-items", {{"sessionNumber", dancer.sessionNumber}}).Json();
        std::set<int> have;
        for (const json& entry : owned["entries"])
            have.insert(entry["int1"].get<int>());
        for (int item : bought)
            EXPECT_TRUE(have.count(item)) << "acknowledged item " << item << " is not owned";
        json info = post(dancer.client, "/get-player-info", json::object()).Json();
        ASSERT_EQ(info["status"], 0) << info;
        EXPECT_GE(info["int3"].get<int>(), floorBalance);
        int64_t plays = 0;
        const json records = post(dancer.client, "/get-song-records", json::object()).Json();
        for (const json& record : records["entries"])
            plays += record["int3"].get<int64_t>();
        EXPECT_GE(plays, ackedRounds);
        EXPECT_GE(static_cast<int64_t>(stored("SELECT count(*) FROM tallies")[0][0]), ackedSteps);

        if (run < static_cast<int>(items.size()))
        {
            json buy = post(dancer.client, "/buy-items", {{"text", std::to_string(items[run])}}).Json();
            ASSERT_EQ(buy["status"], 0) << buy;
            bought.insert(items[run]);
        }
        floorBalance = post(dancer.client, "/get-player-info", json::object()).Json()["int3"].get<int>();

        GameClient second(port);
        second.SetSessionCookie(dancer.client.SessionCookie());
        std::atomic<bool> stop{false};
        std::atomic<int> ackedCount{0};
        std::atomic<int> doubleCounted{0};
        std::thread stream([&] {
            while (!stop)
            {
                if (post(dancer.client, "/request-robot-match", {{"value", 101}}).Status() != 0 ||
                    post(dancer.client, "/dance-start", json::object()).Status() != 0)
                    return;
                // The round's first step from both connections at once.
                std::atomic<int> ready{0};
                int statuses[2] = {-1, -1};
                std::thread rival([&] {
                    ++ready;
                    while (ready < 2)
                        std::this_thread::yield();
                    statuses[1] = post(second, "/step-results", {{"entries", {{{"id", 0}, {"count", 4}}}}}).Status();
                });
                ++ready;
                while (ready < 2)
                    std::this_thread::yield();
                statuses[0] = post(dancer.client, "/step-results", {{"entries", {{{"id", 0}, {"count", 4}}}}}).Status();
                rival.join();
                const int counted = (statuses[0] == 0) + (statuses[1] == 0);
                if (counted > 1)
                    ++doubleCounted;
                if (counted == 0)
                    return;
                ++ackedSteps;
                for (int step = 1; step <= 12 && !stop; ++step)
                {
                    if (post(dancer.client, "/step-results", {{"entries", {{{"id", step}, {"count", 4}}}}}).Status() != 0)
                        return;
                    ++ackedSteps;
                    ++ackedCount;
                }
                HttpAnswer answer = post(dancer.client, "/dance-results", json::object());
                if (answer.Status() != 0)
                    return;
                json results = answer.Json();
                ++ackedRounds;
                floorBalance += results["results"][0]["gain2"].get<int>();
            }
        });
        // The kill's moment is random from the first acknowledged post on, which a loaded machine
        // may take longer than the whole random delay to answer.
        const auto firstDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ackedCount == 0 && std::chrono::steady_clock::now() < firstDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 800)(random)));
        EXPECT_EQ(process.Stop(SIGKILL), -1);
        stop = true;
        stream.join();
        EXPECT_EQ(doubleCounted, 0) << "both connections' first step counted";
        EXPECT_GT(ackedCount, 0);
        // No round holds a step more often than its song allows (steps 0 to 12 of song 101, all
        // taps but the holds 4 and 8).
        EXPECT_EQ(stored("SELECT count(*) FROM (SELECT round_id, step_id FROM tallies WHERE step_id NOT IN (4, 8)"
                         " GROUP BY round_id, step_id HAVING count(*) > 1) AS twice")[0][0],
                  0);
    }
    RecordProperty("rounds", static_cast<int>(ackedRounds));
    std::printf("kill -9 on %s: %d runs, %lld acknowledged steps in %lld rounds, all stored\n",
                GetParam() == StoreKind::kPostgres ? "PostgreSQL" : "SQLite", runs, static_cast<long long>(ackedSteps),
                static_cast<long long>(ackedRounds));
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
