// orvun-net-services: the master server, the NAT facilitator, the relay proxy and the connection
// tester on loopback (or the address given), for tests and local games. Prints the port each
// listens on, then serves until interrupted. The proxy's relay ports are numbers it hands its
// servers (from 10747 on), not sockets of their own.
//
//   orvun-net-services [--master PORT] [--facilitator PORT] [--proxy PORT] [--tester PORT] [--address A.B.C.D]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/Services/ConnectionTester.h"
#include "Kits/Net/Services/Facilitator.h"
#include "Kits/Net/Services/MasterServer.h"
#include "Kits/Net/Services/RelayProxy.h"

namespace
{
volatile std::sig_atomic_t s_Stop = 0;
const uint16_t kFirstRelayPort = 10747;
const unsigned kRelayPortCount = 64;

void RequestStop(int)
{
    s_Stop = 1;
}

bool ParsePort(const char* text, uint16_t& port)
{
    char* end = nullptr;
    const unsigned long value = strtoul(text, &end, 10);
    if (!*text || *end || value > 65535)
        return false;
    port = uint16_t(value);
    return true;
}
}  // namespace

const char kUsage[] =
    "usage: orvun-net-services [--master PORT] [--facilitator PORT] [--proxy PORT] [--tester PORT] [--address A.B.C.D]\n";

int main(int argc, char** argv)
{
    bool haveMaster = false, haveFacilitator = false, haveProxy = false, haveTester = false;
    uint16_t masterPort = 0, facilitatorPort = 0, proxyPort = 0, testerPort = 0;
    std::string address = "127.0.0.1";
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (!strcmp(argv[i], "--master") && hasValue && ParsePort(argv[i + 1], masterPort))
            haveMaster = true, ++i;
        else if (!strcmp(argv[i], "--facilitator") && hasValue && ParsePort(argv[i + 1], facilitatorPort))
            haveFacilitator = true, ++i;
        else if (!strcmp(argv[i], "--proxy") && hasValue && ParsePort(argv[i + 1], proxyPort))
            haveProxy = true, ++i;
        else if (!strcmp(argv[i], "--tester") && hasValue && ParsePort(argv[i + 1], testerPort))
            haveTester = true, ++i;
        else if (!strcmp(argv[i], "--address") && hasValue)
            address = argv[++i];
        else
            return fprintf(stderr, kUsage), 2;
    }
    if (!haveMaster && !haveFacilitator && !haveProxy && !haveTester)
        return fprintf(stderr, kUsage), 2;
    NetKitServices::MasterServer master;
    NetKitServices::Facilitator facilitator;
    NetKitServices::RelayProxy proxy(kFirstRelayPort, kRelayPortCount);
    NetKitServices::ConnectionTester tester;
    if ((haveMaster && !master.Start(masterPort, address)) ||
        (haveFacilitator && !facilitator.Start(facilitatorPort, address)) ||
        (haveProxy && !proxy.Start(proxyPort, address)) || (haveTester && !tester.Start(testerPort, address)))
        return 1;
    if (haveMaster)
        printf("master %u\n", unsigned(master.Port()));
    if (haveFacilitator)
        printf("facilitator %u\n", unsigned(facilitator.Port()));
    if (haveProxy)
        printf("proxy %u\n", unsigned(proxy.Port()));
    if (haveTester)
        printf("tester %u\n", unsigned(tester.Port()));
    fflush(stdout);
    signal(SIGINT, RequestStop);
    signal(SIGTERM, RequestStop);
    while (!s_Stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The counts of what hostile senders were left saying.
    NetKit::HostileLog().Flush(true);
    return 0;
}
