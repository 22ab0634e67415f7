#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "PrivateNetwork.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/LocalAddress.h"

namespace
{
// The listed addresses, then whether a public one is last: "a,b|1".
std::string ListAndDecision()
{
    InterfaceAddressList list;
    const int count = GetInterfaceAddresses(list);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string(list[i]);
    return text + "|" + (HavePublicAddress() ? "1" : "0");
}

// A private network's loopback interface carries the addresses under test, in this order.
std::vector<std::string> LoopbackWith(const std::vector<std::string>& addresses, bool up = true)
{
    std::vector<std::string> commands;
    for (const std::string& address : addresses)
        commands.push_back("ip addr add " + address + "/32 dev lo");
    if (up)
        commands.push_back("ip link set lo up");
    return commands;
}
}  // namespace

TEST(LocalAddressTest, PublicAddressRanges)
{
    struct Case
    {
        const char* address;
        bool isPublic;
    };
    const Case cases[] = {
        {"172.15.255.255", true}, {"172.32.0.1", true},      {"172.16.0.1", false},   {"169.254.3.4", false},
        {"10.0.0.0", true},       {"10.0.0.1", false},       {"10.255.255.254", false}, {"10.255.255.255", true},
        {"192.168.1.5", false},   {"192.168.0.0", true},     {"127.0.0.1", false},    {"127.0.0.2", true},
        {"8.8.4.4", true},        {"169.254.255.255", true}, {"172.31.255.254", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(IsPublicAddress(inet_addr(c.address)), c.isPublic);
    }
}

TEST(LocalAddressTest, InterfaceListsInAPrivateNetwork)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> commands;
        std::string expected;
    };
    const std::vector<std::string> eleven = {"10.1.0.1", "10.1.0.2", "10.1.0.3", "10.1.0.4", "10.1.0.5", "10.1.0.6",
                                             "10.1.0.7", "10.1.0.8", "10.1.0.9", "10.1.0.10", "8.8.4.4"};
    const Case cases[] = {
        {"loopback left out", LoopbackWith({"192.168.1.5"}), "192.168.1.5|0"},
        {"the public one last", LoopbackWith({"192.168.1.5", "8.8.4.4"}), "192.168.1.5,8.8.4.4|1"},
        {"the public one first", LoopbackWith({"8.8.4.4", "192.168.1.5"}), "8.8.4.4,192.168.1.5|0"},
        {"eleven: the first ten", LoopbackWith(eleven),
         "10.1.0.1,10.1.0.2,10.1.0.3,10.1.0.4,10.1.0.5,10.1.0.6,10.1.0.7,10.1.0.8,10.1.0.9,10.1.0.10|0"},
        {"an interface that is down", LoopbackWith({"8.8.4.4"}, false), "|0"},
        {"nothing but loopback", LoopbackWith({}), "|0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PrivateNetwork::Result result = PrivateNetwork::Run(c.commands, ListAndDecision);
        if (!result.ran)
            GTEST_SKIP() << result.output;
        EXPECT_EQ(result.output, c.expected);
    }
}

TEST(LocalAddressTest, LocalIPFollowsTheOutgoingInterfaceOrFallsBackToTheList)
{
    // No route to the probe address: the list's first address, after one error.
    PrivateNetwork::Result result = PrivateNetwork::Run(LoopbackWith({"192.168.7.7", "8.8.4.4"}), [] {
        LogCapture log;
        const std::string ip = GetLocalIP();
        return ip + "|" + log.AllText();
    });
    if (!result.ran)
        GTEST_SKIP() << result.output;
    EXPECT_EQ(result.output.substr(0, result.output.find('|')), "192.168.7.7");
    EXPECT_NE(result.output.find("GetLocalIP: Error during connect: Network is unreachable"), std::string::npos);

    // A probe address the system can route to picks its interface's address, silently.
    result = PrivateNetwork::Run(LoopbackWith({"192.168.7.7", "8.8.4.4"}), [] {
        LogCapture log;
        SetLocalIPProbeAddress("8.8.4.4");
        const std::string ip = GetLocalIP();
        return ip + "|" + std::to_string(log.Entries().size()) + "|" + GetLocalIPProbeAddress();
    });
    EXPECT_EQ(result.output, "8.8.4.4|0|8.8.4.4");

    result = PrivateNetwork::Run({}, [] {
        LogCapture log;
        return GetLocalIP();
    });
    EXPECT_EQ(result.output, "0.0.0.0");
}

TEST(LocalAddressTest, TheProbeAddressMustBeIPv4)
{
    LogCapture log;
    const std::string before = GetLocalIPProbeAddress();
    EXPECT_EQ(before, "203.0.113.1");
    SetLocalIPProbeAddress("example.com");
    EXPECT_EQ(std::string(GetLocalIPProbeAddress()), before);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Not an IPv4 address: \"example.com\""});
}
