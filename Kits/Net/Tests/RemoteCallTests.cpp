/*
 * Checks remote calls from the sending RPC to the handler on the other peer, including calls that
 * are unknown, damaged or relayed. Recorder makes a handler that notes what it was given in a
 * Call, which the test then inspects. A call can take two ways on the receiving side: Receive runs
 * it directly, or WaitForPacket hands the packet over unrun and the test passes it to
 * HandleRPCPacket. The second way gives the tests the bytes themselves, to look at, cut or alter
 * before they are run.
 */
#include <gtest/gtest.h>

#include "Kits/Net/Tests/KitLogCapture.h"
#include "PeerFixture.h"

using namespace NetKit;

namespace
{
// Holds what the latest call delivered; only the count adds up over several calls.
struct Call
{
    int count = 0;
    uint32_t value = 0;
    uint32_t bits = 0;
    SystemAddress sender;
    Time timestamp = 0;
};

// The handler keeps a reference, so the Call must stay alive for as long as a call may still reach
// that handler.
RPCHandler Recorder(Call& call)
{
    return [&call](const RPCParameters& parameters) {
        ++call.count;
        call.bits = parameters.numberOfBitsOfData;
        call.sender = parameters.sender;
        call.timestamp = parameters.remoteTimestamp;
        // The size comes in bits and is rounded up to whole bytes: 32 bits give 39 / 8 = 4, and 0
        // bits give 7 / 8 = 0.
        BitStream input(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
        input.Read(call.value);
    };
}

BitStream Value(uint32_t value)
{
    BitStream stream;
    stream.Write(value);
    return stream;
}

// Runs the receive loop until a call has been made or the time is up.
void ReceiveUntil(Peer& peer, const Call& call, int count)
{
    // The count waited for is a total, not an increase, so callers add to what they already have.
    // Running out of time is not reported here; callers check the count afterwards.
    const Time end = GetTime() + 5000;
    while (call.count < count && GetTime() < end)
    {
        // A packet that comes out of Receive is not a call that ran, so it is released unread.
        if (Packet* packet = peer.Receive())
            peer.DeallocatePacket(packet);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
}  // namespace

TEST(RemoteCallTest, ACallRunsItsHandlerWithParametersSenderAndTimestamp)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    Call call;
    pair.server.RegisterAsRemoteProcedureCall("SetScore", Recorder(call));
    // The measured ping serves as the tolerance for the timestamps below, so it has to be known
    // before the calls are made.
    const int ping = pair.client.GetLastPing(pair.ServerAddress());
    ASSERT_GE(ping, 0);
    // The timestamp arrives in the receiver's clock, off by no more than the ping measured.
    for (Time age : {Time(0), Time(5000)})
    {
        SCOPED_TRACE(age);
        // The second round uses a stamp five seconds old, which shows that the stamp itself is
        // carried over and not replaced by the time of arrival.
        const Time stamp = GetTime() - age;
        // The values differ, 4321 and then 9321, so what the first round left in the Call cannot
        // pass for the second.
        const BitStream parameters = Value(4321 + uint32_t(age));
        ASSERT_TRUE(pair.client.RPC("SetScore", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(),
                                    false, &stamp));
        const int before = call.count;
        ReceiveUntil(pair.server, call, before + 1);
        ASSERT_EQ(call.count, before + 1);
        EXPECT_EQ(call.value, 4321 + uint32_t(age));
        EXPECT_EQ(call.bits, 32u);
        EXPECT_EQ(call.sender, pair.ClientAddress());
        // The difference is taken signed because the converted stamp may lie on either side of the
        // original. A ping of 0 allows -1 to 1 ms.
        EXPECT_LE(int64_t(call.timestamp) - int64_t(stamp), ping + 1);
        EXPECT_GE(int64_t(call.timestamp) - int64_t(stamp), -(ping + 1));
    }

    // Without a timestamp the handler sees 0; with no parameters, no bits.
    ASSERT_TRUE(pair.client.RPC("SetScore", nullptr, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(), false,
                                nullptr));
    // Two calls came from the loop above, so this one is the third.
    ReceiveUntil(pair.server, call, 3);
    ASSERT_EQ(call.count, 3);
    EXPECT_EQ(call.bits, 0u);
    EXPECT_EQ(call.timestamp, 0u);
}

TEST(RemoteCallTest, ReceiveIgnoreRPCHandsTheCallOverAndHandleRPCPacketRunsIt)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    Call call;
    pair.server.RegisterAsRemoteProcedureCall("Jump", Recorder(call));
    const Time stamp = GetTime();
    const BitStream parameters = Value(7);
    // No handler error can show here, since the call goes out as a packet; what becomes of it is
    // decided on the server.
    pair.client.RPC("Jump", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(), false, &stamp);
    PacketPtr packet = WaitForPacket(pair.server);
    ASSERT_TRUE(packet);
    ASSERT_GT(packet->length, 10u);
    EXPECT_EQ(packet->data[0], ID_TIMESTAMP);
    // The timestamp identifier and its eight bytes fill 0 to 8, which puts the call's own
    // identifier at 9.
    EXPECT_EQ(packet->data[9], ID_RPC);
    EXPECT_EQ(call.count, 0);
    // Null means that the call ran. The handler has finished by the time this returns, so its
    // effect is checked without waiting.
    EXPECT_EQ(pair.server.HandleRPCPacket(packet->data, int(packet->length), packet->systemAddress), nullptr);
    EXPECT_EQ(call.count, 1);
    EXPECT_EQ(call.value, 7u);
}

TEST(RemoteCallTest, AnUnknownNameGivesAnErrorText)
{
    KitLogCapture log;
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    Call call;
    pair.server.RegisterAsRemoteProcedureCall("Known", Recorder(call));
    // A name that was registered and taken back must be as unknown as one never registered.
    pair.server.UnregisterAsRemoteProcedureCall("Known");
    pair.client.RPC("Known", nullptr, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(), false, nullptr);
    PacketPtr packet = WaitForPacket(pair.server);
    ASSERT_TRUE(packet);
    const std::string expected = "Unknown remote procedure call \"Known\" from " + pair.ClientAddress().ToString();
    const char* error = pair.server.HandleRPCPacket(packet->data, int(packet->length), packet->systemAddress);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error), expected);
    EXPECT_EQ(call.count, 0);

    // Receive runs calls itself and reports the failure once.
    pair.client.RPC("Missing", nullptr, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(), false, nullptr);
    const Time end = GetTime() + 3000;
    while (log.Messages().empty() && GetTime() < end)
    {
        // The failed call is used up inside Receive and is not handed out as a packet.
        EXPECT_EQ(pair.server.Receive(), nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Comparing the whole record shows two things: the failure was reported once, and the earlier
    // "Known" error was only returned by HandleRPCPacket and not logged as well.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unknown remote procedure call \"Missing\" from " +
                                                       pair.ClientAddress().ToString()});
}

