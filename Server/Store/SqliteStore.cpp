#include "Server/Store/SqliteStore.h"

#include "Server/Protocol/Log.h"
#include "Server/Store/StoreRules.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <thread>

namespace server
{
namespace
{
constexpr int kBusyMilliseconds = 10000;

// Every statement is one of these constants; values only ever arrive through bindings.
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
constexpr int kSchemaVersion = 1;

const char kSelectVersion[] = "PRAGMA user_version";
const char kSetVersion[] = "PRAGMA user_version = 1";
const char kInsertAccount[] = "INSERT INTO accounts(name, password_hash) VALUES(?1, ?2)";
const char kSelectAccountByName[] = "SELECT id, name, password_hash FROM accounts WHERE name = ?1";
const char kSelectAccountById[] = "SELECT id, name, password_hash FROM accounts WHERE id = ?1";
const char kSelectGuest[] = "SELECT id, name, password_hash FROM accounts WHERE guest_hash = ?1";
// Guest names hold a "-", which account names may not, so the two never meet. Transactions are
// serialized, so the placeholder is renamed before any other insert can see it.
const char kInsertGuest[] = "INSERT INTO accounts(name, password_hash, guest_hash) VALUES('guest-pending', '', ?1)";
const char kNameGuest[] = "UPDATE accounts SET name = 'guest-' || id WHERE id = ?1";
const char kCountFailures[] = "SELECT count(*) FROM login_failures WHERE key = ?1 AND at >= ?2";
const char kInsertFailure[] = "INSERT INTO login_failures(key, at) VALUES(?1, ?2)";
const char kDeleteFailures[] = "DELETE FROM login_failures WHERE key = ?1";
const char kInsertSession[] =
    "INSERT INTO sessions(token_hash, account_id, session_number, expires) VALUES(?1, ?2, ?3, ?4)";
const char kSelectSession[] =
    "SELECT s.account_id, coalesce(p.id, 0), s.session_number, s.expires FROM sessions s"
    " LEFT JOIN players p ON p.account_id = s.account_id WHERE s.token_hash = ?1 AND s.expires > ?2";
const char kRenewSession[] = "UPDATE sessions SET expires = ?2 WHERE token_hash = ?1";
const char kInsertWebKey[] = "INSERT INTO web_keys(key_hash, account_id, expires) VALUES(?1, ?2, ?3)";
const char kSelectWebKey[] =
    "SELECT a.id, a.name, a.password_hash FROM web_keys k JOIN accounts a ON a.id = k.account_id"
    " WHERE k.key_hash = ?1 AND a.name = ?2 AND k.expires > ?3";
const char kDeleteWebKey[] = "DELETE FROM web_keys WHERE key_hash = ?1";
const char kPlayerColumns[] =
    "SELECT id, account_id, name, gender, level, outfit, first_balance, second_balance, membership, play_count,"
    " stat_one, stat_two, level_progress, refill_at, head_icon, signature FROM players WHERE account_id = ?1";
const char kPlayerById[] =
    "SELECT id, account_id, name, gender, level, outfit, first_balance, second_balance, membership, play_count,"
    " stat_one, stat_two, level_progress, refill_at, head_icon, signature FROM players WHERE id = ?1";
const char kPlayerByName[] =
    "SELECT id, account_id, name, gender, level, outfit, first_balance, second_balance, membership, play_count,"
    " stat_one, stat_two, level_progress, refill_at, head_icon, signature FROM players WHERE name = ?1";
const char kSearchPlayers[] =
    "SELECT id, account_id, name, gender, level, outfit, first_balance, second_balance, membership, play_count,"
    " stat_one, stat_two, level_progress, refill_at, head_icon, signature FROM players WHERE instr(lower(name), lower(?1)) > 0"
    " ORDER BY name LIMIT ?2";
const char kSetHeadIcon[] = "UPDATE players SET head_icon = ?2 WHERE id = ?1";
const char kSetSignature[] = "UPDATE players SET signature = ?2 WHERE id = ?1";
const char kPutLocation[] =
    "INSERT OR REPLACE INTO locations(player_id, kind, latitude, longitude, at) VALUES(?1, ?2, ?3, ?4, ?5)";
const char kLocated[] =
    "SELECT p.id, p.account_id, p.name, p.gender, p.level, p.outfit, p.first_balance, p.second_balance, p.membership,"
    " p.play_count, p.stat_one, p.stat_two, p.level_progress, p.refill_at, p.head_icon, p.signature, l.latitude,"
    " l.longitude FROM locations l JOIN players p ON p.id = l.player_id"
    " WHERE l.kind = ?2 AND l.at >= ?3 AND l.player_id != ?1 ORDER BY l.at DESC LIMIT ?4";
const char kInsertPlayer[] =
    "INSERT INTO players(account_id, name, gender, outfit, first_balance, second_balance, play_count)"
    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)";
const char kInsertOwned[] = "INSERT OR REPLACE INTO owned_items(player_id, item_id, expires) VALUES(?1, ?2, ?3)";
const char kSelectOwned[] =
    "SELECT item_id, expires FROM owned_items WHERE player_id = ?1 AND (expires < 0 OR expires > ?2) ORDER BY item_id";
const char kOwnsItem[] =
    "SELECT count(*) FROM owned_items WHERE player_id = ?1 AND item_id = ?2 AND (expires < 0 OR expires > ?3)";
const char kSpend[] =
    "UPDATE players SET first_balance = first_balance - ?2, second_balance = second_balance - ?3"
    " WHERE id = ?1 AND first_balance >= ?2 AND second_balance >= ?3";
const char kBalances[] = "SELECT first_balance, second_balance FROM players WHERE id = ?1";
const char kSetOutfit[] = "UPDATE players SET outfit = ?2 WHERE id = ?1";
const char kCloseOpenRounds[] = "UPDATE rounds SET open = 0 WHERE player_id = ?1 AND open = 1";
const char kLatestMatch[] = "SELECT coalesce(max(match_id), 0) FROM match_members WHERE player_id = ?1";
const char kInsertRound[] = "INSERT INTO rounds(player_id, match_id, started) VALUES(?1, ?2, ?3)";
const char kOpenRound[] = "SELECT id FROM rounds WHERE player_id = ?1 AND open = 1 ORDER BY id DESC LIMIT 1";
const char kInsertTally[] = "INSERT INTO tallies(round_id, step_id, count) VALUES(?1, ?2, ?3)";
const char kAddToRound[] = "UPDATE rounds SET score = score + ?2, steps = steps + ?3 WHERE id = ?1";
const char kRoundTotals[] = "SELECT steps, score FROM rounds WHERE id = ?1";
const char kLatestRound[] =
    "SELECT id, match_id, open, score FROM rounds WHERE player_id = ?1 ORDER BY id DESC LIMIT 1";
const char kCloseRound[] = "UPDATE rounds SET open = 0, grade = ?2, gain1 = ?3, gain2 = ?4 WHERE id = ?1";
const char kPayRound[] =
    "UPDATE players SET level_progress = level_progress + ?2, first_balance = first_balance + ?3 WHERE id = ?1";
// The latest round of every member of a match, or of the player alone when there is no match.
const char kMatchRounds[] =
    "SELECT r.player_id, p.name, r.score, r.grade, r.gain1, r.gain2, r.open FROM rounds r JOIN players p ON p.id = r.player_id"
    " WHERE r.id IN (SELECT max(id) FROM rounds WHERE match_id = ?1 AND ?1 != 0 GROUP BY player_id"
    " UNION SELECT ?2) ORDER BY r.score DESC, r.player_id";
const char kOwnQueueEntry[] = "SELECT match_id FROM match_queue WHERE player_id = ?1";
const char kDeleteQueueEntry[] = "DELETE FROM match_queue WHERE player_id = ?1";
const char kDropStaleQueue[] = "DELETE FROM match_queue WHERE queued < ?1 AND match_id = 0";
const char kWaitingPartner[] =
    "SELECT player_id FROM match_queue WHERE player_id != ?1 AND match_id = 0 ORDER BY queued LIMIT 1";
const char kInsertMatch[] = "INSERT INTO matches(song_id) VALUES(?1)";
const char kInsertMatchMember[] = "INSERT INTO match_members(match_id, player_id) VALUES(?1, ?2)";
const char kMarkMatched[] = "UPDATE match_queue SET match_id = ?2 WHERE player_id = ?1";
const char kQueuePlayer[] =
    "INSERT OR REPLACE INTO match_queue(player_id, song_id, queued, match_id) VALUES(?1, ?2, ?3, 0)";
const char kMatchSong[] = "SELECT song_id FROM matches WHERE id = ?1";
const char kMatchOthers[] = "SELECT player_id FROM match_members WHERE match_id = ?1 AND player_id != ?2";
const char kFriendRows[] =
    "SELECT p.id, p.name, p.level, p.gender FROM friends f JOIN players p ON p.id = f.friend_id"
    " WHERE f.player_id = ?1 ORDER BY p.name";
const char kRequestRows[] =
    "SELECT p.id, p.name, p.level, p.gender FROM friend_requests r JOIN players p ON p.id = r.from_id"
    " WHERE r.to_id = ?1 ORDER BY p.name";
const char kAreFriends[] = "SELECT count(*) FROM friends WHERE player_id = ?1 AND friend_id = ?2";
const char kInsertRequest[] = "INSERT OR IGNORE INTO friend_requests(from_id, to_id) VALUES(?1, ?2)";
const char kDeleteRequest[] = "DELETE FROM friend_requests WHERE from_id = ?1 AND to_id = ?2";
const char kInsertFriend[] = "INSERT OR IGNORE INTO friends(player_id, friend_id) VALUES(?1, ?2)";
const char kDeleteFriend[] = "DELETE FROM friends WHERE (player_id = ?1 AND friend_id = ?2) OR (player_id = ?2 AND friend_id = ?1)";
const char kInsertNotice[] = "INSERT INTO notices(player_id, text, second_text, value) VALUES(?1, ?2, ?3, ?4)";
const char kSelectNotices[] =
    "SELECT id, text, second_text, value FROM notices WHERE player_id = ?1 AND collected = 0 ORDER BY id";
const char kSelectNotice[] = "SELECT value, collected FROM notices WHERE id = ?1 AND player_id = ?2";
const char kCollectNotice[] = "UPDATE notices SET collected = 1 WHERE id = ?1 AND collected = 0";
const char kOpenGifts[] = "SELECT count(*), coalesce(sum(value), 0) FROM notices WHERE player_id = ?1 AND collected = 0 AND value > 0";
const char kCollectGifts[] = "UPDATE notices SET collected = 1 WHERE player_id = ?1 AND collected = 0 AND value > 0";
const char kAddPlays[] = "UPDATE players SET play_count = play_count + ?2 WHERE id = ?1";
const char kPlayCount[] = "SELECT play_count FROM players WHERE id = ?1";
const char kUpsertHall[] = "INSERT OR REPLACE INTO hall_members(player_id, hall) VALUES(?1, ?2)";
const char kRoomPage[] =
    "SELECT r.id, r.name, r.password_hash != '', (SELECT count(*) FROM room_members m WHERE m.room_id = r.id)"
    " FROM rooms r WHERE r.hall = ?1 ORDER BY r.id LIMIT ?2 OFFSET ?3";
const char kRoomCount[] = "SELECT count(*) FROM rooms WHERE hall = ?1";
const char kInsertRoom[] =
    "INSERT INTO rooms(hall, name, password_hash, owner_id, song_id) VALUES(?1, ?2, ?3, ?4, ?5)";
const char kInsertMember[] = "INSERT INTO room_members(player_id, room_id, slot) VALUES(?1, ?2, ?3)";
const char kRoomById[] =
    "SELECT id, hall, name, owner_id, song_id, start_count, password_hash, closed_slots FROM rooms WHERE id = ?1";
const char kRoomOfPlayer[] = "SELECT room_id FROM room_members WHERE player_id = ?1";
const char kTakenSlots[] = "SELECT slot FROM room_members WHERE room_id = ?1";
const char kDeleteMember[] = "DELETE FROM room_members WHERE player_id = ?1";
const char kNextOwner[] = "SELECT player_id FROM room_members WHERE room_id = ?1 ORDER BY slot LIMIT 1";
const char kSetOwner[] = "UPDATE rooms SET owner_id = ?2 WHERE id = ?1";
const char kDeleteRoom[] = "DELETE FROM rooms WHERE id = ?1";
const char kRoomMembers[] =
    "SELECT p.id, p.account_id, p.name, p.gender, p.level, p.outfit, p.first_balance, p.second_balance, p.membership,"
    " p.play_count, p.stat_one, p.stat_two, p.level_progress, p.refill_at, p.head_icon, p.signature, m.slot, m.ready"
    " FROM room_members m JOIN players p ON p.id = m.player_id WHERE m.room_id = ?1 ORDER BY m.slot";
const char kSetReady[] = "UPDATE room_members SET ready = ?2 WHERE player_id = ?1";
const char kMemberInSlot[] = "SELECT player_id FROM room_members WHERE room_id = ?1 AND slot = ?2";
const char kSetClosed[] = "UPDATE rooms SET closed_slots = ?2 WHERE id = ?1";
const char kSetSong[] = "UPDATE rooms SET song_id = ?2 WHERE id = ?1";
const char kNotReady[] = "SELECT count(*) FROM room_members WHERE room_id = ?1 AND player_id != ?2 AND ready != 1";
const char kStartRoom[] = "UPDATE rooms SET start_count = start_count + 1 WHERE id = ?1";
const char kRoomMemberIds[] = "SELECT player_id FROM room_members WHERE room_id = ?1 ORDER BY slot";
const char kInsertChat[] =
    "INSERT INTO chat_messages(key, sender_id, receiver_id, content, kind, value) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
const char kChatRows[] =
    "SELECT key, sender_id, content, kind, value FROM (SELECT * FROM chat_messages"
    " WHERE (sender_id = ?1 AND receiver_id = ?2) OR (sender_id = ?2 AND receiver_id = ?1) ORDER BY id DESC LIMIT ?3)"
    " ORDER BY id";
const char kSetVoice[] = "UPDATE chat_messages SET voice = ?3 WHERE key = ?1 AND sender_id = ?2";
const char kSelectVoice[] =
    "SELECT voice FROM chat_messages WHERE key = ?1 AND (sender_id = ?2 OR receiver_id = ?2) AND voice IS NOT NULL";
}

