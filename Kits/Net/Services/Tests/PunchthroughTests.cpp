/*
 * Runs a facilitator and several peers on loopback and checks how a NAT punch-through attempt
 * ends: in success on both sides, or for the initiator with target unknown, target silent or
 * target lost. Every attempt starts with OpenNAT on a peer that is already connected to the
 * facilitator, and its outcome arrives as a packet in that peer's queue. The plug-ins work only
 * while their peer is polled, so a test in which both sides punch has to poll both in turn. Peers
 * without the plug-in stand for targets that never answer.
 */
#include <gtest/gtest.h>

#include "Kits/Net/NatPunchthroughClient.h"
#include "Kits/Net/Services/Facilitator.h"
#include "Kits/Net/Tests/KitLogCapture.h"
#include "Kits/Net/Tests/PeerFixture.h"

using namespace NetKit;
using NetKitServices::Facilitator;

namespace
{
// A peer connected to the facilitator, with or without the punch-through plug-in.
struct NatPeer
{
    Peer peer;
    NatPunchthroughClient nat;
    SystemAddress facilitator;
    bool connected = false;

    // The plug-in member exists in either case but takes part only when attached. Without it, the
    // facilitator's messages reach the test as ordinary packets.
    NatPeer(uint16_t facilitatorPort, bool withPlugin) : facilitator(Loopback(facilitatorPort))
    {
        StartPeer(peer, 4, 4);
        if (withPlugin)
            peer.AttachPlugin(&nat);
        peer.Connect("127.0.0.1", facilitatorPort, nullptr, 0);
        connected = NextMessage(peer) == ID_CONNECTION_REQUEST_ACCEPTED;
    }
    SystemAddress Address() const { return Loopback(peer.GetInternalID().port); }
};

class PunchthroughTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(facilitator.Start(0, "127.0.0.1")); }
    Facilitator facilitator;
};

// Takes packets from both peers (running both plug-ins) until each has one.
void WaitForBoth(NatPeer& a, PacketPtr& fromA, NatPeer& b, PacketPtr& fromB, int timeoutMs = 6000)
{
    // The short waits alternate between the peers, as neither side can finish while the other is
    // not polled. Both pointers must be empty at the call, since a filled one counts as already
    // received. On a timeout one or both stay empty, which callers assert.
    const Time end = GetTime() + Time(timeoutMs);
    while ((!fromA || !fromB) && GetTime() < end)
    {
        if (!fromA)
            fromA = WaitForPacket(a.peer, 1);
        if (!fromB)
            fromB = WaitForPacket(b.peer, 1);
    }
}
}  // namespace

TEST_F(PunchthroughTest, BothSidesPunchThroughAndTheInitiatorConnects)
{
    NatPeer server(facilitator.Port(), true), client(facilitator.Port(), true);
    ASSERT_TRUE(server.connected && client.connected);
    ASSERT_TRUE(client.nat.OpenNAT(server.peer.GetGuid(), client.facilitator));
    PacketPtr atClient, atServer;
    WaitForBoth(client, atClient, server, atServer);
    ASSERT_TRUE(atClient && atServer);
    ASSERT_EQ(atClient->length, 2u);
    EXPECT_EQ(atClient->data[0], ID_NAT_PUNCHTHROUGH_SUCCEEDED);
    // The second byte tells the sides apart: 1 at the peer that called OpenNAT, 0 at its target.
    EXPECT_EQ(atClient->data[1], 1);
    // The packet carries the address and GUID of the other peer, not those of the facilitator that
    // arranged the attempt.
    EXPECT_EQ(atClient->systemAddress, server.Address());
    EXPECT_EQ(atClient->guid, server.peer.GetGuid());
    ASSERT_EQ(atServer->length, 2u);
    EXPECT_EQ(atServer->data[0], ID_NAT_PUNCHTHROUGH_SUCCEEDED);
    EXPECT_EQ(atServer->data[1], 0);
    EXPECT_EQ(atServer->systemAddress, client.Address());

    // The punched address is the one to connect to.
    const SystemAddress punched = atClient->systemAddress;
    client.peer.Connect(punched.ToString(false).c_str(), punched.port, nullptr, 0);
    // Fresh pointers are needed here; the filled ones from the punch would end WaitForBoth at
    // once.
    PacketPtr accepted, incoming;
    WaitForBoth(client, accepted, server, incoming);
    ASSERT_TRUE(accepted && incoming);
    EXPECT_EQ(accepted->data[0], ID_CONNECTION_REQUEST_ACCEPTED);
    EXPECT_EQ(incoming->data[0], ID_NEW_INCOMING_CONNECTION);
}

TEST_F(PunchthroughTest, ATargetThatIsNotThereGives69)
{
    NatPeer client(facilitator.Port(), true);
    ASSERT_TRUE(client.connected);
    // Two targets get the same answer: a GUID that nobody has, and the asking peer's own.
    for (const NetGUID& target : {NetGUID(123456789), client.peer.GetGuid()})
    {
        SCOPED_TRACE(target.ToString());
        ASSERT_TRUE(client.nat.OpenNAT(target, client.facilitator));
        PacketPtr reply = WaitForPacket(client.peer);
        ASSERT_TRUE(reply);
        // One identifier byte and the 8-byte GUID that was asked for, so the initiator can tell
        // which attempt failed.
        ASSERT_EQ(reply->length, 9u);
        EXPECT_EQ(reply->data[0], ID_NAT_TARGET_NOT_CONNECTED);
        BitStream in(reply->data + 1, 8);
        uint64_t guid = 0;
        ASSERT_TRUE(in.Read(guid));
        EXPECT_EQ(guid, target.g);
    }
    // Without a connection to the named facilitator nothing is started, and OpenNAT returns false.
    EXPECT_FALSE(client.nat.OpenNAT(NetGUID(1), Loopback(1)));
}

