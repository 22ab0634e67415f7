/*
 * Runs the NAT paths of NetworkManager between peers on loopback: joining by GUID, losing,
 * changing and resolving the facilitator, and refusing messages that fit no attempt. A test issues
 * a request and then waits in PumpUntil for a state or a log line to appear. Where the point is
 * that nothing more happens, it pumps for a fixed time with a condition that is never true. In the
 * checks, peer type 0 is a peer in no game, 1 a server and 2 a client, and the link to the
 * facilitator does not count as a connection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/FloodLog.h"
#include "Kits/Net/NetKit.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/Tests/NetworkNatTest.h"

namespace
{
TEST_F(NetworkNatTest, AClientPunchesThroughToTheServerByItsGUID)
{
    EXPECT_TRUE(m_Server->GetUseNat());
    NetworkManager& client = NatClient();
    ASSERT_EQ(0, client.ConnectToGuid(m_Server->GetLocalGUID(), 0, ""));
    EXPECT_TRUE(client.GetUseNat());
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 2; }));
    EXPECT_EQ(1, client.GetPlayerID());
    EXPECT_EQ(m_Port, client.GetServerAddress().port);
    ASSERT_EQ(1, m_Server->GetConnectionCount());
    EXPECT_EQ(client.GetLocalGUID(), m_Server->FindPlayer(1)->guid);

    // A plain connect leaves NAT behind.
    NetworkManager& plain = NewClient();
    // NAT is switched on by hand first; otherwise the false below would hold even if Connect left
    // the setting alone.
    plain.SetUseNat(true);
    ASSERT_EQ(0, plain.Connect("127.0.0.1", m_Port, 0, ""));
    EXPECT_FALSE(plain.GetUseNat());
}

// The facilitator is needed to bring the two peers together, not to keep them connected. Its loss
// must end neither the client's game nor the server's count of one player.
TEST_F(NetworkNatTest, AClientStaysInTheGameWhenTheFacilitatorGoes)
{
    NetworkManager& client = NatClient();
    ASSERT_EQ(0, client.ConnectToGuid(m_Server->GetLocalGUID(), 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 2; }));
    LogCapture log;
    m_Facilitator.Stop();
    // Both hear the facilitator leave at once; the client is given time to act on it.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("Connection lost to NAT facilitator, reconnecting."); }));
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(2, client.GetPeerType());
    EXPECT_EQ(1, client.GetConnectionCount());
    EXPECT_EQ(1, m_Server->GetConnectionCount());
}

// A stranger with an accepted connection can send requests as fast as it likes, so the log must
// not grow with their number: 5000 bad requests have to leave fewer than 20 messages.
TEST_F(NetworkNatTest, AStrangersMalformedRequestsToTheFacilitatorWriteOneLineThenACount)
{
    ScriptedPeer stranger;
    ASSERT_TRUE(stranger.peer.Connect("127.0.0.1", m_Facilitator.Port(), nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return stranger.TakeID() == NetKit::ID_CONNECTION_REQUEST_ACCEPTED; }));
    LogCapture log;
    const int kRequests = 5000;
    for (int i = 0; i < kRequests; ++i)
        stranger.Send({NetKit::ID_NAT_PUNCHTHROUGH_REQUEST, uint8_t(i)}, Loopback(m_Facilitator.Port()));
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("Dropped a malformed request (identifier 67)"); }));
    PumpUntil([] { return false; }, 1000);
    // Forces the held-back count out now, so the test need not wait for the log to write it in its
    // own time.
    NetKit::HostileLog().Flush(true);
    // The line itself, then the count that quotes it.
    EXPECT_EQ(2, log.Count("Dropped a malformed request (identifier 67)")) << log.AllText();
    EXPECT_EQ(1, log.Count("more lines like \"Dropped a malformed request (identifier 67)")) << log.AllText();
    EXPECT_LT(log.Messages().size(), 20u) << log.AllText();
}

// The facilitator's answer ends the attempt: the client writes one line that names the target and
// goes back to peer type 0.
TEST_F(NetworkNatTest, ATargetTheFacilitatorDoesNotKnowFailsWith69)
{
    NetworkManager& client = NatClient();
    LogCapture log;
    ASSERT_EQ(0, client.ConnectToGuid("12345", 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("not connected to NAT facilitator"); }));
    EXPECT_EQ(std::vector<std::string>{"NAT target 12345 not connected to NAT facilitator " +
                                       Loopback(m_Facilitator.Port()).ToString() + "\n"},
              log.Messages());
    EXPECT_EQ(0, client.GetPeerType());
}

TEST_F(NetworkNatTest, TheFacilitatorIsFoundByItsHostNameWhenItsAddressIsUnset)
{
    NetworkManager& client = NewClient();
    // Address 0 with a real port makes ConnectToGuid look the host up by name. The port is kept,
    // so the result is the loopback address with the facilitator's own port.
    client.SetFacilitatorAddress(NetKit::SystemAddress(0, m_Facilitator.Port()));
    NetworkManager::ServiceHosts hosts;
    hosts.facilitator = "localhost";
    client.SetServiceHosts(hosts);
    ASSERT_EQ(0, client.ConnectToGuid(m_Server->GetLocalGUID(), 0, ""));
    EXPECT_EQ(Loopback(m_Facilitator.Port()), client.GetFacilitatorAddress(false));
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 2; }));

    NetworkManager& lost = NewClient();
    lost.SetFacilitatorAddress(NetKit::SystemAddress(0, m_Facilitator.Port()));
    hosts.facilitator = "facilitator.invalid";
    lost.SetServiceHosts(hosts);
    LogCapture log;
    EXPECT_EQ(-2, lost.ConnectToGuid(m_Server->GetLocalGUID(), 0, ""));
    EXPECT_EQ(0u, lost.GetFacilitatorAddress(false).binaryAddress);
    EXPECT_EQ((std::vector<std::string>{"Cannot resolve facilitator address, make sure you are connected to the "
                                        "internet before connecting to a server with NAT punchthrough enabled",
                                        "Failed to connect to NAT facilitator at 0.0.0.0:" +
                                            std::to_string(m_Facilitator.Port()) + "\n"}),
              log.Messages());
}

TEST_F(NetworkNatTest, TheServerFollowsARedirectToAnotherFacilitator)
{
    NetKitServices::Facilitator second;
    ASSERT_TRUE(second.Start(0, "127.0.0.1"));
    // The return value tells whether there was a facilitator connection to leave. The old link is
    // gone as soon as the call returns, while the new one comes up later, during pumping.
    EXPECT_TRUE(m_Server->ChangeFacilitatorAddress(Loopback(second.Port())));
    EXPECT_FALSE(m_Server->GetPeer().IsConnected(Loopback(m_Facilitator.Port())));
    ASSERT_TRUE(PumpUntil([&] { return m_Server->GetPeer().IsConnected(Loopback(second.Port())); }));

    NetworkManager& client = NewClient();
    client.SetFacilitatorAddress(Loopback(second.Port()));
    ASSERT_EQ(0, client.ConnectToGuid(m_Server->GetLocalGUID(), 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 2; }));

    // A peer that was not connected to a facilitator has none to leave.
    NetworkManager& idle = NewClient();
    // False does not mean that the change was refused: the new address is stored all the same, for
    // the next attempt.
    EXPECT_FALSE(idle.ChangeFacilitatorAddress(Loopback(second.Port())));
    EXPECT_EQ(Loopback(second.Port()), idle.GetFacilitatorAddress(false));
}

TEST_F(NetworkNatTest, TheServerReconnectsToALostFacilitator)
{
    // The port is noted before Stop because the second facilitator must open on the same one; the
    // server goes back to the address it already has.
    const uint16_t port = m_Facilitator.Port();
    LogCapture log;
    m_Facilitator.Stop();
    NetKitServices::Facilitator again;
    // The loss has to be noticed before the replacement starts, so that the connection seen
    // afterwards is a new one. Both waits get ten seconds, as noticing and retrying take time.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("Connection lost to NAT facilitator, reconnecting.\n"); }, 10000));
    ASSERT_TRUE(again.Start(port, "127.0.0.1"));
    ASSERT_TRUE(PumpUntil([&] { return m_Server->GetPeer().IsConnected(Loopback(port)); }, 10000));
    EXPECT_EQ(0, m_Server->GetConnectionCount());
    EXPECT_EQ(1, m_Server->GetPeerType());
}

// A scripted peer stands for the facilitator: what it says about targets ends the attempt, and
// what it claims as a punch-through result is not believed.
TEST_F(NetworkNatTest, FacilitatorAnswersEndTheAttemptAndForgedResultsAreRefused)
{
    ScriptedPeer facilitator(0, 4);
    const NetKit::SystemAddress at = Loopback(facilitator.peer.GetInternalID().port);
    NetworkManager& client = NewClient();
    client.SetFacilitatorAddress(at);
    ASSERT_EQ(0, client.ConnectToGuid("77", 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return facilitator.TakeID() == NetKit::ID_NEW_INCOMING_CONNECTION; }));
    // TakeID leaves the sender of the message in the peer's from field, which gives the address
    // that the cases are sent to.
    const NetKit::SystemAddress clientAddress = facilitator.from;

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string logged;
    };
    // A target message is the identifier and then the GUID in eight bytes, highest first, so a
    // last byte of 77 matches the attempt and 78 does not. For identifier 73, the byte 0x80 gives
    // the initiator's wording and 0 the target's. The rows share one client, and the lost target
    // 77 is still recognised after the first row.
    const Case cases[] = {
        {"target not connected", {69, 0, 0, 0, 0, 0, 0, 0, 77}, "NAT target 77 not connected to NAT facilitator " + at.ToString() + "\n"},
        {"another target lost", {71, 0, 0, 0, 0, 0, 0, 0, 78},
         "Refused a lost NAT target for an attempt this peer is not making from " + at.ToString() + "."},
        {"target lost", {71, 0, 0, 0, 0, 0, 0, 0, 77}, "Connection to target 77 lost\n"},
        {"short target message", {69, 0, 0}, "Refused a NAT target message from " + at.ToString() + "."},
        {"initiator's punch failed", {73, 0x80}, "Initiating NAT punchthrough attempt to target "},
        {"target's punch failed", {73, 0x00}, "Receiving NAT punchthrough attempt from target "},
        {"forged success", {74, 1},
         "Refused a NAT punch-through result for a target this peer did not ask for from " + at.ToString() + "."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        facilitator.Send(c.bytes, clientAddress);
        ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); }));
        ASSERT_EQ(1u, log.Messages().size());
        // A position of 0 means that the message begins with the expected text, which lets the
        // punch rows leave out the rest of their line.
        EXPECT_EQ(0u, log.Messages()[0].find(c.logged)) << log.Messages()[0];
    }
    EXPECT_EQ(0, client.GetPeerType());
    // The forged success must leave no trace: no server address is taken over from it.
    EXPECT_TRUE(client.GetServerAddress().IsUnassigned());

    // Without NAT in use, no such message is taken at all.
    m_Server->SetUseNat(false);
    // Capture starts before the stranger connects, and the wait below ends at the first message of
    // any kind. The accepted connection itself must therefore write nothing.
    LogCapture log;
    ScriptedPeer intruder;
    ASSERT_TRUE(intruder.peer.Connect("127.0.0.1", m_Port, nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return intruder.TakeID() == NetKit::ID_CONNECTION_REQUEST_ACCEPTED; }));
    intruder.Send({74, 1}, Loopback(m_Port));
    ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); }));
    EXPECT_EQ(1, log.Count("Refused a NAT punch-through message while NAT is not in use from "));
}
}  // namespace