class SqliteStore::Connection
{
public:
    explicit Connection(sqlite3* db) : m_Db(db) {}
    ~Connection()
    {
        for (auto& entry : m_Statements)
            sqlite3_finalize(entry.second);
        sqlite3_close(m_Db);
    }
    sqlite3* Db() const { return m_Db; }

    // Prepared once per connection, then reused.
    sqlite3_stmt* Prepare(const char* sql)
    {
        auto it = m_Statements.find(sql);
        if (it != m_Statements.end())
            return it->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(m_Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        {
            LogError(std::string("the database could not prepare a statement: ") + sqlite3_errmsg(m_Db));
            return nullptr;
        }
        m_Statements.emplace(sql, statement);
        return statement;
    }

    bool Execute(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &message) != SQLITE_OK)
        {
            LogError(std::string("the database refused \"") + std::string(sql).substr(0, 40) + "\": " +
                     (message ? message : sqlite3_errmsg(m_Db)));
            sqlite3_free(message);
            return false;
        }
        return true;
    }

private:
    sqlite3* m_Db;
    std::map<const char*, sqlite3_stmt*> m_Statements;
};

struct SqliteStore::Connections
{
    std::mutex mutex;
    std::map<std::thread::id, std::unique_ptr<Connection>> byThread;
};

namespace
{
using Connection = SqliteStore::Connection;

class Query
{
public:
    Query(Connection& connection, const char* sql) : m_Connection(connection), m_Statement(connection.Prepare(sql))
    {
        m_Failed = m_Statement == nullptr;
    }
    ~Query()
    {
        if (m_Statement)
        {
            sqlite3_reset(m_Statement);
            sqlite3_clear_bindings(m_Statement);
        }
    }
    Query& Bind(int64_t value)
    {
        if (!m_Failed)
            sqlite3_bind_int64(m_Statement, ++m_Index, value);
        return *this;
    }
    Query& Bind(double value)
    {
        if (!m_Failed)
            sqlite3_bind_double(m_Statement, ++m_Index, value);
        return *this;
    }
    Query& Bind(int32_t value) { return Bind(static_cast<int64_t>(value)); }
    Query& Bind(const std::string& text)
    {
        if (!m_Failed)
            sqlite3_bind_text(m_Statement, ++m_Index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& BindBlob(const std::string& bytes)
    {
        if (!m_Failed)
            sqlite3_bind_blob(m_Statement, ++m_Index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while there is a row; false at the end or on failure (then Failed() tells).
    bool Next()
    {
        if (m_Failed)
            return false;
        int code = sqlite3_step(m_Statement);
        if (code == SQLITE_ROW)
            return true;
        if (code != SQLITE_DONE)
        {
            m_Failed = true;
            m_Constraint = (code & 0xff) == SQLITE_CONSTRAINT;
            if (!m_Constraint)
                LogError(std::string("a database statement failed: ") + sqlite3_errmsg(m_Connection.Db()));
        }
        return false;
    }
    // Runs a statement that gives no rows.
    bool Run()
    {
        Next();
        return !m_Failed;
    }
    bool Failed() const { return m_Failed; }
    bool ConstraintBroken() const { return m_Constraint; }
    int64_t Int(int column) const { return sqlite3_column_int64(m_Statement, column); }
    double Real(int column) const { return sqlite3_column_double(m_Statement, column); }
    std::string Text(int column) const
    {
        const void* data = sqlite3_column_blob(m_Statement, column);
        int size = sqlite3_column_bytes(m_Statement, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
    }

private:
    Connection& m_Connection;
    sqlite3_stmt* m_Statement;
    int m_Index = 0;
    bool m_Failed = false;
    bool m_Constraint = false;
};

class Transaction
{
public:
    explicit Transaction(Connection* connection) : m_Connection(connection)
    {
        m_Begun = connection && connection->Execute("BEGIN IMMEDIATE");
    }
    ~Transaction()
    {
        if (m_Begun && !m_Done)
            m_Connection->Execute("ROLLBACK");
    }
    bool Begun() const { return m_Begun; }
    StoreStatus Commit(StoreStatus status = StoreStatus::kOk)
    {
        m_Done = true;
        return m_Connection->Execute("COMMIT") ? status : StoreStatus::kFailed;
    }

private:
    Connection* m_Connection;
    bool m_Begun = false;
    bool m_Done = false;
};

void ReadAccount(const Query& query, Account& account)
{
    account.id = query.Int(0);
    account.name = query.Text(1);
    account.passwordHash = query.Text(2);
}

void ReadPlayer(const Query& query, Player& player)
{
    player.id = static_cast<int32_t>(query.Int(0));
    player.accountId = query.Int(1);
    player.name = query.Text(2);
    player.gender = static_cast<int32_t>(query.Int(3));
    player.level = static_cast<int32_t>(query.Int(4));
    player.outfit = query.Text(5);
    player.firstBalance = static_cast<int32_t>(query.Int(6));
    player.secondBalance = static_cast<int32_t>(query.Int(7));
    player.membership = static_cast<int32_t>(query.Int(8));
    player.playCount = static_cast<int32_t>(query.Int(9));
    player.statOne = static_cast<int32_t>(query.Int(10));
    player.statTwo = static_cast<int32_t>(query.Int(11));
    player.levelProgress = static_cast<int32_t>(query.Int(12));
    player.refillAt = query.Int(13);
    player.headIcon = query.Text(14);
    player.signature = query.Text(15);
}

// One row of a player query into `player`; kNotFound when there is none.
StoreStatus OnePlayer(Connection& connection, const char* sql, const std::string* text, int64_t id, Player& player)
{
    Query query(connection, sql);
    if (text)
        query.Bind(*text);
    else
        query.Bind(id);
    if (query.Next())
    {
        ReadPlayer(query, player);
        return StoreStatus::kOk;
    }
    return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
}

StoreStatus Finish(Transaction& transaction, StoreStatus status)
{
    return status == StoreStatus::kOk ? transaction.Commit() : status;
}
}

SqliteStore::SqliteStore(std::string path) : m_Path(std::move(path)), m_Connections(std::make_unique<Connections>()) {}
SqliteStore::~SqliteStore() = default;

SqliteStore::Connection* SqliteStore::ThisThread()
{
    std::lock_guard<std::mutex> lock(m_Connections->mutex);
    std::unique_ptr<Connection>& slot = m_Connections->byThread[std::this_thread::get_id()];
    if (slot)
        return slot.get();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_Path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
    {
        LogError("the database \"" + m_Path + "\" could not be opened: " + (db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        m_Connections->byThread.erase(std::this_thread::get_id());
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    slot = std::make_unique<Connection>(db);
    if (!slot->Execute("PRAGMA journal_mode=WAL") || !slot->Execute("PRAGMA synchronous=FULL") ||
        !slot->Execute("PRAGMA foreign_keys=ON"))
    {
        m_Connections->byThread.erase(std::this_thread::get_id());
        return nullptr;
    }
    return slot.get();
}

bool SqliteStore::Open(std::string& error)
{
    Connection* connection = ThisThread();
    if (!connection)
    {
        error = "the database \"" + m_Path + "\" could not be opened (see the log above)";
        return false;
    }
    Transaction transaction(connection);
    if (!transaction.Begun())
    {
        error = "the database \"" + m_Path + "\" is locked or unreadable";
        return false;
    }
    int64_t version = 0;
    {
        Query query(*connection, kSelectVersion);
        if (!query.Next())
        {
            error = "the database \"" + m_Path + "\" is not an SQLite database";
            return false;
        }
        version = query.Int(0);
    }
    if (version > kSchemaVersion)
    {
        error = "the database \"" + m_Path + "\" has schema version " + std::to_string(version) +
                ", newer than this server's " + std::to_string(kSchemaVersion);
        return false;
    }
    if (version == 0)
    {
        for (const char* statement : kSchema)
            if (!connection->Execute(statement))
            {
                error = "the schema could not be applied to \"" + m_Path + "\"";
                return false;
            }
        if (!connection->Execute(kSetVersion))
        {
            error = "the schema version could not be written to \"" + m_Path + "\"";
            return false;
        }
    }
    if (transaction.Commit() != StoreStatus::kOk)
    {
        error = "the schema could not be committed to \"" + m_Path + "\"";
        return false;
    }
    return true;
}

StoreStatus SqliteStore::CreateAccount(const std::string& name, const std::string& passwordHash, Account& account)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    Query insert(c, kInsertAccount);
    if (!insert.Bind(name).Bind(passwordHash).Run())
        return insert.ConstraintBroken() ? StoreStatus::kNameTaken : StoreStatus::kFailed;
    account.id = sqlite3_last_insert_rowid(c.Db());
    account.name = name;
    account.passwordHash = passwordHash;
    return transaction.Commit();
}

StoreStatus SqliteStore::FindAccount(const std::string& name, Account& account)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kSelectAccountByName);
    if (query.Bind(name).Next())
    {
        ReadAccount(query, account);
        return transaction.Commit();
    }
    return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
}

StoreStatus SqliteStore::FindAccountById(int64_t id, Account& account)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kSelectAccountById);
    if (query.Bind(id).Next())
    {
        ReadAccount(query, account);
        return transaction.Commit();
    }
    return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
}

StoreStatus SqliteStore::GuestAccount(const std::string& guestHash, Account& account)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    {
        Query query(c, kSelectGuest);
        if (query.BindBlob(guestHash).Next())
        {
            ReadAccount(query, account);
            return transaction.Commit();
        }
        if (query.Failed())
            return StoreStatus::kFailed;
    }
    Query insert(c, kInsertGuest);
    if (!insert.BindBlob(guestHash).Run())
        return StoreStatus::kFailed;
    int64_t id = sqlite3_last_insert_rowid(c.Db());
    Query name(c, kNameGuest);
    if (!name.Bind(id).Run())
        return StoreStatus::kFailed;
    Query query(c, kSelectAccountById);
    if (!query.Bind(id).Next())
        return StoreStatus::kFailed;
    ReadAccount(query, account);
    return transaction.Commit();
}

StoreStatus SqliteStore::CountFailures(const std::string& key, int64_t since, int64_t& count)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kCountFailures);
    if (!query.Bind(key).Bind(since).Next())
        return StoreStatus::kFailed;
    count = query.Int(0);
    return transaction.Commit();
}

