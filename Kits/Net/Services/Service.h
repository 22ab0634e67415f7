#pragma once
// What every service program part shares: a kit peer on its own port and a thread that hands each
// packet the peer receives to the service. A service's destructor stops it before its own members
// go, since the thread calls Handle.

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "Kits/Net/Peer.h"

namespace NetKitServices
{
class Service
{
public:
    virtual ~Service() = default;

    // Port 0 lets the system choose; false (logged) when the socket cannot be had.
    bool Start(uint16_t port, const std::string& bindAddress);
    void Stop();
    uint16_t Port() const { return m_Peer.GetInternalID().port; }

protected:
    // On the service's thread, for every packet but the new connections.
    virtual void Handle(NetKit::Packet& packet) = 0;
    // On the service's thread, between packets.
    virtual void Poll() {}
    // Closes a connection the service no longer serves, with a goodbye; no packet tells of it.
    void Close(const NetKit::SystemAddress& peer);

    NetKit::Peer m_Peer;

private:
    void Run();
    // A new connection counts for its address; past the bound it is closed again.
    void Admit(const NetKit::Packet& packet);
    void Release(uint32_t host);

    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    // The service's thread only.
    std::map<uint32_t, unsigned> m_Connections;
};
}  // namespace NetKitServices
