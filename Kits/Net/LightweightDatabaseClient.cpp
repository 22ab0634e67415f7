#include "Kits/Net/LightweightDatabaseClient.h"

#include <cstring>

namespace NetKit
{
bool LightweightDatabaseClient::SendRequest(DatabaseRequest& request, const char* tableName, const char* password,
                                            const uint8_t header[3], const SystemAddress& server)
{
    if (!GetPeer() || !tableName || !*tableName)
        return false;
    memcpy(request.header, header, DatabaseRequest::kHeaderBytes);
    request.tableName = tableName;
    request.password = password ? password : "";
    BitStream out;
    request.Write(out);
    return GetPeer()->Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

bool LightweightDatabaseClient::QueryTable(const char* tableName, const char* password, const uint8_t header[3],
                                           const SystemAddress& server)
{
    DatabaseRequest request;
    request.kind = ID_DATABASE_QUERY_REQUEST;
    return SendRequest(request, tableName, password, header, server);
}

bool LightweightDatabaseClient::UpdateRow(const char* tableName, const char* password, const uint8_t header[3],
                                          int64_t rowId, const std::vector<DatabaseUpdateCell>& cells,
                                          const SystemAddress& server)
{
    if (cells.size() > DatabaseRequest::kMaxCells)
        return false;
    DatabaseRequest request;
    request.kind = ID_DATABASE_UPDATE_ROW;
    request.newRow = rowId < 0;
    request.rowId = rowId < 0 ? 0 : uint32_t(rowId);
    request.cells = cells;
    return SendRequest(request, tableName, password, header, server);
}

bool LightweightDatabaseClient::RemoveRow(const char* tableName, const char* password, const uint8_t header[3],
                                          uint32_t rowId, const SystemAddress& server)
{
    DatabaseRequest request;
    request.kind = ID_DATABASE_REMOVE_ROW;
    request.rowId = rowId;
    return SendRequest(request, tableName, password, header, server);
}
}  // namespace NetKit
