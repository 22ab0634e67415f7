/*
 * Checks what an observer between two peers can see or change, and how the peers treat altered,
 * forged and repeated packets. RelayedPair connects a client to a server through a relay that can
 * record, alter or resend datagrams, and the tests set its filter once the connection stands. One
 * test replaces the client with a bare ENet host that skips the kit's handshake. The last test
 * leaves the network out and drives two SecureChannel objects directly, to pin down which packet
 * counters are accepted. Refusals are checked both by what the server receives and by the exact
 * lines it logs.
 */
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <algorithm>
#include <mutex>

#include "Kits/Net/ENetCommands.h"
#include "Kits/Net/SecureChannel.h"
#include "Kits/Net/Tests/KitLogCapture.h"
#include "PeerFixture.h"
#include "UdpRelay.h"

using namespace NetKit;

namespace
{
const char kPassword[] = "sesame-open-42";
const std::string kSecretText = "the secret choreography";

// The identifier is byte 0, the number bytes 1 to 4 with the low byte last, and the text starts at
// 5. The checks on data[4] and the offset of 5 below rely on this.
BitStream Message(uint32_t number, const std::string& text)
{
    BitStream stream;
    stream.Write(uint8_t(ID_USER_PACKET_ENUM));
    stream.Write(number);
    stream.WriteBytes(text.data(), text.size());
    return stream;
}

// The order of the members matters: the server must exist before StartPeer gives its port, and the
// relay needs that port. On destruction the relay goes first, while the peers are still there.
struct RelayedPair
{
    Peer server, client;
    uint16_t serverPort;
    UdpRelay relay;
    // The first event the client saw, or -1 if none came in time.
    int connectedWith = -1;

    RelayedPair(const char* serverPassword, const char* clientPassword, bool serverSecurity, bool clientSecurity)
        : serverPort(StartPeer(server, 2, 2)), relay(serverPort)
    {
        StartPeer(client, 1, 0);
        if (serverPassword)
            server.SetIncomingPassword(serverPassword, int(strlen(serverPassword)));
        if (serverSecurity)
            server.InitializeSecurity();
        if (clientSecurity)
            client.InitializeSecurity();
        // Passwords and security are set before this point, so they are in force when the
        // handshake begins.
        client.Connect("127.0.0.1", relay.Port(), clientPassword, clientPassword ? int(strlen(clientPassword)) : 0);
        connectedWith = NextMessage(client);
        // Takes the server's own event off its queue, so the next packet a test reads is its
        // message. After a refusal there is no such event, and waiting would cost the full five
        // seconds.
        if (connectedWith == ID_CONNECTION_REQUEST_ACCEPTED)
            NextMessage(server);
    }
    // The client reaches the server under the relay's address, so sends must name that one.
    SystemAddress ServerSide() const { return Loopback(relay.Port()); }
};
}  // namespace

TEST(PeerSecurityTest, NoPasswordOrSecretCrossesInClearOnceEitherSideAsksForIt)
{
    struct Case
    {
        const char* name;
        const char* serverPassword;
        const char* clientPassword;
        bool serverSecurity, clientSecurity;
        bool clear;  // whether the relay may see the text
    };
    // A password, or security on one side only, is enough to encrypt. The last case is the
    // control: the relay does find the text when nothing protects it, so not finding it in the
    // others means something.
    const Case cases[] = {
        {"a password only", kPassword, kPassword, false, false, false},
        {"the server's security", nullptr, nullptr, true, false, false},
        {"the client's security", nullptr, nullptr, false, true, false},
        {"neither", nullptr, nullptr, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RelayedPair pair(c.serverPassword, c.clientPassword, c.serverSecurity, c.clientSecurity);
        ASSERT_EQ(pair.connectedWith, ID_CONNECTION_REQUEST_ACCEPTED);
        const BitStream message = Message(1, kSecretText);
        ASSERT_TRUE(pair.client.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerSide(), false));
        PacketPtr packet = WaitForPacket(pair.server);
        ASSERT_TRUE(packet);
        // Skips the identifier and the number; what is left must be the text, unharmed by sealing
        // and opening.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(packet->data) + 5, packet->length - 5), kSecretText);
        // Shows that the traffic did pass the relay; if it had gone round it, the searches below
        // would find nothing for the wrong reason.
        EXPECT_GT(pair.relay.Count(), 3u);
        EXPECT_FALSE(pair.relay.Saw(kPassword));
        EXPECT_EQ(pair.relay.Saw(kSecretText), c.clear);
    }
}

