#include <gtest/gtest.h>

#include <vector>

#include "Kits/Net/BitStream.h"

using NetKit::BitStream;

namespace
{
std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
}  // namespace

TEST(BitStreamTest, WriteBitsSequencesGiveThePinnedBytes)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::vector<uint8_t>, size_t>> writes;
        std::vector<uint8_t> bytes;
        size_t bits;
    };
    const Case cases[] = {
        {"three low bits", {{{0x05}, 3}}, {0xA0}, 3},
        {"one then a byte across the boundary", {{{0x01}, 1}, {{0xFF}, 8}}, {0xFF, 0x80}, 9},
        // Right-aligned: the whole first byte, then the low 4 bits of the second.
        {"twelve bits", {{{0xAB, 0x0C}, 12}}, {0xAB, 0xC0}, 12},
        {"two partial fields", {{{0x03}, 2}, {{0x15}, 5}, {{0x01}, 1}}, {0xEB}, 8},
        {"a 14-bit field after two flags", {{{0x01}, 1}, {{0x00}, 1}, {{0x34, 0x12}, 14}}, {0x8D, 0x12}, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BitStream stream;
        for (const auto& write : c.writes)
            stream.WriteBits(write.first.data(), write.second);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits);
        EXPECT_EQ(Bytes(stream), c.bytes);
    }
}

TEST(BitStreamTest, IntegersAndFloatsAreBigEndianAndReadBackAtAnyBitOffset)
{
    BitStream stream;
    stream.Write1();
    stream.Write(uint16_t(0x1234));
    stream.Write(uint32_t(0xDEADBEEF));
    stream.Write(uint64_t(0x0102030405060708ull));
    stream.Write(1.5f);
    stream.Write(int32_t(-2));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 16 + 32 + 64 + 32 + 32);
    // 0x1234 shifted one bit right behind the leading 1.
    EXPECT_EQ(stream.GetData()[0], 0x89);
    EXPECT_EQ(stream.GetData()[1], 0x1A);

    bool flag = false;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    float f = 0;
    int32_t i32 = 0;
    ASSERT_TRUE(stream.Read(flag) && stream.Read(u16) && stream.Read(u32) && stream.Read(u64) && stream.Read(f) &&
                stream.Read(i32));
    EXPECT_TRUE(flag);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(u64, 0x0102030405060708ull);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);

    BitStream aligned;
    aligned.Write(uint32_t(0x11223344));
    EXPECT_EQ(Bytes(aligned), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
}

TEST(BitStreamTest, ReadsPastTheEndFailAndKeepTheOffset)
{
    BitStream stream;
    stream.Write(uint8_t(0x7F));
    stream.Write1();
    uint16_t u16 = 0xAAAA;
    EXPECT_FALSE(stream.Read(u16));
    EXPECT_EQ(u16, 0xAAAA);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    uint8_t bytes[2];
    EXPECT_FALSE(stream.ReadBytes(bytes, 2));
    EXPECT_FALSE(stream.IgnoreBits(10));
    EXPECT_FALSE(stream.SetReadOffset(10));

    uint8_t byte = 0;
    bool bit = false;
    ASSERT_TRUE(stream.Read(byte) && stream.ReadBit(bit));
    EXPECT_EQ(byte, 0x7F);
    EXPECT_TRUE(bit);
    EXPECT_FALSE(stream.ReadBit(bit));
    uint64_t u64 = 0;
    EXPECT_FALSE(stream.Read(u64));

    EXPECT_TRUE(stream.SetReadOffset(1));
    uint8_t shifted = 0;
    ASSERT_TRUE(stream.ReadBits(&shifted, 8));
    EXPECT_EQ(shifted, 0xFF);
}

TEST(BitStreamTest, ResetAndAppendingAnotherStream)
{
    BitStream part;
    part.Write1();
    part.Write0();
    part.Write1();
    BitStream whole;
    whole.Write(uint8_t(0xF0));
    whole.Write(part);
    whole.Write(part);
    EXPECT_EQ(whole.GetNumberOfBitsUsed(), 14u);
    EXPECT_EQ(Bytes(whole), (std::vector<uint8_t>{0xF0, 0xB4}));

    whole.Reset();
    EXPECT_EQ(whole.GetNumberOfBitsUsed(), 0u);
    EXPECT_EQ(whole.GetReadOffset(), 0u);
    whole.Write(uint8_t(3));
    EXPECT_EQ(Bytes(whole), std::vector<uint8_t>{3});

    const uint8_t received[] = {0x12, 0x34};
    BitStream copy(received, 2);
    uint16_t value = 0;
    ASSERT_TRUE(copy.Read(value));
    EXPECT_EQ(value, 0x1234);
}
