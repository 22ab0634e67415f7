#include "Kits/Net/Services/Service.h"

#include <chrono>

namespace NetKitServices
{
namespace
{
const unsigned short kMaxConnections = 1024;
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
        if (packet->data[0] != NetKit::ID_NEW_INCOMING_CONNECTION)
            Handle(*packet);
        m_Peer.DeallocatePacket(packet);
    }
}
}  // namespace NetKitServices
