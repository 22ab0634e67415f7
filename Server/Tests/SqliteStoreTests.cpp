// One writer at a time holds a SQLite file: readers read beside it, and the writes that meet are
// committed together, each standing or falling alone.

#include "ServerTestSupport.h"

#include "Server/Protocol/ResultCodes.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>

using nlohmann::json;
using namespace server;

namespace
{
// A wrong password's attempt, counted under `key` at `at`.
StoreStatus FailAttempt(Store& store, const std::string& key, int64_t at)
{
    bool admitted = false;
    return store.CountAttempt({key}, 0, at, [](const std::vector<FailureCount>&) { return true; }, admitted);
}

// The failures counted under `key`, as an attempt that is not admitted sees them.
FailureCount Failures(Store& store, const std::string& key)
{
    FailureCount seen{-1, -1};
    bool admitted = true;
    EXPECT_EQ(store.CountAttempt({key}, 0, 0, [&](const std::vector<FailureCount>& counts) {
        seen = counts[0];
        return false;
    }, admitted), StoreStatus::kOk);
    EXPECT_FALSE(admitted);
    return seen;
}
}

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

    // A write waits for the other connection's commit, then goes through after it.
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(FailAttempt(store, "key", 6), StoreStatus::kOk);
    commit.join();
    sqlite3_close(other);
    const FailureCount failures = Failures(store, "key");
    EXPECT_EQ(failures.count, 2);
    EXPECT_EQ(failures.latest, 6);
}

