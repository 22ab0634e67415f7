#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Network/Tests/NetworkPeersTest.h"

namespace
{
constexpr uint8_t kServerInit = 129;
constexpr uint8_t kClientInit = 131;

using NetworkDispatchTest = NetworkPeersTest;

std::vector<uint8_t> ClientInit(int32_t version)
{
    NetKit::BitStream stream;
    stream.Write(kClientInit);
    stream.Write(version);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST_F(NetworkDispatchTest, ClientsJoinWithTheirIDsInitIndicesAndBatches)
{
    NetworkManager& first = NewClient();
    ASSERT_TRUE(Join(first));
    EXPECT_EQ(1, first.GetPlayerID());
    EXPECT_EQ(m_Server->GetPeer().GetInternalID().port, first.GetServerAddress().port);
    ASSERT_EQ(1, first.GetConnectionCount());
    EXPECT_EQ(0, first.GetPlayers()[0].playerIndex);

    NetworkManager& second = NewClient();
    ASSERT_TRUE(Join(second));
    EXPECT_EQ(2, second.GetPlayerID());
    ASSERT_EQ(2, m_Server->GetConnectionCount());
    EXPECT_EQ(0, m_Server->FindPlayer(1)->initIndex);
    EXPECT_EQ(1, m_Server->FindPlayer(2)->initIndex);
    EXPECT_EQ(std::to_string(second.GetPeer().GetGuid().g), m_Server->FindPlayer(2)->guid);
    EXPECT_EQ(2, m_Server->CountBatchesOf(1));
    EXPECT_EQ(2, m_Server->CountBatchesOf(2));

    // The first client holds batches 1 and 2; the server sees them as its, and the second's as the second's.
    const NetworkViewID own = first.AllocateViewID();
    EXPECT_EQ(NetworkViewID(0, 50, 0), own);
    EXPECT_TRUE(first.WasViewIdAllocatedByMe(own));
    EXPECT_EQ(1, m_Server->GetOwnerOfViewID(own));
    EXPECT_EQ(2, m_Server->GetOwnerOfViewID(NetworkViewID(0, 150, 0)));
    EXPECT_EQ(0, first.GetOwnerOfViewID(NetworkViewID(0, 150, 0)));

    first.Disconnect(200, true);
    ASSERT_TRUE(PumpUntil([&] { return m_Server->GetConnectionCount() == 1; }));
    EXPECT_EQ(nullptr, m_Server->FindPlayer(1));
    NetworkManager& third = NewClient();
    ASSERT_TRUE(Join(third));
    EXPECT_EQ(3, third.GetPlayerID());
    EXPECT_EQ(0, m_Server->FindPlayer(3)->initIndex);
}

TEST_F(NetworkDispatchTest, ANewClientGetsEnoughBatchesForTheMinimum)
{
    struct Case
    {
        int minimum;
        int batches;
    };
    const Case cases[] = {{100, 2}, {101, 3}, {50, 1}};
    int player = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.minimum);
        m_Server->SetMinimumAllocatableViewIDs(c.minimum);
        NetworkManager& client = NewClient();
        client.SetMinimumAllocatableViewIDs(c.minimum);
        ASSERT_TRUE(Join(client));
        EXPECT_EQ(++player, client.GetPlayerID());
        EXPECT_EQ(c.batches, m_Server->CountBatchesOf(player));
    }
}

TEST_F(NetworkDispatchTest, AClientBelowItsMinimumAsksTheServerForABatch)
{
    NetworkManager& client = NewClient();
    ASSERT_TRUE(Join(client));
    EXPECT_EQ(NetworkViewID(0, 50, 0), client.AllocateViewID());
    EXPECT_EQ(0, client.GetRequestedViewIDBatches());
    // Now 99 free: one batch is asked for, and this call still takes from those held.
    EXPECT_EQ(NetworkViewID(0, 51, 0), client.AllocateViewID());
    EXPECT_EQ(1, client.GetRequestedViewIDBatches());
    ASSERT_TRUE(PumpUntil([&] { return client.GetRequestedViewIDBatches() == 0; }));
    EXPECT_EQ(3, m_Server->CountBatchesOf(1));
    // The new batch is the next the server gave out (3) and the client's own.
    EXPECT_TRUE(client.WasViewIdAllocatedByMe(NetworkViewID(0, 175, 0)));
    EXPECT_EQ(1, m_Server->GetOwnerOfViewID(NetworkViewID(0, 175, 0)));
}

