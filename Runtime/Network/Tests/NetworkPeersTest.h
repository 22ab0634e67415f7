#pragma once
// A server in the manager's slot, updated by the player's frames, with clients and raw kit peers
// beside it on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/FloodLog.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

class NetworkPeersTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        ConnectNetwork();
        PlayerTest::SetUp();
        m_Server = &Install<NetworkManager>(kNetworkManagerSlot);
        ASSERT_EQ(0, m_Server->InitializeServer(8, 0, false));
        m_Port = m_Server->GetPeer().GetInternalID().port;
    }

    void TearDown() override
    {
        PlayerTest::TearDown();
        // The kit's hostile-line counts are the process's: written now, they cannot land in a
        // later test's log once their window is over.
        NetKit::HostileLog().Flush(true);
    }

    NetworkManager& NewClient()
    {
        m_Clients.push_back(Create<NetworkManager>());
        return *m_Clients.back();
    }

    // Runs the player's frames, which update the server, and the update of each client (the
    // clients stand for other processes), until done holds.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            PlayerLoop();
            for (NetworkManager* client : m_Clients)
                client->NetworkUpdate();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    bool Join(NetworkManager& client)
    {
        return client.Connect("127.0.0.1", m_Port, 0, "") == 0 && PumpUntil([&] { return client.GetPeerType() == 2; });
    }

    NetworkManager* m_Server = nullptr;
    std::vector<NetworkManager*> m_Clients;
    uint16_t m_Port = 0;
};

// A raw kit peer that speaks to the server as a hostile or damaged client would.
struct ScriptedPeer
{
    explicit ScriptedPeer(uint16_t listenPort = 0, unsigned short incoming = 0)
    {
        NetKit::SocketDescriptor socket;
        socket.port = listenPort;
        peer.Startup(4, 1, socket);
        peer.SetMaximumIncomingConnections(incoming);
    }
    ~ScriptedPeer() { peer.Shutdown(0); }

    void Send(const std::vector<uint8_t>& bytes, const NetKit::SystemAddress& target)
    {
        peer.Send(bytes.data(), bytes.size(), NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, target, false);
    }
    // The next packet's first byte, or -1.
    int TakeID()
    {
        NetKit::Packet* packet = peer.Receive();
        if (!packet)
            return -1;
        const int id = packet->data[0];
        last.assign(packet->data, packet->data + packet->length);
        from = packet->systemAddress;
        peer.DeallocatePacket(packet);
        return id;
    }

    NetKit::Peer peer;
    std::vector<uint8_t> last;
    NetKit::SystemAddress from;
};
