#pragma once
// The relay proxy: games that cannot reach each other directly meet here. A server connects and
// asks for relay service (136, int32 1); it is answered with the proxy's version and a relay port
// (0 when none is left), which stands for that server here: its address as the proxy presents it
// is the proxy's address with that port. A client connects and names its server (132: int32 1,
// the server's address — as the proxy sees it, or the proxy's with the relay port —, the password
// flag, length and bytes, the NAT flag, int32 protocol version); the server then gets the
// client's init request as 135 with the client's address (131, the proxy version, the protocol
// version, and the password the client gave, so the server can check it as it checks a direct
// connect). From then on a client's 133 (whatever target a call in it names) reaches its server as 135 with the client's address, and
// a server's 134 naming one of its clients reaches that client as the message alone (one that is
// the password refusal, 23, closes the client's connection instead). A client
// that leaves is told to its server (135 with 19); a server that leaves takes its clients'
// connections with it. Nothing is relayed for a peer that has not said which side it is on, nor
// to a peer of another server.

#include <cstdint>
#include <map>
#include <vector>

#include "Kits/Net/RelayMessages.h"
#include "Kits/Net/Services/Service.h"

namespace NetKitServices
{

class RelayProxy : public Service
{
public:
    static const int32_t kVersion = 1;

    // The relay ports handed out, from firstRelayPort on.
    RelayProxy(uint16_t firstRelayPort, unsigned relayPortCount);
    ~RelayProxy() override { Stop(); }

protected:
    void Handle(NetKit::Packet& packet) override;

private:
    void RegisterServer(const NetKit::Packet& packet);
    void RegisterClient(const NetKit::Packet& packet);
    void RelayFromClient(const NetKit::Packet& packet, const NetKit::SystemAddress& server);
    void RelayFromServer(const NetKit::Packet& packet);
    void Forget(const NetKit::SystemAddress& peer);
    // The server a client's request names: by its address here, or by the proxy's with its relay port.
    NetKit::SystemAddress FindServer(const NetKit::SystemAddress& named) const;
    void SendToServer(const NetKit::SystemAddress& server, const NetKit::SystemAddress& client,
                      const uint8_t* message, size_t length);
    void Drop(const NetKit::Packet& packet, const char* why);

    const uint16_t m_FirstRelayPort;
    // Which server holds each relay port; an unassigned address for a free one.
    std::vector<NetKit::SystemAddress> m_RelayPorts;
    // Each client's server, as the proxy sees it.
    std::map<std::pair<uint32_t, uint16_t>, NetKit::SystemAddress> m_Clients;
};
}  // namespace NetKitServices
