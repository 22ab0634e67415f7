#pragma once
// The connection tester: a host asks (253 with its server port, 32 bits big-endian) whether it can
// be reached from outside; the tester connects back to the address it sees the host at, on that
// port, from a second peer of its own, and closes again once connected (the host sees 17 from
// the tester's address). When the port does not answer, the host is told with 254. For NAT type
// detection (107) the second peer's port sends the probe and takes the query that
// NatTypeDetectionClient.h describes.

#include <utility>
#include <vector>

#include "Kits/Net/Services/Service.h"

namespace NetKitServices
{
const uint8_t kTestRequestMessage = 253;
const uint8_t kPortBlockedMessage = 254;

class ConnectionTester : public Service
{
public:
    static const unsigned kConnectAttempts = 4;
    static const unsigned kConnectIntervalMs = 250;

    ~ConnectionTester() override;
    // The connect-back peer starts too, on a port the system gives.
    bool Start(uint16_t port, const std::string& bindAddress);

protected:
    void Handle(NetKit::Packet& packet) override;
    void Poll() override;

private:
    // Takes the NAT queries arriving at the second peer, which the kit gives plug-ins only.
    class QueryTaker : public NetKit::PluginInterface
    {
    public:
        explicit QueryTaker(ConnectionTester& tester) : m_Tester(tester) {}
        bool OnReceive(NetKit::Packet& packet) override;

    private:
        ConnectionTester& m_Tester;
    };
    void SendNatReply(const NetKit::SystemAddress& host, uint8_t stage, const NetKit::SystemAddress& seen);

    NetKit::Peer m_Prober;
    QueryTaker m_QueryTaker{*this};
    // The address being connected back to, and the host that asked.
    std::vector<std::pair<NetKit::SystemAddress, NetKit::SystemAddress>> m_Pending;
};
}  // namespace NetKitServices