StoreStatus SqliteStore::AddFailure(const std::string& key, int64_t at)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kInsertFailure);
    return query.Bind(key).Bind(at).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::ClearFailures(const std::string& key)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kDeleteFailures);
    return query.Bind(key).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::CreateSession(const std::string& tokenHash, const Session& session)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kInsertSession);
    return query.BindBlob(tokenHash).Bind(session.accountId).Bind(session.sessionNumber).Bind(session.expires).Run()
               ? transaction.Commit()
               : StoreStatus::kFailed;
}

StoreStatus SqliteStore::FindSession(const std::string& tokenHash, int64_t now, Session& session)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kSelectSession);
    if (query.BindBlob(tokenHash).Bind(now).Next())
    {
        session.accountId = query.Int(0);
        session.playerId = static_cast<int32_t>(query.Int(1));
        session.sessionNumber = static_cast<int32_t>(query.Int(2));
        session.expires = query.Int(3);
        return transaction.Commit();
    }
    return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
}

StoreStatus SqliteStore::RenewSession(const std::string& tokenHash, int64_t expires)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kRenewSession);
    return query.BindBlob(tokenHash).Bind(expires).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::AddWebKey(const std::string& keyHash, int64_t accountId, int64_t expires)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kInsertWebKey);
    return query.BindBlob(keyHash).Bind(accountId).Bind(expires).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::SpendWebKey(const std::string& name, const std::string& keyHash, int64_t now, Account& account)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    {
        Query query(c, kSelectWebKey);
        if (!query.BindBlob(keyHash).Bind(name).Bind(now).Next())
            return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
        ReadAccount(query, account);
    }
    Query spend(c, kDeleteWebKey);
    return spend.BindBlob(keyHash).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::PlayerOfAccount(int64_t accountId, Player& player)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    return Finish(transaction, OnePlayer(*ThisThread(), kPlayerColumns, nullptr, accountId, player));
}

