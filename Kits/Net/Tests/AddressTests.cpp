#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/SystemAddress.h"

using namespace NetKit;

TEST(SystemAddressTest, UnassignedHasEveryBitSet)
{
    SystemAddress address;
    EXPECT_TRUE(address.IsUnassigned());
    EXPECT_EQ(address.binaryAddress, 0xFFFFFFFFu);
    EXPECT_EQ(address.port, 0xFFFF);
    EXPECT_EQ(address.systemIndex, 0xFFFF);
    EXPECT_EQ(address.ToString(), "255.255.255.255:65535");
}

TEST(SystemAddressTest, TextForms)
{
    struct Case
    {
        const char* text;
        bool accepted;
        const char* withPort;
    };
    const Case cases[] = {
        {"10.1.2.3", true, "10.1.2.3:7"},       {"10.1.2.3:25000", true, "10.1.2.3:25000"},
        {"127.0.0.1:0", true, "127.0.0.1:0"},   {"10.1.2.3:65536", false, nullptr},
        {"10.1.2.3:", false, nullptr},          {"10.1.2.3:-1", false, nullptr},
        {"10.1.2", false, nullptr},             {"host.example:80", false, nullptr},
        {"10.1.2.3:80x", false, nullptr},       {"", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SystemAddress address(inet_addr("1.1.1.1"), 7);
        EXPECT_EQ(address.FromString(c.text), c.accepted);
        if (c.accepted)
            EXPECT_EQ(address.ToString(), c.withPort);
        else
            EXPECT_EQ(address.ToString(), "1.1.1.1:7");
    }
    SystemAddress address;
    ASSERT_TRUE(address.FromString("192.168.1.20:80"));
    EXPECT_EQ(address.ToString(false), "192.168.1.20");
    EXPECT_EQ(address, SystemAddress(inet_addr("192.168.1.20"), 80));
    EXPECT_NE(address, SystemAddress(inet_addr("192.168.1.20"), 81));
}

TEST(SystemAddressTest, WireFormIsTheComplementedAddressThenThePort)
{
    SystemAddress address;
    ASSERT_TRUE(address.FromString("192.168.1.20:25000"));
    BitStream stream;
    address.Write(stream);
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 6u);
    const uint8_t expected[] = {uint8_t(~192), uint8_t(~168), uint8_t(~1), uint8_t(~20), 0x61, 0xA8};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(stream.GetData()[i], expected[i]) << i;

    SystemAddress back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, address);

    BitStream shortStream(expected, 5);
    SystemAddress untouched;
    EXPECT_FALSE(untouched.Read(shortStream));
    EXPECT_TRUE(untouched.IsUnassigned());
}

TEST(NetGUIDTest, DecimalText)
{
    EXPECT_EQ(NetGUID(0).ToString(), "0");
    EXPECT_EQ(NetGUID(18446744073709551615ull).ToString(), "18446744073709551615");
    EXPECT_EQ(NetGUID(1234567890123ull).ToString(), "1234567890123");
    NetGUID guid;
    EXPECT_TRUE(guid.IsUnassigned());
    ASSERT_TRUE(guid.FromString("1234567890123"));
    EXPECT_EQ(guid.g, 1234567890123ull);
    for (const char* bad : {"", "-1", "12a", "18446744073709551616", " 5"})
    {
        SCOPED_TRACE(bad);
        NetGUID kept(7);
        EXPECT_FALSE(kept.FromString(bad));
        EXPECT_EQ(kept.g, 7u);
    }
}

TEST(HostLookupTest, DottedTextAndLocalhostResolveAndNonsenseDoesNot)
{
    EXPECT_EQ(LookupHostIPv4("10.0.0.8"), "10.0.0.8");
    EXPECT_EQ(LookupHostIPv4("localhost"), "127.0.0.1");
    EXPECT_EQ(LookupHostIPv4("no-such-host.invalid"), "");
}
