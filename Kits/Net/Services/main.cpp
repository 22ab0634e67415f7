// orvun-net-services: the master server on loopback (or the address given), for tests and local
// games. Prints the port it listens on, then serves until interrupted.
//
//   orvun-net-services --master PORT [--address A.B.C.D]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Kits/Net/Services/MasterServer.h"

namespace
{
volatile std::sig_atomic_t s_Stop = 0;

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

int main(int argc, char** argv)
{
    bool haveMaster = false;
    uint16_t masterPort = 0;
    std::string address = "127.0.0.1";
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (!strcmp(argv[i], "--master") && hasValue && ParsePort(argv[i + 1], masterPort))
            haveMaster = true, ++i;
        else if (!strcmp(argv[i], "--address") && hasValue)
            address = argv[++i];
        else
        {
            fprintf(stderr, "usage: orvun-net-services --master PORT [--address A.B.C.D]\n");
            return 2;
        }
    }
    if (!haveMaster)
    {
        fprintf(stderr, "usage: orvun-net-services --master PORT [--address A.B.C.D]\n");
        return 2;
    }
    NetKitServices::MasterServer master;
    if (!master.Start(masterPort, address))
        return 1;
    printf("master %u\n", unsigned(master.Port()));
    fflush(stdout);
    signal(SIGINT, RequestStop);
    signal(SIGTERM, RequestStop);
    while (!s_Stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 0;
}