StoreStatus SqliteStore::CreatePlayer(int64_t accountId, const std::string& name, int32_t gender, Player& player)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    Player existing;
    StoreStatus found = OnePlayer(c, kPlayerColumns, nullptr, accountId, existing);
    if (found == StoreStatus::kOk)
        return StoreStatus::kAlreadyDone;
    if (found == StoreStatus::kFailed)
        return found;
    const StarterKit& kit = Starter();
    Query insert(c, kInsertPlayer);
    if (!insert.Bind(accountId).Bind(name).Bind(gender).Bind(kit.Outfit(gender)).Bind(kit.firstBalance)
             .Bind(kit.secondBalance).Bind(kit.playCount).Run())
        return insert.ConstraintBroken() ? StoreStatus::kNameTaken : StoreStatus::kFailed;
    int64_t id = sqlite3_last_insert_rowid(c.Db());
    for (int32_t item : kit.Items(gender))
    {
        Query own(c, kInsertOwned);
        if (!own.Bind(id).Bind(item).Bind(-1).Run())
            return StoreStatus::kFailed;
    }
    return Finish(transaction, OnePlayer(c, kPlayerById, nullptr, id, player));
}

StoreStatus SqliteStore::GetPlayer(int32_t playerId, Player& player)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    return Finish(transaction, OnePlayer(*ThisThread(), kPlayerById, nullptr, playerId, player));
}

