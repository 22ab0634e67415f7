/*
 * Checks from outside whether a host's port can be reached, and helps hosts find their NAT type.
 * Requests arrive at the service's peer through Handle, while m_Prober makes the connections back
 * from its own port. Handle notes each attempt in m_Pending, and Poll matches the prober's packets
 * to it and settles the outcome. NAT queries bypass that path: QueryTaker picks them up as a
 * plug-in of the prober.
 */
#include "Kits/Net/Services/ConnectionTester.h"

#include <algorithm>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/KitWire.h"

namespace NetKitServices
{
using namespace NetKit;

ConnectionTester::~ConnectionTester()
{
    // Stopped first, since Handle and Poll work with m_Prober.
    Stop();
    m_Prober.Shutdown(0);
}

bool ConnectionTester::Start(uint16_t port, const std::string& bindAddress)
{
    SocketDescriptor socket;
    socket.hostAddress = bindAddress;
    // The prober and its plug-in are ready before the service starts taking requests.
    if (!m_Prober.Startup(64, 1, socket))
        return false;
    m_Prober.AttachPlugin(&m_QueryTaker);
    return Service::Start(port, bindAddress);
}

void ConnectionTester::Handle(Packet& packet)
{
    const uint8_t id = packet.data[0];
    if (id == ID_DISCONNECTION_NOTIFICATION || id == ID_CONNECTION_LOST)
        return;
    if (id == ID_NAT_TYPE_DETECTION_REQUEST && packet.length == 1)
    {
        m_Prober.SendNatDatagram(packet.systemAddress, KitWire::kUnconnectedProbe);
        // Stage 0 carries the host's address as the service's port sees it; QueryTaker later sends
        // stage 1 with the address the prober's port sees.
        SendNatReply(packet.systemAddress, 0, packet.systemAddress);
        return;
    }
    BitStream in(packet.data, packet.length);
    uint8_t kind = 0;
    uint32_t port = 0;
    // The port travels as 32 bits, so the range is checked before the cast: 65536 would otherwise
    // become port 0.
    if (id != kTestRequestMessage || !in.Read(kind) || !in.Read(port) || port == 0 || port > 0xFFFF ||
        in.GetNumberOfUnreadBits() != 0)
    {
        NETKIT_HOSTILE(packet.systemAddress.binaryAddress, "Dropped a malformed request (identifier %u) from %s.",
                       unsigned(id), packet.systemAddress.ToString().c_str());
        return;
    }
    // Only ever back to the address that asked: the tester connects nowhere else.
    SystemAddress target = packet.systemAddress;
    target.port = uint16_t(port);
    // A connection that cannot even be started is reported as blocked at once; the other outcomes
    // come through Poll.
    if (!m_Prober.Connect(target.ToString(false).c_str(), target.port, nullptr, 0, 0, kConnectAttempts,
                          kConnectIntervalMs))
    {
        m_Peer.Send(&kPortBlockedMessage, 1, HIGH_PRIORITY, RELIABLE, 0, packet.systemAddress, false);
        return;
    }
    // Both addresses are kept because they usually differ in port: the prober's packets name the
    // first, the answer goes to the second.
    m_Pending.push_back({target, packet.systemAddress});
}

bool ConnectionTester::QueryTaker::OnReceive(Packet& packet)
{
    if (packet.data[0] != ID_NAT_PROBE || packet.data[1] != KitWire::kUnconnectedQuery)
        return false;
    // Answered to the connected host of the query's GUID only, never to where it came from.
    const SystemAddress host = m_Tester.m_Peer.GetSystemAddressFromGuid(packet.guid);
    if (!host.IsUnassigned())
        m_Tester.SendNatReply(host, 1, packet.systemAddress);
    return true;
}

void ConnectionTester::SendNatReply(const SystemAddress& host, uint8_t stage, const SystemAddress& seen)
{
    BitStream reply;
    reply.Write(uint8_t(ID_NAT_TYPE_DETECTION_REPLY));
    reply.Write(stage);
    seen.Write(reply);
    // Tells the host which port of the prober its query should go to.
    reply.Write(uint16_t(m_Prober.GetInternalID().port));
    m_Peer.Send(&reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, host, false);
}

void ConnectionTester::Poll()
{
    while (Packet* packet = m_Prober.Receive())
    {
        const auto pending = std::find_if(m_Pending.begin(), m_Pending.end(), [&](const auto& entry) {
            return entry.first == packet->systemAddress;
        });
        const uint8_t id = packet->data[0];
        // An incoming connection says nothing about the attempt to connect back, so it leaves the
        // entry waiting.
        if (pending != m_Pending.end() && id != ID_NEW_INCOMING_CONNECTION)
        {
            // Success needs no message, as the host sees the connection itself. Any other packet
            // from the target counts as failure and sends 254.
            if (id == ID_CONNECTION_REQUEST_ACCEPTED)
                m_Prober.CloseConnection(packet->systemAddress, true);
            else
                m_Peer.Send(&kPortBlockedMessage, 1, HIGH_PRIORITY, RELIABLE, 0, pending->second, false);
            // Erased at the first outcome, so the packets that follow a closed connection do not
            // bring a second answer.
            m_Pending.erase(pending);
        }
        m_Prober.DeallocatePacket(packet);
    }
}
}  // namespace NetKitServices