namespace
{
uintmax_t FileSize(const std::string& path)
{
    std::error_code missing;
    const uintmax_t size = std::filesystem::file_size(path, missing);
    return missing ? 0 : size;
}

int64_t AccountsIn(const std::string& path)
{
    sqlite3* db = nullptr;
    int64_t count = -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM accounts", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}
}

// The log is copied into the database beside the writers: most of a burst of writes reaches the
// database file while the store waits, however long the writes go on the log is started anew and stays
// short, and everything written is there once the store is closed.
TEST(SqliteStore, TheLogIsCopiedIntoTheDatabaseAndStaysShortUnderManyWrites)
{
    TempFolder folder("sqlite-checkpoint");
    const std::string path = folder / "game.db";
    const std::string hash(12000, 'h'); // a few pages a row, so the log passes its length often
    constexpr int kBurst = 200;
    constexpr int kAccounts = 2000;
    int created = 0;
    auto create = [&](SqliteStore& store, int count) {
        for (int i = 0; i < count; ++i, ++created)
        {
            Account account;
            ASSERT_EQ(store.CreateAccount("Writer" + std::to_string(created), hash, account), StoreStatus::kOk);
        }
    };
    uintmax_t longestLog = 0;
    {
        SqliteStore store(path);
        std::string error;
        ASSERT_TRUE(store.Open(error)) << error;
        create(store, kBurst);
        // Past a copy's length of the log: most of it is copied, the rest waits for the next copy.
        const uintmax_t most = uintmax_t(kBurst) * hash.size() / 2;
        for (int wait = 0; wait < 500 && FileSize(path) < most; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GE(FileSize(path), most) << "a burst of writes stayed in the log";

        while (created < kAccounts)
        {
            create(store, 10);
            longestLog = std::max(longestLog, FileSize(path + "-wal"));
        }
    }
    // 4,000 pages of 4 KiB and one commit more; never copied, the log would reach 65 MB.
    EXPECT_LT(longestLog, uintmax_t(18) << 20) << "the log was not started anew";
    EXPECT_EQ(AccountsIn(path), kAccounts);
}

namespace
{
// What the store's connections get wrong, set by the test while the store runs.
struct Faults
{
    std::atomic<int32_t> failItem{-1};   // buying this item fails after the money is spent
    std::atomic<bool> throwOnFailure{false}; // recording a login failure throws
    std::atomic<int> commits{0};
    std::atomic<int> breakCommit{-1};    // this COMMIT (counted from 1) is refused, its transaction left open
};

class FaultyStatement final : public SqlStatement
{
public:
    FaultyStatement(SqlStatement& inner, const char* sql, Faults& faults) : m_Inner(inner), m_Sql(sql), m_Faults(faults) {}
    void BindInt(int index, int64_t value) override
    {
        m_Ints[index] = value;
        m_Inner.BindInt(index, value);
    }
    void BindReal(int index, double value) override { m_Inner.BindReal(index, value); }
    void BindText(int index, const std::string& text) override { m_Inner.BindText(index, text); }
    void BindBlob(int index, const std::string& bytes) override { m_Inner.BindBlob(index, bytes); }
    SqlOutcome Step() override
    {
        if (m_Sql.rfind("INSERT INTO login_failures", 0) == 0 && m_Faults.throwOnFailure)
            throw std::runtime_error("the disk went away");
        if (m_Sql.rfind("INSERT INTO owned_items", 0) == 0 && m_Ints[2] == m_Faults.failItem)
            return SqlOutcome::kFailed;
        return m_Inner.Step();
    }
    int64_t Int(int column) const override { return m_Inner.Int(column); }
    double Real(int column) const override { return m_Inner.Real(column); }
    std::string Text(int column) const override { return m_Inner.Text(column); }
    int64_t Changes() const override { return m_Inner.Changes(); }
    void Reset() override
    {
        m_Ints.clear();
        m_Inner.Reset();
    }

private:
    SqlStatement& m_Inner;
    std::string m_Sql;
    Faults& m_Faults;
    std::map<int, int64_t> m_Ints;
};

class FaultyConnection final : public SqlConnection
{
public:
    FaultyConnection(std::unique_ptr<SqlConnection> inner, Faults& faults) : m_Inner(std::move(inner)), m_Faults(faults) {}
    SqlStatement* Prepare(const char* sql) override
    {
        std::unique_ptr<FaultyStatement>& slot = m_Statements[sql];
        if (!slot)
        {
            SqlStatement* inner = m_Inner->Prepare(sql);
            if (!inner)
                return nullptr;
            slot = std::make_unique<FaultyStatement>(*inner, sql, m_Faults);
        }
        return slot.get();
    }
    SqlOutcome Execute(const char* sql) override
    {
        if (std::string(sql) == "COMMIT" && ++m_Faults.commits == m_Faults.breakCommit)
        {
            // A deferred foreign key broken at COMMIT: SQLite refuses it and keeps the transaction open.
            m_Inner->Execute("PRAGMA defer_foreign_keys = ON");
            m_Inner->Execute("INSERT INTO owned_items(player_id, item_id, expires) VALUES(999999, 1, -1)");
        }
        return m_Inner->Execute(sql);
    }
    bool Lost() const override { return m_Inner->Lost(); }

private:
    std::unique_ptr<SqlConnection> m_Inner;
    Faults& m_Faults;
    std::map<const char*, std::unique_ptr<FaultyStatement>> m_Statements;
};

class FaultyStore final : public SqliteStore
{
public:
    explicit FaultyStore(std::string path) : SqliteStore(std::move(path)) {}
    Faults faults;

protected:
    std::unique_ptr<SqlConnection> Connect() override
    {
        std::unique_ptr<SqlConnection> inner = SqliteStore::Connect();
        return inner ? std::make_unique<FaultyConnection>(std::move(inner), faults) : nullptr;
    }
};

// A store with three players of 100 on their first balance, and a second connection that can
// hold the file's write lock so that the store's writes queue up behind it.
class GroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.Open(error)) << error;
        for (int i = 0; i < 3; ++i)
        {
            Account account;
            ASSERT_EQ(store.CreateAccount("Buyer" + std::to_string(i), "hash", account), StoreStatus::kOk);
            Player player;
            ASSERT_EQ(store.CreatePlayer(account.id, "Buyer" + std::to_string(i), 0, player), StoreStatus::kOk);
            players.push_back(player.id);
        }
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "UPDATE players SET first_balance = 100", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(other); }

    void HoldWriteLock() { ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); }
    void ReleaseWriteLock() { ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); }
    // The calls started meanwhile reach the store's queue (the first of them its write lock).
    static void LetCallsQueue() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

    std::future<StoreStatus> Buy(int player, int32_t item, int32_t price)
    {
        return std::async(std::launch::async, [this, player, item, price] {
            std::vector<int32_t> bought;
            int32_t first = 0, second = 0;
            return store.BuyItems(players[player], {{item, price, 0}}, 1, bought, first, second);
        });
    }
    std::future<StoreStatus> Fail(const std::string& key)
    {
        return std::async(std::launch::async, [this, key] { return FailAttempt(store, key, 1); });
    }
    // A caller left waiting forever would hang the suite at the future's end; stop here instead.
    // No exception may reach a caller.
    static StoreStatus Answer(std::future<StoreStatus>& call)
    {
        if (call.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        {
            std::printf("a store call was never answered\n");
            std::fflush(stdout);
            std::_Exit(1);
        }
        try
        {
            return call.get();
        }
        catch (const std::exception& error)
        {
            ADD_FAILURE() << "a store call threw: " << error.what();
            return StoreStatus::kFailed;
        }
    }
    int32_t Balance(int player)
    {
        Player found;
        EXPECT_EQ(store.GetPlayer(players[player], 1, found), StoreStatus::kOk);
        return found.firstBalance;
    }
    size_t Owned(int player)
    {
        std::vector<OwnedItem> items;
        EXPECT_EQ(store.OwnedItems(players[player], 1, items), StoreStatus::kOk);
        return items.size();
    }

    TempFolder folder{"sqlite-group"};
    const std::string path = folder / "game.db";
    FaultyStore store{path};
    std::string error;
    std::vector<int32_t> players;
    sqlite3* other = nullptr;
};
}

