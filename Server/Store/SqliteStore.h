#pragma once
// The default store: one SQLite file in WAL mode with full synchronous writes, so an answered
// request survives a killed process.

#include "Server/Store/SqlStore.h"

struct sqlite3;

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace server
{
class SqliteStore : public SqlStore
{
public:
    enum class Commits
    {
        kGrouped, // the writing calls that meet share one commit and its flush (the server's)
        kEach,    // every call commits and flushes alone: the bare baseline of the load benchmark
    };
    explicit SqliteStore(std::string path, Commits commits = Commits::kGrouped);
    ~SqliteStore() override;

protected:
    std::unique_ptr<SqlConnection> Connect() override;

private:
    // Copies the log into the database on a thread of its own once a commit has left the log
    // long: run by the committing call, as SQLite would, it made that call and every writer
    // queued behind it wait for the copy and its flush. Only a log that the copy has let grow far
    // is finished by the committing call.
    class Checkpointer
    {
    public:
        explicit Checkpointer(SqliteStore& store);
        ~Checkpointer();
        static int OnCommit(void* self, sqlite3* db, const char* name, int pages);

    private:
        void Run(SqliteStore& store);

        std::mutex m_Mutex;
        std::condition_variable m_Wake;
        bool m_Due = false;
        bool m_Stopping = false;
        // The log's length at the last copy: the next is due a copy's length later.
        std::atomic<int> m_Copied{0};
        std::thread m_Thread;
    };

    std::string m_Path;
    Checkpointer m_Checkpointer;
    // Every writing transaction here takes the file's write lock at its start; this process's own queue
    // for it, so that they wait their turn instead of in SQLite's busy handler, whose growing
    // sleeps let one transaction wait a second while others pass it.
    std::mutex m_Writer;
};
}
