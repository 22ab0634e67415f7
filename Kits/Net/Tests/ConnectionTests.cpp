#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Kits/Net/Tests/KitLogCapture.h"
#include "PeerFixture.h"

using namespace NetKit;

namespace
{
// A loopback port that nothing listens on: bound once by the system, then closed.
uint16_t ClosedPort()
{
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}
}  // namespace

TEST(PeerConnectionTest, AcceptedConnectionIsSeenFromBothSides)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    EXPECT_TRUE(pair.client.IsConnected(pair.ServerAddress()));
    EXPECT_TRUE(pair.server.IsConnected(pair.ClientAddress()));
    EXPECT_EQ(pair.client.NumberOfConnections(), 1);
    EXPECT_EQ(pair.server.NumberOfConnections(), 1);
    EXPECT_EQ(pair.server.GetMaximumNumberOfPeers(), 4);

    EXPECT_EQ(pair.client.GetGuidFromSystemAddress(pair.ServerAddress()), pair.server.GetGuid());
    EXPECT_EQ(pair.server.GetGuidFromSystemAddress(pair.ClientAddress()), pair.client.GetGuid());
    EXPECT_EQ(pair.client.GetGuidFromSystemAddress(UNASSIGNED_SYSTEM_ADDRESS), pair.client.GetGuid());
    EXPECT_NE(pair.client.GetGuid(), pair.server.GetGuid());
    EXPECT_EQ(pair.server.GetSystemAddressFromGuid(pair.client.GetGuid()), pair.ClientAddress());
    EXPECT_TRUE(pair.server.GetSystemAddressFromGuid(NetGUID(12345)).IsUnassigned());

    // Each side's external address is the one the other side saw.
    EXPECT_EQ(pair.client.GetExternalID(pair.ServerAddress()), pair.ClientAddress());
    EXPECT_EQ(pair.server.GetExternalID(UNASSIGNED_SYSTEM_ADDRESS), pair.ServerAddress());
    EXPECT_TRUE(pair.client.GetExternalID(Loopback(1)).IsUnassigned());

    EXPECT_GE(pair.client.GetLastPing(pair.ServerAddress()), 0);
    EXPECT_EQ(pair.client.GetLastPing(Loopback(1)), -1);
}

TEST(PeerConnectionTest, AClosedPortFailsAfterTheAttempts)
{
    for (unsigned attempts : {2u, 5u})
    {
        SCOPED_TRACE(attempts);
        Peer client;
        StartPeer(client, 1, 0);
        const uint16_t port = ClosedPort();
        const Time start = GetTime();
        ASSERT_TRUE(client.Connect("127.0.0.1", port, nullptr, 0, 0, attempts, 100));
        EXPECT_TRUE(client.IsConnected(Loopback(port), true));
        EXPECT_FALSE(client.IsConnected(Loopback(port)));
        SystemAddress from;
        EXPECT_EQ(NextMessage(client, &from), ID_CONNECTION_ATTEMPT_FAILED);
        const Time elapsed = GetTime() - start;
        EXPECT_EQ(from, Loopback(port));
        EXPECT_GE(elapsed, attempts * 100 - 10);
        EXPECT_LT(elapsed, attempts * 100 + 1500);
        EXPECT_FALSE(client.IsConnected(Loopback(port), true));
    }
}

TEST(PeerConnectionTest, PasswordsDecideAdmission)
{
    struct Case
    {
        const char* name;
        const char* serverPassword;
        const char* clientPassword;
        int expected;
    };
    const Case cases[] = {
        {"right", "dance floor", "dance floor", ID_CONNECTION_REQUEST_ACCEPTED},
        {"wrong", "dance floor", "dance flour", ID_INVALID_PASSWORD},
        {"a prefix", "dance floor", "dance", ID_INVALID_PASSWORD},
        {"none given", "dance floor", nullptr, ID_INVALID_PASSWORD},
        {"one given, none wanted", nullptr, "dance floor", ID_INVALID_PASSWORD},
        {"none either side", nullptr, nullptr, ID_CONNECTION_REQUEST_ACCEPTED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Peer server, client;
        const uint16_t port = StartPeer(server, 2, 2);
        StartPeer(client, 1, 0);
        if (c.serverPassword)
            server.SetIncomingPassword(c.serverPassword, int(strlen(c.serverPassword)));
        EXPECT_EQ(server.GetIncomingPassword(), c.serverPassword ? c.serverPassword : "");
        client.Connect("127.0.0.1", port, c.clientPassword, c.clientPassword ? int(strlen(c.clientPassword)) : 0);
        EXPECT_EQ(NextMessage(client), c.expected);
        const bool accepted = c.expected == ID_CONNECTION_REQUEST_ACCEPTED;
        if (accepted)
        {
            EXPECT_EQ(NextMessage(server), ID_NEW_INCOMING_CONNECTION);
        }
        // A refused client leaves without further messages on either side.
        EXPECT_EQ(NextMessage(client, nullptr, 300), -1);
        EXPECT_EQ(NextMessage(server, nullptr, 100), -1);
        EXPECT_EQ(server.NumberOfConnections(), accepted ? 1 : 0);
    }
}

TEST(PeerConnectionTest, AFullServerRefusesWith18)
{
    Peer server, first, second;
    const uint16_t port = StartPeer(server, 4, 1);
    StartPeer(first, 1, 0);
    StartPeer(second, 1, 0);
    first.Connect("127.0.0.1", port, nullptr, 0);
    ASSERT_EQ(NextMessage(first), ID_CONNECTION_REQUEST_ACCEPTED);
    second.Connect("127.0.0.1", port, nullptr, 0);
    EXPECT_EQ(NextMessage(second), ID_NO_FREE_INCOMING_CONNECTIONS);

    // Room again once the first has gone.
    first.CloseConnection(Loopback(port), true);
    EXPECT_EQ(NextMessage(server), ID_NEW_INCOMING_CONNECTION);
    EXPECT_EQ(NextMessage(server), ID_DISCONNECTION_NOTIFICATION);
    second.Connect("127.0.0.1", port, nullptr, 0);
    EXPECT_EQ(NextMessage(second), ID_CONNECTION_REQUEST_ACCEPTED);
}

TEST(PeerConnectionTest, ConnectingTwiceGives16AndKeepsTheFirstConnection)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    ASSERT_TRUE(pair.client.Connect("127.0.0.1", pair.serverPort, nullptr, 0));
    SystemAddress from;
    EXPECT_EQ(NextMessage(pair.client, &from), ID_ALREADY_CONNECTED);
    EXPECT_EQ(from, pair.ServerAddress());
    EXPECT_EQ(NextMessage(pair.client, nullptr, 300), -1);
    EXPECT_TRUE(pair.client.IsConnected(pair.ServerAddress()));

    const uint8_t hello[] = {ID_USER_PACKET_ENUM, 1};
    ASSERT_TRUE(pair.client.Send(hello, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(), false));
    EXPECT_EQ(NextMessage(pair.server), ID_USER_PACKET_ENUM);
}

