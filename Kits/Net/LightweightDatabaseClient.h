#pragma once
// The lightweight database's client plug-in: it sends queries, row updates and removals to the
// server holding the tables over the peer it is attached to. The answers arrive as packets of
// that peer: 78 with the table (DatabaseTable::Read after the identifier), 79 for an unknown
// table, 80 for a wrong password.

#include <cstdint>
#include <vector>

#include "Kits/Net/DatabaseRequest.h"
#include "Kits/Net/Peer.h"

namespace NetKit
{
class LightweightDatabaseClient : public PluginInterface
{
public:
    // Each is false when the client is not attached or the request could not be queued.
    bool QueryTable(const char* tableName, const char* password, const uint8_t header[3], const SystemAddress& server);
    // A new row when rowId is negative; at most 64 cells.
    bool UpdateRow(const char* tableName, const char* password, const uint8_t header[3], int64_t rowId,
                   const std::vector<DatabaseUpdateCell>& cells, const SystemAddress& server);
    bool RemoveRow(const char* tableName, const char* password, const uint8_t header[3], uint32_t rowId,
                   const SystemAddress& server);

private:
    bool SendRequest(DatabaseRequest& request, const char* tableName, const char* password, const uint8_t header[3],
                     const SystemAddress& server);
};
}  // namespace NetKit