TEST_F(NetworkDispatchTest, FailedConnectionsAreReportedWithTheirCause)
{
    m_Server->SetIncomingPassword("secret");
    NetworkManager& wrong = NewClient();
    LogCapture log;
    ASSERT_EQ(0, wrong.Connect("127.0.0.1", m_Port, 0, "guess"));
    ASSERT_TRUE(PumpUntil([&] { return log.Count("did not set the correct password") == 1; }));
    EXPECT_EQ(0, wrong.GetPeerType());

    NetworkManager& right = NewClient();
    ASSERT_EQ(0, right.Connect("127.0.0.1", m_Port, 0, "secret"));
    EXPECT_TRUE(PumpUntil([&] { return right.GetPeerType() == 2; }));

    // A server whose one place is taken.
    m_Server->GetPeer().SetMaximumIncomingConnections(1);
    NetworkManager& late = NewClient();
    log.Clear();
    ASSERT_EQ(0, late.Connect("127.0.0.1", m_Port, 0, "secret"));
    ASSERT_TRUE(PumpUntil(
        [&] { return log.Count("The system we attempted to connect to is not accepting new connections.") == 1; }));
    EXPECT_EQ(0, late.GetPeerType());
    EXPECT_EQ(1, m_Server->GetConnectionCount());
}

// A scripted peer stands for the server a client connected to: what it sends is dispatched by its
// identifier, a 9-byte timestamped message as 27 itself. (The kit's own events cannot be sent: it
// drops packets that pose as them.)
TEST_F(NetworkDispatchTest, TheKitsMessagesAreDispatchedByTheirIdentifier)
{
    ScriptedPeer server(0, 4);
    const NetKit::SystemAddress at = server.peer.GetInternalID();
    NetworkManager& client = NewClient();
    ASSERT_EQ(0, client.Connect("127.0.0.1", at.port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return server.TakeID() == kClientInit; }));
    const std::string from = client.GetServerAddress().ToString();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string logged;
    };
    const Case cases[] = {
        {"timestamp alone", {27, 0, 0, 0, 0, 0, 0, 0, 1}, "Unhandled message 27 from " + from},
        {"unknown", {99}, "Unhandled message 99 from " + from},
        {"NAT message without NAT", {69, 0, 0, 0, 0, 0, 0, 0, 5}, "Refused a NAT punch-through message while NAT is not in use from " + from},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        server.Send(c.bytes, server.from);
        ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); }));
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ(0u, log.Messages()[0].find(c.logged)) << log.Messages()[0];
    }
    EXPECT_EQ(0, client.GetPeerType());

    // A port where nothing listens ends the attempt after the kit's tries.
    ScriptedPeer closed;
    const uint16_t port = closed.peer.GetInternalID().port;
    closed.peer.Shutdown(0);
    NetworkManager& lost = NewClient();
    LogCapture log;
    ASSERT_EQ(0, lost.Connect("127.0.0.1", port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); }, 10000));
    EXPECT_EQ(std::vector<std::string>{"The connection request to 127.0.0.1:" + std::to_string(port) +
                                       " failed. Are you sure the server can be connected to?"},
              log.Messages());
}

TEST_F(NetworkDispatchTest, AServerShutdownReachesItsClients)
{
    NetworkManager& client = NewClient();
    ASSERT_TRUE(Join(client));
    m_Server->SetMinimumAllocatableViewIDs(300);
    Install<PlayerSettings>(kPlayerSettingsSlot);
    LogCapture log;
    // The player's shut-down resets the manager, which tells its clients.
    NotifyPlayerQuit();
    EXPECT_EQ(0, m_Server->GetPeerType());
    EXPECT_EQ(100, m_Server->GetMinimumAllocatableViewIDs());
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 0; }));
    EXPECT_EQ(0, client.GetConnectionCount());
    EXPECT_TRUE(log.Contains("The server has disconnected from the client. Most likely the server has shut down."));
}

