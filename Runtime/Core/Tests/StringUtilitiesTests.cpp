#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
TEST(ParseNumericVersionTest, PacksVersionTexts)
{
    struct Case
    {
        const char* text;
        uint32_t packed;
    };
    const Case cases[] = {
        {"4.3.1f1", 0x04318001},  // nibbles 0 4 3 1 8 0 0 1
        {"10.0.0f1", 0x10008001}, // major 10: 1 on top, 0 below
        {"4.2.0b3", 0x04206003},  // "b" is kind 3 in bits 13-15
        {"4", 0x04008000},        // stops after the major version: kind 4, no build
        {"4.3", 0x04308000},
        {"4.3.", 0x04308000},
        {"3.5.7d12", 0x03572012},
        {"3.5.7a123", 0x03574123},
        {"3.5.7r4", 0x03578004},
        {"3.5.7F4", 0x03578004},  // upper case counts like lower case
        {"3.5.7B1234", 0x03576123}, // three build digits at most
        {"3.5.7x1", 0x03570001},  // unknown release letter
        {"", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.packed, ParseNumericVersion(c.text));
    }
    EXPECT_EQ(0u, ParseNumericVersion(nullptr));
}

TEST(StringCompareTest, PrefixesAndOrdering)
{
    EXPECT_TRUE(StartsWith("OrvunEngine", "Orvun"));
    EXPECT_TRUE(StartsWith("Orvun", ""));
    EXPECT_FALSE(StartsWith("Orv", "Orvun"));

    struct Case
    {
        const char* a;
        const char* b;
        int exact;
        int noCase;
    };
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"ABC", "abc", 'A' - 'a', 0},
        {"abd", "ABC", 'a' - 'A', 'd' - 'c'},
        {"ab", "abc", -'c', -'c'},
        {"[", "a", '[' - 'a', '[' - 'a'},   // "[" lies between the cases: only A to Z fold
        {"\xC3", "a", -61 - 'a', -61 - 'a'}, // signed characters
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(c.exact, CompareStrings(c.a, c.b));
        EXPECT_EQ(c.noCase, CompareStringsNoCase(c.a, c.b));
    }
}

TEST(NumberTextTest, DecimalIntegersAndFloats)
{
    EXPECT_EQ(-42, ParseInt("  -42xyz"));
    EXPECT_EQ(0, ParseInt("x"));
    EXPECT_EQ("-7", IntToDecimalString(-7));
    EXPECT_EQ("2147483647", IntToDecimalString(2147483647));

    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    const Case cases[] = {
        {"3.25", 3.25f, 4},     {"-0.5x", -0.5f, 4}, {"+12", 12.0f, 3}, {"7.", 7.0f, 2},
        {".5", 0.5f, 2},        {"1e5", 1.0f, 1},    {"abc", 0.0f, 0},  {"-", 0.0f, 0},
        {"0.1", 0.1f, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        int consumed = -1;
        EXPECT_EQ(c.value, ParseFloat(c.text, &consumed));
        EXPECT_EQ(c.consumed, consumed);
    }
    EXPECT_EQ("abcdef", ConcatCStrings("abc", "def"));
}

TEST(HexTextTest, RoundTripsBytes)
{
    const uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
    EXPECT_EQ("000fa5ff10", BytesToHexString(bytes, sizeof(bytes)));
    char out[4] = {'x', 'x', 'x', 'x'};
    BytesToHex(bytes + 2, 1, out);
    EXPECT_EQ(std::string("a5xx"), std::string(out, 4));

    uint8_t parsed[5] = {};
    ASSERT_TRUE(HexToBytes("000fa5ff10", 5, parsed));
    EXPECT_EQ(0, memcmp(bytes, parsed, sizeof(bytes)));
    // Upper-case or other characters are not hexadecimal here.
    uint8_t rejected[2] = {0x77, 0x77};
    EXPECT_FALSE(HexToBytes("1fAB", 2, rejected));
    EXPECT_EQ(0x1f, rejected[0]);
    EXPECT_EQ(0x77, rejected[1]);
    EXPECT_FALSE(HexToBytes("g0", 1, rejected));
}

TEST(GUIDTest, WordsAreWrittenFromTheLeastSignificantNibble)
{
    const GUID guid = {{0x12345678, 0, 0, 0}};
    EXPECT_EQ("87654321" + std::string(24, '0'), GUIDToString(guid));
    const GUID all = {{0x0000000f, 0xf0000000, 0xabcdef01, 0xffffffff}};
    EXPECT_EQ("f0000000" "0000000f" "10fedcba" "ffffffff", GUIDToString(all));
}

TEST(GUIDTest, GeneratedIdentifiersAreRandomVersion4)
{
    GUID a{};
    GUID b{};
    ASSERT_TRUE(GenerateGUID(a));
    ASSERT_TRUE(GenerateGUID(b));
    EXPECT_NE(GUIDToString(a), GUIDToString(b));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(a.data);
    EXPECT_EQ(0x40, bytes[6] & 0xF0);
    EXPECT_EQ(0x80, bytes[8] & 0xC0);
}
}
