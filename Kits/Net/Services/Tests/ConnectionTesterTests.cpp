#include <gtest/gtest.h>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/KitWire.h"
#include "Kits/Net/NatTypeDetectionClient.h"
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
    // One line for the sender and reason, the other two counted: the time given is what three
    // requests take to be read.
    const Time end = GetTime() + 3000;
    while (GetTime() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string from = Loopback(host.GetInternalID().port).ToString();
    const std::string line = "Dropped a malformed request (identifier 253) from " + from + ".";
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{line}));
    NetKit::HostileLog().Flush(true);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{line, "Left out 2 more lines like \"" + line + "\" within 10 s."}));
}

TEST_F(ConnectionTesterTest, NatTypeOnLoopbackIsNone)
{
    NatTypeDetectionClient detection;
    host.AttachPlugin(&detection);
    ASSERT_TRUE(detection.DetectNATType(Loopback(tester.Port())));
    PacketPtr result = WaitForPacket(host);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->length, 2u);
    EXPECT_EQ(result->data[0], ID_NAT_TYPE_DETECTION_RESULT);
    EXPECT_EQ(result->data[1], 0);
    EXPECT_EQ(result->systemAddress, Loopback(tester.Port()));
    EXPECT_FALSE(detection.DetectNATType(Loopback(1)));
}

namespace
{
// Records the NAT datagrams a peer gets, which the kit hands to plug-ins only.
struct DatagramRecorder : PluginInterface
{
    bool OnReceive(Packet& packet) override
    {
        if (packet.data[0] != ID_NAT_PROBE)
            return false;
        kinds.push_back(packet.data[1]);
        return true;
    }
    std::vector<uint8_t> kinds;
};

BitStream Reply(uint8_t stage, const SystemAddress& seen, uint16_t probePort)
{
    BitStream reply;
    reply.Write(uint8_t(ID_NAT_TYPE_DETECTION_REPLY));
    reply.Write(stage);
    seen.Write(reply);
    reply.Write(probePort);
    return reply;
}
}  // namespace

TEST(NatTypeDetectionTest, TheProbeAndTheMappingsDecideTheType)
{
    // A stand-in tester whose answers a NAT would have caused: the host is seen at another address.
    struct Case
    {
        const char* name;
        bool probeThrough;
        bool secondMappingDiffers;
        int type;
    };
    const Case cases[] = {
        {"probe filtered", false, false, 3},
        {"probe through", true, false, 2},
        {"a mapping per destination", true, true, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Peer tester, second, host;
        const uint16_t testerPort = StartPeer(tester, 2, 2);
        const uint16_t secondPort = StartPeer(second, 2, 2);
        DatagramRecorder atSecond;
        second.AttachPlugin(&atSecond);
        StartPeer(host, 2, 0);
        NatTypeDetectionClient detection;
        host.AttachPlugin(&detection);
        host.Connect("127.0.0.1", testerPort, nullptr, 0);
        ASSERT_EQ(NextMessage(host), ID_CONNECTION_REQUEST_ACCEPTED);
        SystemAddress hostAddress;
        ASSERT_EQ(NextMessage(tester, &hostAddress), ID_NEW_INCOMING_CONNECTION);

        ASSERT_TRUE(detection.DetectNATType(Loopback(testerPort)));
        ASSERT_EQ(NextMessage(tester), ID_NAT_TYPE_DETECTION_REQUEST);
        const SystemAddress mapped = Loopback(40000);
        if (c.probeThrough)
            second.SendNatDatagram(hostAddress, KitWire::kUnconnectedProbe);
        const BitStream first = Reply(0, mapped, secondPort);
        tester.Send(&first, HIGH_PRIORITY, RELIABLE_ORDERED, 0, hostAddress, false);
        // The host's query reaches the second port once the probe has had its time.
        const Time end = GetTime() + 3000;
        while (atSecond.kinds.empty() && GetTime() < end)
        {
            WaitForPacket(host, 1);
            WaitForPacket(second, 1);
        }
        ASSERT_EQ(atSecond.kinds, std::vector<uint8_t>{KitWire::kUnconnectedQuery});
        const BitStream last = Reply(1, c.secondMappingDiffers ? Loopback(40001) : mapped, secondPort);
        tester.Send(&last, HIGH_PRIORITY, RELIABLE_ORDERED, 0, hostAddress, false);
        PacketPtr result = WaitForPacket(host);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->length, 2u);
        EXPECT_EQ(result->data[0], ID_NAT_TYPE_DETECTION_RESULT);
        EXPECT_EQ(result->data[1], c.type);
    }
}