StoreStatus SqliteStore::FindPlayerByName(const std::string& name, Player& player)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    return Finish(transaction, OnePlayer(*ThisThread(), kPlayerByName, &name, 0, player));
}

StoreStatus SqliteStore::SearchPlayers(const std::string& namePart, int32_t limit, std::vector<Player>& players)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kSearchPlayers);
    query.Bind(namePart).Bind(limit);
    while (query.Next())
    {
        players.emplace_back();
        ReadPlayer(query, players.back());
    }
    return query.Failed() ? StoreStatus::kFailed : transaction.Commit();
}

StoreStatus SqliteStore::SetProfileText(int32_t playerId, ProfileText which, const std::string& text)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    const char* sql = which == ProfileText::kHeadIcon ? kSetHeadIcon : kSetSignature;
    Query update(*ThisThread(), sql);
    return update.Bind(playerId).Bind(text).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::PutLocation(int32_t playerId, int32_t kind, double latitude, double longitude, int64_t at)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query put(*ThisThread(), kPutLocation);
    return put.Bind(playerId).Bind(kind).Bind(latitude).Bind(longitude).Bind(at).Run() ? transaction.Commit()
                                                                                       : StoreStatus::kFailed;
}

StoreStatus SqliteStore::LocatedPlayers(int32_t playerId, int32_t kind, int64_t since, int32_t limit,
                                        std::vector<LocatedPlayer>& players)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query rows(*ThisThread(), kLocated);
    rows.Bind(playerId).Bind(kind).Bind(since).Bind(limit);
    while (rows.Next())
    {
        LocatedPlayer located;
        ReadPlayer(rows, located.player);
        located.latitude = rows.Real(16);
        located.longitude = rows.Real(17);
        players.push_back(located);
    }
    return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
}

StoreStatus SqliteStore::OwnedItems(int32_t playerId, int64_t now, std::vector<OwnedItem>& items)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kSelectOwned);
    query.Bind(playerId).Bind(now);
    while (query.Next())
        items.push_back({static_cast<int32_t>(query.Int(0)), query.Int(1)});
    return query.Failed() ? StoreStatus::kFailed : transaction.Commit();
}

StoreStatus SqliteStore::SaveOutfit(int32_t playerId, const std::vector<int32_t>& itemIds, const std::string& outfit,
                                    int64_t now)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    for (int32_t item : itemIds)
    {
        Query owns(c, kOwnsItem);
        if (!owns.Bind(playerId).Bind(item).Bind(now).Next())
            return StoreStatus::kFailed;
        if (owns.Int(0) == 0)
            return StoreStatus::kNotAllowed;
    }
    Query update(c, kSetOutfit);
    return update.Bind(playerId).Bind(outfit).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::BuyItems(int32_t playerId, const std::vector<Purchase>& items, int64_t now,
                                  std::vector<int32_t>& bought, int32_t& firstBalance, int32_t& secondBalance)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    int64_t cost[2] = {0, 0};
    for (const Purchase& item : items)
    {
        Query owns(c, kOwnsItem);
        if (!owns.Bind(playerId).Bind(item.itemId).Bind(now).Next())
            return StoreStatus::kFailed;
        bool already = owns.Int(0) > 0;
        for (int32_t id : bought)
            already = already || id == item.itemId;
        if (already)
            continue;
        bought.push_back(item.itemId);
        cost[item.currency == 1 ? 1 : 0] += item.price;
    }
    if (bought.empty())
        return StoreStatus::kAlreadyDone;
    Query spend(c, kSpend);
    if (!spend.Bind(playerId).Bind(cost[0]).Bind(cost[1]).Run())
        return StoreStatus::kFailed;
    if (sqlite3_changes(c.Db()) == 0)
    {
        bought.clear();
        return StoreStatus::kBalanceTooLow;
    }
    for (int32_t id : bought)
    {
        Query own(c, kInsertOwned);
        if (!own.Bind(playerId).Bind(id).Bind(-1).Run())
            return StoreStatus::kFailed;
    }
    Query balances(c, kBalances);
    if (!balances.Bind(playerId).Next())
        return StoreStatus::kFailed;
    firstBalance = ClampToInt32(balances.Int(0));
    secondBalance = ClampToInt32(balances.Int(1));
    return transaction.Commit();
}

StoreStatus SqliteStore::StartRound(int32_t playerId, int64_t now)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    Query close(c, kCloseOpenRounds);
    if (!close.Bind(playerId).Run())
        return StoreStatus::kFailed;
    Query match(c, kLatestMatch);
    if (!match.Bind(playerId).Next())
        return StoreStatus::kFailed;
    Query insert(c, kInsertRound);
    return insert.Bind(playerId).Bind(match.Int(0)).Bind(now).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::AddTally(int32_t playerId, const std::vector<TallyLine>& lines, int32_t& total, int32_t& score)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    int64_t round = 0;
    {
        Query open(c, kOpenRound);
        if (!open.Bind(playerId).Next())
            return open.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
        round = open.Int(0);
    }
    int64_t points = 0;
    int64_t steps = 0;
    for (const TallyLine& line : lines)
    {
        Query insert(c, kInsertTally);
        if (!insert.Bind(round).Bind(line.stepId).Bind(line.count).Run())
            return StoreStatus::kFailed;
        points += StepPoints(line);
        steps += line.count;
    }
    Query add(c, kAddToRound);
    if (!add.Bind(round).Bind(points).Bind(steps).Run())
        return StoreStatus::kFailed;
    Query totals(c, kRoundTotals);
    if (!totals.Bind(round).Next())
        return StoreStatus::kFailed;
    total = ClampToInt32(totals.Int(0));
    score = ClampToInt32(totals.Int(1));
    return transaction.Commit();
}

StoreStatus SqliteStore::RoundScores(int32_t playerId, std::vector<DancerScore>& scores)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    Query latest(c, kLatestRound);
    if (!latest.Bind(playerId).Next())
        return latest.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    Query rows(c, kMatchRounds);
    rows.Bind(latest.Int(1)).Bind(latest.Int(0));
    while (rows.Next())
        scores.push_back({static_cast<int32_t>(rows.Int(0)), rows.Text(1), ClampToInt32(rows.Int(2))});
    return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
}

StoreStatus SqliteStore::DanceResults(int32_t playerId, std::vector<DanceResult>& results)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    int64_t round = 0, match = 0;
    {
        Query latest(c, kLatestRound);
        if (!latest.Bind(playerId).Next())
            return latest.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
        round = latest.Int(0);
        match = latest.Int(1);
        // Closing and paying happen once, in the same transaction that checks the round is open.
        if (latest.Int(2) == 1)
        {
            RoundGains gains = GainsFor(ClampToInt32(latest.Int(3)));
            Query close(c, kCloseRound);
            if (!close.Bind(round).Bind(gains.gradeIndex).Bind(gains.gain1).Bind(gains.gain2).Run())
                return StoreStatus::kFailed;
            Query pay(c, kPayRound);
            if (!pay.Bind(playerId).Bind(gains.gain1).Bind(gains.gain2).Run())
                return StoreStatus::kFailed;
        }
    }
    Query rows(c, kMatchRounds);
    rows.Bind(match).Bind(round);
    while (rows.Next())
    {
        DanceResult result;
        result.playerId = static_cast<int32_t>(rows.Int(0));
        result.name = rows.Text(1);
        result.score = ClampToInt32(rows.Int(2));
        // A partner still dancing has no grade yet: show what the score would give.
        RoundGains gains = rows.Int(6) == 1 ? GainsFor(result.score)
                                            : RoundGains{static_cast<int32_t>(rows.Int(3)), static_cast<int32_t>(rows.Int(4)),
                                                         static_cast<int32_t>(rows.Int(5))};
        result.gradeIndex = gains.gradeIndex;
        result.gain1 = gains.gain1;
        result.gain2 = gains.gain2;
        results.push_back(result);
    }
    return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
}

