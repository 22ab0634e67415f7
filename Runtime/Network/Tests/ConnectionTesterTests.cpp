#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Net/NetKit.h"
#include "Kits/Net/Services/ConnectionTester.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/Tests/NetworkPeersTest.h"
#include "Runtime/Network/Tests/PrivateNetwork.h"

namespace
{
NetKit::SystemAddress Loopback(uint16_t port)
{
    NetKit::SystemAddress address;
    address.FromString(("127.0.0.1:" + std::to_string(port)).c_str());
    return address;
}

class ConnectionTesterTest : public NetworkPeersTest
{
protected:
    // Pumps until the test has an answer other than -1.
    int Await(NetworkManager& manager, bool natTest, int timeoutMs = 5000)
    {
        int status = -1;
        PumpUntil([&] { return (status = manager.TestConnection(natTest, false)) != -1; }, timeoutMs);
        return status;
    }
};

TEST_F(ConnectionTesterTest, ANATTestOnLoopbackFindsNoNAT)
{
    NetKitServices::ConnectionTester service;
    ASSERT_TRUE(service.Start(0, "127.0.0.1"));
    NetworkManager& client = NewClient();
    client.SetConnectionTesterAddress(Loopback(service.Port()));
    EXPECT_EQ(-1, client.TestConnection(true, false));
    // While it runs, asking again starts nothing.
    EXPECT_EQ(-1, client.TestConnection(true, false));
    EXPECT_EQ(ConnectionTester::kPublicIPIsConnectable, Await(client, true));
    // The result stays until a forced test.
    EXPECT_EQ(ConnectionTester::kPublicIPIsConnectable, client.TestConnection(true, false));
    EXPECT_EQ(-1, client.TestConnection(true, true));
    EXPECT_EQ(ConnectionTester::kPublicIPIsConnectable, Await(client, true));

    // A new service port keeps the IP and forgets the result.
    client.SetConnectionTesterAddress(NetKit::SystemAddress(client.GetConnectionTesterAddress().binaryAddress, 1));
    EXPECT_EQ(Loopback(1), client.GetConnectionTesterAddress());
    EXPECT_EQ(-1, client.TestConnection(true, false));
}

// A scripted peer stands for the service and answers the test as each row says.
TEST_F(ConnectionTesterTest, TheServicesAnswersGiveTheStatus)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> answer;
        int status;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"no NAT", {108, 0}, 2, {}},
        {"full cone", {108, 1}, 7, {}},
        {"address-restricted cone", {108, 2}, 8, {}},
        {"port-restricted cone", {108, 3}, 5, {}},
        {"symmetric", {108, 4}, 6, {}},
        {"an invalid type", {108, 9}, -2, {"Connection Tester returned invalid NAT type."}},
        {"a blocked port", {254}, 3, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedPeer service(0, 4);
        NetworkManager& client = NewClient();
        client.SetConnectionTesterAddress(Loopback(service.peer.GetInternalID().port));
        ASSERT_EQ(-1, client.TestConnection(true, true));
        // The detection asks with 107 once connected.
        ASSERT_TRUE(PumpUntil([&] { return service.TakeID() == NetKit::ID_NAT_TYPE_DETECTION_REQUEST; }));
        LogCapture log;
        service.Send(c.answer, service.from);
        EXPECT_EQ(c.status, Await(client, true));
        EXPECT_EQ(c.logged, log.Messages());
    }
}

TEST_F(ConnectionTesterTest, AFailedTestBlocksNewOnesForAMinute)
{
    ScriptedPeer closed;
    const uint16_t port = closed.peer.GetInternalID().port;
    closed.peer.Shutdown(0);
    NetworkManager& client = NewClient();
    client.SetDebugLevel(1);
    client.SetConnectionTesterAddress(Loopback(port));
    LogCapture log;
    ASSERT_EQ(-1, client.TestConnection(true, false));
    EXPECT_EQ(-2, Await(client, true, 15000));
    EXPECT_EQ(1, log.Count("Failed to connect to connection tester at " + Loopback(port).ToString()));
    // Forced, within the minute: the error, and no new attempt.
    EXPECT_EQ(-2, client.TestConnection(true, true));
    EXPECT_EQ(1, log.Count("Connecting to connection tester at " + Loopback(port).ToString()));
}

// The public-address test needs a public address on this host, which a private network gives.
TEST_F(ConnectionTesterTest, APublicAddressTestConnectsBackToTheServer)
{
    // The private network is a forked child, which would wait for ever on the fixture server's
    // lock were its network thread holding it at the fork: that server stops first.
    m_Server->Disconnect(0, false);
    const PrivateNetwork::Result result =
        PrivateNetwork::Run({"ip addr add 8.8.4.4/32 dev lo", "ip link set lo up"}, [&] {
            NetKitServices::ConnectionTester service;
            if (!service.Start(0, "127.0.0.1"))
                return std::string("no service");
            NetworkManager& host = NewClient();
            host.SetConnectionTesterAddress(Loopback(service.Port()));
            const int notServing = host.TestConnection(false, true);
            NetworkManager& server = NewClient();
            server.SetConnectionTesterAddress(Loopback(service.Port()));
            if (server.InitializeServer(4, 0, false) != 0)
                return std::string("no server");
            const int started = server.TestConnection(false, true);
            const int status = Await(server, false);
            // The service leaves again once connected; that is no player's leaving.
            LogCapture log;
            PumpUntil([&] { return false; }, 500);
            return std::to_string(notServing) + " " + std::to_string(started) + " " + std::to_string(status) + " " +
                   std::to_string(server.GetConnectionCount()) + " " + std::to_string(log.Messages().size());
        });
    if (!result.ran)
        GTEST_SKIP() << result.output;
    EXPECT_EQ("4 -1 2 0 0", result.output);
}
}  // namespace
