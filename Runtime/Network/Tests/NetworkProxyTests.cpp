/*
 * Runs a server, its clients and a real relay proxy on loopback and checks that joining, calls,
 * passwords, departures and view states work when the proxy carries every message. The fixture
 * starts the proxy first, points the server at it and starts that server again, then waits for a
 * relay port. Clients made by ProxiedClient use the same proxy and record what they hear in maps
 * keyed by peer, where 0 is the server. Managers advance as PumpUntil updates them, so a test
 * makes a call, pumps until its effect shows on the far side, and then compares the details.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/Services/RelayProxy.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkPeersTest.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// The proxy hands out relay ports from here on, and the one server of each test gets the first, so
// the tests can compare its relay port with this constant.
const uint16_t kFirstRelayPort = 30000;

// The tests tell peers apart by such addresses: the proxy's stands for the server on a client, and
// a client's own names it on the server.
NetKit::SystemAddress Loopback(uint16_t port)
{
    NetKit::SystemAddress address;
    address.FromString(("127.0.0.1:" + std::to_string(port)).c_str());
    return address;
}

// A server that no client reaches directly: a real relay proxy on loopback carries every message
// between it and the clients that connect through the proxy.
class NetworkProxyTest : public NetworkPeersTest
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose, so the proxy's address is known only from Port() once
        // this has succeeded, and UseProxy must come after it.
        ASSERT_TRUE(m_Proxy.Start(0, "127.0.0.1"));
        NetworkPeersTest::SetUp();
        UseProxy(*m_Server);
        m_Server->RegisterRPC("Say", [this](const NetKit::RPCParameters& call) { Hear(0, call); });
        // The base SetUp has already started this server without a proxy. It is started again now
        // that the proxy is set, and its port is read again because port 0 may give another one.
        ASSERT_EQ(0, m_Server->InitializeServer(8, 0, false));
        m_Port = m_Server->GetPeer().GetInternalID().port;
        // The relay port stays 0 until the proxy has answered, and the tests need it from their
        // first line.
        ASSERT_TRUE(PumpUntil([&] { return m_Server->GetRelayPort() != 0; }));
    }

    void UseProxy(NetworkManager& manager)
    {
        manager.SetProxyAddress(Loopback(m_Proxy.Port()));
        manager.SetUseProxy(true);
    }

    // Both lists grow together, so m_Callers[peer][i] is the sender of the value in
    // m_Heard[peer][i].
    void Hear(int peer, const NetKit::RPCParameters& call)
    {
        // Bits are rounded up to whole bytes: the 32 bits of one value give (32 + 7) / 8 = 4.
        NetKit::BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
        int32_t value = 0;
        stream.Read(value);
        m_Heard[peer].push_back(value);
        m_Callers[peer].push_back(call.sender);
    }

    // A client through the proxy, with "Say" recorded under its index.
    NetworkManager& ProxiedClient()
    {
        NetworkManager& client = NewClient();
        UseProxy(client);
        // Read after NewClient has added the client, so the first client gets 1 and never shares
        // the server's key 0.
        const int index = int(m_Clients.size());
        client.RegisterRPC("Say", [this, index](const NetKit::RPCParameters& call) { Hear(index, call); });
        return client;
    }

    // The width must stay int32_t, since Hear reads exactly that back.
    static NetKit::BitStream Value(int value)
    {
        NetKit::BitStream stream;
        stream.Write(int32_t(value));
        return stream;
    }

    NetKitServices::RelayProxy m_Proxy{kFirstRelayPort, 4};
    // Looking up a peer that has heard nothing creates an empty list, so the waits may test its
    // size before the first call arrives.
    std::map<int, std::vector<int>> m_Heard;
    std::map<int, std::vector<NetKit::SystemAddress>> m_Callers;
};
}  // namespace

TEST_F(NetworkProxyTest, TheServerIsPresentedAsTheProxysAddressWithItsRelayPort)
{
    EXPECT_EQ(kFirstRelayPort, m_Server->GetRelayPort());
    EXPECT_EQ(kFirstRelayPort, m_Server->GetPort(NetworkManager::kProxiedServerPlayer));
    EXPECT_EQ("127.0.0.1", m_Server->GetIPAddress(NetworkManager::kProxiedServerPlayer));
    // The server has no GUID of its own to show here: it shows the one its peer knows for the
    // proxy's address.
    EXPECT_EQ(m_Server->GetPeer().GetGuidFromSystemAddress(Loopback(m_Proxy.Port())).ToString(),
              m_Server->GetGUID(NetworkManager::kProxiedServerPlayer));
    // Without this, the comparison above would also hold if both sides were "0".
    EXPECT_NE("0", m_Server->GetGUID(NetworkManager::kProxiedServerPlayer));
    // Without the proxy, -2 is no player.
    m_Server->SetUseProxy(false);
    EXPECT_EQ(0, m_Server->GetPort(NetworkManager::kProxiedServerPlayer));
    EXPECT_EQ("", m_Server->GetIPAddress(NetworkManager::kProxiedServerPlayer));
}

TEST_F(NetworkProxyTest, AClientJoinsThroughTheProxyAndCallsGoBothWaysAndToLatePlayersFromTheBuffer)
{
    // No client exists yet, so the value 1 can reach one only by replay from the buffer.
    m_Server->PerformRPC("Say", NetworkManager::kRPCAll | NetworkManager::kRPCBuffered, Value(1), NetworkViewID(0, 3, 1),
                         0);
    NetworkManager& client = ProxiedClient();
    // Named as the proxy presents the server: its address with the relay port.
    ASSERT_EQ(0, client.Connect("127.0.0.1", m_Server->GetRelayPort(), 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == NetworkManager::kClient; }));
    EXPECT_EQ(1, client.GetPlayerID());
    // The client takes the proxy for its server; the server's own port appears nowhere in this
    // address.
    EXPECT_EQ(Loopback(m_Proxy.Port()), client.GetServerAddress());
    ASSERT_EQ(1, m_Server->GetConnectionCount());
    const PlayerRecord& record = m_Server->GetPlayers()[0];
    EXPECT_TRUE(record.relayedByProxy);
    EXPECT_EQ(Loopback(client.GetPeer().GetInternalID().port), record.address) << "the client's own address";
    EXPECT_EQ(m_Server->GetPeer().GetGuidFromSystemAddress(Loopback(m_Proxy.Port())).ToString(), record.guid)
        << "the GUID of the packet that brought the request";

    // The buffered call reached the late player; new calls go both ways.
    ASSERT_TRUE(PumpUntil([&] { return m_Heard[1].size() == 1; }));
    EXPECT_EQ(std::vector<int>{1}, m_Heard[1]);
    m_Server->PerformRPC("Say", NetworkManager::kRPCOthers, Value(2), NetworkViewID(0, 3, 1), 0);
    client.PerformRPC("Say", NetworkManager::kRPCServer, Value(3), NetworkViewID(0, 3, 1), 0);
    // The server's handler did not run for its own call to all, so the one entry under 0 must be
    // the client's 3.
    ASSERT_TRUE(PumpUntil([&] { return m_Heard[1].size() == 2 && m_Heard[0].size() == 1; }));
    EXPECT_EQ(2, m_Heard[1][1]);
    EXPECT_EQ(Loopback(m_Proxy.Port()), m_Callers[1][1]) << "the server's calls come from the proxy";
    EXPECT_EQ(3, m_Heard[0][0]);
    EXPECT_EQ(record.address, m_Callers[0][0]) << "the client's call names the client";

    // View-ID batches are asked for and granted through the proxy too.
    const int batches = m_Server->CountBatchesOf(1);
    // The raised minimum makes the allocation below ask the server for more IDs, even though the
    // client already holds a batch.
    client.SetMinimumAllocatableViewIDs(200);
    client.AllocateViewID();
    // Both ends are checked: the client has no request outstanding, and the server has recorded a
    // further batch for player 1.
    EXPECT_TRUE(PumpUntil([&] { return client.GetRequestedViewIDBatches() == 0 && m_Server->CountBatchesOf(1) > batches; }));
}

TEST_F(NetworkProxyTest, AProxiedClientNeedsTheServersPassword)
{
    m_Server->SetIncomingPassword("door");
    NetworkManager& wrong = ProxiedClient();
    {
        LogCapture log;
        // The server is named by its own port here, not by its relay port as in the test above.
        // The second client joins under the same name, so only the password makes the difference.
        ASSERT_EQ(0, wrong.Connect("127.0.0.1", m_Port, 0, "window"));
        ASSERT_TRUE(PumpUntil([&] {
            return log.Contains("The proxy server closed the connection before the server at 127.0.0.1:" +
                                std::to_string(m_Port) +
                                " accepted this client: the password was wrong, or no such server is behind the proxy.");
        })) << log.AllText();
        // This line is the server's, while the one awaited above is the client's; one capture sees
        // both because they share the process.
        EXPECT_TRUE(log.Contains("did not give this server's password.")) << log.AllText();
        EXPECT_NE(NetworkManager::kClient, wrong.GetPeerType());
        EXPECT_EQ(0, m_Server->GetConnectionCount());
    }
    NetworkManager& right = ProxiedClient();
    ASSERT_EQ(0, right.Connect("127.0.0.1", m_Port, 0, "door"));
    ASSERT_TRUE(PumpUntil([&] { return right.GetPeerType() == NetworkManager::kClient; }));
    // The refused client is still being updated by PumpUntil, so a count of 1 also shows that it
    // did not get in later.
    EXPECT_EQ(1, m_Server->GetConnectionCount());
}

TEST_F(NetworkProxyTest, AClientLeavingIsToldThroughTheProxyAndAClientWhoseProxyGoesLeavesTheGame)
{
    NetworkManager& client = ProxiedClient();
    ASSERT_EQ(0, client.Connect("127.0.0.1", m_Port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == NetworkManager::kClient; }));
    client.Disconnect(100, true);
    // The server has no connection to the client that could drop, so the count falls only if the
    // proxy passes the departure on.
    EXPECT_TRUE(PumpUntil([&] { return m_Server->GetConnectionCount() == 0; }));

    NetworkManager& second = ProxiedClient();
    ASSERT_EQ(0, second.Connect("127.0.0.1", m_Port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return second.GetPeerType() == NetworkManager::kClient; }));
    m_Proxy.Stop();
    // The client has to notice that its one connection is gone, which may take longer than the
    // default five seconds. The wait still ends as soon as it does.
    EXPECT_TRUE(PumpUntil([&] { return second.GetPeerType() == NetworkManager::kDisconnected; }, 15000));
}

TEST_F(NetworkProxyTest, OnlyTheServersOwnProxySpeaksForClientsAndNeverForADirectPlayer)
{
    // A direct client, and a raw peer that poses as a proxy speaking for it.
    NetworkManager& direct = NewClient();
    // No proxy is set on this client, so it connects straight to the server's port.
    ASSERT_TRUE(Join(direct));
    const NetKit::SystemAddress directAddress = Loopback(direct.GetPeer().GetInternalID().port);
    ScriptedPeer poser;
    poser.peer.Connect("127.0.0.1", m_Port, nullptr, 0);
    ASSERT_TRUE(PumpUntil([&] { return poser.TakeID() == NetKit::ID_CONNECTION_REQUEST_ACCEPTED; }));
    // A relayed message is 135, the address it speaks for, then the inner message. If believed,
    // this one would report the direct player as gone.
    NetKit::BitStream relayed;
    relayed.Write(uint8_t(135));
    directAddress.Write(relayed);
    relayed.Write(uint8_t(NetKit::ID_DISCONNECTION_NOTIFICATION));
    std::vector<uint8_t> bytes(relayed.GetData(), relayed.GetData() + relayed.GetNumberOfBytesUsed());
    // An unrequested proxy's answer; the relay port is checked afterwards to show that it changed
    // nothing.
    NetKit::BitStream answer;
    answer.Write(uint8_t(136));
    answer.Write(int32_t(1));
    answer.Write(uint16_t(5));
    std::vector<uint8_t> forgedAnswer(answer.GetData(), answer.GetData() + answer.GetNumberOfBytesUsed());
    const NetKit::SystemAddress server = Loopback(m_Port);
    const std::string from = Loopback(poser.peer.GetInternalID().port).ToString();
    {
        LogCapture log;
        poser.Send(bytes, server);
        poser.Send(forgedAnswer, server);
        ASSERT_TRUE(PumpUntil([&] { return log.Messages().size() >= 2; }));
        // Both messages were sent reliably and in order on one channel, so the refusals can be
        // compared in order. The exact match also shows that nothing else was logged.
        EXPECT_EQ(log.Messages(),
                  (std::vector<std::string>{
                      "Refused a relayed message, since its sender is not this server's relay proxy, from " + from + ".",
                      "Refused a relay proxy's answer from " + from + "."}));
    }
    EXPECT_EQ(kFirstRelayPort, m_Server->GetRelayPort());

    // Even the server's own proxy may not speak for a player connected here directly.
    m_Server->SetProxyAddress(Loopback(poser.peer.GetInternalID().port));
    {
        LogCapture log;
        // The same bytes now pass the check of the sender, since the poser's address is the
        // server's proxy address, and are refused for the player they name.
        poser.Send(bytes, server);
        ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); }));
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Refused a relayed message for the directly connected player " +
                                                            directAddress.ToString() + " from " + from + "."}));
    }
    EXPECT_EQ(1, m_Server->GetConnectionCount());
}

TEST_F(NetworkProxyTest, ViewStatesGoThroughTheProxyToAndFromAProxiedPlayer)
{
    // A raw client through the proxy, which reads what arrives and speaks for its own view.
    ScriptedPeer raw;
    const NetKit::SystemAddress proxy = Loopback(m_Proxy.Port());
    raw.peer.Connect("127.0.0.1", m_Proxy.Port(), nullptr, 0);
    ASSERT_TRUE(PumpUntil([&] { return raw.TakeID() == NetKit::ID_CONNECTION_REQUEST_ACCEPTED; }));
    // A raw peer has no manager to write its join request, so each field must be written here in
    // the order and width the proxy reads. The address tells it which server is wanted.
    NetKit::BitStream request;
    request.Write(uint8_t(132));
    request.Write(int32_t(1));
    Loopback(m_Port).Write(request);
    request.Write(false);
    request.Write(false);
    request.Write(int32_t(1));
    raw.peer.Send(&request, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, proxy, false);
    ASSERT_TRUE(PumpUntil([&] { return raw.TakeID() == 129; }));
    EXPECT_EQ(proxy, raw.from);

    // Kept so that the objects can be destroyed at the end; the fixture knows nothing of them.
    std::vector<Orvun::GameObject*> objects;
    auto makeView = [&](const NetworkViewID& id) -> NetworkView& {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject("Cube", "Transform", "NetworkView", nullptr);
        objects.push_back(gameObject);
        NetworkView& view = *gameObject->QueryComponent<NetworkView>();
        view.SetStateSynchronization(NetworkView::kUnreliable);
        view.SetObserved(gameObject->QueryComponent<Transform>());
        view.SetViewID(id);
        return view;
    };
    // The server's view reaches the player through the proxy: the initial state first.
    makeView(m_Server->AllocateViewID());
    m_Server->SetSendRate(10.0f);
    s_Realtime += 1.0;
    ASSERT_TRUE(PumpUntil([&] {
        // Ten sends a second are 0.1 s apart, so a step of 0.2 s makes a send due on every round.
        s_Realtime += 0.2;
        // A stamped packet has its ID in byte 0 and the time in bytes 1 to 8, so the message
        // proper starts at byte 9. TakeID must be called first, since it fills last.
        return raw.TakeID() == NetKit::ID_TIMESTAMP && raw.last.size() > 9 && raw.last[9] == 128;
    }));
    EXPECT_EQ(proxy, raw.from);

    // The player's view (its first batch is batch 1) moves on the server from its state.
    const NetworkViewID owned(0, 50, 0);
    // The view must exist on the server before the state is sent, or there is nothing for the
    // state to move.
    Transform& transform = *makeView(owned).GetGameObject()->QueryComponent<Transform>();
    // From outside in: the wrapper for the proxy, the time stamp, the state message, the view's
    // ID, then the values.
    NetKit::BitStream state;
    state.Write(uint8_t(133));
    state.Write(uint8_t(NetKit::ID_TIMESTAMP));
    state.Write(uint64_t(4000));
    state.Write(uint8_t(127));
    owned.Write(state);
    NetworkValuePacker packer(state, false);
    Vector3f position(3.0f, 4.0f, 5.0f);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f scale(1.0f, 1.0f, 1.0f);
    // Position, rotation and scale must come in the order in which the server reads an observed
    // Transform, since nothing in the stream marks them.
    packer.Serialize(position, 0.0f);
    packer.Serialize(rotation, 0.0f);
    packer.Serialize(scale, 0.0f);
    raw.peer.Send(&state, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, proxy, false);
    EXPECT_TRUE(PumpUntil([&] { return transform.GetLocalPosition().x == 3.0f; }));
    EXPECT_EQ(position, transform.GetLocalPosition());
    for (Orvun::GameObject* gameObject : objects)
        Orvun::DestroyObjectWithChecks(gameObject);
}

TEST_F(NetworkProxyTest, AProxiedClientTheServerClosesLeavesItsGame)
{
    NetworkManager& client = ProxiedClient();
    ASSERT_EQ(0, client.Connect("127.0.0.1", m_Port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return client.GetPeerType() == NetworkManager::kClient; }));
    m_Server->CloseConnection(client.GetPlayerID(), true);
    // The server forgets the player at once, without a pump; the client learns of it only through
    // the frames that follow.
    EXPECT_EQ(0, m_Server->GetConnectionCount());
    EXPECT_TRUE(PumpUntil([&] { return client.GetPeerType() == NetworkManager::kDisconnected; }));
}
