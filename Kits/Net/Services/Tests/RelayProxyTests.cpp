/*
 * Checks a relay proxy that stands between game servers and their clients, all of them loopback
 * peers here. A server first asks for relay service and gets a port; a client then names that
 * server, and from there on the proxy passes messages both ways, adding the client's address
 * towards the server and removing it towards the client. The tests also cover the limits per
 * address, misdirected and damaged messages, and what happens to each side when the other leaves.
 * Order matters throughout: a client can only be relayed to a server that has already asked for
 * service.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/Services/RelayProxy.h"
#include "Kits/Net/Tests/KitLogCapture.h"
#include "Kits/Net/Tests/PeerFixture.h"

using namespace NetKit;
using namespace NetKitServices;

namespace
{
// Relay ports are handed out upwards from here: the fixture's proxy, with two of them, has 20000
// and 20001.
const uint16_t kFirstRelayPort = 20000;

// A peer connected to the proxy, from a loopback address of its own choice.
struct ProxyPeer
{
    Peer peer;
    SystemAddress proxy;
    bool connected = false;

    // Different bind addresses make peers on one machine count as different hosts, which matters
    // because the proxy limits ports and groups log lines by address.
    explicit ProxyPeer(uint16_t proxyPort, const char* bindAddress = "127.0.0.1") : proxy(Loopback(proxyPort))
    {
        StartPeer(peer, 2, 0, bindAddress);
        peer.Connect("127.0.0.1", proxyPort, nullptr, 0);
        connected = NextMessage(peer) == ID_CONNECTION_REQUEST_ACCEPTED;
    }
    // The full internal address is used here, not just the port, because peers may be bound to
    // something other than 127.0.0.1.
    SystemAddress Address() const { return peer.GetInternalID(); }
    void Send(const BitStream& message) { peer.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, proxy, false); }

    // Asks for relay service; the relay port answered, or -1 without an answer.
    int AskForRelay()
    {
        BitStream request;
        request.Write(kProxyServerInit);
        request.Write(int32_t(1));
        Send(request);
        PacketPtr answer = WaitForPacket(peer);
        // The answer is 1 byte of identifier, 4 of version and 2 of port. A disconnection notice
        // in its place also ends here as -1.
        if (!answer || answer->length != 7 || answer->data[0] != kProxyServerInit)
            return -1;
        BitStream in(answer->data + 1, 6);
        int32_t version = 0;
        uint16_t port = 0;
        in.Read(version);
        in.Read(port);
        // A port of 0 is a valid answer and means that the proxy refused; callers must keep it
        // apart from -1.
        return version == RelayProxy::kVersion ? port : -1;
    }

    void AskForServer(const SystemAddress& server, const std::string& password = "")
    {
        BitStream request;
        request.Write(kProxiedClientInitRequest);
        request.Write(int32_t(1));
        server.Write(request);
        // The flag is a single bit, so what follows it does not start on a byte boundary. Length
        // and password are present only when it is set.
        request.Write(!password.empty());
        if (!password.empty())
        {
            request.Write(uint32_t(password.size()));
            request.WriteBytes(password.data(), password.size());
        }
        request.Write(false);
        request.Write(int32_t(1));
        Send(request);
    }
};

// The next relayed message at a server: the client it names and what follows.
bool NextRelayed(Peer& server, SystemAddress& client, std::vector<uint8_t>& message)
{
    PacketPtr packet = WaitForPacket(server);
    // The header is the identifier and a 6-byte address, 7 bytes in all. The message after it may
    // be empty. On failure both output arguments keep their old values.
    if (!packet || packet->length < 7 || packet->data[0] != kRelayedMessage)
        return false;
    BitStream in(packet->data + 1, 6);
    client.Read(in);
    message.assign(packet->data + 7, packet->data + packet->length);
    return true;
}

std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

class RelayProxyTest : public ::testing::Test
{
protected:
    // The proxy's own port is chosen by the system, while the relay ports are fixed by the
    // constructor.
    void SetUp() override { ASSERT_TRUE(proxy.Start(0, "127.0.0.1")); }

    // A server with relay service and a client relayed to it, its init request taken.
    void Relay(ProxyPeer& server, ProxyPeer& client)
    {
        ASSERT_TRUE(server.connected && client.connected);
        ASSERT_GT(server.AskForRelay(), 0);
        client.AskForServer(server.Address());
        SystemAddress from;
        std::vector<uint8_t> init;
        ASSERT_TRUE(NextRelayed(server.peer, from, init));
        ASSERT_EQ(from, client.Address());
    }

    RelayProxy proxy{kFirstRelayPort, 2};
};
}  // namespace

TEST_F(RelayProxyTest, ServersGetRelayPortsUntilNoneIsLeftAndAskingTwiceKeepsTheSame)
{
    // Three addresses keep the share allowed to one address out of play, so that the third server
    // is refused only because both ports are taken.
    ProxyPeer first(proxy.Port()), second(proxy.Port(), "127.0.0.2"), third(proxy.Port(), "127.0.0.3");
    ASSERT_TRUE(first.connected && second.connected && third.connected);
    EXPECT_EQ(first.AskForRelay(), kFirstRelayPort);
    EXPECT_EQ(first.AskForRelay(), kFirstRelayPort);
    EXPECT_EQ(second.AskForRelay(), kFirstRelayPort + 1);
    {
        KitLogCapture log;
        EXPECT_EQ(third.AskForRelay(), 0);
        EXPECT_TRUE(log.Contains("No relay port is left for the server at " + third.Address().ToString()));
    }
    // A server that leaves gives its port back.
    first.peer.CloseConnection(first.proxy, true);
    // The close and the next request travel on different connections; the pause lets the proxy
    // notice the first before the second arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(third.AskForRelay(), kFirstRelayPort);
}

TEST(RelayProxyBoundsTest, OneAddressGetsAQuarterOfTheRelayPortsAndSixteenConnections)
{
    RelayProxy proxy{kFirstRelayPort, 8};
    ASSERT_TRUE(proxy.Start(0, "127.0.0.1"));
    KitLogCapture log;
    // 20 connections from one address: 16 are kept, and of those asking for relay service two
    // get a port.
    std::vector<std::unique_ptr<ProxyPeer>> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(std::make_unique<ProxyPeer>(proxy.Port(), "127.0.0.2"));
    int ports = 0, refused = 0, closed = 0;
    for (auto& peer : many)
    {
        // Even the surplus peers are accepted first and closed afterwards, so this holds for all
        // twenty.
        ASSERT_TRUE(peer->connected);
        const int port = peer->AskForRelay();
        ports += port > 0;
        refused += port == 0;
        // A missing answer counts as closed only if the connection is really gone. The three
        // counts add up to 2 + 14 + 4 = 20.
        closed += port < 0 && !peer->peer.IsConnected(peer->proxy);
    }
    EXPECT_EQ(ports, 2);
    EXPECT_EQ(refused, 14);
    EXPECT_EQ(closed, 4);
    // A server elsewhere still gets one.
    ProxyPeer server(proxy.Port());
    ASSERT_TRUE(server.connected);
    EXPECT_GT(server.AskForRelay(), 0);
    HostileLog().Flush(true);
    // Index 2 is the first peer refused, since 0 and 1 took the quarter of 8 ports; the refusals
    // after it are only counted.
    EXPECT_TRUE(log.Contains("Refused a relay port to the server at " + many[2]->Address().ToString() +
                             ": its address holds 2 of the 8 already."));
    EXPECT_TRUE(log.Contains("Closed the connection from 127.0.0.2:"));
    // 14 refusals and 4 closed connections must not write 18 lines.
    EXPECT_LT(log.Messages().size(), 6u);
}

TEST_F(RelayProxyTest, AClientsRequestReachesItsServerAsARelayedInitWithItsAddressAndPassword)
{
    ProxyPeer server(proxy.Port()), client(proxy.Port()), byPort(proxy.Port());
    ASSERT_TRUE(server.connected && client.connected && byPort.connected);
    const int relayPort = server.AskForRelay();
    ASSERT_EQ(relayPort, kFirstRelayPort);

    client.AskForServer(server.Address(), "secret");
    SystemAddress from;
    std::vector<uint8_t> init;
    ASSERT_TRUE(NextRelayed(server.peer, from, init));
    EXPECT_EQ(from, client.Address());
    // The proxy replaces the identifier with 131 and puts its version in front. The server address
    // and the fields the client sent after the password are not passed on.
    BitStream expected;
    expected.Write(uint8_t(131));
    expected.Write(RelayProxy::kVersion);
    expected.Write(int32_t(1));
    expected.Write(true);
    expected.Write(uint32_t(6));
    expected.WriteBytes("secret", 6);
    EXPECT_EQ(init, Bytes(expected));

    // The server named as the proxy presents it: the proxy's address with the relay port.
    byPort.AskForServer(Loopback(uint16_t(relayPort)));
    ASSERT_TRUE(NextRelayed(server.peer, from, init));
    EXPECT_EQ(from, byPort.Address());
    ASSERT_GE(init.size(), 10u);
    EXPECT_EQ(init[0], 131);
    // The flag follows 1 byte of identifier, 4 of version and 4 of request number, so it is the
    // top bit of byte 9.
    EXPECT_EQ(init[9] & 0x80, 0) << "no password flag";
}

TEST_F(RelayProxyTest, CallsAndStatesGoBothWaysBetweenAClientAndItsServer)
{
    ProxyPeer server(proxy.Port()), client(proxy.Port());
    Relay(server, client);

    // The kit's relayed call from the client arrives as a normal call behind the client's address.
    std::string received;
    SystemAddress caller;
    // The handler must be registered before the packet is handled. It writes to locals of this
    // test, which works because HandleRPCPacket runs it before returning.
    server.peer.RegisterAsRemoteProcedureCall("Hello", [&](const RPCParameters& call) {
        received.assign(reinterpret_cast<const char*>(call.input), call.numberOfBitsOfData / 8);
        caller = call.sender;
    });
    BitStream arguments;
    arguments.WriteBytes("hi!", 3);
    const Time stamp = GetTime();
    // The last two arguments make it a relayed call: the identifier the proxy looks for and the
    // server that is meant.
    ASSERT_TRUE(client.peer.RPC("Hello", &arguments, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client.proxy, false, &stamp,
                                kProxyClientMessage, server.Address()));
    SystemAddress from;
    std::vector<uint8_t> call;
    ASSERT_TRUE(NextRelayed(server.peer, from, call));
    EXPECT_EQ(from, client.Address());
    // The relayed bytes are handled with the client's address as sender, so the handler sees the
    // client and not the proxy. A null result means that the call was carried out.
    EXPECT_EQ(server.peer.HandleRPCPacket(call.data(), int(call.size()), from), nullptr);
    EXPECT_EQ(received, "hi!");
    EXPECT_EQ(caller, client.Address());

    // A state message (time-stamp marker first) goes on whole.
    BitStream state;
    state.Write(kProxyClientMessage);
    state.Write(uint8_t(ID_TIMESTAMP));
    state.Write(uint64_t(1234));
    state.Write(uint8_t(127));
    state.Write(uint16_t(7));
    client.Send(state);
    std::vector<uint8_t> relayedState;
    ASSERT_TRUE(NextRelayed(server.peer, from, relayedState));
    const std::vector<uint8_t> sent = Bytes(state);
    // Only the proxy's own identifier is taken off: 13 bytes are sent and 12 arrive.
    EXPECT_EQ(relayedState, std::vector<uint8_t>(sent.begin() + 1, sent.end()));

    // The server's message for the client reaches it bare, from the proxy.
    BitStream reply;
    reply.Write(kProxyRelayHeader);
    client.Address().Write(reply);
    reply.Write(uint8_t(129));
    reply.Write(int32_t(1));
    server.Send(reply);
    PacketPtr atClient = WaitForPacket(client.peer);
    ASSERT_TRUE(atClient);
    EXPECT_EQ(atClient->systemAddress, client.proxy);
    // The header and address, 7 bytes, are removed; the identifier 129 and the 4-byte number
    // remain.
    ASSERT_EQ(atClient->length, 5u);
    EXPECT_EQ(atClient->data[0], 129);
}

TEST_F(RelayProxyTest, NothingReachesAPeerOfAnotherServerOrComesFromAPeerThatHasNotSaidItsSide)
{
    ProxyPeer server(proxy.Port()), client(proxy.Port()), other(proxy.Port(), "127.0.0.2"),
        stranger(proxy.Port(), "127.0.0.2");
    Relay(server, client);
    ASSERT_TRUE(other.connected && stranger.connected);
    ASSERT_EQ(other.AskForRelay(), kFirstRelayPort + 1);
    KitLogCapture log;

    // The client's call naming another server still reaches only its own.
    BitStream arguments;
    const Time stamp = GetTime();
    // The proxy goes by the server the client was relayed to, not by the address in the call.
    client.peer.RPC("Hello", &arguments, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client.proxy, false, &stamp,
                    kProxyClientMessage, other.Address());
    SystemAddress from;
    std::vector<uint8_t> call;
    ASSERT_TRUE(NextRelayed(server.peer, from, call));
    EXPECT_EQ(from, client.Address());
    // Another server's message for this server's client.
    BitStream foreign;
    foreign.Write(kProxyRelayHeader);
    client.Address().Write(foreign);
    foreign.Write(uint8_t(129));
    other.Send(foreign);
    // A peer that asked for nothing sends as a client and as a server would.
    BitStream unasked;
    unasked.Write(kProxyClientMessage);
    unasked.Write(uint8_t(ID_TIMESTAMP));
    unasked.Write(uint64_t(1));
    unasked.Write(uint8_t(127));
    stranger.Send(unasked);
    BitStream header;
    header.Write(kProxyRelayHeader);
    client.Address().Write(header);
    header.Write(uint8_t(129));
    stranger.Send(header);
    // A server may not become a client of another.
    other.AskForServer(server.Address());

    // These waits check that nothing gets through and also give the proxy time to read and log
    // everything before the log is examined.
    EXPECT_FALSE(WaitForPacket(other.peer, 300));
    EXPECT_FALSE(WaitForPacket(server.peer, 300));
    EXPECT_FALSE(WaitForPacket(client.peer, 300));
    // Lines with different reasons are all written, although they come from one address; only a
    // repeated reason is counted.
    EXPECT_TRUE(log.Contains("Dropped unknown to the relay (identifier 133) from " + stranger.Address().ToString()));
    EXPECT_TRUE(log.Contains("Dropped a client request from a server (identifier 132) from " + other.Address().ToString()));
    // The other server and the stranger send a header for another server's client from one address:
    // whichever comes first is written, the second counted.
    const std::string elsewhere = "Dropped a message for a client of another server (identifier 134) from ";
    // The two messages travel on separate connections, so either may arrive first. The test finds
    // out which one was logged and expects the other to be missing.
    const bool otherFirst = log.Contains(elsewhere + other.Address().ToString() + ".");
    const std::string first = elsewhere + (otherFirst ? other : stranger).Address().ToString() + ".";
    EXPECT_TRUE(log.Contains(first));
    EXPECT_FALSE(log.Contains(elsewhere + (otherFirst ? stranger : other).Address().ToString() + "."));
    NetKit::HostileLog().Flush(true);
    EXPECT_TRUE(log.Contains("Left out 1 more line like \"" + first + "\" within 10 s."));
}

TEST_F(RelayProxyTest, DamagedRequestsAreRefusedAndAClientAskingForNoServerIsDisconnected)
{
    ProxyPeer client(proxy.Port());
    ASSERT_TRUE(client.connected);
    KitLogCapture log;
    // Each message breaks a different rule and so gets a log line of its own, with none merely
    // counted. Being sent in order on one connection, they are also logged in this order.
    std::vector<BitStream> damaged(4);
    damaged[0].Write(kProxiedClientInitRequest);  // nothing after the identifier
    damaged[1].Write(kProxiedClientInitRequest);  // a password longer than the message
    damaged[1].Write(int32_t(1));
    Loopback(1).Write(damaged[1]);
    damaged[1].Write(true);
    // The length claims 4,000,000,000 bytes and none follow.
    damaged[1].Write(uint32_t(4000000000u));
    damaged[2].Write(kProxyServerInit);  // a request other than 1
    damaged[2].Write(int32_t(2));
    damaged[3].Write(kProxyRelayHeader);  // an address cut short
    // Two bytes where an address needs six.
    damaged[3].Write(uint16_t(5));
    for (const BitStream& message : damaged)
        client.Send(message);
    EXPECT_FALSE(WaitForPacket(client.peer, 300));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Dropped a malformed client request (identifier 132) from " + client.Address().ToString() + ".",
                                  "Dropped a client request with a malformed password (identifier 132) from " +
                                      client.Address().ToString() + ".",
                                  "Dropped a malformed relay request (identifier 136) from " + client.Address().ToString() + ".",
                                  "Dropped a relay header cut short (identifier 134) from " + client.Address().ToString() + ".",
                              }));

    // Damaged messages did not cost the client its connection; a well-formed request for an
    // unknown server does.
    client.AskForServer(Loopback(9));
    EXPECT_EQ(NextMessage(client.peer), ID_DISCONNECTION_NOTIFICATION);
    EXPECT_TRUE(log.Contains("asked for 127.0.0.1:9, which is no server of this relay; it is disconnected."));
}

TEST_F(RelayProxyTest, AClientThatLeavesIsToldToItsServerARefusedOneIsClosedAndAServerThatLeavesTakesItsClients)
{
    ProxyPeer server(proxy.Port()), client(proxy.Port()), stays(proxy.Port()), refused(proxy.Port());
    Relay(server, client);
    SystemAddress from;
    std::vector<uint8_t> message;
    for (ProxyPeer* other : {&stays, &refused})
    {
        other->AskForServer(server.Address());
        // The init of each client is taken at once, so that the server's queue is empty when the
        // checks below begin.
        ASSERT_TRUE(NextRelayed(server.peer, from, message));
    }

    // The server's password refusal is no message the kit carries: it closes that client's connection.
    BitStream refusal;
    refusal.Write(kProxyRelayHeader);
    refused.Address().Write(refusal);
    // The refused client never sees this identifier; what it gets is the end of its connection.
    refusal.Write(uint8_t(ID_INVALID_PASSWORD));
    server.Send(refusal);
    EXPECT_EQ(NextMessage(refused.peer), ID_DISCONNECTION_NOTIFICATION);

    client.peer.CloseConnection(client.proxy, true);
    // This being the client's own departure also shows that closing the refused peer was not
    // reported to the server before it.
    ASSERT_TRUE(NextRelayed(server.peer, from, message));
    EXPECT_EQ(from, client.Address());
    // The relayed message is the single identifier byte; the header in front of it says which
    // client left.
    EXPECT_EQ(message, std::vector<uint8_t>{ID_DISCONNECTION_NOTIFICATION});

    server.peer.CloseConnection(server.proxy, true);
    // Of the three clients only this one is still relayed, and it loses its connection along with
    // its server.
    EXPECT_EQ(NextMessage(stays.peer), ID_DISCONNECTION_NOTIFICATION);
}
