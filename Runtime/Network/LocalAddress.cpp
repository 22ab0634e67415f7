#include "Runtime/Network/LocalAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"

namespace
{
char s_ProbeAddress[INET_ADDRSTRLEN] = "203.0.113.1";

void ReportSystemError(const char* what)
{
    ErrorString(std::string(what) + ": " + strerror(errno));
}

bool InRange(uint32_t a, const char* first, const char* last)
{
    return a >= ntohl(inet_addr(first)) && a <= ntohl(inet_addr(last));
}
}  // namespace

void SetLocalIPProbeAddress(const char* dottedIPv4)
{
    in_addr parsed;
    if (!dottedIPv4 || inet_pton(AF_INET, dottedIPv4, &parsed) != 1)
    {
        ErrorString(std::string("Not an IPv4 address: \"") + (dottedIPv4 ? dottedIPv4 : "") + "\"");
        return;
    }
    strcpy(s_ProbeAddress, dottedIPv4);
}

const char* GetLocalIPProbeAddress()
{
    return s_ProbeAddress;
}

std::string GetLocalIP()
{
    std::string result = "0.0.0.0";
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe < 0)
    {
        ReportSystemError("GetLocalIP: Error setting socket");
        return result;
    }
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(80);
    inet_pton(AF_INET, s_ProbeAddress, &target.sin_addr);
    if (connect(probe, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0)
    {
        sockaddr_in own = {};
        socklen_t length = sizeof(own);
        if (getsockname(probe, reinterpret_cast<sockaddr*>(&own), &length) == 0)
        {
            close(probe);
            char text[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &own.sin_addr, text, sizeof(text));
            return text;
        }
        ReportSystemError("GetLocalIP: Error using getsockname");
    }
    else
    {
        ReportSystemError("GetLocalIP: Error during connect");
    }
    InterfaceAddressList list;
    const int count = GetInterfaceAddresses(list);
    close(probe);
    if (count > 0)
        result = list[0];
    return result;
}

int GetInterfaceAddresses(InterfaceAddressList& list)
{
    memset(list, 0, sizeof(list));
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0)
    {
        ReportSystemError("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = addresses; entry && count < kMaxInterfaceAddresses; entry = entry->ifa_next)
    {
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP) || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr& address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (!inet_ntop(AF_INET, &address, list[count], kInterfaceAddressLength))
        {
            ErrorString(std::string(entry->ifa_name) + ": inet_ntop failed!");
            continue;
        }
        // The loopback entry is overwritten by the next address.
        if (strcmp(list[count], "127.0.0.1") != 0)
            ++count;
        else
            list[count][0] = '\0';
    }
    freeifaddrs(addresses);
    return count;
}

bool IsPublicAddress(uint32_t address)
{
    const uint32_t a = ntohl(address);
    return !InRange(a, "10.0.0.1", "10.255.255.254") && !InRange(a, "169.254.0.1", "169.254.255.254") &&
           !InRange(a, "172.16.0.1", "172.31.255.254") && !InRange(a, "192.168.0.1", "192.168.255.254") &&
           a != ntohl(inet_addr("127.0.0.1"));
}

bool HavePublicAddress()
{
    InterfaceAddressList list;
    const int count = GetInterfaceAddresses(list);
    if (count == 0)
        return false;
    return IsPublicAddress(inet_addr(list[count - 1]));
}
