/*
 * Runs the shared store logic on one SQLite file in WAL mode, supplying the schema, the SQL texts
 * and the connections that carry them out. Connect opens a handle whose Execute takes the store's
 * writer mutex before BEGIN IMMEDIATE and gives it up after COMMIT or ROLLBACK, so write
 * transactions take turns while a plain BEGIN reads beside them. A commit calls OnCommit, which
 * compares the log's length with the length last seen by the checkpointer and either wakes its
 * thread or, once the log is long, copies on the committing thread. That thread works through a
 * connection of its own and is joined when the store is destroyed.
 */
#include "Server/Store/SqliteStore.h"

#include "Server/Protocol/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace server
{
namespace
{
// How long SQLite retries a locked file before it reports busy. Write transactions of this store
// already queue at the writer mutex, so this wait is mainly for locks taken outside that queue,
// such as another process on the same file.
constexpr int kBusyMilliseconds = 10000;
// The log's length in pages past which it is copied into the database (SQLite's own), and the
// length past which the committing call copies the rest itself: under writes that never pause the
// copy beside them never catches up, and only a complete copy lets the next writer start the log anew.
constexpr int kCheckpointPages = 1000;
// With 1000 pages per copy this is 4000: below it a commit only wakes the checkpointer, from it on
// the commit pays for the copy.
constexpr int kLongestLogPages = 4 * kCheckpointPages;

// Several rules live in the keys: a player is in one room at most (room_members' primary key) and
// a slot holds one member (UNIQUE(room_id, slot)). login_failures has no unique key, so two
// attempts with the same key and time are two rows; that is why the texts in kSqlite pick one
// through its rowid and LIMIT 1.
const char* const kSchema[] = {
    "CREATE TABLE accounts(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " password_hash TEXT NOT NULL, guest_hash BLOB UNIQUE)",
    "CREATE TABLE login_failures(key TEXT NOT NULL, at INTEGER NOT NULL)",
    "CREATE INDEX login_failures_key ON login_failures(key, at)",
    "CREATE TABLE sessions(token_hash BLOB PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id),"
    " session_number INTEGER NOT NULL, expires INTEGER NOT NULL)",
    "CREATE TABLE web_keys(key_hash BLOB PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id),"
    " expires INTEGER NOT NULL)",
    "CREATE TABLE players(id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(id),"
    " name TEXT NOT NULL UNIQUE COLLATE NOCASE, gender INTEGER NOT NULL, level INTEGER NOT NULL DEFAULT 1,"
    " outfit TEXT NOT NULL DEFAULT '', first_balance INTEGER NOT NULL DEFAULT 0,"
    " second_balance INTEGER NOT NULL DEFAULT 0, membership INTEGER NOT NULL DEFAULT 0,"
    " play_count INTEGER NOT NULL, stat_one INTEGER NOT NULL DEFAULT 0, stat_two INTEGER NOT NULL DEFAULT 0,"
    " level_progress INTEGER NOT NULL DEFAULT 0, refill_at INTEGER NOT NULL DEFAULT 0,"
    " head_icon TEXT NOT NULL DEFAULT '', signature TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE locations(player_id INTEGER NOT NULL REFERENCES players(id), kind INTEGER NOT NULL,"
    " latitude REAL NOT NULL, longitude REAL NOT NULL, at INTEGER NOT NULL, PRIMARY KEY(player_id, kind))",
    "CREATE TABLE owned_items(player_id INTEGER NOT NULL REFERENCES players(id), item_id INTEGER NOT NULL,"
    " expires INTEGER NOT NULL, PRIMARY KEY(player_id, item_id))",
    "CREATE TABLE matches(id INTEGER PRIMARY KEY AUTOINCREMENT, song_id INTEGER NOT NULL)",
    "CREATE TABLE match_members(match_id INTEGER NOT NULL REFERENCES matches(id),"
    " player_id INTEGER NOT NULL REFERENCES players(id), PRIMARY KEY(match_id, player_id))",
    "CREATE TABLE match_queue(player_id INTEGER PRIMARY KEY REFERENCES players(id), song_id INTEGER NOT NULL,"
    " queued INTEGER NOT NULL, match_id INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE rounds(id INTEGER PRIMARY KEY AUTOINCREMENT, player_id INTEGER NOT NULL REFERENCES players(id),"
    " match_id INTEGER NOT NULL, started INTEGER NOT NULL, score INTEGER NOT NULL DEFAULT 0,"
    " steps INTEGER NOT NULL DEFAULT 0, open INTEGER NOT NULL DEFAULT 1, grade INTEGER NOT NULL DEFAULT 0,"
    " gain1 INTEGER NOT NULL DEFAULT 0, gain2 INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX rounds_player ON rounds(player_id, id)",
    "CREATE TABLE tallies(round_id INTEGER NOT NULL REFERENCES rounds(id), step_id INTEGER NOT NULL,"
    " count INTEGER NOT NULL)",
    "CREATE TABLE friends(player_id INTEGER NOT NULL REFERENCES players(id),"
    " friend_id INTEGER NOT NULL REFERENCES players(id), PRIMARY KEY(player_id, friend_id))",
    "CREATE TABLE friend_requests(from_id INTEGER NOT NULL REFERENCES players(id),"
    " to_id INTEGER NOT NULL REFERENCES players(id), PRIMARY KEY(from_id, to_id))",
    "CREATE TABLE notices(id INTEGER PRIMARY KEY AUTOINCREMENT, player_id INTEGER NOT NULL REFERENCES players(id),"
    " text TEXT NOT NULL, second_text TEXT NOT NULL, value INTEGER NOT NULL, collected INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE hall_members(player_id INTEGER PRIMARY KEY REFERENCES players(id), hall INTEGER NOT NULL)",
    "CREATE TABLE rooms(id INTEGER PRIMARY KEY AUTOINCREMENT, hall INTEGER NOT NULL, name TEXT NOT NULL,"
    " password_hash TEXT NOT NULL, owner_id INTEGER NOT NULL REFERENCES players(id), song_id INTEGER NOT NULL,"
    " start_count INTEGER NOT NULL DEFAULT 0, closed_slots INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX rooms_hall ON rooms(hall, id)",
    "CREATE TABLE room_members(player_id INTEGER PRIMARY KEY REFERENCES players(id),"
    " room_id INTEGER NOT NULL REFERENCES rooms(id), slot INTEGER NOT NULL, ready INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE(room_id, slot))",
    "CREATE TABLE chat_messages(id INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT NOT NULL UNIQUE,"
    " sender_id INTEGER NOT NULL REFERENCES players(id), receiver_id INTEGER NOT NULL REFERENCES players(id),"
    " content TEXT NOT NULL, kind INTEGER NOT NULL, value INTEGER NOT NULL, voice BLOB)",
    "CREATE INDEX chat_pair ON chat_messages(sender_id, receiver_id, id)",
};
// The key of channel_messages is UNIQUE, so inserting a message under a key already stored comes
// back as kConstraint instead of making a second row.
const char* const kUpgrade2[] = {
    "CREATE TABLE song_records(player_id INTEGER NOT NULL REFERENCES players(id), song_id INTEGER NOT NULL,"
    " best_score INTEGER NOT NULL, plays INTEGER NOT NULL, best_grade INTEGER NOT NULL, PRIMARY KEY(player_id, song_id))",
    "CREATE TABLE memberships(player_id INTEGER PRIMARY KEY REFERENCES players(id), expires INTEGER NOT NULL)",
    "CREATE TABLE rewards(id INTEGER PRIMARY KEY AUTOINCREMENT, player_id INTEGER NOT NULL REFERENCES players(id),"
    " first_amount INTEGER NOT NULL, second_amount INTEGER NOT NULL, claimed INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX rewards_player ON rewards(player_id, claimed)",
    "CREATE TABLE channel_messages(id INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT NOT NULL UNIQUE,"
    " sender_id INTEGER NOT NULL REFERENCES players(id), channel INTEGER NOT NULL, place INTEGER NOT NULL,"
    " content TEXT NOT NULL, kind INTEGER NOT NULL, value INTEGER NOT NULL, voice BLOB)",
    "CREATE INDEX channel_place ON channel_messages(channel, place, id)",
    "CREATE TABLE channel_counts(player_id INTEGER NOT NULL REFERENCES players(id), channel INTEGER NOT NULL,"
    " count INTEGER NOT NULL, PRIMARY KEY(player_id, channel))",
};
// Each match of a room's start names its room, so that a member's start is that room's own.
const char* const kUpgrade3[] = {"ALTER TABLE matches ADD COLUMN room_id INTEGER NOT NULL DEFAULT 0"};
const SchemaStep kUpgrades[] = {{kUpgrade2, sizeof kUpgrade2 / sizeof *kUpgrade2},
                                {kUpgrade3, sizeof kUpgrade3 / sizeof *kUpgrade3}};
// The WAL mode stays with the file, but synchronous and foreign_keys belong to a connection and
// must be set on each. FULL syncs the log at every commit, the cost that grouped commits share;
// without foreign_keys=ON SQLite ignores the REFERENCES rules of the schema.
const char* const kConnectionSettings[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"};

// Names are unique without regard to case through their columns' NOCASE collation.
const SqlDialect kSqlite = {
    kSchema,
    sizeof kSchema / sizeof *kSchema,
    nullptr,
    0,
    kUpgrades,
    sizeof kUpgrades / sizeof *kUpgrades,
    "BEGIN IMMEDIATE",
    "BEGIN IMMEDIATE",
    "BEGIN IMMEDIATE",
    // A reader of a WAL database reads its snapshot beside the writer.
    "BEGIN",
    "PRAGMA user_version",
    "PRAGMA user_version = 3",
    "SELECT id, name, password_hash FROM accounts WHERE name = $1",
    "SELECT a.id, a.name, a.password_hash FROM web_keys k JOIN accounts a ON a.id = k.account_id"
    " WHERE k.key_hash = $1 AND a.name = $2 AND k.expires > $3",
    "SELECT " ORVUN_PLAYER_COLUMNS " FROM players p WHERE p.name = $1",
    "SELECT " ORVUN_PLAYER_COLUMNS " FROM players p WHERE instr(lower(p.name), lower($1)) > 0 ORDER BY p.name LIMIT $2",
    nullptr,
    "DELETE FROM login_failures WHERE rowid = (SELECT rowid FROM login_failures WHERE key = $1 AND at = $2 LIMIT 1)",
    "UPDATE login_failures SET at = $3 WHERE rowid = (SELECT rowid FROM login_failures WHERE key = $1 AND at = $2 LIMIT 1)",
    true,
};

// Works for primary and extended result codes, since the low byte of an extended code is its
// primary one: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT. A busy
// or locked database counts as kFailed.
SqlOutcome OutcomeOf(int code)
{
    if (code == SQLITE_ROW)
        return SqlOutcome::kRow;
    if (code == SQLITE_DONE || code == SQLITE_OK)
        return SqlOutcome::kDone;
    return (code & 0xff) == SQLITE_CONSTRAINT ? SqlOutcome::kConstraint : SqlOutcome::kFailed;
}

// Owns one prepared statement and translates the "$N" numbers of the shared SQL into SQLite's own
// parameter positions. It borrows the connection's handle for error texts and change counts, so it
// must be destroyed before that handle is closed.
class SqliteStatement final : public SqlStatement
{
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : m_Db(db), m_Statement(statement)
    {
        // The shared texts number their parameters "$N"; SQLite binds those by name.
        int count = sqlite3_bind_parameter_count(statement);
        // SQLite numbers named parameters by first appearance, not by the digits in the name. In
        // "SET at = $3 WHERE ... key = $1 AND at = $2" the positions are $3 = 1, $1 = 2 and $2 =
        // 3, so m_Slots maps 3 to 1, 1 to 2 and 2 to 3. A name used twice has one position.
        for (int i = 1; i <= count; ++i)
        {
            const char* name = sqlite3_bind_parameter_name(statement, i);
            if (name && name[0] == '$')
                m_Slots[std::atoi(name + 1)] = i;
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(m_Statement); }

    void BindInt(int index, int64_t value) override { sqlite3_bind_int64(m_Statement, Slot(index), value); }
    void BindReal(int index, double value) override { sqlite3_bind_double(m_Statement, Slot(index), value); }
    void BindText(int index, const std::string& text) override
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may be gone
        // before Step.
        sqlite3_bind_text(m_Statement, Slot(index), text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void BindBlob(int index, const std::string& bytes) override
    {
        // Hashes kept in BLOB columns must be bound here and not as text, because SQLite never
        // finds a text equal to a blob. An empty string is stored as an empty blob, not as NULL,
        // since data() is not null.
        sqlite3_bind_blob(m_Statement, Slot(index), bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    SqlOutcome Step() override
    {
        SqlOutcome outcome = OutcomeOf(sqlite3_step(m_Statement));
        // A broken constraint, such as a player name already in use, is returned to the caller
        // without a log line; other errors are logged here, while the handle still holds their
        // message.
        if (outcome == SqlOutcome::kFailed)
            LogError(std::string("a database statement failed: ") + sqlite3_errmsg(m_Db));
        return outcome;
    }
    int64_t Int(int column) const override { return sqlite3_column_int64(m_Statement, column); }
    double Real(int column) const override { return sqlite3_column_double(m_Statement, column); }
    // Reads text and blob columns alike, with their exact length, so zero bytes inside a blob
    // survive. NULL and an empty value both come back as an empty string.
    std::string Text(int column) const override
    {
        const void* data = sqlite3_column_blob(m_Statement, column);
        int size = sqlite3_column_bytes(m_Statement, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
    }
    // The count belongs to the connection's latest INSERT, UPDATE or DELETE, not to this
    // statement, so read it before another one runs on the same connection.
    int64_t Changes() const override { return sqlite3_changes64(m_Db); }
    void Reset() override
    {
        // Resetting also ends a read left in the middle of its rows, which would otherwise keep
        // its snapshot open. SQLite keeps the bound values through a reset, so they are cleared
        // separately; a parameter not bound again is then NULL.
        sqlite3_reset(m_Statement);
        sqlite3_clear_bindings(m_Statement);
    }

private:
    int Slot(int index) const
    {
        auto it = m_Slots.find(index);
        // SQLite has no parameter 0 and refuses to bind it, so a value for a number that the text
        // does not use changes nothing.
        return it == m_Slots.end() ? 0 : it->second;
    }

    sqlite3* m_Db;
    sqlite3_stmt* m_Statement;
    std::map<int, int> m_Slots;
};

// One handle with its cached statements and its claim on the writer's turn. The handle is opened
// without SQLite's own mutex, so only one thread may use a connection at a time.
class SqliteConnection final : public SqlConnection
{
public:
    // defer_lock leaves the store's shared mutex untaken: a new connection holds no turn until
    // Execute sees BEGIN IMMEDIATE.
    SqliteConnection(sqlite3* db, std::mutex& writer) : m_Db(db), m_Writer(writer, std::defer_lock) {}
    ~SqliteConnection() override
    {
        // The statements go first because sqlite3_close refuses a handle that still has some.
        // Closing rolls back a transaction left open, and only afterwards does the destruction of
        // m_Writer release a turn still held.
        m_Statements.clear();
        sqlite3_close(m_Db);
    }

    // The statement stays owned by the connection and is the same object on each call with the
    // same text, so one use must be finished and reset before the next begins. Null, after a log
    // line, when SQLite rejects the text; a failure is not cached.
    SqlStatement* Prepare(const char* sql) override
    {
        auto it = m_Statements.find(sql);
        if (it != m_Statements.end())
            return it->second.get();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(m_Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        {
            LogError(std::string("the database could not prepare a statement: ") + sqlite3_errmsg(m_Db));
            return nullptr;
        }
        return m_Statements.emplace(sql, std::make_unique<SqliteStatement>(m_Db, statement)).first->second.get();
    }

    // Runs commands that need no parameters and ties the writer's turn to the transaction.
    // Savepoint commands do not touch the turn, so it is held from BEGIN IMMEDIATE to the end of
    // the outer transaction.
    SqlOutcome Execute(const char* sql) override
    {
        const std::string_view command = sql;
        const bool begins = command.rfind("BEGIN IMMEDIATE", 0) == 0;
        // The turn is taken before SQLite is asked for its write lock, so writers sleep on the
        // mutex instead of retrying against a busy file. A second BEGIN IMMEDIATE on a connection
        // that holds the turn makes the lock throw.
        if (begins)
            m_Writer.lock();
        char* message = nullptr;
        int code = sqlite3_exec(m_Db, sql, nullptr, nullptr, &message);
        // A refused COMMIT (a deferred rule broken, a busy file) leaves the transaction open; it
        // must not outlive the writer's turn.
        if (command == "COMMIT" && code != SQLITE_OK && !sqlite3_get_autocommit(m_Db))
            Execute("ROLLBACK");
        // A failed BEGIN gives the turn back at once, as no COMMIT or ROLLBACK will follow it.
        // After a refused COMMIT the nested ROLLBACK has already released it, which owns_lock()
        // shows here.
        if (m_Writer.owns_lock() && ((begins && code != SQLITE_OK) || command == "COMMIT" || command == "ROLLBACK"))
            m_Writer.unlock();
        SqlOutcome outcome = code == SQLITE_OK ? SqlOutcome::kDone : OutcomeOf(code);
        if (code != SQLITE_OK)
        {
            // The message was allocated by the failed command itself, so it still names that error
            // after a nested ROLLBACK has changed what sqlite3_errmsg reports.
            LogError(std::string("the database refused \"") + std::string(sql).substr(0, 40) + "\": " +
                     (message ? message : sqlite3_errmsg(m_Db)));
            if (outcome == SqlOutcome::kDone)
                outcome = SqlOutcome::kFailed;
        }
        sqlite3_free(message);
        return outcome;
    }

    // The database is a local file, with no server link that could drop.
    bool Lost() const override { return false; }

    // A passive copy waits for no reader or writer: what they still use is copied the next time.
    // The log's length in pages then.
    int CopyLog()
    {
        int pages = 0;
        const int code = sqlite3_wal_checkpoint_v2(m_Db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &pages, nullptr);
        // Busy means that another connection is copying at this moment; it is no error, and a
        // later request copies the rest.
        if (code != SQLITE_OK && code != SQLITE_BUSY)
            LogError(std::string("the database \"") + sqlite3_db_filename(m_Db, "main") +
                     "\" could not copy its log into its file: " + sqlite3_errmsg(m_Db));
        // SQLite sets the length to -1 when it cannot tell it; 0 then makes OnCommit count from
        // the log's start.
        return std::max(pages, 0);
    }

private:
    sqlite3* m_Db;
    // Keyed by the address of the text, not its characters: each SQL text must stay in place
    // unchanged for as long as the connection lives, as string literals do. Equal texts at two
    // addresses are prepared twice.
    std::map<const char*, std::unique_ptr<SqliteStatement>> m_Statements;
    std::unique_lock<std::mutex> m_Writer;
};

// The same dialect with a transaction for each writing call. Both dialects are static because
// SqlStore keeps only a reference to the one it is given.
const SqlDialect kSqliteEachCommit = [] {
    SqlDialect dialect = kSqlite;
    dialect.groupCommit = false;
    return dialect;
}();
}

// The base is initialized before the members, so the message text is built from path before it is
// moved into m_Path.
SqliteStore::SqliteStore(std::string path, Commits commits)
    : SqlStore(commits == Commits::kGrouped ? kSqlite : kSqliteEachCommit, "the database \"" + path + "\""),
      m_Path(std::move(path)), m_Checkpointer(*this)
{
}

SqliteStore::~SqliteStore() = default;

// The thread starts while the store is still being constructed, but it waits at once and touches
// the store only after a commit has set m_Due.
SqliteStore::Checkpointer::Checkpointer(SqliteStore& store) : m_Thread(&Checkpointer::Run, this, std::ref(store)) {}

SqliteStore::Checkpointer::~Checkpointer()
{
    {
        // The flag is set under the mutex so that it cannot fall between the thread's check of its
        // condition and its going to sleep, which would lose the wake-up and leave join waiting. A
        // copy already running is finished first.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
}

// Every commit's hook: it replaces SQLite's own checkpoint after a commit. The committing call still
// holds the process's writer turn, so its own copy is complete.
int SqliteStore::Checkpointer::OnCommit(void* self, sqlite3* db, const char* name, int pages)
{
    auto& checkpointer = *static_cast<Checkpointer*>(self);
    // A log shorter than at the last copy has been started anew since.
    const int copied = checkpointer.m_Copied.load(std::memory_order_relaxed);
    if (pages >= kLongestLogPages)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else if (pages - (pages < copied ? 0 : copied) >= kCheckpointPages)
    {
        {
            std::lock_guard<std::mutex> lock(checkpointer.m_Mutex);
            checkpointer.m_Due = true;
        }
        checkpointer.m_Wake.notify_one();
    }
    // SQLite passes an error from this hook on to the statement that committed, though its
    // transaction is already in the log, so a failed copy is not reported here.
    return SQLITE_OK;
}

void SqliteStore::Checkpointer::Run(SqliteStore& store)
{
    std::unique_ptr<SqlConnection> connection;
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Due || m_Stopping; });
        if (m_Stopping)
            break;
        // Cleared before the copy, so a commit that asks again while it runs causes another round.
        // The mutex is released meanwhile, or such a commit would wait in OnCommit for the whole
        // copy.
        m_Due = false;
        lock.unlock();
        // Opened at the first call, when a commit has made the file.
        if (!connection)
            connection = store.Connect();
        // The cast relies on Connect making only SqliteConnection objects. When Connect failed,
        // the request is dropped and the next one tries to open again.
        if (connection)
            m_Copied.store(static_cast<SqliteConnection&>(*connection).CopyLog(), std::memory_order_relaxed);
        lock.lock();
    }
}

std::unique_ptr<SqlConnection> SqliteStore::Connect()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_Path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
    {
        // SQLite usually hands back a handle even when opening fails, to carry the error text, so
        // it has to be closed; closing null does nothing.
        LogError("the database \"" + m_Path + "\" could not be opened: " + (db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    // The hook belongs to the handle, so every connection needs it. Setting SQLite's own automatic
    // checkpoint later would replace it.
    sqlite3_wal_hook(db, &Checkpointer::OnCommit, &m_Checkpointer);
    auto connection = std::make_unique<SqliteConnection>(db, m_Writer);
    // The connection object owns the handle by now, so a refused setting, logged by Execute,
    // closes it on return.
    for (const char* setting : kConnectionSettings)
        if (connection->Execute(setting) != SqlOutcome::kDone)
            return nullptr;
    return connection;
}
}
