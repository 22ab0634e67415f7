#pragma once
// The master server: a lightweight database server with one table per game type, where each
// registered host owns one row. The server fills the row's first four cells itself (the host's
// address, the time of its last update, the request's header and the row's identifier) and adds
// the host's GUID text as the last cell; a new row is answered with 200 and its identifier. Only
// the host that made a row may update or remove it, and its rows go when it disconnects.
//
// Threads: the service's thread handles the requests; the calls below may come from any one
// other thread.

#include <map>
#include <mutex>
#include <string>

#include "Kits/Net/DatabaseRequest.h"
#include "Kits/Net/DatabaseTable.h"
#include "Kits/Net/Peer.h"
#include "Kits/Net/Services/Service.h"

namespace NetKitServices
{
// The engine's master-server messages.
const uint8_t kRowIdentifierMessage = 200;
const uint8_t kRedirectMessage = 201;
const uint8_t kTextMessage = 202;

class MasterServer : public Service
{
public:
    ~MasterServer() override { Stop(); }

    // Tell a host that master server and facilitator have moved.
    bool SendRedirect(const NetKit::SystemAddress& host, const NetKit::SystemAddress& master,
                      const NetKit::SystemAddress& facilitator);
    // A text for a host's log.
    bool SendText(const NetKit::SystemAddress& host, const std::string& text);

protected:
    void Handle(NetKit::Packet& packet) override;

private:
    void HandleUpdate(const NetKit::DatabaseRequest& request, const NetKit::Packet& packet);
    void HandleQuery(const NetKit::DatabaseRequest& request, const NetKit::Packet& packet);
    void HandleRemove(const NetKit::DatabaseRequest& request, const NetKit::Packet& packet);
    void RemoveRowsOf(const NetKit::SystemAddress& host);
    // The request's table when it exists and the password matches; else null, answered 79 or 80.
    NetKit::DatabaseTable* OpenTable(const NetKit::DatabaseRequest& request, const NetKit::Packet& packet);
    NetKit::DatabaseRow* OwnedRow(NetKit::DatabaseTable& table, uint32_t rowId, const NetKit::Packet& packet);
    void Reply(const NetKit::SystemAddress& to, uint8_t id);

    std::mutex m_Mutex;  // the tables
    std::map<std::string, NetKit::DatabaseTable> m_Tables;
    std::map<std::string, std::string> m_Passwords;
    uint32_t m_NextRowId = 1;
};
}  // namespace NetKitServices
