#pragma once
// The little a store needs from a database library: prepared statements with numbered
// parameters ($1, $2, ...), rows read by column, and plain commands. The store's logic and most
// of its SQL are shared; each database supplies a connection and the few texts that differ.

#include <cstddef>
#include <cstdint>
#include <string>

namespace server
{
enum class SqlOutcome
{
    kRow,
    kDone,
    kConstraint, // a unique, foreign-key or check rule refused the change
    kRetry,      // the transaction lost a race with another one and may be run again
    kFailed,     // any other failure; the reason went to the log
};

// One prepared statement of one connection. Parameters are numbered from 1, columns from 0.
class SqlStatement
{
public:
    virtual ~SqlStatement() = default;
    virtual void BindInt(int index, int64_t value) = 0;
    virtual void BindReal(int index, double value) = 0;
    virtual void BindText(int index, const std::string& text) = 0;
    virtual void BindBlob(int index, const std::string& bytes) = 0;
    // Runs the statement on the first call, then moves from row to row.
    virtual SqlOutcome Step() = 0;
    // Where the database takes several statements in one exchange: sends the statement now, to be
    // answered together with the next statement that is run, and its first Step reads its answer.
    // False, sending nothing, where it cannot; then Step runs it.
    virtual bool SendAhead() { return false; }
    virtual int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;
    // Text or bytes; empty for a null.
    virtual std::string Text(int column) const = 0;
    // Rows the last run changed.
    virtual int64_t Changes() const = 0;
    // Ready for new bindings and a new run.
    virtual void Reset() = 0;
};

class SqlConnection
{
public:
    virtual ~SqlConnection() = default;
    // Prepared once, then the same statement for every later call with the same constant;
    // null (after a log line) when the database refuses it.
    virtual SqlStatement* Prepare(const char* sql) = 0;
    virtual SqlOutcome Execute(const char* sql) = 0;
    // True once the link to the database is gone, so the store opens a new connection.
    virtual bool Lost() const = 0;
};

// The statements that differ between databases.
struct SchemaStep
{
    const char* const* statements;
    size_t size;
};

struct SqlDialect
{
    const char* const* schema;
    size_t schemaSize;
    // Run at the start of the schema transaction, before the version is read.
    const char* const* schemaPreamble;
    size_t schemaPreambleSize;
    // What each later version adds, in order: the first step brings a version 1 database to
    // version 2, and so on; a new database takes them all after the first schema.
    const SchemaStep* upgrades;
    size_t upgradeCount;
    const char* beginSchema;
    const char* begin;
    // For a transaction whose every statement settles its own race (a row-locked update, an insert
    // that finds its row taken), so that a rival makes it wait rather than lose a race it would
    // have to run again.
    const char* beginRowLocked;
    // For a transaction that only reads, so that where one writer at a time holds the database
    // it waits for none of them.
    const char* beginRead;
    const char* selectVersion;
    const char* setVersion;
    const char* selectAccountByName;
    const char* selectWebKey;
    const char* playerByName;
    const char* searchPlayers;
    // Run first in a transaction that must not race another on the same key (a guest's login,
    // so that two logins of one new device queue rather than deadlock on the row that one of them
    // makes; a sign-in attempt, counted in the step that checks it); null where every write
    // transaction already holds the database's write lock from its start.
    const char* lockKey;
    // One failure row of a key ($1) at a time ($2) taken back, or moved to another time ($3):
    // rows of one key and time are alike, so any one of them does.
    const char* deleteOneFailure;
    const char* moveOneFailure;
    // Where one writer at a time holds the database and each commit waits for its flush to disk:
    // the writing calls that meet run in one transaction, committed and flushed once for them all.
    bool groupCommit;
};
}
