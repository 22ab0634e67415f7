#pragma once
// The lightweight database's table as it crosses the wire: named, typed columns and rows of
// cells, each cell empty or holding a number, a text or bytes. Reading is bounded by the stream
// and by the limits below; a table that does not fit them is refused whole.

#include <cstdint>
#include <string>
#include <vector>

namespace NetKit
{
class BitStream;

enum DatabaseCellType : uint8_t
{
    kCellNumeric,
    kCellString,
    kCellBinary,
    kCellTypeCount,
};

struct DatabaseCell
{
    bool isEmpty = true;
    DatabaseCellType type = kCellNumeric;
    double number = 0;
    std::string bytes;  // the text or the binary value

    static DatabaseCell Number(double value);
    static DatabaseCell Text(const std::string& value);
    static DatabaseCell Binary(const std::string& value);
    bool operator==(const DatabaseCell& other) const;
    bool operator!=(const DatabaseCell& other) const { return !(*this == other); }
    void Write(BitStream& out) const;
    bool Read(BitStream& in, DatabaseCellType expected);
};

// One named cell of an update.
struct DatabaseUpdateCell
{
    std::string columnName;
    DatabaseCell cell;
};

struct DatabaseRow
{
    uint32_t rowId = 0;
    std::vector<DatabaseCell> cells;  // one per column
};

struct DatabaseTable
{
    static const size_t kMaxColumns = 64;
    static const size_t kMaxCellBytes = 4096;
    static const int kMaxNameChars = 256;

    std::string name;
    std::vector<std::pair<std::string, DatabaseCellType>> columns;
    std::vector<DatabaseRow> rows;

    int ColumnIndex(const std::string& columnName) const;
    void Write(BitStream& out) const;
    // False, with the table emptied, for anything short, unknown or beyond the limits.
    bool Read(BitStream& in);
};
}  // namespace NetKit