StoreStatus SqliteStore::RequestMatch(int32_t playerId, int32_t songId, int64_t now, MatchResult& match)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    int64_t matchId = 0;
    {
        Query own(c, kOwnQueueEntry);
        if (own.Bind(playerId).Next())
            matchId = own.Int(0);
        else if (own.Failed())
            return StoreStatus::kFailed;
    }
    if (matchId == 0)
    {
        Query stale(c, kDropStaleQueue);
        if (!stale.Bind(now - kMatchWaitSeconds).Run())
            return StoreStatus::kFailed;
        Query partner(c, kWaitingPartner);
        if (partner.Bind(playerId).Next())
        {
            int64_t partnerId = partner.Int(0);
            Query insert(c, kInsertMatch);
            if (!insert.Bind(songId).Run())
                return StoreStatus::kFailed;
            matchId = sqlite3_last_insert_rowid(c.Db());
            for (int64_t member : {static_cast<int64_t>(playerId), partnerId})
            {
                Query add(c, kInsertMatchMember);
                if (!add.Bind(matchId).Bind(member).Run())
                    return StoreStatus::kFailed;
            }
            // The partner hears of the match on its next request.
            Query mark(c, kMarkMatched);
            if (!mark.Bind(partnerId).Bind(matchId).Run())
                return StoreStatus::kFailed;
        }
        else if (partner.Failed())
            return StoreStatus::kFailed;
        else
        {
            Query queue(c, kQueuePlayer);
            if (!queue.Bind(playerId).Bind(songId).Bind(now).Run())
                return StoreStatus::kFailed;
            match.matched = false;
            return transaction.Commit();
        }
    }
    Query done(c, kDeleteQueueEntry);
    if (!done.Bind(playerId).Run())
        return StoreStatus::kFailed;
    Query song(c, kMatchSong);
    if (!song.Bind(matchId).Next())
        return StoreStatus::kFailed;
    match.matched = true;
    match.songId = static_cast<int32_t>(song.Int(0));
    std::vector<int64_t> others;
    {
        Query rows(c, kMatchOthers);
        rows.Bind(matchId).Bind(playerId);
        while (rows.Next())
            others.push_back(rows.Int(0));
        if (rows.Failed())
            return StoreStatus::kFailed;
    }
    for (int64_t other : others)
    {
        Player partner;
        if (OnePlayer(c, kPlayerById, nullptr, other, partner) != StoreStatus::kOk)
            return StoreStatus::kFailed;
        match.partners.push_back(partner);
    }
    return transaction.Commit();
}

StoreStatus SqliteStore::LeaveMatchQueue(int32_t playerId)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kDeleteQueueEntry);
    return query.Bind(playerId).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

namespace
{
StoreStatus FriendRowsOf(Connection& c, const char* sql, int32_t playerId, std::vector<Friend>& rows)
{
    Query query(c, sql);
    query.Bind(playerId);
    while (query.Next())
        rows.push_back({static_cast<int32_t>(query.Int(0)), query.Text(1), static_cast<int32_t>(query.Int(2)),
                        static_cast<int32_t>(query.Int(3))});
    return query.Failed() ? StoreStatus::kFailed : StoreStatus::kOk;
}

StoreStatus CountOf(Connection& c, const char* sql, int64_t a, int64_t b, int64_t& count)
{
    Query query(c, sql);
    if (!query.Bind(a).Bind(b).Next())
        return StoreStatus::kFailed;
    count = query.Int(0);
    return StoreStatus::kOk;
}
}

StoreStatus SqliteStore::Friends(int32_t playerId, std::vector<Friend>& friends)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    return Finish(transaction, FriendRowsOf(*ThisThread(), kFriendRows, playerId, friends));
}

StoreStatus SqliteStore::FriendRequests(int32_t playerId, std::vector<Friend>& requests)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    return Finish(transaction, FriendRowsOf(*ThisThread(), kRequestRows, playerId, requests));
}

StoreStatus SqliteStore::RequestFriend(int32_t playerId, int32_t otherId)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    if (otherId == playerId)
        return StoreStatus::kNotAllowed;
    Player other;
    StoreStatus found = OnePlayer(c, kPlayerById, nullptr, otherId, other);
    if (found != StoreStatus::kOk)
        return found;
    int64_t friends = 0;
    if (CountOf(c, kAreFriends, playerId, otherId, friends) != StoreStatus::kOk)
        return StoreStatus::kFailed;
    if (friends > 0)
        return StoreStatus::kAlreadyDone;
    Query insert(c, kInsertRequest);
    return insert.Bind(playerId).Bind(otherId).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::AnswerFriendRequest(int32_t playerId, int32_t otherId, bool accept)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    Query remove(c, kDeleteRequest);
    if (!remove.Bind(otherId).Bind(playerId).Run())
        return StoreStatus::kFailed;
    if (sqlite3_changes(c.Db()) == 0)
        return StoreStatus::kNotAllowed; // no such request to this player
    if (accept)
        for (auto pair : {std::pair<int64_t, int64_t>(playerId, otherId), std::pair<int64_t, int64_t>(otherId, playerId)})
        {
            Query insert(c, kInsertFriend);
            if (!insert.Bind(pair.first).Bind(pair.second).Run())
                return StoreStatus::kFailed;
        }
    return transaction.Commit();
}

StoreStatus SqliteStore::DeleteFriend(int32_t playerId, int32_t otherId)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    Query remove(c, kDeleteFriend);
    if (!remove.Bind(playerId).Bind(otherId).Run())
        return StoreStatus::kFailed;
    return sqlite3_changes(c.Db()) == 0 ? StoreStatus::kNotFound : transaction.Commit();
}

StoreStatus SqliteStore::AddNotice(int32_t playerId, const std::string& text, const std::string& secondText,
                                   int32_t value)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query insert(*ThisThread(), kInsertNotice);
    return insert.Bind(playerId).Bind(text).Bind(secondText).Bind(value).Run() ? transaction.Commit()
                                                                               : StoreStatus::kFailed;
}

StoreStatus SqliteStore::Notices(int32_t playerId, std::vector<Notice>& notices)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kSelectNotices);
    query.Bind(playerId);
    while (query.Next())
        notices.push_back({query.Int(0), query.Text(1), query.Text(2), static_cast<int32_t>(query.Int(3))});
    return query.Failed() ? StoreStatus::kFailed : transaction.Commit();
}