TEST_F(PunchthroughTest, ATargetThatNeverPunchesGives73ToTheInitiator)
{
    NatPeer silent(facilitator.Port(), false), client(facilitator.Port(), true);
    ASSERT_TRUE(silent.connected && client.connected);
    const Time start = GetTime();
    ASSERT_TRUE(client.nat.OpenNAT(silent.peer.GetGuid(), client.facilitator));
    // The wait must outlast all punch attempts.
    PacketPtr failed = WaitForPacket(client.peer, 8000);
    ASSERT_TRUE(failed);
    ASSERT_EQ(failed->length, 2u);
    EXPECT_EQ(failed->data[0], ID_NAT_PUNCHTHROUGH_FAILED);
    EXPECT_EQ(failed->data[1] & 0x80, 0x80);  // this side initiated
    EXPECT_EQ(failed->guid, silent.peer.GetGuid());
    // The failure may come only after the full series of attempts; 50 ms are allowed for timer
    // inaccuracy.
    EXPECT_GE(GetTime() - start, NatPunchthroughClient::kPunchAttempts * NatPunchthroughClient::kPunchIntervalMs - 50);
    // Without the plug-in, the silent side sees the facilitator's message itself.
    EXPECT_EQ(NextMessage(silent.peer), ID_NAT_CONNECT_AT);
}

TEST_F(PunchthroughTest, ATargetThatLeavesTheFacilitatorMidAttemptGives71ToTheInitiator)
{
    NatPeer leaving(facilitator.Port(), false), client(facilitator.Port(), true);
    ASSERT_TRUE(leaving.connected && client.connected);
    const NetGUID target = leaving.peer.GetGuid();
    ASSERT_TRUE(client.nat.OpenNAT(target, client.facilitator));
    // Seeing the facilitator's message at the target proves that the attempt is under way before
    // the target leaves. Closing earlier could produce the answer for an unknown target instead.
    ASSERT_EQ(NextMessage(leaving.peer), ID_NAT_CONNECT_AT);
    leaving.peer.CloseConnection(leaving.facilitator, true);
    PacketPtr lost = WaitForPacket(client.peer, 2000);
    ASSERT_TRUE(lost);
    ASSERT_EQ(lost->length, 9u);
    EXPECT_EQ(lost->data[0], ID_NAT_CONNECTION_TO_TARGET_LOST);
    BitStream in(lost->data + 1, 8);
    uint64_t guid = 0;
    ASSERT_TRUE(in.Read(guid));
    EXPECT_EQ(guid, target.g);
    const int attemptMs = int(NatPunchthroughClient::kPunchAttempts * NatPunchthroughClient::kPunchIntervalMs);
    // -1 means that no message came. The wait covers a whole series of attempts and 500 ms more,
    // so a late failure would still be seen.
    EXPECT_EQ(NextMessage(client.peer, nullptr, attemptMs + 500), -1) << "the loss ended the attempt: no 73 follows";

    // Once an attempt is over, a target leaving is nobody's concern.
    NatPeer late(facilitator.Port(), false), asker(facilitator.Port(), true);
    ASSERT_TRUE(late.connected && asker.connected);
    ASSERT_TRUE(asker.nat.OpenNAT(late.peer.GetGuid(), asker.facilitator));
    ASSERT_EQ(NextMessage(late.peer), ID_NAT_CONNECT_AT);
    EXPECT_EQ(NextMessage(asker.peer, nullptr, 8000), ID_NAT_PUNCHTHROUGH_FAILED);
    // The pause separates the end of the attempt from the target's leaving; without it the close
    // could still fall within the attempt as the facilitator sees it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    late.peer.CloseConnection(late.facilitator, true);
    EXPECT_FALSE(WaitForPacket(asker.peer, 500));
}

TEST_F(PunchthroughTest, OnlyAFacilitatorWeConnectedToStartsAnAttempt)
{
    KitLogCapture log;
    NatPeer host(facilitator.Port(), true);
    ASSERT_TRUE(host.connected);
    Peer intruder;
    StartPeer(intruder, 1, 0);
    // The direction matters: the intruder connects to the host, so the host has a connection to it
    // but never chose it as a facilitator.
    intruder.Connect("127.0.0.1", host.peer.GetInternalID().port, nullptr, 0);
    ASSERT_EQ(NextMessage(intruder), ID_CONNECTION_REQUEST_ACCEPTED);
    ASSERT_EQ(NextMessage(host.peer), ID_NEW_INCOMING_CONNECTION);
    BitStream forged;
    // Laid out as the facilitator's own message: identifier, 64-bit number, address and one flag
    // byte.
    forged.Write(uint8_t(ID_NAT_CONNECT_AT));
    forged.Write(uint64_t(99));
    Loopback(9).Write(forged);
    forged.Write(uint8_t(1));
    intruder.Send(&forged, HIGH_PRIORITY, RELIABLE_ORDERED, 0, host.Address(), false);
    // The host's plug-in swallows the message: nothing is passed on to the application and no
    // attempt reports a result. The log line is the only trace.
    EXPECT_EQ(NextMessage(host.peer, nullptr, 1000), -1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Ignored a NAT punch-through request from " +
                                                       Loopback(intruder.GetInternalID().port).ToString() +
                                                       ", which is not a facilitator of ours."});
}