// The first write waits for the lock alone; the three that come meanwhile share the next commit.
// The one that fails after spending loses its spending, and only its own.
TEST_F(GroupTest, ACallThatFailsAfterWritingLosesItsWritesAndOnlyThem)
{
    store.faults.failItem = 7;
    const size_t owned = Owned(0); // a new player's starting clothes
    ASSERT_EQ(Owned(1), owned);
    HoldWriteLock();
    std::future<StoreStatus> first = Fail("first");
    LetCallsQueue();
    std::future<StoreStatus> calls[] = {Buy(0, 5, 10), Buy(1, 7, 10), Buy(2, 5, 10)};
    LetCallsQueue();
    const int commits = store.faults.commits;
    ReleaseWriteLock();
    EXPECT_EQ(Answer(first), StoreStatus::kOk);
    EXPECT_EQ(Answer(calls[0]), StoreStatus::kOk);
    EXPECT_EQ(Answer(calls[1]), StoreStatus::kFailed);
    EXPECT_EQ(Answer(calls[2]), StoreStatus::kOk);
    EXPECT_EQ(store.faults.commits - commits, 2);
    EXPECT_EQ(Balance(0), 90);
    EXPECT_EQ(Balance(1), 100);
    EXPECT_EQ(Balance(2), 90);
    EXPECT_EQ(Owned(0), owned + 1);
    EXPECT_EQ(Owned(1), owned);
}

// An exception out of one call of a group fails that call alone; its neighbour and later writes go on.
TEST_F(GroupTest, ACallThatThrowsFailsAloneAndLaterWritesGoOn)
{
    HoldWriteLock();
    std::future<StoreStatus> first = Buy(0, 5, 10);
    LetCallsQueue();
    store.faults.throwOnFailure = true;
    std::future<StoreStatus> thrown = Fail("thrown");
    std::future<StoreStatus> neighbour = Buy(2, 5, 10);
    LetCallsQueue();
    testing::internal::CaptureStderr();
    ReleaseWriteLock();
    EXPECT_EQ(Answer(first), StoreStatus::kOk);
    EXPECT_EQ(Answer(thrown), StoreStatus::kFailed);
    EXPECT_EQ(Answer(neighbour), StoreStatus::kOk);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the disk went away"), std::string::npos);
    store.faults.throwOnFailure = false;
    EXPECT_EQ(FailAttempt(store, "later", 1), StoreStatus::kOk);
    EXPECT_EQ(Failures(store, "thrown").count, 0);
    EXPECT_EQ(Failures(store, "later").count, 1);
    EXPECT_EQ(Balance(2), 90);
}

// A refused COMMIT fails every call of its group, those that bought and those refused on data the
// rollback undid alike, and leaves the database free for the next write.
TEST_F(GroupTest, ARefusedCommitFailsTheWholeGroupAndFreesTheDatabase)
{
    HoldWriteLock();
    std::future<StoreStatus> first = Buy(0, 5, 10);
    LetCallsQueue();
    std::future<StoreStatus> calls[] = {Buy(1, 5, 10), Buy(2, 5, 1000)};
    LetCallsQueue();
    store.faults.breakCommit = store.faults.commits + 2;
    testing::internal::CaptureStderr();
    ReleaseWriteLock();
    EXPECT_EQ(Answer(first), StoreStatus::kOk);
    EXPECT_EQ(Answer(calls[0]), StoreStatus::kFailed);
    EXPECT_EQ(Answer(calls[1]), StoreStatus::kFailed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refused \"COMMIT\""), std::string::npos);
    std::future<StoreStatus> later = Buy(1, 5, 10);
    EXPECT_EQ(Answer(later), StoreStatus::kOk);
    EXPECT_EQ(Balance(0), 90);
    EXPECT_EQ(Balance(1), 90);
    EXPECT_EQ(Balance(2), 100);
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
