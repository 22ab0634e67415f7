/*
 * Sends text through a bit stream and back, and also decodes damaged copies of the encoded bytes.
 * Together the tests hold down the wire form, a 32-bit count of code bits with its high byte first
 * and then the codes. They also hold down refusal: a failed decode empties the output and leaves
 * the read position where it was, so the same stream can be read again.
 */
#include <gtest/gtest.h>

#include <string>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/StringCompressor.h"
#include "Kits/Net/Tests/KitLogCapture.h"

using namespace NetKit;

namespace
{
// The text depends only on position, so Pattern(4095) is exactly the start of Pattern(5000), which
// the cut cases rely on.
std::string Pattern(size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text.push_back(char("Dance floor 42, "[i % 16]));
    return text;
}
}  // namespace

TEST(StringCompressorTest, RoundTripsUpToTheLimit)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::string long4095 = Pattern(4095);
    // A limit of 4096 leaves room for 4095 bytes of text. In the UTF-8 row b and e are escapes
    // because a hex escape takes in every hex digit after it, and a plain b would join the BC
    // before it.
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "Player 7 joined the room.", "Player 7 joined the room."},
        {"utf-8", "Tanz \xC3\xBC\x62\x65r alles \xE2\x99\xAB", "Tanz \xC3\xBC\x62\x65r alles \xE2\x99\xAB"},
        {"every byte", std::string("\x01\x7F\x80\xFF", 4), std::string("\x01\x7F\x80\xFF", 4)},
        {"4095 bytes", long4095, long4095},
        {"4096 bytes are cut to 4095", Pattern(4096), long4095},
        {"5000 bytes are cut to 4095", Pattern(5000), long4095},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BitStream stream;
        stream.Write1();  // codes need not start on a byte
        StringCompressor::Instance().EncodeString(c.text, 4096, stream);
        // Reading this byte back intact shows that the decoder consumed exactly the bits the
        // encoder wrote.
        stream.Write(uint8_t(0x5A));
        bool marker = false;
        ASSERT_TRUE(stream.ReadBit(marker));
        std::string decoded;
        ASSERT_TRUE(StringCompressor::Instance().DecodeString(decoded, 4096, stream));
        EXPECT_EQ(decoded, c.expected);
        uint8_t after = 0;
        ASSERT_TRUE(stream.Read(after));
        EXPECT_EQ(after, 0x5A);
    }
}

TEST(StringCompressorTest, CompressesTextAndPinsTheTable)
{
    BitStream stream;
    StringCompressor::Instance().EncodeString("hello", 4096, stream);
    // The first four bytes give 0x17, so 23 code bits follow: 32 + 23 = 55 bits, which fill 7
    // bytes with one bit of padding.
    const std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    // Both ends of a connection must agree on the table: a change here breaks every older peer.
    const std::vector<uint8_t> golden = {0x00, 0x00, 0x00, 0x17, 0x89, 0xCA, 0x4C};
    EXPECT_EQ(bytes, golden);

    BitStream prose;
    const std::string text = "the quick brown fox jumps over the lazy dog and dances all night";
    StringCompressor::Instance().EncodeString(text, 4096, prose);
    // The 64 characters take 512 bits plain, and 65 percent of that is 332 in whole numbers, so
    // the total must stay below 364 bits.
    EXPECT_LT(prose.GetNumberOfBitsUsed(), 32 + text.size() * 8 * 65 / 100);
}

TEST(StringCompressorTest, DamagedOrShortCodesAreRefused)
{
    BitStream good;
    StringCompressor::Instance().EncodeString("lobby", 4096, good);
    const uint8_t* bytes = good.GetData();
    const uint32_t bits = uint32_t(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];

    struct Case
    {
        const char* name;
        uint32_t claimedBits;
        size_t bytesKept;
    };
    // The last byte pads with at most 7 bits, so a claim of 64 more is sure to pass the end of the
    // stream.
    const Case cases[] = {
        {"the last code cut short", bits - 1, good.GetNumberOfBytesUsed()},
        {"a length beyond the stream", bits + 64, good.GetNumberOfBytesUsed()},
        {"the codes missing", bits, 4},
        {"the length missing", bits, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged(bytes, bytes + c.bytesKept);
        if (damaged.size() >= 4)
        {
            damaged[0] = uint8_t(c.claimedBits >> 24);
            damaged[1] = uint8_t(c.claimedBits >> 16);
            damaged[2] = uint8_t(c.claimedBits >> 8);
            damaged[3] = uint8_t(c.claimedBits);
        }
        BitStream stream(damaged.data(), damaged.size());
        std::string decoded = "old";
        EXPECT_FALSE(StringCompressor::Instance().DecodeString(decoded, 4096, stream));
        EXPECT_EQ(decoded, "");
        EXPECT_EQ(stream.GetReadOffset(), 0u);
    }

    // A reader with a smaller limit refuses a longer text rather than cutting it.
    BitStream longer;
    StringCompressor::Instance().EncodeString("twelve chars", 4096, longer);
    std::string decoded;
    // Twelve characters need a limit of at least 13. The refusal at 8 must not move the read
    // position, or the next call would fail.
    EXPECT_FALSE(StringCompressor::Instance().DecodeString(decoded, 8, longer));
    EXPECT_TRUE(StringCompressor::Instance().DecodeString(decoded, 13, longer));
    EXPECT_EQ(decoded, "twelve chars");
}

TEST(StringCompressorTest, OnlyLanguageZeroHasATable)
{
    KitLogCapture log;
    BitStream stream;
    StringCompressor::Instance().EncodeString("hi", 4096, stream, 1);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"No string table for language 1; the text is not sent."});
    // A valid text goes in first, so the refusal below is due to the language and not to an empty
    // stream.
    StringCompressor::Instance().EncodeString("hi", 4096, stream);
    std::string decoded;
    EXPECT_FALSE(StringCompressor::Instance().DecodeString(decoded, 4096, stream, 1));
}
