/*
 * Keeps tables of registered hosts in memory and answers database requests on them. Handle decodes
 * a request and, under m_Mutex, passes it on to update, query or remove, each of which goes
 * through OpenTable for the table and password check. Changes to an existing row also pass
 * OwnedRow, which compares the sender's address with the row's first cell. The same cell lets
 * RemoveRowsOf clear out a host that disconnects. SendRedirect and SendText only send messages and
 * leave the tables alone.
 */
#include "Kits/Net/Services/MasterServer.h"

#include <algorithm>

#include "Kits/Net/FloodLog.h"

namespace NetKitServices
{
using namespace NetKit;

namespace
{
const char* const kAddressColumn = "__System address";
const char* const kUpdateTimeColumn = "__Last update";
const char* const kHeaderColumn = "__Header";
const char* const kRowIdColumn = "__Row ID";
const char* const kGuidColumn = "GUID";
// The number of leading columns the server fills itself. HandleUpdate writes them by index 0 to 3,
// so their order in a new table must stay in step.
const size_t kServerCells = 4;
}  // namespace

void MasterServer::Handle(Packet& packet)
{
    const uint8_t id = packet.data[0];
    if (id == ID_DISCONNECTION_NOTIFICATION || id == ID_CONNECTION_LOST)
    {
        // Called before the lock below is taken, as RemoveRowsOf locks the same mutex, which is
        // not recursive.
        RemoveRowsOf(packet.systemAddress);
        return;
    }
    BitStream in(packet.data, packet.length);
    DatabaseRequest request;
    if (!request.Read(in))
    {
        NETKIT_HOSTILE(packet.systemAddress.binaryAddress, "Dropped a malformed request (identifier %u) from %s.",
                       unsigned(id), packet.systemAddress.ToString().c_str());
        return;
    }
    // Held until the handler returns, because OpenTable and OwnedRow hand out pointers into the
    // tables.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (request.kind == ID_DATABASE_UPDATE_ROW)
        HandleUpdate(request, packet);
    else if (request.kind == ID_DATABASE_QUERY_REQUEST)
        HandleQuery(request, packet);
    else
        HandleRemove(request, packet);
}

void MasterServer::Reply(const SystemAddress& to, uint8_t id)
{
    m_Peer.Send(&id, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
}

void MasterServer::HandleUpdate(const DatabaseRequest& request, const Packet& packet)
{
    // Only a request for a new row makes a table. An update of a row in a missing table goes on to
    // OpenTable and is answered as an unknown table.
    if (request.newRow && m_Tables.find(request.tableName) == m_Tables.end())
    {
        // The first host of a game type makes its table, with the columns it sends.
        DatabaseTable made;
        made.name = request.tableName;
        made.columns = {{kAddressColumn, kCellString}, {kUpdateTimeColumn, kCellNumeric},
                        {kHeaderColumn, kCellBinary}, {kRowIdColumn, kCellNumeric}};
        // A name already present is skipped, the server's own four included. The + 1 keeps room
        // for the GUID column: were the limit 10, the last column would be added at size 8, and
        // the GUID would make it 10.
        for (const DatabaseUpdateCell& cell : request.cells)
            if (made.ColumnIndex(cell.columnName) < 0 && made.columns.size() + 1 < DatabaseTable::kMaxColumns)
                made.columns.push_back({cell.columnName, cell.cell.type});
        made.columns.push_back({kGuidColumn, kCellString});
        m_Tables.emplace(request.tableName, made);
        // The first host's password becomes the table's, so the check in OpenTable passes for this
        // request and binds the later ones.
        m_Passwords[request.tableName] = request.password;
    }
    DatabaseTable* table = OpenTable(request, packet);
    if (!table)
        return;
    DatabaseTable& rows = *table;
    DatabaseRow* row = nullptr;
    if (request.newRow)
    {
        rows.rows.emplace_back();
        row = &rows.rows.back();
        // One counter serves all the tables, so row identifiers are not numbered per table.
        row->rowId = m_NextRowId++;
        // A cell for each column, so that the indexes used below exist even for columns the host
        // did not send.
        row->cells.resize(rows.columns.size());
    }
    else if (!(row = OwnedRow(rows, request.rowId, packet)))
    {
        return;
    }
    for (const DatabaseUpdateCell& cell : request.cells)
    {
        const int column = rows.ColumnIndex(cell.columnName);
        // Takes a cell only between the server's leading columns and the final GUID column, and
        // only with the column's type. In a table of six columns that leaves index 4. An unknown
        // name gives a negative index and fails the first test; refused cells are dropped without
        // an answer.
        if (column >= int(kServerCells) && size_t(column) + 1 < rows.columns.size() &&
            rows.columns[size_t(column)].second == cell.cell.type)
            row->cells[size_t(column)] = cell.cell;
    }
    // Written after the host's cells and again on each update. This text is what OwnedRow and
    // RemoveRowsOf compare, so its format must match theirs.
    row->cells[0] = DatabaseCell::Text(packet.systemAddress.ToString());
    // Milliseconds to seconds: 2500 is stored as 2.5.
    row->cells[1] = DatabaseCell::Number(double(GetTime()) / 1000.0);
    // The explicit length keeps zero bytes in the header from cutting the text short.
    row->cells[2] = DatabaseCell::Binary(std::string(reinterpret_cast<const char*>(request.header), 3));
    row->cells[3] = DatabaseCell::Number(row->rowId);
    row->cells.back() = DatabaseCell::Text(packet.guid.ToString());
    // Only a new row is answered, since the host needs the identifier for later updates and for
    // removal.
    if (request.newRow)
    {
        BitStream out;
        out.Write(kRowIdentifierMessage);
        out.Write(row->rowId);
        m_Peer.Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
    }
}

DatabaseRow* MasterServer::OwnedRow(DatabaseTable& table, uint32_t rowId, const Packet& packet)
{
    for (DatabaseRow& row : table.rows)
    {
        if (row.rowId != rowId)
            continue;
        if (row.cells[0].bytes == packet.systemAddress.ToString())
            return &row;
        // A row found under another owner ends the search and is refused just like an identifier
        // that does not exist. The host gets no reply in either case.
        break;
    }
    NETKIT_HOSTILE(packet.systemAddress.binaryAddress,
                   "Refused a change of row %u of \"%s\" from %s, which does not own it.", rowId, table.name.c_str(),
                   packet.systemAddress.ToString().c_str());
    return nullptr;
}

DatabaseTable* MasterServer::OpenTable(const DatabaseRequest& request, const Packet& packet)
{
    const auto table = m_Tables.find(request.tableName);
    if (table == m_Tables.end())
    {
        Reply(packet.systemAddress, ID_DATABASE_UNKNOWN_TABLE);
        return nullptr;
    }
    if (m_Passwords[request.tableName] != request.password)
    {
        Reply(packet.systemAddress, ID_DATABASE_INCORRECT_PASSWORD);
        return nullptr;
    }
    // Points into the map, whose entries stay in place when other tables are added.
    return &table->second;
}

void MasterServer::HandleQuery(const DatabaseRequest& request, const Packet& packet)
{
    const DatabaseTable* table = OpenTable(request, packet);
    if (!table)
        return;
    BitStream out;
    out.Write(uint8_t(ID_DATABASE_QUERY_REPLY));
    // The reply holds the whole table; nothing is filtered by the request.
    table->Write(out);
    m_Peer.Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
}

void MasterServer::HandleRemove(const DatabaseRequest& request, const Packet& packet)
{
    DatabaseTable* table = OpenTable(request, packet);
    if (!table)
        return;
    // The row's distance from the start of the array gives the position to erase. Later rows move
    // up, so row pointers must not be kept beyond this.
    if (DatabaseRow* row = OwnedRow(*table, request.rowId, packet))
        table->rows.erase(table->rows.begin() + (row - table->rows.data()));
}

void MasterServer::RemoveRowsOf(const SystemAddress& host)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::string address = host.ToString();
    // A host may own rows in several tables. A table left empty remains, with its columns and
    // password.
    for (auto& table : m_Tables)
    {
        auto& rows = table.second.rows;
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const DatabaseRow& row) { return row.cells[0].bytes == address; }),
                   rows.end());
    }
}

bool MasterServer::SendRedirect(const SystemAddress& host, const SystemAddress& master, const SystemAddress& facilitator)
{
    BitStream out;
    out.Write(kRedirectMessage);
    master.Write(out);
    facilitator.Write(out);
    return m_Peer.Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, host, false);
}

bool MasterServer::SendText(const SystemAddress& host, const std::string& text)
{
    BitStream out;
    out.Write(kTextMessage);
    // The length goes first and no terminator follows, so an empty text is sent as a count of 0
    // alone.
    out.Write(uint32_t(text.size()));
    out.WriteBytes(text.data(), text.size());
    return m_Peer.Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, host, false);
}
}  // namespace NetKitServices
