#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "PrivateNetwork.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/PingTime.h"

namespace
{
// Whether this system gives unprivileged ICMP datagram sockets, and why not.
bool IcmpSocketsAllowed(std::string* reason)
{
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (probe < 0)
    {
        *reason = strerror(errno);
        return false;
    }
    close(probe);
    return true;
}

std::string RunPing(const std::string& ip)
{
    PingTime* ping = new PingTime(ip);
    ping->Retain();
    std::thread worker(PingWorker, ping);
    worker.join();
    const std::string result = std::to_string(ping->GetIsDone()) + "," + std::to_string(ping->GetTime());
    ping->Release();
    return result;
}
}  // namespace

TEST(PingTest, ANewPingIsNotDoneAndHasNoTime)
{
    PingTime* ping = new PingTime("10.0.0.1");
    EXPECT_FALSE(ping->GetIsDone());
    EXPECT_EQ(ping->GetTime(), -1);
    EXPECT_EQ(ping->GetIP(), "10.0.0.1");
    ping->Release();
}

TEST(PingTest, EveryFailureEndsDoneWithTimeMinusOneAndOneError)
{
    std::string refusal;
    const bool allowed = IcmpSocketsAllowed(&refusal);
    struct Case
    {
        const char* name;
        const char* ip;
        std::string error;
    };
    std::vector<Case> cases = {
        {"an empty address", "", "No IP present in PingTime structure."},
        {"not an address", "example.com", "Ping: \"example.com\" is not an IPv4 address."},
    };
    if (!allowed)
        cases.push_back({"a refused socket", "127.0.0.1", "Ping: Error creating socket: " + refusal});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(RunPing(c.ip), "1,-1");
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.error});
    }
}

TEST(PingTest, ALoopbackPingWhereTheSystemAllowsIt)
{
    // A private network of our own may allow ICMP datagram sockets even where the host does not.
    const PrivateNetwork::Result result = PrivateNetwork::Run(
        {"ip link set lo up", "sh -c 'echo 0 0 > /proc/sys/net/ipv4/ping_group_range'"}, [] {
            LogCapture log;
            const std::string loopback = RunPing("127.0.0.1");
            // Nothing answers in a network that has only its loopback interface.
            const std::string unreachable = RunPing("10.9.9.9");
            return loopback + "|" + unreachable + "|" + std::to_string(log.Messages().size());
        });
    if (!result.ran)
        GTEST_SKIP() << result.output;
    const std::string loopback = result.output.substr(0, result.output.find('|'));
    EXPECT_EQ(loopback.substr(0, 2), "1,");
    EXPECT_GE(std::stoi(loopback.substr(2)), 0);
    EXPECT_EQ(result.output.substr(result.output.find('|')), "|1,-1|1");
}

TEST(PingTest, TheWorkersReleaseDeletesAPingItsScriptHasLetGo)
{
    for (bool scriptFirst : {true, false})
    {
        SCOPED_TRACE(scriptFirst);
        LogCapture log;
        PingTime* ping = new PingTime("127.0.0.1");
        ping->Retain();
        std::thread worker(PingWorker, ping);
        if (scriptFirst)
        {
            // The script lets go while the measurement may still run; the worker's release
            // deletes (the sanitizer build reports a leak or a use after free otherwise).
            ping->Release();
            worker.join();
        }
        else
        {
            worker.join();
            EXPECT_TRUE(ping->GetIsDone());
            ping->Release();
        }
    }
}
