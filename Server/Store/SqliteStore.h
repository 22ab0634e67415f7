#pragma once
// The default store: one SQLite file in WAL mode with full synchronous writes, so an answered
// request survives a killed process.

#include "Server/Store/SqlStore.h"

#include <mutex>
#include <string>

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

protected:
    std::unique_ptr<SqlConnection> Connect() override;

private:
    std::string m_Path;
    // Every writing transaction here takes the file's write lock at its start; this process's own queue
    // for it, so that they wait their turn instead of in SQLite's busy handler, whose growing
    // sleeps let one transaction wait a second while others pass it.
    std::mutex m_Writer;
};
}