StoreStatus SqliteStore::CollectGift(int32_t playerId, int64_t noticeId, int32_t& playCount)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    int64_t value = 0;
    {
        Query notice(c, kSelectNotice);
        if (!notice.Bind(noticeId).Bind(playerId).Next())
            return notice.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
        if (notice.Int(1) != 0)
            return StoreStatus::kAlreadyDone;
        value = notice.Int(0);
    }
    Query collect(c, kCollectNotice);
    if (!collect.Bind(noticeId).Run())
        return StoreStatus::kFailed;
    Query add(c, kAddPlays);
    if (!add.Bind(playerId).Bind(value).Run())
        return StoreStatus::kFailed;
    Query count(c, kPlayCount);
    if (!count.Bind(playerId).Next())
        return StoreStatus::kFailed;
    playCount = ClampToInt32(count.Int(0));
    return transaction.Commit();
}

namespace
{
struct RoomRow
{
    Room room;
    int64_t closedSlots = 0;
};

StoreStatus LoadRoom(Connection& c, int64_t roomId, RoomRow& row)
{
    Query query(c, kRoomById);
    if (!query.Bind(roomId).Next())
        return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    row.room.id = static_cast<int32_t>(query.Int(0));
    row.room.hall = static_cast<int32_t>(query.Int(1));
    row.room.name = query.Text(2);
    row.room.ownerId = static_cast<int32_t>(query.Int(3));
    row.room.songId = static_cast<int32_t>(query.Int(4));
    row.room.startCount = static_cast<int32_t>(query.Int(5));
    row.room.passwordHash = query.Text(6);
    row.closedSlots = query.Int(7);
    return StoreStatus::kOk;
}

StoreStatus RoomIdOf(Connection& c, int32_t playerId, int64_t& roomId)
{
    Query query(c, kRoomOfPlayer);
    if (!query.Bind(playerId).Next())
        return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    roomId = query.Int(0);
    return StoreStatus::kOk;
}

// The room the player owns; kNotAllowed for a member who is not its owner.
StoreStatus OwnedRoom(Connection& c, int32_t ownerId, RoomRow& row)
{
    int64_t roomId = 0;
    StoreStatus status = RoomIdOf(c, ownerId, roomId);
    if (status != StoreStatus::kOk)
        return status;
    status = LoadRoom(c, roomId, row);
    if (status != StoreStatus::kOk)
        return status;
    return row.room.ownerId == ownerId ? StoreStatus::kOk : StoreStatus::kNotAllowed;
}

StoreStatus LeaveRoomIn(Connection& c, int32_t playerId)
{
    int64_t roomId = 0;
    StoreStatus status = RoomIdOf(c, playerId, roomId);
    if (status == StoreStatus::kNotFound)
        return StoreStatus::kOk;
    if (status != StoreStatus::kOk)
        return status;
    Query remove(c, kDeleteMember);
    if (!remove.Bind(playerId).Run())
        return StoreStatus::kFailed;
    Query next(c, kNextOwner);
    if (next.Bind(roomId).Next())
    {
        Query owner(c, kSetOwner);
        return owner.Bind(roomId).Bind(next.Int(0)).Run() ? StoreStatus::kOk : StoreStatus::kFailed;
    }
    if (next.Failed())
        return StoreStatus::kFailed;
    Query drop(c, kDeleteRoom);
    return drop.Bind(roomId).Run() ? StoreStatus::kOk : StoreStatus::kFailed;
}

StoreStatus TakeSlot(Connection& c, int32_t playerId, const RoomRow& row)
{
    bool taken[kRoomSlots + 1] = {};
    {
        Query slots(c, kTakenSlots);
        slots.Bind(row.room.id);
        while (slots.Next())
            if (slots.Int(0) >= 1 && slots.Int(0) <= kRoomSlots)
                taken[slots.Int(0)] = true;
        if (slots.Failed())
            return StoreStatus::kFailed;
    }
    for (int32_t slot = 1; slot <= kRoomSlots; ++slot)
        if (!taken[slot] && !(row.closedSlots & (1 << slot)))
        {
            Query insert(c, kInsertMember);
            return insert.Bind(playerId).Bind(row.room.id).Bind(slot).Run() ? StoreStatus::kOk : StoreStatus::kFailed;
        }
    return StoreStatus::kFull;
}
}

StoreStatus SqliteStore::EnterHall(int32_t playerId, int32_t hall)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kUpsertHall);
    return query.Bind(playerId).Bind(hall).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::RoomList(int32_t hall, int32_t page, int32_t pageSize, std::vector<RoomSummary>& rooms,
                                  int32_t& pages)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    Query count(c, kRoomCount);
    if (!count.Bind(hall).Next())
        return StoreStatus::kFailed;
    pages = static_cast<int32_t>((count.Int(0) + pageSize - 1) / pageSize);
    if (pages < 1)
        pages = 1;
    Query rows(c, kRoomPage);
    rows.Bind(hall).Bind(pageSize).Bind(static_cast<int64_t>(page - 1) * pageSize);
    while (rows.Next())
        rooms.push_back({static_cast<int32_t>(rows.Int(0)), rows.Text(1), rows.Int(2) != 0,
                         static_cast<int32_t>(rows.Int(3))});
    return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
}

StoreStatus SqliteStore::CreateRoom(int32_t playerId, int32_t hall, const std::string& name,
                                    const std::string& passwordHash, int32_t songId, Room& room)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    StoreStatus left = LeaveRoomIn(c, playerId);
    if (left != StoreStatus::kOk)
        return left;
    Query insert(c, kInsertRoom);
    if (!insert.Bind(hall).Bind(name).Bind(passwordHash).Bind(playerId).Bind(songId).Run())
        return StoreStatus::kFailed;
    RoomRow row;
    StoreStatus status = LoadRoom(c, sqlite3_last_insert_rowid(c.Db()), row);
    if (status == StoreStatus::kOk)
        status = TakeSlot(c, playerId, row);
    room = row.room;
    return Finish(transaction, status);
}

StoreStatus SqliteStore::FindRoom(int32_t roomId, Room& room)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    RoomRow row;
    StoreStatus status = LoadRoom(*ThisThread(), roomId, row);
    room = row.room;
    return Finish(transaction, status);
}

StoreStatus SqliteStore::JoinRoom(int32_t playerId, int32_t roomId)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    StoreStatus status = LeaveRoomIn(c, playerId);
    RoomRow row;
    if (status == StoreStatus::kOk)
        status = LoadRoom(c, roomId, row);
    if (status == StoreStatus::kOk)
        status = TakeSlot(c, playerId, row);
    return Finish(transaction, status);
}

StoreStatus SqliteStore::LeaveRoom(int32_t playerId)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    StoreStatus status = LeaveRoomIn(c, playerId);
    Query queue(c, kDeleteQueueEntry);
    if (status == StoreStatus::kOk && !queue.Bind(playerId).Run())
        status = StoreStatus::kFailed;
    return Finish(transaction, status);
}

