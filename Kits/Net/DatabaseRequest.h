#pragma once
// The requests a lightweight database client sends to the server that holds the tables: after the
// identifier (75 query, 76 update, 77 remove) come the caller's 3-byte header, the table's name and
// its password; an update then carries a new-row flag, the row's identifier when it is not new
// and its named cells; a removal the row's identifier. A query asks for every column and row.

#include <cstdint>
#include <string>
#include <vector>

#include "Kits/Net/DatabaseTable.h"
#include "Kits/Net/NetKit.h"

namespace NetKit
{
class BitStream;

struct DatabaseRequest
{
    static const size_t kHeaderBytes = 3;
    static const size_t kMaxCells = 64;

    MessageID kind = ID_DATABASE_QUERY_REQUEST;
    uint8_t header[kHeaderBytes] = {};
    std::string tableName;
    std::string password;
    bool newRow = false;
    uint32_t rowId = 0;
    std::vector<DatabaseUpdateCell> cells;

    void Write(BitStream& out) const;
    // Bounded by the stream; false for an unknown identifier, a cut request or too many cells.
    bool Read(BitStream& in);
};
}  // namespace NetKit
