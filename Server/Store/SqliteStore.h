#pragma once
// The default store: one SQLite file in WAL mode with full synchronous writes, so an answered
// request survives a killed process.

#include "Server/Store/SqlStore.h"

#include <string>

namespace server
{
class SqliteStore final : public SqlStore
{
public:
    explicit SqliteStore(std::string path);

protected:
    std::unique_ptr<SqlConnection> Connect() override;

private:
    std::string m_Path;
};
}
