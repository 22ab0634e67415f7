// Answers that a stranger sends before the one a connecting client waits for: a pong from an
// address it did not ping, a NAT punch from an address the facilitator did not name. The stranger
// is a plain UDP socket that sends them without pause and records whether the client ever turns to
// it; the client must still join the real server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Net/KitWire.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/Tests/NetworkNatTest.h"

namespace
{
// Sends one unconnected datagram of the kit to a port, over and over, from a loopback address of
// its own, and counts what comes back.
class Forger
{
public:
    Forger(const char* bindAddress, uint8_t kind, uint64_t value)
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, bindAddress, &local.sin_addr);
        bind(m_Socket, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        NetKit::KitWire::Unconnected message;
        message.kind = kind;
        message.value = value;
        NetKit::KitWire::WriteUnconnected(message, m_Datagram);
    }
    ~Forger()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        close(m_Socket);
    }
    void Start(uint16_t targetPort)
    {
        m_Thread = std::thread([this, targetPort] {
            sockaddr_in to = {};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(targetPort);
            uint8_t buffer[2048];
            while (!m_Stop)
            {
                sendto(m_Socket, m_Datagram, sizeof(m_Datagram), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
                pollfd ready = {m_Socket, POLLIN, 0};
                if (poll(&ready, 1, 1) > 0 && recv(m_Socket, buffer, sizeof(buffer), 0) > 0)
                    ++m_Answers;
            }
        });
    }
    int Answers() const { return m_Answers; }

private:
    int m_Socket = -1;
    uint8_t m_Datagram[NetKit::KitWire::kUnconnectedPingBytes];
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Answers{0};
    std::thread m_Thread;
};

using NetworkForgedAnswerTest = NetworkPeersTest;

TEST_F(NetworkForgedAnswerTest, PongsFromAddressesThatWereNotPingedAreDroppedAndTheClientJoinsTheServer)
{
    NetworkManager& client = NewClient();
    LogCapture log;
    // Two addresses that never answer; the forger answers for them from another address.
    ASSERT_EQ(0, client.ConnectToIPs({"198.51.100.1", "203.0.113.1"}, m_Port, 0, ""));
    Forger forger("127.0.0.1", NetKit::KitWire::kUnconnectedPong, 1);
    forger.Start(client.GetPeer().GetInternalID().port);
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(0, client.GetPeerType());
    // Then the server itself among the targets, the forger answering from its address and
    // another port.
    ASSERT_EQ(0, client.ConnectToIPs({"198.51.100.1", "127.0.0.1"}, m_Port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 2; })) << log.AllText();
    EXPECT_EQ(Loopback(m_Port), client.GetServerAddress());
    EXPECT_EQ(0, forger.Answers()) << "the client turned to the forger";
    EXPECT_EQ(1, log.Count("Received pong from 127.0.0.1:" + std::to_string(m_Port))) << log.AllText();
    EXPECT_EQ(1, log.Count("Received pong from ")) << log.AllText();
    EXPECT_EQ(1, log.Count("which this peer did not ping.")) << log.AllText();
    EXPECT_LT(log.Messages().size(), 20u) << log.AllText();
}

// A NAT server joined by its GUID through a real facilitator, while a forger punches the client
// with the server's GUID from an address the facilitator never named.
class NetworkForgedPunchTest : public NetworkNatTest
{
};

TEST_F(NetworkForgedPunchTest, APunchFromAnAddressTheFacilitatorDidNotNameIsDroppedAndTheClientJoinsTheServer)
{
    NetworkManager& client = NatClient();
    LogCapture log;
    NetKit::NetGUID server;
    ASSERT_TRUE(server.FromString(m_Server->GetLocalGUID().c_str()));
    ASSERT_EQ(0, client.ConnectToGuid(m_Server->GetLocalGUID(), 0, ""));
    Forger forger("127.0.0.2", NetKit::KitWire::kUnconnectedPunch, server.g);
    forger.Start(client.GetPeer().GetInternalID().port);
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 2; })) << log.AllText();
    EXPECT_EQ(Loopback(m_Port), client.GetServerAddress());
    EXPECT_EQ(1, m_Server->GetConnectionCount());
    EXPECT_EQ(0, forger.Answers()) << "the client turned to the forger";
    // Whether a forged punch came during the attempt is up to the machine's timing; if one did,
    // it was written once.
    EXPECT_GE(1, log.Count("which the facilitator did not name for its peer.")) << log.AllText();
    EXPECT_LT(log.Messages().size(), 20u) << log.AllText();
}
}  // namespace
