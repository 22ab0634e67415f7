#include "Kits/Net/DatabaseTable.h"

#include <cstring>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/StringCompressor.h"

namespace NetKit
{
DatabaseCell DatabaseCell::Number(double value)
{
    DatabaseCell cell;
    cell.isEmpty = false;
    cell.type = kCellNumeric;
    cell.number = value;
    return cell;
}

DatabaseCell DatabaseCell::Text(const std::string& value)
{
    DatabaseCell cell;
    cell.isEmpty = false;
    cell.type = kCellString;
    cell.bytes = value;
    return cell;
}

DatabaseCell DatabaseCell::Binary(const std::string& value)
{
    DatabaseCell cell = Text(value);
    cell.type = kCellBinary;
    return cell;
}

bool DatabaseCell::operator==(const DatabaseCell& other) const
{
    if (isEmpty || other.isEmpty)
        return isEmpty == other.isEmpty;
    return type == other.type && (type == kCellNumeric ? number == other.number : bytes == other.bytes);
}

void DatabaseCell::Write(BitStream& out) const
{
    out.Write(isEmpty);
    if (isEmpty)
        return;
    if (type == kCellNumeric)
    {
        uint64_t bits;
        memcpy(&bits, &number, 8);
        out.Write(bits);
    }
    else if (type == kCellString)
    {
        StringCompressor::Instance().EncodeString(bytes, int(DatabaseTable::kMaxCellBytes), out);
    }
    else
    {
        out.Write(uint32_t(bytes.size()));
        out.WriteBytes(bytes.data(), bytes.size());
    }
}

bool DatabaseCell::Read(BitStream& in, DatabaseCellType expected)
{
    *this = DatabaseCell();
    type = expected;
    if (!in.Read(isEmpty))
        return false;
    if (isEmpty)
        return true;
    if (expected == kCellNumeric)
    {
        uint64_t bits;
        if (!in.Read(bits))
            return false;
        memcpy(&number, &bits, 8);
        return true;
    }
    if (expected == kCellString)
        return StringCompressor::Instance().DecodeString(bytes, int(DatabaseTable::kMaxCellBytes), in);
    uint32_t length = 0;
    if (!in.Read(length) || length > DatabaseTable::kMaxCellBytes || size_t(length) * 8 > in.GetNumberOfUnreadBits())
        return false;
    bytes.assign(length, '\0');
    return in.ReadBytes(&bytes[0], length);
}

int DatabaseTable::ColumnIndex(const std::string& columnName) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].first == columnName)
            return int(i);
    return -1;
}

void DatabaseTable::Write(BitStream& out) const
{
    StringCompressor& compressor = StringCompressor::Instance();
    compressor.EncodeString(name, kMaxNameChars, out);
    out.Write(uint16_t(columns.size()));
    for (const auto& column : columns)
    {
        compressor.EncodeString(column.first, kMaxNameChars, out);
        out.Write(uint8_t(column.second));
    }
    out.Write(uint32_t(rows.size()));
    for (const DatabaseRow& row : rows)
    {
        out.Write(row.rowId);
        for (size_t i = 0; i < columns.size(); ++i)
        {
            DatabaseCell cell = i < row.cells.size() ? row.cells[i] : DatabaseCell();
            cell.type = columns[i].second;
            cell.Write(out);
        }
    }
}

bool DatabaseTable::Read(BitStream& in)
{
    *this = DatabaseTable();
    StringCompressor& compressor = StringCompressor::Instance();
    uint16_t columnCount = 0;
    bool ok = compressor.DecodeString(name, kMaxNameChars, in) && in.Read(columnCount) && columnCount <= kMaxColumns;
    for (uint16_t i = 0; ok && i < columnCount; ++i)
    {
        std::string columnName;
        uint8_t type = 0;
        ok = compressor.DecodeString(columnName, kMaxNameChars, in) && in.Read(type) && type < kCellTypeCount;
        columns.push_back({columnName, DatabaseCellType(type)});
    }
    uint32_t rowCount = 0;
    // Each row takes at least its identifier and one bit a cell, which bounds the count.
    ok = ok && in.Read(rowCount) && uint64_t(rowCount) * (32 + columnCount) <= in.GetNumberOfUnreadBits();
    for (uint32_t r = 0; ok && r < rowCount; ++r)
    {
        DatabaseRow row;
        ok = in.Read(row.rowId);
        row.cells.resize(columnCount);
        for (uint16_t c = 0; ok && c < columnCount; ++c)
            ok = row.cells[c].Read(in, columns[c].second);
        rows.push_back(std::move(row));
    }
    if (!ok)
        *this = DatabaseTable();
    return ok;
}
}  // namespace NetKit
