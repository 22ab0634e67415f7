#include "Kits/Net/DatabaseRequest.h"

#include "Kits/Net/BitStream.h"
#include "Kits/Net/StringCompressor.h"

namespace NetKit
{
void DatabaseRequest::Write(BitStream& out) const
{
    StringCompressor& compressor = StringCompressor::Instance();
    out.Write(uint8_t(kind));
    out.WriteBytes(header, kHeaderBytes);
    compressor.EncodeString(tableName, DatabaseTable::kMaxNameChars, out);
    compressor.EncodeString(password, DatabaseTable::kMaxNameChars, out);
    if (kind == ID_DATABASE_UPDATE_ROW)
    {
        out.Write(newRow);
        if (!newRow)
            out.Write(rowId);
        out.Write(uint8_t(cells.size()));
        for (const DatabaseUpdateCell& cell : cells)
        {
            compressor.EncodeString(cell.columnName, DatabaseTable::kMaxNameChars, out);
            out.Write(uint8_t(cell.cell.type));
            cell.cell.Write(out);
        }
    }
    else if (kind == ID_DATABASE_REMOVE_ROW)
    {
        out.Write(rowId);
    }
}

bool DatabaseRequest::Read(BitStream& in)
{
    *this = DatabaseRequest();
    StringCompressor& compressor = StringCompressor::Instance();
    uint8_t id = 0;
    if (!in.Read(id) || (id != ID_DATABASE_QUERY_REQUEST && id != ID_DATABASE_UPDATE_ROW && id != ID_DATABASE_REMOVE_ROW) ||
        !in.ReadBytes(header, kHeaderBytes) || !compressor.DecodeString(tableName, DatabaseTable::kMaxNameChars, in) ||
        !compressor.DecodeString(password, DatabaseTable::kMaxNameChars, in))
        return false;
    kind = MessageID(id);
    if (kind == ID_DATABASE_REMOVE_ROW)
        return in.Read(rowId);
    if (kind == ID_DATABASE_QUERY_REQUEST)
        return true;
    uint8_t count = 0;
    if (!in.Read(newRow) || (!newRow && !in.Read(rowId)) || !in.Read(count) || count > kMaxCells)
        return false;
    cells.resize(count);
    for (DatabaseUpdateCell& cell : cells)
    {
        uint8_t type = 0;
        if (!compressor.DecodeString(cell.columnName, DatabaseTable::kMaxNameChars, in) || !in.Read(type) ||
            type >= kCellTypeCount || !cell.cell.Read(in, DatabaseCellType(type)))
            return false;
    }
    return true;
}
}  // namespace NetKit