TEST_F(NetworkDispatchTest, HostileAndDamagedInitialisationsAreRefusedAndChangeNothing)
{
    ScriptedPeer raw;
    ASSERT_TRUE(raw.peer.Connect("127.0.0.1", m_Port, nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return raw.TakeID() == NetKit::ID_CONNECTION_REQUEST_ACCEPTED; }));
    const NetKit::SystemAddress server = raw.from;
    const std::string from = " from " + raw.peer.GetExternalID(server).ToString() + ".";

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    const std::vector<uint8_t> serverInit = {kServerInit, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 50, 0, 0, 0, 0};
    const Case refused[] = {
        {"short", {kClientInit, 0, 0}, "Refused a short initialisation request" + from},
        {"version 2", ClientInit(2), "Refused an initialisation request of protocol version 2" + from},
        {"a client acting as the server", serverInit, "Refused a server initialisation" + from},
        {"a relayed initialisation from a peer that is no proxy", {135, 0xFF, 0xFF, 0xFF, 0xFE, 0x12, 0x34, kClientInit, 0, 0, 0, 1},
         "Refused a relayed message, since its sender is not this server's relay proxy," + from},
        {"timestamp marker alone", {27, 0, 0, 0, 0, 0, 0, 0, 1}, "Unhandled message 27" + from.substr(0, from.size() - 1)},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        raw.Send(c.bytes, server);
        ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); }));
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages());
        EXPECT_EQ(0, m_Server->GetConnectionCount());
        EXPECT_EQ(8, m_Server->GetMaxConnections());
    }

    raw.Send(ClientInit(1), server);
    ASSERT_TRUE(PumpUntil([&] { return m_Server->GetConnectionCount() == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return raw.TakeID() == kServerInit; }));
    // Version 1, server 0, player 1, batch size 50, two batches: 1 and 2.
    const std::vector<uint8_t> init = {kServerInit, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50,
                                       0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2};
    EXPECT_EQ(init, raw.last);

    LogCapture log;
    raw.Send(ClientInit(1), server);
    ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"Refused a second initialisation request" + from}, log.Messages());
    EXPECT_EQ(1, m_Server->GetConnectionCount());
    EXPECT_EQ(2, m_Server->CountBatchesOf(1));
}

TEST_F(NetworkDispatchTest, FiveThousandBadCallsFromAPlayerWriteALineForEachKindThenACount)
{
    ScriptedPeer raw;
    ASSERT_TRUE(raw.peer.Connect("127.0.0.1", m_Port, nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return raw.TakeID() == NetKit::ID_CONNECTION_REQUEST_ACCEPTED; }));
    const NetKit::SystemAddress server = raw.from;
    raw.Send(ClientInit(1), server);
    ASSERT_TRUE(PumpUntil([&] { return raw.TakeID() == kServerInit; }));

    LogCapture log;
    for (int i = 0; i < 5000; ++i)
    {
        switch (i % 3)
        {
        case 0:  // cut short after its identifier
            raw.Send({NetKit::ID_RPC}, server);
            break;
        case 1:  // a name that runs past the packet
            raw.Send({NetKit::ID_RPC, 0xFF, 0xFF, 0xFF, uint8_t(i)}, server);
            break;
        default:  // well formed, to a name nobody registered, a new one each time
            raw.peer.RPC(("Missing" + std::to_string(i)).c_str(), nullptr, NetKit::HIGH_PRIORITY,
                         NetKit::RELIABLE_ORDERED, 0, server, false, nullptr);
        }
    }
    // The last of all, in order behind them.
    raw.Send({99}, server);
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (const std::string& line : log.Messages())
                if (line.rfind("Unhandled message 99", 0) == 0)
                    return true;
            return false;
        },
        20000));
    EXPECT_LT(log.Messages().size(), 20u);
    bool malformed = false, unknown = false;
    for (const std::string& line : log.Messages())
    {
        malformed |= line.rfind("Malformed remote procedure call from ", 0) == 0;
        unknown |= line.rfind("Unknown remote procedure call \"Missing", 0) == 0;
    }
    EXPECT_TRUE(malformed);
    EXPECT_TRUE(unknown);
    EXPECT_EQ(1, m_Server->GetConnectionCount());
}

