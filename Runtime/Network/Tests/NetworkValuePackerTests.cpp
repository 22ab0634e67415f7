/*
 * Checks the bits that NetworkValuePacker writes and reads, and the state it keeps between passes.
 * With a state, a value is compared with the previous pass and costs a single bit if it has not
 * changed; the values gathered in the new state are what the next pass compares with. WritePass
 * runs one such pass and then replaces the old state. The later tests give the packer states and
 * streams that are too short or make false claims, and check which values it falls back to and
 * when isReadOK turns false.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Network/NetworkValuePacker.h"

using NetKit::BitStream;

namespace
{
// Holds the values of one pass back to back in native byte order, without change bits.
typedef dynamic_array<uint8_t> State;

// The kit fills each byte from its high end, so bit 10 is in byte 1, shifted down by 5.
std::vector<bool> Bits(const BitStream& stream)
{
    std::vector<bool> bits;
    for (size_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        bits.push_back((stream.GetData()[i / 8] >> (7 - i % 8)) & 1);
    return bits;
}

// One writing pass with state: the new state replaces the previous one.
template <class Values>
BitStream WritePass(State& state, Values values, bool* different = nullptr)
{
    BitStream stream;
    // The packer reads the old state while it fills the new one, so they must be separate buffers.
    State next(kMemNetwork);
    NetworkValuePacker packer(stream, &next, state.data(), int(state.size()), false);
    values(packer);
    if (different)
        *different = packer.isDifferent();
    // Only now may the old bytes go: the packer was given a pointer to them and compares with them
    // during every Serialize.
    state = next;
    return stream;
}
}  // namespace

TEST(NetworkValuePackerTest, AnUnchangedIntCostsOneZeroBit)
{
    State state(kMemNetwork);
    bool different = false;
    int value = 5;
    const BitStream first = WritePass(state, [&](NetworkValuePacker& p) { p.Serialize(value); }, &different);
    // One change bit and 32 value bits. An empty previous state counts as zeros, so 5 is a change;
    // a first value of 0 would have cost one bit.
    ASSERT_EQ(first.GetNumberOfBitsUsed(), 33u);
    EXPECT_TRUE(Bits(first)[0]);
    // The change bit, then 5 big-endian: its low bits straddle the last two bytes.
    const std::vector<uint8_t> bytes(first.GetData(), first.GetData() + 5);
    // Padding 33 bits to 40 moves 5 up by seven places, which gives 0x280, the last two bytes; the
    // leading 0x80 is the change bit.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x80, 0x00, 0x00, 0x02, 0x80}));
    EXPECT_TRUE(different);
    // The state has the value's four bytes but not its change bit.
    ASSERT_EQ(state.size(), 4u);
    int stored;
    memcpy(&stored, state.data(), 4);
    EXPECT_EQ(stored, 5);

    const BitStream second = WritePass(state, [&](NetworkValuePacker& p) { p.Serialize(value); }, &different);
    EXPECT_EQ(Bits(second), std::vector<bool>{false});
    EXPECT_FALSE(different);

    value = 6;
    const BitStream third = WritePass(state, [&](NetworkValuePacker& p) { p.Serialize(value); }, &different);
    EXPECT_EQ(third.GetNumberOfBitsUsed(), 33u);
    EXPECT_TRUE(different);
}

TEST(NetworkValuePackerTest, SlowFloatDriftIsSentOnceItPassesTheDelta)
{
    State state(kMemNetwork);
    float value = 1.0f;
    WritePass(state, [&](NetworkValuePacker& p) { p.Serialize(value, 0.05f); });
    std::vector<size_t> sizes;
    for (int pass = 1; pass <= 4; ++pass)
    {
        value = 1.0f + 0.02f * pass;
        // The comparison is with the last value sent. If each pass stored its current value
        // instead, every step would be only 0.02 and the drift would never be sent.
        sizes.push_back(WritePass(state, [&](NetworkValuePacker& p) { p.Serialize(value, 0.05f); })
                            .GetNumberOfBitsUsed());
    }
    // 0.02 and 0.04 from the last sent value stay; 0.06 goes; then 0.02 from the new one stays.
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 1, 33, 1}));
    float stored;
    memcpy(&stored, state.data(), 4);
    // The fourth pass had 1.08 but did not send it, so the state still holds the 1.06 of the
    // third.
    EXPECT_FLOAT_EQ(stored, 1.06f);
}

TEST(NetworkValuePackerTest, ABoolIsAlwaysOneBit)
{
    for (bool withState : {false, true})
    {
        SCOPED_TRACE(withState);
        State state(kMemNetwork);
        // A first value, a repeat and a change: the cost must be the same for all three.
        for (bool value : {true, true, false})
        {
            BitStream stream;
            State next(kMemNetwork);
            NetworkValuePacker packer =
                withState ? NetworkValuePacker(stream, &next, state.data(), int(state.size()), false)
                          : NetworkValuePacker(stream, false);
            bool v = value;
            packer.Serialize(v);
            EXPECT_EQ(Bits(stream), std::vector<bool>{value});
            if (withState)
                state = next;
        }
    }
    // With state, an unchanged bool still costs its bit but is not a difference.
    State state(kMemNetwork);
    // The first pass has no previous bytes, which count as false, so true is a difference there
    // and not in the second pass.
    bool different = true, value = true;
    WritePass(state, [&](NetworkValuePacker& p) { p.Serialize(value); }, &different);
    EXPECT_TRUE(different);
    WritePass(state, [&](NetworkValuePacker& p) { p.Serialize(value); }, &different);
    EXPECT_FALSE(different);
}

TEST(NetworkValuePackerTest, EveryFormRoundTripsWithAndWithoutState)
{
    struct Values
    {
        bool b;
        char c;
        short s;
        int i;
        float f;
        Vector3f v;
        Quaternionf q;
        std::string text;
    };
    // One function serves both directions, which keeps the order the same; the stream carries no
    // names or types to find a field by.
    auto serialize = [](NetworkValuePacker& p, Values& x) {
        p.Serialize(x.b);
        p.Serialize(x.c);
        p.Serialize(x.s);
        p.Serialize(x.i);
        p.Serialize(x.f, 0.001f);
        p.Serialize(x.v, 0.001f);
        p.Serialize(x.q, 0.001f);
        p.Serialize(x.text);
    };
    // Every field differs from its zero default, so one that was lost on the way would show. The
    // text is seven bytes long, since its last letter takes two in UTF-8.
    const Values sent = {true, 'z', -1234, 7654321, 2.5f, Vector3f(1, -2, 3), Quaternionf(0, 0.6f, 0, 0.8f),
                         "Tanz \xC3\xBC"};
    for (bool withState : {false, true})
    {
        SCOPED_TRACE(withState);
        BitStream stream;
        // Both ends start without a previous state, so everything is sent in full.
        State writerState(kMemNetwork), readerState(kMemNetwork);
        Values written = sent;
        {
            NetworkValuePacker writer =
                withState ? NetworkValuePacker(stream, &writerState, nullptr, 0, false) : NetworkValuePacker(stream, false);
            serialize(writer, written);
            EXPECT_TRUE(writer.isDifferent());
        }
        Values read = {};
        NetworkValuePacker reader =
            withState ? NetworkValuePacker(stream, &readerState, nullptr, 0, true) : NetworkValuePacker(stream, true);
        serialize(reader, read);
        EXPECT_TRUE(reader.isReadOK());
        // Leftover bits would mean that the reader took some field to be narrower than the writer
        // did.
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
        EXPECT_EQ(read.b, sent.b);
        EXPECT_EQ(read.c, sent.c);
        EXPECT_EQ(read.s, sent.s);
        EXPECT_EQ(read.i, sent.i);
        // Exact equality is right here: the delta decides whether a float is sent and does not
        // round it.
        EXPECT_EQ(read.f, sent.f);
        EXPECT_EQ(read.v, sent.v);
        EXPECT_EQ(read.q.y, sent.q.y);
        EXPECT_EQ(read.q.w, sent.q.w);
        EXPECT_EQ(read.text, sent.text);
        if (withState)
        {
            // 1 + 1 + 2 + 4 + 4 + 12 + 16 + (4 + 7): the state both ends keep is the same.
            EXPECT_EQ(readerState.size(), 51u);
            // Must hold before the comparison below, which reads the same number of bytes from
            // both buffers.
            ASSERT_EQ(writerState.size(), readerState.size());
            EXPECT_EQ(memcmp(writerState.data(), readerState.data(), readerState.size()), 0);
        }
    }
}

TEST(NetworkValuePackerTest, AShortPreviousStateCountsAsZeros)
{
    // The previous state holds the int 9 and half of the next one.
    State previous(kMemNetwork);
    const int nine = 9;
    for (int i = 0; i < 4; ++i)
        previous.push_back(reinterpret_cast<const uint8_t*>(&nine)[i]);
    // Two of the next int's four bytes, so that the state ends in the middle of a value.
    previous.push_back(0xFF);
    previous.push_back(0xFF);
    BitStream stream;
    State next(kMemNetwork);
    NetworkValuePacker writer(stream, &next, previous.data(), int(previous.size()), false);
    int a = 9, b = 0x0000FFFF, c = 0;
    std::string text;
    writer.Serialize(a);
    writer.Serialize(b);
    writer.Serialize(c);
    writer.Serialize(text);
    // b's previous value has only its first two bytes, FF FF; the missing two count as zero, which
    // makes 0x0000FFFF in native order. c and the text lie wholly beyond and count as 0 and "".
    EXPECT_EQ(Bits(stream), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(writer.isDifferent());
    // The new state is complete although the old one was short: three ints, and four bytes for the
    // length of the empty text.
    EXPECT_EQ(next.size(), 4u * 3 + 4);

    BitStream changed;
    State next2(kMemNetwork);
    NetworkValuePacker writer2(changed, &next2, previous.data(), int(previous.size()), false);
    int x = 9, y = 1, z = 3;
    writer2.Serialize(x);
    writer2.Serialize(y);
    writer2.Serialize(z);
    // x still matches 9 and costs one bit; y differs from 0x0000FFFF and z from 0, so each costs
    // 33.
    EXPECT_EQ(changed.GetNumberOfBitsUsed(), 1u + 33 + 33);
    EXPECT_TRUE(writer2.isDifferent());
    EXPECT_EQ(next2.size(), 12u);
}

TEST(NetworkValuePackerTest, AStringLengthPastThePreviousStateLeavesTheRestBeyondIt)
{
    // A state whose string claims nearly 4 GB, then an int 7 that the claim swallows.
    State previous(kMemNetwork);
    const uint32_t length = 0xFFFFFFF0u;
    const int seven = 7;
    for (int i = 0; i < 4; ++i)
        previous.push_back(reinterpret_cast<const uint8_t*>(&length)[i]);
    previous.push_back('a');
    for (int i = 0; i < 4; ++i)
        previous.push_back(reinterpret_cast<const uint8_t*>(&seven)[i]);
    // Two bits for three reads: the text and a are marked unchanged, and b finds the stream empty.
    BitStream stream;
    stream.Write0();
    stream.Write0();
    State next(kMemNetwork);
    NetworkValuePacker reader(stream, &next, previous.data(), int(previous.size()), true);
    std::string text;
    int a = -1, b = -1;
    reader.Serialize(text);
    reader.Serialize(a);
    reader.Serialize(b);
    // Nine bytes less the four of the length leave five: the letter and the four bytes of the 7.
    EXPECT_EQ(text.size(), 5u);  // the bytes the state really holds
    // The text has used up the state, so the 7 is not found again and a counts as 0.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // The missing change bit for b clears this; b itself falls back to its previous value, again
    // 0.
    EXPECT_FALSE(reader.isReadOK());
}

TEST(NetworkValuePackerTest, AnEarlyEndKeepsThePreviousValuesAndClearsReadOK)
{
    State writerState(kMemNetwork);
    int a = 1, b = 2;
    float f = 3.0f;
    std::string text = "kept";
    WritePass(writerState, [&](NetworkValuePacker& p) {
        p.Serialize(a);
        p.Serialize(b);
        p.Serialize(f, 0.1f);
        p.Serialize(text);
    });
    const State previous = writerState;

    struct Case
    {
        const char* name;
        size_t bitsKept;
        int a, b;
    };
    // The update changes a to 10 and b to 20; the stream is cut at several places.
    int newA = 10, newB = 20;
    float newF = 4.0f;
    std::string newText = "changed";
    // WritePass replaces the state it is given, so it works on a copy and each case can still read
    // against the old one.
    State scratch = previous;
    const BitStream update = WritePass(scratch, [&](NetworkValuePacker& p) {
        p.Serialize(newA);
        p.Serialize(newB);
        p.Serialize(newF, 0.1f);
        p.Serialize(newText);
    });
    // a takes bits 0 to 32 and b starts at bit 33. A cut at 20 therefore loses a, one at 33 keeps
    // it whole, and one at 40 leaves b its change bit and six bits of its value.
    const Case cases[] = {
        {"nothing", 0, 1, 2},
        {"inside a's value", 20, 1, 2},
        {"after a", 33, 10, 2},
        {"inside b's change bit's value", 40, 10, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BitStream cut;
        // Whole bytes go in one call and the rest bit by bit: for 20 bits, 16 here and 4 in the
        // loop.
        cut.WriteBits(update.GetData(), c.bitsKept - c.bitsKept % 8);
        for (size_t i = c.bitsKept - c.bitsKept % 8; i < c.bitsKept; ++i)
            cut.WriteBit((update.GetData()[i / 8] >> (7 - i % 8)) & 1);
        State readerState(kMemNetwork);
        NetworkValuePacker reader(cut, &readerState, previous.data(), int(previous.size()), true);
        // The starting values match neither the old nor the new ones, so the results show that the
        // reader wrote each variable even after the stream had ended.
        int ra = -1, rb = -1;
        float rf = -1;
        std::string rt = "x";
        reader.Serialize(ra);
        reader.Serialize(rb);
        reader.Serialize(rf, 0.1f);
        reader.Serialize(rt);
        EXPECT_FALSE(reader.isReadOK());
        EXPECT_EQ(ra, c.a);
        EXPECT_EQ(rb, c.b);
        EXPECT_EQ(rf, 3.0f);
        EXPECT_EQ(rt, "kept");
        // A failed read still leaves a full state of 4 + 4 + 4 + (4 + 4) = 20 bytes, with the old
        // values in place of those that did not arrive.
        EXPECT_EQ(readerState.size(), previous.size());
    }
}

TEST(NetworkValuePackerTest, WithoutStateShortReadsAndBadStrings)
{
    BitStream stream;
    stream.Write(uint8_t(0x41));
    NetworkValuePacker reader(stream, true);
    char buffer[4] = {};
    // Four bytes are asked for and the stream has one.
    reader.Serialize(buffer, 4);
    EXPECT_FALSE(reader.isReadOK());

    // A string that does not decode reads as empty and leaves isReadOK alone.
    BitStream bad;
    bad.Write(uint32_t(1000));
    NetworkValuePacker stringReader(bad, true);
    std::string text = "old";
    // Without a state there is no earlier text to fall back to, so the old content is replaced by
    // an empty string.
    stringReader.Serialize(text);
    EXPECT_EQ(text, "");
    // A caller without a state therefore cannot tell a bad string from an empty one by isReadOK.
    EXPECT_TRUE(stringReader.isReadOK());

    BitStream bytes;
    NetworkValuePacker writer(bytes, false);
    char out[3] = {'a', 'b', 'c'};
    writer.Serialize(out, 3);
    EXPECT_TRUE(writer.isDifferent());
    // Raw bytes without a state carry no change bit: 3 * 8 = 24.
    EXPECT_EQ(bytes.GetNumberOfBitsUsed(), 24u);
    NetworkValuePacker back(bytes, true);
    char in[3] = {};
    back.Serialize(in, 3);
    EXPECT_TRUE(back.isReadOK());
    // The array has no terminating zero, so the length must be given.
    EXPECT_EQ(std::string(in, 3), "abc");
}