TEST(PeerSecurityTest, AWrongPasswordIsRefusedOverTheEncryptedHandshake)
{
    // The two passwords differ only in their last character, so a search for the shared beginning
    // finds either of them.
    RelayedPair pair(kPassword, "sesame-open-43", false, false);
    EXPECT_EQ(pair.connectedWith, ID_INVALID_PASSWORD);
    EXPECT_FALSE(pair.relay.Saw("sesame-open-4"));
}

TEST(PeerSecurityTest, AFlippedCiphertextByteIsDroppedAndReportedAs26)
{
    KitLogCapture log;
    // Its 120 characters make the message's datagram stand out by size; the filter leaves alone
    // any datagram of 120 bytes or fewer.
    const std::string marker(120, 'm');
    // This and the marker are declared before the pair because the filter refers to them and the
    // relay must be gone first.
    bool flipped = false;
    RelayedPair pair(nullptr, nullptr, true, false);
    ASSERT_EQ(pair.connectedWith, ID_CONNECTION_REQUEST_ACCEPTED);
    // ENet puts acknowledgements before commands, so a datagram's last byte is its last
    // command's: the sealed message's tag.
    pair.relay.SetFilter([&](std::vector<uint8_t>& datagram, bool fromClient) {
        if (fromClient && !flipped && datagram.size() > marker.size())
        {
            // Flipping a single bit is enough to fail the check. It is done once only, so the
            // second message passes unchanged.
            datagram.back() ^= 0x01;
            flipped = true;
        }
        return true;
    });
    const BitStream damaged = Message(1, marker), intact = Message(2, marker);
    ASSERT_TRUE(pair.client.Send(&damaged, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerSide(), false));
    SystemAddress from;
    EXPECT_EQ(NextMessage(pair.server, &from), ID_MODIFIED_PACKET);
    // The server sees the relay's address and not the client's own, so the expected log text is
    // built from the event's sender.
    const SystemAddress clientAsSeen = from;
    EXPECT_TRUE(flipped);
    ASSERT_TRUE(pair.client.Send(&intact, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerSide(), false));
    PacketPtr packet = WaitForPacket(pair.server);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->data[0], ID_USER_PACKET_ENUM);
    // The low byte of the number shows that it is the second message, so one failed packet does
    // not end the connection.
    EXPECT_EQ(packet->data[4], 2);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"A packet from " + clientAsSeen.ToString() +
                                                       " failed its integrity check and was dropped."});
}