TEST_F(NetworkDispatchTest, APlayerGetsAtMostAThousandBatches)
{
    ScriptedPeer raw;
    ASSERT_TRUE(raw.peer.Connect("127.0.0.1", m_Port, nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return raw.TakeID() == NetKit::ID_CONNECTION_REQUEST_ACCEPTED; }));
    const NetKit::SystemAddress server = raw.from;
    int replies = 0;
    raw.peer.RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", [&](const NetKit::RPCParameters&) { ++replies; });
    raw.Send(ClientInit(1), server);
    ASSERT_TRUE(PumpUntil([&] { return m_Server->GetConnectionCount() == 1; }));

    // Two came with the initialisation.
    NetKit::BitStream empty;
    for (int i = 0; i < NetworkManager::kMaxBatchesPerPlayer - 2; ++i)
        raw.peer.RPC("__RPCRequestViewIDBatch", &empty, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, server,
                     false, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            raw.TakeID();
            return replies == NetworkManager::kMaxBatchesPerPlayer - 2;
        },
        20000));
    EXPECT_EQ(NetworkManager::kMaxBatchesPerPlayer, m_Server->CountBatchesOf(1));

    LogCapture log;
    raw.peer.RPC("__RPCRequestViewIDBatch", &empty, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, server, false,
                 nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"Refused a view ID batch to player 1, who holds 1000 batches already."},
              log.Messages());
    EXPECT_EQ(NetworkManager::kMaxBatchesPerPlayer, m_Server->CountBatchesOf(1));
}

TEST_F(NetworkDispatchTest, AClientTakesItsInitialisationAndBatchesOnlyFromItsServer)
{
    ScriptedPeer fakeServer(0, 4);
    NetworkManager& client = NewClient();
    ASSERT_EQ(0, client.Connect("127.0.0.1", fakeServer.peer.GetInternalID().port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return fakeServer.TakeID() == kClientInit; }));
    EXPECT_EQ(ClientInit(1), fakeServer.last);
    const NetKit::SystemAddress clientAddress = fakeServer.from;

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // Null when this sender was refused so before: counted, not logged again.
        const char* message;
    };
    const Case refused[] = {
        {"count past the end", {kServerInit, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 50, 0, 0, 0, 3, 0, 0, 0, 1},
         "Refused a short server initialisation"},
        {"batch size 0", {kServerInit, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0},
         "Refused a server initialisation of another protocol or with no batch size"},
        {"version 2", {kServerInit, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 50, 0, 0, 0, 0}, nullptr},
        {"a client's request to a client", ClientInit(1),
         "Refused a client's initialisation request, since this peer is not a server,"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        fakeServer.Send(c.bytes, clientAddress);
        if (!c.message)
        {
            EXPECT_FALSE(PumpUntil([&] { return !log.Messages().empty(); }, 300));
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); }));
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ(0u, log.Messages()[0].rfind(c.message, 0)) << log.Messages()[0];
        EXPECT_EQ(0, client.GetPeerType());
        EXPECT_EQ(-1, client.GetPlayerID());
    }

    fakeServer.Send({kServerInit, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0, 7}, clientAddress);
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 2; }));
    EXPECT_EQ(4, client.GetPlayerID());
    EXPECT_TRUE(client.WasViewIdAllocatedByMe(NetworkViewID(0, 75, 0)));
    EXPECT_FALSE(client.WasViewIdAllocatedByMe(NetworkViewID(0, 85, 0)));

    // A batch the server sends later is the client's own too.
    LogCapture log;
    NetKit::BitStream batch;
    batch.Write(uint32_t(9));
    fakeServer.peer.RPC("__RPCReceiveViewIDBatch", &batch, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0,
                        clientAddress, false, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return client.WasViewIdAllocatedByMe(NetworkViewID(0, 95, 0)); }));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(NetworkDispatchTest, QueriesAnswerForEachPlayerAndNothingForAnUnknownOne)
{
    NetworkManager& client = NewClient();
    ASSERT_TRUE(Join(client));
    EXPECT_EQ("127.0.0.1", m_Server->GetIPAddress(1));
    EXPECT_EQ(client.GetInternalPort(), m_Server->GetPort(1));
    EXPECT_EQ(client.GetLocalGUID(), m_Server->GetGUID(1));
    EXPECT_EQ(m_Port, client.GetPort(0));
    EXPECT_EQ(m_Port, m_Server->GetInternalPort());
    // How the server sees the client: on loopback, its own port.
    EXPECT_EQ(client.GetInternalPort(), client.GetExternalPort());
    EXPECT_EQ("127.0.0.1", client.GetExternalIP());
    EXPECT_EQ(std::vector<int>{1}, m_Server->GetConnections());
    EXPECT_EQ(std::vector<int>{0}, client.GetConnections());
    EXPECT_EQ(m_Server->GetLastPing(1), m_Server->GetAveragePing(1));

    for (int unknown : {7, -2})
    {
        SCOPED_TRACE(unknown);
        EXPECT_EQ("", m_Server->GetIPAddress(unknown));
        EXPECT_EQ(0, m_Server->GetPort(unknown));
        EXPECT_EQ("0", m_Server->GetGUID(unknown));
        EXPECT_EQ(-1, m_Server->GetLastPing(unknown));
    }
    NetworkManager& idle = NewClient();
    EXPECT_EQ(0, idle.GetInternalPort());

    m_Server->SetIncomingPassword("pass");
    EXPECT_TRUE(m_Server->IsPasswordProtected());
    EXPECT_EQ("pass", m_Server->GetIncomingPassword());
    m_Server->SetIncomingPassword("");
    EXPECT_FALSE(m_Server->IsPasswordProtected());
}