TEST(PeerConnectionTest, CloseNotifiesTheOtherSideWith19)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    pair.client.CloseConnection(pair.ServerAddress(), true);
    EXPECT_FALSE(pair.client.IsConnected(pair.ServerAddress()));
    SystemAddress from;
    EXPECT_EQ(NextMessage(pair.server, &from), ID_DISCONNECTION_NOTIFICATION);
    EXPECT_EQ(from, pair.ClientAddress());
    EXPECT_EQ(pair.server.NumberOfConnections(), 0);
    EXPECT_EQ(NextMessage(pair.client, nullptr, 200), -1);
}

TEST(PeerConnectionTest, AKilledPeerIsLostWith20AfterTheTimeout)
{
    Peer server, client;
    const uint16_t port = StartPeer(server, 2, 2);
    StartPeer(client, 1, 0);
    const SystemAddress clientAddress = Loopback(client.GetInternalID().port);
    client.Connect("127.0.0.1", port, nullptr, 0, 0, 12, 500, 800);
    ASSERT_EQ(NextMessage(client), ID_CONNECTION_REQUEST_ACCEPTED);
    ASSERT_EQ(NextMessage(server), ID_NEW_INCOMING_CONNECTION);
    // No block time: nothing is said to the server.
    client.Shutdown(0);
    EXPECT_FALSE(client.IsActive());
    const Time start = GetTime();
    SystemAddress from;
    EXPECT_EQ(NextMessage(server, &from, 6000), ID_CONNECTION_LOST);
    EXPECT_EQ(from, clientAddress);
    EXPECT_GE(GetTime() - start, 700u);
}

TEST(PeerConnectionTest, ShutdownWithABlockTimeTellsTheOtherSide)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    pair.server.Shutdown(500);
    EXPECT_EQ(NextMessage(pair.client), ID_DISCONNECTION_NOTIFICATION);
    EXPECT_EQ(pair.client.NumberOfConnections(), 0);
}

TEST(PeerConnectionTest, StartupAndConnectRefuseBadArguments)
{
    KitLogCapture log;
    Peer peer, other;
    EXPECT_FALSE(peer.Connect("127.0.0.1", 1, nullptr, 0));  // not started
    const uint16_t port = StartPeer(peer, 1, 0);
    ASSERT_NE(port, 0);
    SocketDescriptor taken;
    taken.port = port;
    taken.hostAddress = "127.0.0.1";
    EXPECT_FALSE(other.Startup(1, 1, taken));
    EXPECT_FALSE(peer.Startup(1, 1, SocketDescriptor()));
    EXPECT_FALSE(peer.Connect("not-an-address", 1, nullptr, 0));
    const std::string longPassword(300, 'p');
    EXPECT_FALSE(peer.Connect("127.0.0.1", 1, longPassword.data(), int(longPassword.size())));
    ASSERT_TRUE(peer.Connect("127.0.0.1", ClosedPort(), nullptr, 0, 0, 1, 100));
    EXPECT_FALSE(peer.Connect("127.0.0.1", ClosedPort(), nullptr, 0));  // its one slot is taken
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Cannot open a UDP socket on port " + std::to_string(port) + "; is it in use?",
                                  "The peer is already started.",
                                  "Cannot connect to \"not-an-address\": not an IPv4 address.",
                                  "A connection password holds at most 256 bytes.",
                              }));
}