TEST(RemoteCallTest, DamagedCallsAreRefusedWithTheSender)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    Call call;
    pair.server.RegisterAsRemoteProcedureCall("Hit", Recorder(call));
    BitStream good;
    const BitStream parameters = Value(9);
    // The call as it goes on the wire, taken from the receiving side.
    pair.client.RPC("Hit", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(), false, nullptr);
    PacketPtr packet = WaitForPacket(pair.server);
    ASSERT_TRUE(packet);
    // The bytes are copied so that they can be altered, and run unaltered first. That proves the
    // starting point good, so a refusal below comes from the damage alone.
    const std::vector<uint8_t> wire(packet->data, packet->data + packet->length);
    ASSERT_EQ(pair.server.HandleRPCPacket(wire.data(), int(wire.size()), packet->systemAddress), nullptr);
    ASSERT_EQ(call.count, 1);

    // No peer here uses this address; the error text names whichever sender the caller passes in.
    const SystemAddress sender = Loopback(4242);
    const std::string malformed = "Malformed remote procedure call from 127.0.0.1:4242";
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The packet still promises 32 bits of parameters but now holds only 24.
    std::vector<uint8_t> cutParameters(wire.begin(), wire.end() - 1);
    std::vector<uint8_t> bigCount = wire;
    // The four parameter bytes end the packet, so the fifth byte from the end belongs to the bit
    // count before them. Setting it to 0x7F claims at least 127 bits where 32 follow.
    bigCount[bigCount.size() - 5] = 0x7F;
    const Case cases[] = {
        {"only the identifier", {ID_RPC}},
        {"a timestamp and nothing else", {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"a timestamp before another identifier", {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, 12, 0}},
        {"the name cut", std::vector<uint8_t>(wire.begin(), wire.begin() + 4)},
        {"the parameters cut", cutParameters},
        {"a bit count beyond the packet", bigCount},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const char* error = pair.server.HandleRPCPacket(c.bytes.data(), int(c.bytes.size()), sender);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(std::string(error), malformed);
    }
    // Still the one good call: a damaged one is refused before its handler runs.
    EXPECT_EQ(call.count, 1);
}

TEST(RemoteCallTest, AProxiedCallCarriesTheRelayIdentifierAndTheFinalTarget)
{
    ConnectedPair pair;  // the server stands for the relay proxy
    ASSERT_TRUE(pair.connected);
    // Nothing has to listen there, since the address only travels inside the packet.
    const SystemAddress finalTarget = Loopback(31337);
    const BitStream parameters = Value(55);
    const Time stamp = GetTime();
    for (uint8_t relay : {uint8_t(133), uint8_t(134)})
    {
        SCOPED_TRACE(int(relay));
        ASSERT_TRUE(pair.client.RPC("Wave", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(),
                                    false, &stamp, relay, finalTarget));
        PacketPtr packet = WaitForPacket(pair.server);
        ASSERT_TRUE(packet);
        ASSERT_GT(packet->length, 7u);
        EXPECT_EQ(packet->data[0], relay);
        // The relay header is 7 bytes, one identifier and six of address, so the call proper
        // starts at byte 7.
        BitStream header(packet->data + 1, 6);
        SystemAddress target;
        ASSERT_TRUE(target.Read(header));
        EXPECT_EQ(target, finalTarget);
        // What follows is a normal call, as the proxy forwards it.
        Call call;
        // Registered anew in each round, because the handler refers to that round's Call, which
        // ends with the round.
        pair.server.RegisterAsRemoteProcedureCall("Wave", Recorder(call));
        // The address read from the header is passed as the sender, and the handler sees it as
        // such instead of the client's own.
        EXPECT_EQ(pair.server.HandleRPCPacket(packet->data + 7, int(packet->length) - 7, target), nullptr);
        EXPECT_EQ(call.count, 1);
        EXPECT_EQ(call.value, 55u);
        EXPECT_EQ(call.sender, finalTarget);
        // Compared exactly, with no allowance for the ping: the stamp behind the relay header
        // comes out just as it was sent.
        EXPECT_EQ(call.timestamp, stamp);
    }
    KitLogCapture log;
    // Refused on the sending side: the result is false and one line is logged.
    EXPECT_FALSE(pair.client.RPC("Wave", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.ServerAddress(), false,
                                 &stamp, 135, finalTarget));
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"A relayed remote procedure call goes with identifier 133 or 134, not 135."});
}
