#include "Kits/Net/Services/ConnectionTester.h"

#include <algorithm>

namespace NetKitServices
{
using namespace NetKit;

ConnectionTester::~ConnectionTester()
{
    Stop();
    m_Prober.Shutdown(0);
}

bool ConnectionTester::Start(uint16_t port, const std::string& bindAddress)
{
    SocketDescriptor socket;
    socket.hostAddress = bindAddress;
    if (!m_Prober.Startup(64, 1, socket))
        return false;
    return Service::Start(port, bindAddress);
}

void ConnectionTester::Handle(Packet& packet)
{
    const uint8_t id = packet.data[0];
    if (id == ID_DISCONNECTION_NOTIFICATION || id == ID_CONNECTION_LOST)
        return;
    BitStream in(packet.data, packet.length);
    uint8_t kind = 0;
    uint32_t port = 0;
    if (id != kTestRequestMessage || !in.Read(kind) || !in.Read(port) || port == 0 || port > 0xFFFF ||
        in.GetNumberOfUnreadBits() != 0)
    {
        NETKIT_ERROR("Dropped a malformed request (identifier %u) from %s.", unsigned(id),
                     packet.systemAddress.ToString().c_str());
        return;
    }
    // Only ever back to the address that asked: the tester connects nowhere else.
    SystemAddress target = packet.systemAddress;
    target.port = uint16_t(port);
    if (!m_Prober.Connect(target.ToString(false).c_str(), target.port, nullptr, 0, 0, kConnectAttempts,
                          kConnectIntervalMs))
    {
        m_Peer.Send(&kPortBlockedMessage, 1, HIGH_PRIORITY, RELIABLE, 0, packet.systemAddress, false);
        return;
    }
    m_Pending.push_back({target, packet.systemAddress});
}

void ConnectionTester::Poll()
{
    while (Packet* packet = m_Prober.Receive())
    {
        const auto pending = std::find_if(m_Pending.begin(), m_Pending.end(), [&](const auto& entry) {
            return entry.first == packet->systemAddress;
        });
        const uint8_t id = packet->data[0];
        if (pending != m_Pending.end() && id != ID_NEW_INCOMING_CONNECTION)
        {
            if (id == ID_CONNECTION_REQUEST_ACCEPTED)
                m_Prober.CloseConnection(packet->systemAddress, true);
            else
                m_Peer.Send(&kPortBlockedMessage, 1, HIGH_PRIORITY, RELIABLE, 0, pending->second, false);
            m_Pending.erase(pending);
        }
        m_Prober.DeallocatePacket(packet);
    }
}
}  // namespace NetKitServices