TEST_F(NetworkDispatchTest, TheConnectionLimitTakesThePlayerCountAndFitsSixteenBits)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Join(NewClient()));
    struct Case
    {
        int count;
        int stored;
    };
    const Case cases[] = {{-1, 3}, {5, 5}, {65535, 65535}, {70000, 65535}, {65536 + 4, 65535}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        m_Server->SetMaxConnections(c.count);
        EXPECT_EQ(c.stored, m_Server->GetMaxConnections());
        EXPECT_EQ(c.stored, m_Server->GetPeer().GetMaximumIncomingConnections());
    }
}

TEST_F(NetworkDispatchTest, GroupMasksSelectOneBitBelowThirtyTwo)
{
    NetworkManager& client = NewClient();
    ASSERT_TRUE(Join(client));
    const NetKit::SystemAddress address = m_Server->FindPlayer(1)->address;
    struct Case
    {
        int group;
        uint32_t cleared;
    };
    // The low 8 bits choose the group: 259 is group 3, 40 and 296 are none.
    const Case cases[] = {{0, 1u}, {3, 8u}, {31, 0x80000000u}, {259, 8u}, {40, 0u}, {296, 0u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.group);
        m_Server->SetSendingGlobal(c.group, false);
        m_Server->SetSendingSpecific(1, c.group, false);
        m_Server->SetReceivingEnabled(1, c.group, false);
        const PlayerRecord& record = *m_Server->FindPlayer(1);
        EXPECT_EQ(~c.cleared, record.sendingGroups);
        EXPECT_EQ(~c.cleared, record.receivingGroups);
        // A group with no bit reads as off whatever the mask holds.
        EXPECT_FALSE(m_Server->GetSendingGlobal(c.group));
        EXPECT_FALSE(m_Server->IsSendingEnabled(address, c.group));
        EXPECT_FALSE(m_Server->IsReceivingEnabled(address, c.group));
        m_Server->SetSendingGlobal(c.group, true);
        m_Server->SetSendingSpecific(1, c.group, true);
        m_Server->SetReceivingEnabled(1, c.group, true);
        EXPECT_EQ(0xFFFFFFFFu, m_Server->FindPlayer(1)->sendingGroups);
        EXPECT_EQ(0xFFFFFFFFu, m_Server->FindPlayer(1)->receivingGroups);
        EXPECT_EQ(c.cleared != 0, m_Server->GetSendingGlobal(c.group));
        EXPECT_EQ(c.cleared != 0, m_Server->IsSendingEnabled(address, c.group));
        EXPECT_EQ(c.cleared != 0, m_Server->IsReceivingEnabled(address, c.group));
    }
    // A group 40 switched on changes no bit either.
    m_Server->SetSendingGlobal(3, false);
    m_Server->SetSendingGlobal(40, true);
    EXPECT_FALSE(m_Server->GetSendingGlobal(3));

    LogCapture log;
    m_Server->SetReceivingEnabled(9, 1, false);
    m_Server->SetSendingSpecific(9, 1, false);
    EXPECT_FALSE(m_Server->IsReceivingEnabled(NetKit::SystemAddress(), 1));
    const std::vector<std::string> expected = {"SetReceivingEnabled failed because the player is not connected.",
                                               "SetSendingEnabled failed because the player is not connected."};
    EXPECT_EQ(expected, log.Messages());
}