TEST(PeerSecurityTest, ForgedConnectionMessagesAreDroppedWithTheSender)
{
    KitLogCapture log;
    Peer server;
    const uint16_t port = StartPeer(server, 2, 2);
    // A bare ENet host speaking to the peer without the kit's handshake.
    ENetHost* raw = enet_host_create(nullptr, 1, 3, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    ENetPeer* link = enet_host_connect(raw, &address, 3, 0);
    ENetEvent event;
    // ENet's own connection succeeds here; what is still missing is the kit's handshake on top of
    // it.
    ASSERT_GT(enet_host_service(raw, &event, 3000), 0);
    ASSERT_EQ(event.type, ENET_EVENT_TYPE_CONNECT);
    ENetAddress local;
    // The host was created without an address, so the port the server will name is read back from
    // the socket.
    enet_socket_get_address(raw->socket, &local);
    const std::string sender = "127.0.0.1:" + std::to_string(local.port);

    struct Forged
    {
        uint8_t channel;
        std::vector<uint8_t> bytes;
    };
    // Five of these count as malformed connection messages and one as data sent too early. The log
    // therefore holds the first of each kind, and the other 5 - 1 = 4 go into the count.
    const Forged forged[] = {
        {2, {1, 1, 2, 3}},                 // a hello cut short
        {2, {1, 9, 0, 0, 0, 0, 0, 0, 0, 0}},  // an unknown handshake version
        {2, {4}},                          // an acceptance nobody asked for
        {2, {6, 0, 0, 0, 0, 0, 0, 0, 1}},  // a clock ping before the connection
        {2, {}},                           // nothing at all
        {0, {ID_USER_PACKET_ENUM, 1}},     // application data before the connection
    };
    for (const Forged& f : forged)
        enet_peer_send(link, f.channel, enet_packet_create(f.bytes.data(), f.bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    // Sending only queues the packets; they leave while the host is being serviced, so the wait
    // has to go through enet_host_service.
    const Time end = GetTime() + 3000;
    while (log.Messages().size() < 2 && GetTime() < end)
        enet_host_service(raw, &event, 10);
    // The first of each kind, then the count of the rest.
    const Time settle = GetTime() + 200;
    // Two lines may be logged before all six packets have been handled. Going on for 200 ms lets
    // the rest arrive; flushing too soon would give a count below 4.
    while (GetTime() < settle)
        enet_host_service(raw, &event, 10);
    HostileLog().Flush(true);
    const std::string first = "Dropped a malformed connection message (kind 1) from " + sender + ".";
    std::vector<std::string> expected = {first,
                                         "Dropped a packet from " + sender + " that came before its connection was made.",
                                         "Left out 4 more lines like \"" + first + "\" within 10 s."};
    std::vector<std::string> logged = log.Messages();
    // Order holds only within a channel, so the early data on channel 0 may be logged before or
    // after the messages on channel 2.
    std::sort(logged.begin(), logged.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(logged, expected);
    // None of this shows to the application: the server hands out no packet and counts no
    // connection.
    EXPECT_EQ(NextMessage(server, nullptr, 100), -1);
    EXPECT_EQ(server.NumberOfConnections(), 0);
    enet_host_destroy(raw);

    // The peer still takes real connections.
    Peer client;
    StartPeer(client, 1, 0);
    client.Connect("127.0.0.1", port, nullptr, 0);
    EXPECT_EQ(NextMessage(client), ID_CONNECTION_REQUEST_ACCEPTED);
}

namespace
{
// The first unsequenced send in a datagram, or null.
ENetProtocolSendUnsequenced* FindUnsequencedSend(std::vector<uint8_t>& datagram)
{
    // The result points into the datagram's own bytes, so writing through it changes the datagram;
    // it holds only until the vector is resized or freed.
    ENetProtocolSendUnsequenced* found = nullptr;
    ForEachENetCommand(datagram.data(), datagram.size(), [&](ENetProtocol& command, uint8_t number) {
        if (number == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED)
            found = &command.sendUnsequenced;
        // Goes on only until the first match.
        return !found;
    });
    return found;
}
}  // namespace

TEST(PeerSecurityTest, ASealedMessageSentAgainByARelayIsDroppedAndCounted)
{
    // The mutex guards the captured datagram, which the relay's filter writes and the test reads.
    // Both are declared before the pair, so they outlast the relay.
    std::mutex mutex;
    std::vector<uint8_t> captured;
    RelayedPair pair(kPassword, kPassword, false, false);
    ASSERT_EQ(pair.connectedWith, ID_CONNECTION_REQUEST_ACCEPTED);
    pair.relay.SetFilter([&](std::vector<uint8_t>& datagram, bool fromClient) {
        std::lock_guard<std::mutex> lock(mutex);
        // An unreliable message travels as an unsequenced send, so this picks the sealed message
        // and passes over acknowledgements and pings.
        if (fromClient && captured.empty() && FindUnsequencedSend(datagram))
            captured = datagram;
        return true;
    });
    const BitStream message = Message(7, "once only");
    ASSERT_TRUE(pair.client.Send(&message, HIGH_PRIORITY, UNRELIABLE, 0, pair.ServerSide(), false));
    PacketPtr first = WaitForPacket(pair.server);
    ASSERT_TRUE(first);
    SystemAddress clientAsSeen = first->systemAddress;
    std::vector<uint8_t> copy;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The test works on its own copy, so the group can be rewritten below without holding the
        // lock.
        copy = captured;
    }
    ASSERT_FALSE(copy.empty());

    // The relay sends the sealed message again three times, each under a new ENet group, so that
    // ENet itself takes each as new (groups well ahead, which the client's next send does not use).
    KitLogCapture log;
    for (uint16_t i = 1; i <= 3; ++i)
    {
        ENetProtocolSendUnsequenced* send = FindUnsequencedSend(copy);
        // The group lies in ENet's header outside the sealed part, so changing it leaves the seal
        // valid. The copy keeps each change, so the steps add up: 100, 300 and 600 past the
        // original, wrapping at 16 bits.
        send->unsequencedGroup = ENET_HOST_TO_NET_16(uint16_t(ENET_NET_TO_HOST_16(send->unsequencedGroup) + 100 * i));
        pair.relay.Forward(copy, true);
    }
    EXPECT_FALSE(WaitForPacket(pair.server, 300));
    EXPECT_TRUE(log.Contains("Dropped a sealed packet from " + clientAsSeen.ToString() +
                             " that had come already; someone may have sent it again."));
    // The client's next message still counts.
    const BitStream next = Message(8, "the next");
    // The repeats must not have disturbed the counters: a newly sealed message is still accepted.
    ASSERT_TRUE(pair.client.Send(&next, HIGH_PRIORITY, UNRELIABLE, 0, pair.ServerSide(), false));
    PacketPtr heard = WaitForPacket(pair.server);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->data[4], 8);
}

TEST(SecureChannelTest, EachChannelOpensACounterOnceWithinItsWindow)
{
    SecureChannel sender, receiver;
    // Each side needs the other's public key, and one has to take the client's part and the other
    // the server's for their keys to match.
    ASSERT_TRUE(sender.DeriveAsClient(receiver.PublicKey()));
    ASSERT_TRUE(receiver.DeriveAsServer(sender.PublicKey()));
    const uint8_t text[] = "step";
    std::vector<std::vector<uint8_t>> sealed;  // the 70 packets sealed for channel 1
    for (int i = 0; i < 70; ++i)
        sealed.push_back(sender.Seal(1, text, sizeof(text)));
    // Only the last byte differs from a packet that will already have been opened, so its counter
    // is a used one. The expected result is still a failed check, not a repeat.
    std::vector<uint8_t> damaged = sealed[0];
    damaged.back() ^= 1;

    struct Case
    {
        const char* what;
        uint8_t channel;
        // A reference into the vectors above, which therefore must not grow or change once the
        // cases are built.
        const std::vector<uint8_t>& packet;
        SecureChannel::Opened expected;
    };
    // The order matters, since each case meets the state left by those before it. After packet 2
    // the newest is 69, which is 67 ahead; the window then reaches back 63, so 6 still opens while
    // 5, at 64 behind, counts as repeated though it was never opened. Moving packet 2 to channel 0
    // is refused without using it up on channel 1.
    const Case cases[] = {
        {"a packet that overtook an earlier one", 1, sealed[1], SecureChannel::kOpenedOk},
        {"the earlier one, late", 1, sealed[0], SecureChannel::kOpenedOk},
        {"the later one again", 1, sealed[1], SecureChannel::kRepeated},
        {"a damaged copy", 1, damaged, SecureChannel::kFailedCheck},
        {"a packet moved to another channel", 0, sealed[2], SecureChannel::kRepeated},
        {"it on its own channel still", 1, sealed[2], SecureChannel::kOpenedOk},
        {"the newest, 67 ahead", 1, sealed[69], SecureChannel::kOpenedOk},
        {"one 64 behind the newest", 1, sealed[5], SecureChannel::kRepeated},
        {"one 63 behind the newest", 1, sealed[6], SecureChannel::kOpenedOk},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::vector<uint8_t> plain;
        EXPECT_EQ(receiver.Open(test.channel, test.packet.data(), test.packet.size(), plain), test.expected);
        // A refused packet leaves no plain text behind. An accepted one gives 5 bytes, the four
        // letters and the closing zero.
        EXPECT_EQ(plain.size(), test.expected == SecureChannel::kOpenedOk ? sizeof(text) : 0u);
    }
}
