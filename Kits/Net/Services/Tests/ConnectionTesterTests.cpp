#include <gtest/gtest.h>

#include "Kits/Net/Services/ConnectionTester.h"
#include "Kits/Net/Tests/KitLogCapture.h"
#include "Kits/Net/Tests/PeerFixture.h"

using namespace NetKit;
using NetKitServices::ConnectionTester;

namespace
{
class ConnectionTesterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tester.Start(0, "127.0.0.1"));
        StartPeer(host, 2, 0);
        host.Connect("127.0.0.1", tester.Port(), nullptr, 0);
        ASSERT_EQ(NextMessage(host), ID_CONNECTION_REQUEST_ACCEPTED);
    }
    void Ask(uint32_t port, uint8_t id = NetKitServices::kTestRequestMessage)
    {
        BitStream request;
        request.Write(id);
        request.Write(port);
        host.Send(&request, HIGH_PRIORITY, RELIABLE, 0, Loopback(tester.Port()), false);
    }
    ConnectionTester tester;
    Peer host;
};
}  // namespace

TEST_F(ConnectionTesterTest, AnOpenPortIsConnectedBackTo)
{
    Peer server;
    const uint16_t serverPort = StartPeer(server, 2, 2);
    Ask(serverPort);
    SystemAddress from;
    EXPECT_EQ(NextMessage(server, &from), ID_NEW_INCOMING_CONNECTION);
    EXPECT_NE(from, Loopback(tester.Port()));  // the tester's second peer
    EXPECT_EQ(NextMessage(server), ID_DISCONNECTION_NOTIFICATION);
    EXPECT_EQ(NextMessage(host, nullptr, 300), -1);
}

TEST_F(ConnectionTesterTest, ABlockedPortIsAnsweredWith254)
{
    Peer closed;
    const uint16_t port = StartPeer(closed, 1, 0);
    closed.Shutdown(0);
    const Time start = GetTime();
    Ask(port);
    SystemAddress from;
    EXPECT_EQ(NextMessage(host, &from), NetKitServices::kPortBlockedMessage);
    EXPECT_EQ(from, Loopback(tester.Port()));
    EXPECT_GE(GetTime() - start, ConnectionTester::kConnectAttempts * ConnectionTester::kConnectIntervalMs - 50);
}

TEST_F(ConnectionTesterTest, MalformedRequestsAreDroppedWithTheSender)
{
    KitLogCapture log;
    Ask(0);
    Ask(70000);
    Ask(25000, 252);
    const Time end = GetTime() + 3000;
    while (log.Messages().size() < 3 && GetTime() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string from = Loopback(host.GetInternalID().port).ToString();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Dropped a malformed request (identifier 253) from " + from + ".",
                                  "Dropped a malformed request (identifier 253) from " + from + ".",
                                  "Dropped a malformed request (identifier 252) from " + from + ".",
                              }));
}