StoreStatus SqliteStore::RoomOf(int32_t playerId, Room& room, std::vector<RoomMember>& members)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    int64_t roomId = 0;
    RoomRow row;
    StoreStatus status = RoomIdOf(c, playerId, roomId);
    if (status == StoreStatus::kOk)
        status = LoadRoom(c, roomId, row);
    if (status != StoreStatus::kOk)
        return status;
    room = row.room;
    Query rows(c, kRoomMembers);
    rows.Bind(roomId);
    while (rows.Next())
    {
        RoomMember member;
        ReadPlayer(rows, member.player);
        member.slot = static_cast<int32_t>(rows.Int(16));
        member.ready = static_cast<int32_t>(rows.Int(17));
        members.push_back(member);
    }
    return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
}

StoreStatus SqliteStore::SetReady(int32_t playerId, bool ready)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    int64_t roomId = 0;
    StoreStatus status = RoomIdOf(c, playerId, roomId);
    Query update(c, kSetReady);
    if (status == StoreStatus::kOk && !update.Bind(playerId).Bind(ready ? 1 : 0).Run())
        status = StoreStatus::kFailed;
    return Finish(transaction, status);
}

StoreStatus SqliteStore::FreeSlot(int32_t ownerId, int32_t slot)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    RoomRow row;
    StoreStatus status = OwnedRoom(c, ownerId, row);
    if (status != StoreStatus::kOk)
        return status;
    Query member(c, kMemberInSlot);
    if (!member.Bind(row.room.id).Bind(slot).Next())
        return member.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    if (member.Int(0) == ownerId)
        return StoreStatus::kNotAllowed;
    Query remove(c, kDeleteMember);
    return remove.Bind(member.Int(0)).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::ToggleSlot(int32_t ownerId, int32_t slot)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    RoomRow row;
    StoreStatus status = OwnedRoom(c, ownerId, row);
    if (status != StoreStatus::kOk)
        return status;
    {
        Query member(c, kMemberInSlot);
        if (member.Bind(row.room.id).Bind(slot).Next())
            return StoreStatus::kNotAllowed; // only an empty slot closes
        if (member.Failed())
            return StoreStatus::kFailed;
    }
    Query update(c, kSetClosed);
    return update.Bind(row.room.id).Bind(row.closedSlots ^ (int64_t(1) << slot)).Run() ? transaction.Commit()
                                                                                      : StoreStatus::kFailed;
}

StoreStatus SqliteStore::ChooseSong(int32_t ownerId, int32_t songId)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    RoomRow row;
    StoreStatus status = OwnedRoom(c, ownerId, row);
    if (status != StoreStatus::kOk)
        return status;
    Query update(c, kSetSong);
    return update.Bind(row.room.id).Bind(songId).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::StartRoomGame(int32_t ownerId)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    RoomRow row;
    StoreStatus status = OwnedRoom(c, ownerId, row);
    if (status != StoreStatus::kOk)
        return status;
    int64_t notReady = 0;
    if (CountOf(c, kNotReady, row.room.id, ownerId, notReady) != StoreStatus::kOk)
        return StoreStatus::kFailed;
    if (notReady > 0)
        return StoreStatus::kNotAllowed;
    Query match(c, kInsertMatch);
    if (!match.Bind(row.room.songId).Run())
        return StoreStatus::kFailed;
    int64_t matchId = sqlite3_last_insert_rowid(c.Db());
    std::vector<int64_t> ids;
    {
        Query members(c, kRoomMemberIds);
        members.Bind(row.room.id);
        while (members.Next())
            ids.push_back(members.Int(0));
        if (members.Failed())
            return StoreStatus::kFailed;
    }
    for (int64_t id : ids)
    {
        Query add(c, kInsertMatchMember);
        if (!add.Bind(matchId).Bind(id).Run())
            return StoreStatus::kFailed;
    }
    Query start(c, kStartRoom);
    return start.Bind(row.room.id).Run() ? transaction.Commit() : StoreStatus::kFailed;
}

StoreStatus SqliteStore::CollectAllGifts(int32_t playerId, int32_t& collected, int32_t& playCount)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    int64_t value = 0;
    {
        Query gifts(c, kOpenGifts);
        if (!gifts.Bind(playerId).Next())
            return StoreStatus::kFailed;
        collected = ClampToInt32(gifts.Int(0));
        value = gifts.Int(1);
    }
    if (collected == 0)
        return StoreStatus::kAlreadyDone;
    Query collect(c, kCollectGifts);
    if (!collect.Bind(playerId).Run())
        return StoreStatus::kFailed;
    Query add(c, kAddPlays);
    if (!add.Bind(playerId).Bind(value).Run())
        return StoreStatus::kFailed;
    Query count(c, kPlayCount);
    if (!count.Bind(playerId).Next())
        return StoreStatus::kFailed;
    playCount = ClampToInt32(count.Int(0));
    return transaction.Commit();
}

StoreStatus SqliteStore::SendChatMessage(int32_t senderId, int32_t receiverId, const ChatMessage& message)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    int64_t friends = 0;
    if (CountOf(c, kAreFriends, senderId, receiverId, friends) != StoreStatus::kOk)
        return StoreStatus::kFailed;
    if (friends == 0)
        return StoreStatus::kNotAllowed;
    Query insert(c, kInsertChat);
    return insert.Bind(message.key).Bind(senderId).Bind(receiverId).Bind(message.content).Bind(message.kind)
                   .Bind(message.value).Run()
               ? transaction.Commit()
               : StoreStatus::kFailed;
}

StoreStatus SqliteStore::ChatMessages(int32_t playerId, int32_t friendId, int32_t limit, std::vector<ChatMessage>& messages)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    int64_t friends = 0;
    if (CountOf(c, kAreFriends, playerId, friendId, friends) != StoreStatus::kOk)
        return StoreStatus::kFailed;
    if (friends == 0)
        return StoreStatus::kNotAllowed;
    Query rows(c, kChatRows);
    rows.Bind(playerId).Bind(friendId).Bind(limit);
    while (rows.Next())
        messages.push_back({rows.Text(0), static_cast<int32_t>(rows.Int(1)), rows.Text(2), static_cast<int32_t>(rows.Int(3)),
                            static_cast<int32_t>(rows.Int(4))});
    return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
}

StoreStatus SqliteStore::PutVoice(const std::string& key, int32_t senderId, const std::string& bytes)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Connection& c = *ThisThread();
    Query update(c, kSetVoice);
    if (!update.Bind(key).Bind(senderId).BindBlob(bytes).Run())
        return StoreStatus::kFailed;
    return sqlite3_changes(c.Db()) == 0 ? StoreStatus::kNotAllowed : transaction.Commit();
}

StoreStatus SqliteStore::GetVoice(const std::string& key, int32_t playerId, std::string& bytes)
{
    Transaction transaction(ThisThread());
    if (!transaction.Begun())
        return StoreStatus::kFailed;
    Query query(*ThisThread(), kSelectVoice);
    if (query.Bind(key).Bind(playerId).Next())
    {
        bytes = query.Text(0);
        return transaction.Commit();
    }
    return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
}
}
