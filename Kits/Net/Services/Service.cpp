#include "Kits/Net/Services/Service.h"

#include <chrono>

#include "Kits/Net/FloodLog.h"

namespace NetKitServices
{
namespace
{
const unsigned short kMaxConnections = 1024;
// Finished connections from one IPv4 address: room for many players behind one NAT, and far
// from all of the service's.
const unsigned kConnectionsPerAddress = 16;
}

bool Service::Start(uint16_t port, const std::string& bindAddress)
{
    NetKit::SocketDescriptor socket;
    socket.port = port;
    socket.hostAddress = bindAddress;
    if (!m_Peer.Startup(kMaxConnections, 1, socket))
        return false;
    m_Peer.SetMaximumIncomingConnections(kMaxConnections);
    m_Stop = false;
    m_Thread = std::thread(&Service::Run, this);
    return true;
}

void Service::Stop()
{
    if (!m_Thread.joinable())
        return;
    m_Stop = true;
    m_Thread.join();
    m_Peer.Shutdown(100);
}

void Service::Run()
{
    while (!m_Stop)
    {
        Poll();
        NetKit::Packet* packet = m_Peer.Receive();
        if (!packet)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const uint8_t id = packet->data[0];
        if (id == NetKit::ID_DISCONNECTION_NOTIFICATION || id == NetKit::ID_CONNECTION_LOST)
            Release(packet->systemAddress.binaryAddress);
        if (id != NetKit::ID_NEW_INCOMING_CONNECTION)
            Handle(*packet);
        else
            Admit(*packet);
        m_Peer.DeallocatePacket(packet);
    }
}
void Service::Admit(const NetKit::Packet& packet)
{
    const uint32_t host = packet.systemAddress.binaryAddress;
    const unsigned held = m_Connections[host];
    if (held < kConnectionsPerAddress)
    {
        ++m_Connections[host];
        return;
    }
    NETKIT_HOSTILE(host, "Closed the connection from %s: its address holds %u connections already.",
                   packet.systemAddress.ToString().c_str(), held);
    m_Peer.CloseConnection(packet.systemAddress, true);
}

void Service::Close(const NetKit::SystemAddress& peer)
{
    if (!m_Peer.IsConnected(peer))
        return;
    m_Peer.CloseConnection(peer, true);
    Release(peer.binaryAddress);
}

void Service::Release(uint32_t host)
{
    const auto found = m_Connections.find(host);
    if (found != m_Connections.end() && --found->second == 0)
        m_Connections.erase(found);
}
}  // namespace NetKitServices
