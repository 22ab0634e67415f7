#pragma once
// The store for several server processes on one PostgreSQL database. Transactions are
// serializable, so the store's rules hold across processes as they do in one; only those whose
// every statement settles its own race (a round's counters, a new guest's account) run at read
// committed, so that crowds of them wait on a row instead of failing one another's checks.

#include "Server/Store/SqlStore.h"

#include <string>

namespace server
{
class PostgresStore final : public SqlStore
{
public:
    // `conninfo` is libpq's connection text; a password comes from the password file.
    explicit PostgresStore(std::string conninfo);

    // False, saying why, for a text libpq cannot read or one that holds a password.
    static bool AcceptsConninfo(const std::string& conninfo, std::string& error);

protected:
    std::unique_ptr<SqlConnection> Connect() override;

private:
    std::string m_Conninfo;
};
}