TEST_F(NetworkDispatchTest, ConnectingToSeveralAddressesJoinsTheFirstThatAnswers)
{
    NetworkManager& client = NewClient();
    LogCapture log;
    // 198.51.100.1 and 203.0.113.1 are reserved for documentation: nothing there answers.
    ASSERT_EQ(0, client.ConnectToIPs({"198.51.100.1", "", "127.0.0.1"}, m_Port, 0, ""));
    EXPECT_TRUE(client.IsPingingTargets());
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 2; }));
    EXPECT_FALSE(client.IsPingingTargets());
    EXPECT_EQ(1, client.GetPlayerID());
    EXPECT_EQ(1, log.Count("Received pong from 127.0.0.1:" + std::to_string(m_Port)));

    LogCapture none;
    EXPECT_EQ(-4, NewClient().ConnectToIPs({}, m_Port, 0, ""));
    EXPECT_EQ(std::vector<std::string>{"Empty host IP list given in Connect\n"}, none.Messages());
}

TEST_F(NetworkDispatchTest, ConnectingToAddressesThatNeverAnswerGivesUpAfterFiveSeconds)
{
    NetworkManager& client = NewClient();
    LogCapture log;
    ASSERT_EQ(0, client.ConnectToIPs({"198.51.100.1", "203.0.113.1"}, m_Port, 0, ""));
    EXPECT_FALSE(PumpUntil([&] { return !client.IsPingingTargets(); }, 4500));
    ASSERT_TRUE(PumpUntil([&] { return !client.IsPingingTargets(); }, 1500));
    EXPECT_EQ(std::vector<std::string>{"Unable to connect internally to NAT target(s), no response."}, log.Messages());
    EXPECT_EQ(0, client.GetPeerType());
}

TEST_F(NetworkDispatchTest, TheServerClosesAPlayersConnection)
{
    NetworkManager& client = NewClient();
    ASSERT_TRUE(Join(client));
    LogCapture log;
    m_Server->CloseConnection(1, true);
    // The closing side hears nothing from the kit: the record goes at once.
    EXPECT_EQ(0, m_Server->GetConnectionCount());
    EXPECT_EQ(nullptr, m_Server->FindPlayer(1));
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 0; }));
    m_Server->CloseConnection(7, true);
    EXPECT_EQ(1, log.Count("Couldn't close connection because the player is not connected."));
    m_Server->InitializeSecurity();
    EXPECT_EQ(1, log.Count("You may not be connected when initializing security layer."));
}

TEST_F(NetworkDispatchTest, AClientClosingItsServersConnectionLeavesTheGame)
{
    NetworkManager& client = NewClient();
    ASSERT_TRUE(Join(client));
    client.CloseConnection(0, true);
    EXPECT_EQ(0, client.GetPeerType());
    EXPECT_EQ(0, client.GetConnectionCount());
    ASSERT_TRUE(PumpUntil([&] { return m_Server->GetConnectionCount() == 0; }));
    NetworkManager& second = NewClient();
    ASSERT_TRUE(Join(second));
    EXPECT_EQ(0, m_Server->FindPlayer(2)->initIndex);
}

TEST_F(NetworkDispatchTest, AStoppedMessageQueueHoldsPacketsUntilItRunsAgain)
{
    m_Server->SetMessageQueueRunning(false);
    NetworkManager& client = NewClient();
    ASSERT_EQ(0, client.Connect("127.0.0.1", m_Port, 0, ""));
    EXPECT_FALSE(PumpUntil([&] { return client.GetPeerType() == 2; }, 1000));
    EXPECT_EQ(0, m_Server->GetConnectionCount());
    m_Server->SetMessageQueueRunning(true);
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == 2; }));
    EXPECT_EQ(1, m_Server->GetConnectionCount());
}
TEST_F(NetworkDispatchTest, AQueueStoppedWhileAPacketIsHandledStopsTheLoopAfterIt)
{
    std::vector<int> heard;
    m_Server->RegisterRPC("Call", [&](const NetKit::RPCParameters& call) {
        int32_t value = 0;
        NetKit::BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
        stream.Read(value);
        heard.push_back(value);
        if (value == 1)
            m_Server->SetMessageQueueRunning(false);
    });
    NetworkManager& client = NewClient();
    ASSERT_TRUE(Join(client));
    for (int32_t value : {1, 2, 3})
    {
        NetKit::BitStream stream;
        stream.Write(value);
        client.PerformRPC("Call", NetworkManager::kRPCServer, stream, NetworkViewID(), 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    EXPECT_FALSE(PumpUntil([&] { return heard.size() > 1; }, 500));
    m_Server->SetMessageQueueRunning(true);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 3; }));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), heard);
}
}  // namespace
