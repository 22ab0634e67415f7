/*
 * Runs real peers against each other on the loopback interface and checks what the receiving side
 * hears: order, addressing, dropped forgeries and answers to unconnected pings. Numbered builds
 * the test messages and NumberOf reads them back, so the number tells which send has arrived. An
 * expected packet is awaited for up to five seconds, while one that must not come gets a wait of a
 * few hundred milliseconds. Where the order on the wire matters, a relay stands between client and
 * server and its filter decides what passes; where the raw bytes matter, a plain socket takes the
 * client's place.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Kits/Net/Tests/KitLogCapture.h"
#include "PeerFixture.h"
#include "UdpRelay.h"

using namespace NetKit;

namespace
{
// The layout is one identifier byte, four bytes of number, then the tag with no length before it.
// Without a tag that makes 5 bytes or 40 bits, the sizes the first test expects.
BitStream Numbered(uint32_t number, const std::string& tag = std::string())
{
    BitStream stream;
    stream.Write(uint8_t(ID_USER_PACKET_ENUM));
    stream.Write(number);
    stream.WriteBytes(tag.data(), tag.size());
    return stream;
}

// Reads in the order Numbered writes; a tag behind the number is left unread.
uint32_t NumberOf(const Packet& packet)
{
    BitStream stream(packet.data, packet.length);
    uint8_t id = 0;
    uint32_t number = 0;
    stream.Read(id);
    stream.Read(number);
    return number;
}
}  // namespace

TEST(PeerMessageTest, TenThousandReliableMessagesArriveInOrder)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    const uint32_t count = 10000;
    // All sends are queued before the first receive, so the backlog is tested along with the
    // order.
    for (uint32_t i = 0; i < count; ++i)
    {
        const BitStream message = Numbered(i);
        ASSERT_TRUE(pair.client.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(), false));
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        PacketPtr packet = WaitForPacket(pair.server);
        ASSERT_TRUE(packet) << "after " << i;
        ASSERT_EQ(packet->length, 5u);
        EXPECT_EQ(packet->bitSize, 40u);
        // One comparison catches loss, repetition and reordering: if message 3 were lost, the
        // packet read at i = 3 would carry 4.
        ASSERT_EQ(NumberOf(*packet), i);
        EXPECT_EQ(packet->systemAddress, pair.ClientAddress());
        EXPECT_EQ(packet->guid, pair.client.GetGuid());
    }
}

TEST(PeerMessageTest, AnOlderUnreliableSequencedMessageIsDropped)
{
    Peer server, client;
    const uint16_t port = StartPeer(server, 2, 2);
    StartPeer(client, 1, 0);
    // The older message is held back until the newer one has passed.
    std::vector<uint8_t> held;
    // Declared after the held datagram, so the relay is destroyed before the buffer its filter
    // writes to.
    UdpRelay relay(port);
    relay.SetFilter([&](std::vector<uint8_t>& datagram, bool fromClient) {
        // No password or security is set on either peer, so the tags cross in clear and can be
        // searched for in the datagram.
        const std::string text(datagram.begin(), datagram.end());
        if (fromClient && text.find("older") != std::string::npos)
        {
            held = datagram;
            return false;
        }
        if (fromClient && text.find("newer") != std::string::npos)
        {
            // Both datagrams are forwarded by hand, the newer first, which turns their order
            // round. Returning true afterwards would send the newer one a second time.
            relay.Forward(datagram, true);
            relay.Forward(held, true);
            return false;
        }
        return true;
    });
    client.Connect("127.0.0.1", relay.Port(), nullptr, 0);
    ASSERT_EQ(NextMessage(client), ID_CONNECTION_REQUEST_ACCEPTED);
    ASSERT_EQ(NextMessage(server), ID_NEW_INCOMING_CONNECTION);
    // The client knows the server by the relay's port, so its sends have to name that one.
    const SystemAddress to = Loopback(relay.Port());

    // The second round is the control: the older message arriving there shows that the relay does
    // pass it on, so its absence in the first round is due to sequencing.
    for (PacketReliability reliability : {UNRELIABLE_SEQUENCED, UNRELIABLE})
    {
        SCOPED_TRACE(reliability);
        const BitStream older = Numbered(1, "older"), newer = Numbered(2, "newer");
        ASSERT_TRUE(client.Send(&older, HIGH_PRIORITY, reliability, 0, to, false));
        // Keeps the two messages in separate datagrams. If they shared one, the filter would match
        // "older" first and hold both back, and nothing would arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(client.Send(&newer, HIGH_PRIORITY, reliability, 0, to, false));
        PacketPtr first = WaitForPacket(server);
        ASSERT_TRUE(first);
        EXPECT_EQ(NumberOf(*first), 2u);
        PacketPtr late = WaitForPacket(server, 300);
        // Sequenced: the late older one is dropped; plain unreliable: it still arrives.
        if (reliability == UNRELIABLE_SEQUENCED)
        {
            EXPECT_FALSE(late);
        }
        else
        {
            ASSERT_TRUE(late);
            EXPECT_EQ(NumberOf(*late), 1u);
        }
    }
}

TEST(PeerMessageTest, SendsGoOnlyWhereTheyAreAddressed)
{
    Peer server, first, second;
    const uint16_t port = StartPeer(server, 4, 4);
    StartPeer(first, 1, 0);
    StartPeer(second, 1, 0);
    // Both handshake events are consumed for one client before the next connects, so no event is
    // left in a queue to be mistaken for a message later.
    for (Peer* client : {&first, &second})
    {
        client->Connect("127.0.0.1", port, nullptr, 0);
        ASSERT_EQ(NextMessage(*client), ID_CONNECTION_REQUEST_ACCEPTED);
        ASSERT_EQ(NextMessage(server), ID_NEW_INCOMING_CONNECTION);
    }
    const SystemAddress firstAddress = Loopback(first.GetInternalID().port);
    const BitStream toFirst = Numbered(1), toAllButFirst = Numbered(2);
    EXPECT_TRUE(server.Send(&toFirst, HIGH_PRIORITY, RELIABLE_ORDERED, 0, firstAddress, false));
    // With the last argument true the message goes to all connected peers except the address
    // given.
    EXPECT_TRUE(server.Send(&toAllButFirst, HIGH_PRIORITY, RELIABLE_ORDERED, 0, firstAddress, true));
    PacketPtr atFirst = WaitForPacket(first), atSecond = WaitForPacket(second);
    ASSERT_TRUE(atFirst && atSecond);
    EXPECT_EQ(NumberOf(*atFirst), 1u);
    // Also shows that message 1 did not reach the second client: it was sent earlier on the same
    // ordered channel and would have come first.
    EXPECT_EQ(NumberOf(*atSecond), 2u);
    EXPECT_FALSE(WaitForPacket(first, 200));

    // No peer is connected from port 1, so the send is refused at once; so is one with no data.
    EXPECT_FALSE(server.Send(&toFirst, HIGH_PRIORITY, RELIABLE_ORDERED, 0, Loopback(1), false));
    EXPECT_FALSE(server.Send(nullptr, 0, HIGH_PRIORITY, RELIABLE_ORDERED, 0, firstAddress, false));
}

// Only the kit itself says a connection was made, refused or lost; a remote's packet that begins
// with such an event, plainly or after a timestamp, is dropped and the next one still arrives.
TEST(PeerMessageTest, APacketPosingAsTheKitsOwnEventIsDropped)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    KitLogCapture log;
    // Four identifiers, each sent plainly and with a timestamp, make eight forged packets: one
    // logged line and seven counted.
    for (uint8_t id : {uint8_t(ID_DISCONNECTION_NOTIFICATION), uint8_t(ID_NEW_INCOMING_CONNECTION),
                       uint8_t(ID_CONNECTION_LOST), uint8_t(ID_MODIFIED_PACKET)})
    {
        SCOPED_TRACE(int(id));
        for (bool timestamped : {false, true})
        {
            BitStream forged;
            if (timestamped)
            {
                // The timestamp takes 1 + 8 bytes and moves the forged identifier to byte 9, so
                // looking at the first byte alone would miss it.
                forged.Write(uint8_t(ID_TIMESTAMP));
                forged.Write(uint64_t(GetTime()));
            }
            forged.Write(id);
            ASSERT_TRUE(pair.client.Send(&forged, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(), false));
            // Gives each round its own number: identifier 19 yields 38 plainly and 39 with a
            // timestamp, and the next identifier starts at 40.
            const BitStream after = Numbered(int(id) * 2 + timestamped);
            ASSERT_TRUE(pair.client.Send(&after, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(), false));
            PacketPtr packet = WaitForPacket(pair.server);
            ASSERT_TRUE(packet);
            // Both sends use the same ordered channel, so a forged packet that got through would
            // be read here in place of its follower.
            ASSERT_EQ(packet->data[0], ID_USER_PACKET_ENUM);
            EXPECT_EQ(NumberOf(*packet), uint32_t(int(id) * 2 + timestamped));
        }
    }
    // One line for the sender, then the count of the other seven.
    EXPECT_TRUE(log.Contains("posed as the kit's own event 19"));
    EXPECT_FALSE(log.Contains("posed as the kit's own event 26"));
    // Writes out the held-back count now instead of leaving it for later.
    HostileLog().Flush(true);
    EXPECT_TRUE(log.Contains("Left out 7 more lines like \"Dropped a packet from "));
}

TEST(PeerMessageTest, UnconnectedPingIsAnsweredWith28)
{
    Peer server, pinger;
    const uint16_t port = StartPeer(server, 2, 2);
    StartPeer(pinger, 1, 0);
    const Time sent = GetTime();
    pinger.Ping("127.0.0.1", port, false);
    PacketPtr pong = WaitForPacket(pinger);
    ASSERT_TRUE(pong);
    // One identifier byte and the eight bytes of the time sent in the ping.
    ASSERT_EQ(pong->length, 9u);
    EXPECT_EQ(pong->data[0], ID_PONG);
    EXPECT_EQ(pong->systemAddress, Loopback(port));
    BitStream body(pong->data + 1, 8);
    uint64_t echoed = 0;
    ASSERT_TRUE(body.Read(echoed));
    EXPECT_GE(echoed, sent);
    EXPECT_LE(echoed, GetTime());

    // Only while accepting connections, when asked so.
    server.SetMaximumIncomingConnections(0);
    pinger.Ping("127.0.0.1", port, true);
    EXPECT_FALSE(WaitForPacket(pinger, 300));
    pinger.Ping("127.0.0.1", port, false);
    // The answer here shows that the silence before came from the flag and not from a server that
    // had stopped answering.
    EXPECT_TRUE(WaitForPacket(pinger));
}

TEST(PeerMessageTest, APongIsNeverLongerThanItsPing)
{
    KitLogCapture log;
    Peer server;
    const uint16_t port = StartPeer(server, 2, 2);
    const int raw = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    // Gives the length of the answer, or -1 if none comes within 500 ms; the poll keeps recv from
    // blocking forever when the ping is ignored.
    auto answerTo = [&](const std::vector<uint8_t>& ping) -> ssize_t {
        sendto(raw, ping.data(), ping.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        pollfd ready = {raw, POLLIN, 0};
        if (poll(&ready, 1, 500) <= 0)
            return -1;
        uint8_t answer[2048];
        return recv(raw, answer, sizeof(answer), 0);
    };
    // Twelve bytes, answered with exactly twelve. The same bytes padded to 600, or cut to the
    // first six, get no answer.
    std::vector<uint8_t> ping = {0x7F, 0xFF, 'P', 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(answerTo(ping), ssize_t(ping.size()));
    std::vector<uint8_t> padded = ping;
    padded.resize(600, 0);
    EXPECT_EQ(answerTo(padded), -1);
    std::vector<uint8_t> cut(ping.begin(), ping.begin() + 6);
    EXPECT_EQ(answerTo(cut), -1);
    close(raw);
    // The text is matched only up to the colon, because the system picks the raw socket's port.
    EXPECT_TRUE(log.Contains("Dropped a malformed unconnected datagram from 127.0.0.1:"));
}
