#include "Kits/Net/SystemAddress.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Kits/Net/BitStream.h"

namespace NetKit
{
const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;
const NetGUID UNASSIGNED_NET_GUID;

std::string SystemAddress::ToString(bool withPort) const
{
    char text[INET_ADDRSTRLEN + 8];
    in_addr address;
    address.s_addr = binaryAddress;
    inet_ntop(AF_INET, &address, text, INET_ADDRSTRLEN);
    if (withPort)
        snprintf(text + strlen(text), 8, ":%u", unsigned(port));
    return text;
}

bool SystemAddress::FromString(const char* text)
{
    if (!text)
        return false;
    const char* colon = strchr(text, ':');
    const std::string host = colon ? std::string(text, colon) : std::string(text);
    in_addr address;
    if (inet_pton(AF_INET, host.c_str(), &address) != 1)
        return false;
    uint16_t newPort = port;
    if (colon)
    {
        char* end = nullptr;
        errno = 0;
        const unsigned long value = strtoul(colon + 1, &end, 10);
        if (colon[1] < '0' || colon[1] > '9' || *end != '\0' || errno != 0 || value > 0xFFFF)
            return false;
        newPort = uint16_t(value);
    }
    binaryAddress = address.s_addr;
    port = newPort;
    return true;
}

void SystemAddress::Write(BitStream& stream) const
{
    const uint32_t complemented = ~binaryAddress;
    stream.WriteBytes(&complemented, 4);
    stream.Write(port);
}

bool SystemAddress::Read(BitStream& stream)
{
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    uint32_t complemented;
    stream.ReadBytes(&complemented, 4);
    stream.Read(port);
    binaryAddress = ~complemented;
    systemIndex = 0xFFFF;
    return true;
}

std::string NetGUID::ToString() const
{
    return std::to_string(g);
}

bool NetGUID::FromString(const char* text)
{
    if (!text || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 10);
    if (*end != '\0' || errno != 0)
        return false;
    g = value;
    return true;
}

std::string LookupHostIPv4(const char* hostName)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (!hostName || getaddrinfo(hostName, nullptr, &hints, &found) != 0 || !found)
        return std::string();
    SystemAddress address;
    address.binaryAddress = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return address.ToString(false);
}
}  // namespace NetKit
