// Punch-through and NAT type detection through real address translation: two private networks,
// each behind a router that masquerades it (nftables), with the services on the network between
// the routers. Every host is a process in a network namespace of its own, all inside one new user
// namespace, so the test needs no rights of its own; where the system refuses that, it is skipped
// with the reason.
//
//   host A 10.1.0.2 - router A 10.1.0.1 | 198.51.100.2 - 198.51.100.1 services 198.51.100.5 - 198.51.100.6 | 10.2.0.1 router B - 10.2.0.2 host B

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Kits/Net/NatPunchthroughClient.h"
#include "Kits/Net/NatTypeDetectionClient.h"
#include "Kits/Net/Services/ConnectionTester.h"
#include "Kits/Net/Services/Facilitator.h"
#include "Kits/Net/Tests/PeerFixture.h"

using namespace NetKit;

namespace
{
const char kServicesAddress[] = "198.51.100.1";

bool WriteFile(const char* path, const std::string& text)
{
    FILE* file = fopen(path, "w");
    if (!file)
        return false;
    const bool written = fputs(text.c_str(), file) >= 0;
    return fclose(file) == 0 && written;
}

void WriteAll(int fd, const std::string& text)
{
    (void)!write(fd, text.data(), text.size());
}

// Everything the fd gives until it closes, or until timeoutMs passes without a byte.
std::string ReadAll(int fd, int timeoutMs)
{
    std::string text;
    char buffer[512];
    pollfd wait{fd, POLLIN, 0};
    while (poll(&wait, 1, timeoutMs) > 0)
    {
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
    }
    return text;
}

// One line from the fd, without its newline; empty after timeoutMs.
std::string ReadLine(int fd, int timeoutMs)
{
    std::string line;
    char c = 0;
    pollfd wait{fd, POLLIN, 0};
    while (poll(&wait, 1, timeoutMs) > 0 && read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// A process in a network namespace of its own, waiting for its go line before it runs its body;
// the body's text comes back on the result pipe. A body-less host (a router) waits for the end.
struct Host
{
    pid_t pid = -1;
    int go = -1;
    int result = -1;

    bool Start(const std::function<std::string(const std::string&)>& body)
    {
        int goPipe[2], resultPipe[2], readyPipe[2];
        if (pipe(goPipe) || pipe(resultPipe) || pipe(readyPipe))
            return false;
        pid = fork();
        if (pid == 0)
        {
            close(goPipe[1]);
            close(resultPipe[0]);
            close(readyPipe[0]);
            const bool isolated = unshare(CLONE_NEWNET) == 0;
            WriteAll(readyPipe[1], isolated ? "1" : "0");
            close(readyPipe[1]);
            const std::string line = ReadLine(goPipe[0], 60000);
            if (body && !line.empty())
                WriteAll(resultPipe[1], body(line));
            else
                ReadAll(goPipe[0], 60000);
            _exit(0);
        }
        close(goPipe[0]);
        close(resultPipe[1]);
        close(readyPipe[1]);
        go = goPipe[1];
        result = resultPipe[0];
        const std::string ready = ReadAll(readyPipe[0], 5000);
        close(readyPipe[0]);
        return pid > 0 && ready == "1";
    }
    // Every host inherits the others' pipes, so a router is ended rather than waited out.
    void Finish()
    {
        if (go >= 0)
            close(go);
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (result >= 0)
            close(result);
    }
};

// Runs the commands in order up to the first that fails: its text, or empty.
std::string RunInOrder(const std::vector<std::string>& commands)
{
    for (const std::string& command : commands)
    {
        if (system((command + " >/dev/null 2>&1").c_str()) != 0)
            return "refused: " + command;
    }
    return std::string();
}

std::string InHost(const Host& host, const std::string& commands)
{
    return "nsenter -t " + std::to_string(host.pid) + " -n sh -ec '" + commands + "'";
}

// A router between the services' network and its private one, masquerading what leaves and, as
// home routers do, dropping what arrives for itself unasked (dropped before the connection
// tracking keeps it, so it takes no port a later outgoing mapping would want).
std::vector<std::string> RouterCommands(const Host& router, const Host& inside, const std::string& publicAddress,
                                        const std::string& gateway, const std::string& privateNet)
{
    return {InHost(router, "ip link set lo up; ip addr add " + publicAddress + "/30 dev wan; ip link set wan up; "
                           "ip route add default via " + gateway + "; ip link add lan type veth peer name eth0 netns " +
                           std::to_string(inside.pid) + "; ip addr add " + privateNet + ".1/24 dev lan; "
                           "ip link set lan up; echo 1 > /proc/sys/net/ipv4/ip_forward; nft add table ip nat; "
                           "nft \"add chain ip nat post { type nat hook postrouting priority 100 ; }\"; "
                           "nft add rule ip nat post oifname wan masquerade; nft add table ip filter; "
                           "nft \"add chain ip filter input { type filter hook input priority 0 ; }\"; "
                           "nft add rule ip filter input iifname wan ct state new drop"),
            InHost(inside, "ip link set lo up; ip addr add " + privateNet + ".2/24 dev eth0; ip link set eth0 up; "
                           "ip route add default via " + privateNet + ".1")};
}

struct Outcome
{
    bool ran = false;
    // The system refused a namespace or a command: the test cannot run here.
    bool refused = false;
    std::string why;  // the reason the networks could not be made
    std::string server, client;
};

// In a new user and network namespace (the services' network): the four hosts, their links and
// routes, the services, then the two bodies at once. The bodies get the facilitator's and the
// tester's ports on their go line; server and client share a pipe, server to client.
Outcome RunBehindMasquerades(const std::function<std::string(const std::string&, int)>& server,
                             const std::function<std::string(const std::string&, int)>& client)
{
    int channel[2], shared[2];
    if (pipe(channel) || pipe(shared))
        return {false, false, "no pipe", "", ""};
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    const pid_t world = fork();
    if (world == 0)
    {
        close(channel[0]);
        // Exit 2: the system refused; 3: the services under test failed.
        auto finish = [&](const std::string& why, const std::string& a, const std::string& b, int failure = 2) {
            WriteAll(channel[1], why + "\x1e" + a + "\x1e" + b);
            _exit(why.empty() ? 0 : failure);
        };
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            finish("the system refuses new user and network namespaces", "", "");
        if (!WriteFile("/proc/self/setgroups", "deny") || !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            finish("the new user namespace takes no identity map", "", "");
        Host routerA, hostA, routerB, hostB;
        if (!routerA.Start(nullptr) || !routerB.Start(nullptr) ||
            !hostA.Start([&](const std::string& ports) { return server(ports, shared[1]); }) ||
            !hostB.Start([&](const std::string& ports) { return client(ports, shared[0]); }))
            finish("the system refuses nested network namespaces", "", "");
        std::vector<std::string> commands = {
            "ip link set lo up",
            "ip link add pa type veth peer name wan netns " + std::to_string(routerA.pid),
            "ip link add pb type veth peer name wan netns " + std::to_string(routerB.pid),
            "ip addr add 198.51.100.1/30 dev pa",
            "ip addr add 198.51.100.5/30 dev pb",
            "ip link set pa up",
            "ip link set pb up",
            "sh -c \"echo 1 > /proc/sys/net/ipv4/ip_forward\""};
        for (const std::vector<std::string>& router :
             {RouterCommands(routerA, hostA, "198.51.100.2", "198.51.100.1", "10.1.0"),
              RouterCommands(routerB, hostB, "198.51.100.6", "198.51.100.5", "10.2.0")})
            commands.insert(commands.end(), router.begin(), router.end());
        std::string refused = RunInOrder(commands);
        std::string serverText, clientText;
        int failure = 2;
        if (refused.empty())
        {
            NetKitServices::Facilitator facilitator;
            NetKitServices::ConnectionTester tester;
            if (!facilitator.Start(0, kServicesAddress) || !tester.Start(0, kServicesAddress))
            {
                refused = "the services cannot start in the private network";
                failure = 3;
            }
            const std::string ports = std::to_string(facilitator.Port()) + " " + std::to_string(tester.Port()) + "\n";
            WriteAll(hostA.go, ports);
            WriteAll(hostB.go, ports);
            serverText = ReadAll(hostA.result, 30000);
            clientText = ReadAll(hostB.result, 30000);
        }
        for (Host* host : {&hostA, &hostB, &routerA, &routerB})
            host->Finish();
        finish(refused, serverText, clientText, failure);
    }
    close(channel[1]);
    close(shared[0]);
    close(shared[1]);
    const std::string text = ReadAll(channel[0], 90000);
    close(channel[0]);
    int status = 0;
    waitpid(world, &status, 0);
    Outcome outcome;
    const size_t first = text.find('\x1e');
    const size_t second = first == std::string::npos ? first : text.find('\x1e', first + 1);
    if (second == std::string::npos)
        return {false, false, "the private networks ended without a result", "", ""};
    outcome.why = text.substr(0, first);
    outcome.server = text.substr(first + 1, second - first - 1);
    outcome.client = text.substr(second + 1);
    outcome.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.refused = WIFEXITED(status) && WEXITSTATUS(status) == 2;
    return outcome;
}

void StartAnywhere(Peer& peer)
{
    SocketDescriptor socket;
    peer.Startup(4, 1, socket);
    peer.SetMaximumIncomingConnections(4);
}

SystemAddress Services(uint16_t port)
{
    SystemAddress address;
    address.FromString((std::string(kServicesAddress) + ":" + std::to_string(port)).c_str());
    return address;
}

// Waits for a packet of the identifier, taking the others; null after timeoutMs.
PacketPtr WaitFor(Peer& peer, uint8_t id, int timeoutMs)
{
    const Time end = GetTime() + Time(timeoutMs);
    while (GetTime() < end)
    {
        PacketPtr packet = WaitForPacket(peer, 50);
        if (packet && packet->data[0] == id)
            return packet;
    }
    return PacketPtr(nullptr, PacketDeleter{&peer});
}
}  // namespace

TEST(MasqueradeTest, PunchThroughSucceedsThroughTwoMasqueradesAndTheTypeIsPortRestricted)
{
    // Host A: the server, which also asks the tester its NAT type.
    auto server = [](const std::string& ports, int toClient) {
        unsigned facilitatorPort = 0, testerPort = 0;
        sscanf(ports.c_str(), "%u %u", &facilitatorPort, &testerPort);
        Peer peer;
        NatPunchthroughClient nat;
        NatTypeDetectionClient detection;
        StartAnywhere(peer);
        peer.AttachPlugin(&nat);
        peer.AttachPlugin(&detection);
        std::string text;
        peer.Connect(kServicesAddress, uint16_t(testerPort), nullptr, 0);
        if (WaitFor(peer, ID_CONNECTION_REQUEST_ACCEPTED, 5000) && detection.DetectNATType(Services(uint16_t(testerPort))))
        {
            PacketPtr type = WaitFor(peer, ID_NAT_TYPE_DETECTION_RESULT, 5000);
            text += "type " + (type ? std::to_string(type->data[1]) : std::string("none")) + "\n";
        }
        peer.Connect(kServicesAddress, uint16_t(facilitatorPort), nullptr, 0);
        if (!WaitFor(peer, ID_CONNECTION_REQUEST_ACCEPTED, 5000))
            return text + "no facilitator\n";
        WriteAll(toClient, peer.GetGuid().ToString() + "\n");
        // The client may connect before this side hears its own punch succeed: either comes first.
        std::string punched = "no", incoming = "no";
        const Time end = GetTime() + 20000;
        while ((punched == "no" || incoming == "no") && GetTime() < end)
        {
            PacketPtr packet = WaitForPacket(peer, 50);
            if (packet && packet->data[0] == ID_NAT_PUNCHTHROUGH_SUCCEEDED)
                punched = packet->systemAddress.ToString(false);
            else if (packet && packet->data[0] == ID_NEW_INCOMING_CONNECTION)
                incoming = packet->systemAddress.ToString(false);
        }
        return text + "punched " + punched + "\nincoming " + incoming + "\n";
    };
    // Host B: the client, which punches through to the server by its GUID and connects.
    auto client = [](const std::string& ports, int fromServer) {
        unsigned facilitatorPort = 0;
        sscanf(ports.c_str(), "%u", &facilitatorPort);
        Peer peer;
        NatPunchthroughClient nat;
        StartAnywhere(peer);
        peer.AttachPlugin(&nat);
        peer.Connect(kServicesAddress, uint16_t(facilitatorPort), nullptr, 0);
        if (!WaitFor(peer, ID_CONNECTION_REQUEST_ACCEPTED, 5000))
            return std::string("no facilitator\n");
        NetGUID target;
        if (!target.FromString(ReadLine(fromServer, 15000).c_str()) ||
            !nat.OpenNAT(target, Services(uint16_t(facilitatorPort))))
            return std::string("no punch-through asked\n");
        PacketPtr punched = WaitFor(peer, ID_NAT_PUNCHTHROUGH_SUCCEEDED, 15000);
        if (!punched)
            return std::string("punched no\n");
        const SystemAddress at = punched->systemAddress;
        peer.Connect(at.ToString(false).c_str(), at.port, nullptr, 0);
        PacketPtr accepted = WaitFor(peer, ID_CONNECTION_REQUEST_ACCEPTED, 10000);
        return "punched " + at.ToString(false) + "\nconnected " + (accepted ? "yes" : "no") + "\n";
    };
    const Outcome outcome = RunBehindMasquerades(server, client);
    if (!outcome.ran && outcome.refused)
        GTEST_SKIP() << outcome.why;
    // A crash or failure of the services under test is a failure, not a reason to skip.
    ASSERT_TRUE(outcome.ran) << outcome.why;
    // Each side sees the other at its router's public address, and only the asked-back traffic
    // passes a masquerade: port-restricted.
    EXPECT_EQ(outcome.server, "type 3\npunched 198.51.100.6\nincoming 198.51.100.6\n");
    EXPECT_EQ(outcome.client, "punched 198.51.100.2\nconnected yes\n");
}
