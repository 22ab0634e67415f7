#pragma once
// Real peers on 127.0.0.1, each on a port the system picks, and waits bounded by a deadline.

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Net/Peer.h"

inline uint16_t StartPeer(NetKit::Peer& peer, unsigned short maxConnections, unsigned short maxIncoming,
                          const char* bindAddress = "127.0.0.1")
{
    NetKit::SocketDescriptor socket;
    socket.hostAddress = bindAddress;
    if (!peer.Startup(maxConnections, 1, socket))
        return 0;
    peer.SetMaximumIncomingConnections(maxIncoming);
    return peer.GetInternalID().port;
}

inline NetKit::SystemAddress Loopback(uint16_t port)
{
    NetKit::SystemAddress address;
    address.FromString(("127.0.0.1:" + std::to_string(port)).c_str());
    return address;
}

struct PacketDeleter
{
    NetKit::Peer* peer;
    void operator()(NetKit::Packet* packet) const { peer->DeallocatePacket(packet); }
};
typedef std::unique_ptr<NetKit::Packet, PacketDeleter> PacketPtr;

// The next packet (named calls included), or null after timeoutMs.
inline PacketPtr WaitForPacket(NetKit::Peer& peer, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        if (NetKit::Packet* packet = peer.ReceiveIgnoreRPC())
            return PacketPtr(packet, PacketDeleter{&peer});
        if (std::chrono::steady_clock::now() > end)
            return PacketPtr(nullptr, PacketDeleter{&peer});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The identifier of the next packet and its sender; -1 after timeoutMs.
inline int NextMessage(NetKit::Peer& peer, NetKit::SystemAddress* from = nullptr, int timeoutMs = 5000)
{
    PacketPtr packet = WaitForPacket(peer, timeoutMs);
    if (!packet)
        return -1;
    if (from)
        *from = packet->systemAddress;
    return packet->data[0];
}

// A server and a client connected to it, each having seen its side of the handshake.
struct ConnectedPair
{
    NetKit::Peer server;
    NetKit::Peer client;
    uint16_t serverPort = 0;
    bool connected = false;

    explicit ConnectedPair(const char* password = nullptr, bool serverSecurity = false)
    {
        serverPort = StartPeer(server, 4, 4);
        StartPeer(client, 2, 0);
        if (password)
            server.SetIncomingPassword(password, int(strlen(password)));
        if (serverSecurity)
            server.InitializeSecurity();
        client.Connect("127.0.0.1", serverPort, password, password ? int(strlen(password)) : 0);
        connected = NextMessage(client) == NetKit::ID_CONNECTION_REQUEST_ACCEPTED &&
                    NextMessage(server) == NetKit::ID_NEW_INCOMING_CONNECTION;
    }
    NetKit::SystemAddress ServerAddress() const { return Loopback(serverPort); }
    NetKit::SystemAddress ClientAddress() const { return Loopback(client.GetInternalID().port); }
};
