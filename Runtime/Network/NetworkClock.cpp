/*
 * Reads a monotonic clock, whose values mean something only as differences, and fills in an
 * address by host name; a failed lookup leaves it unset, so the next call tries again.
 */
#include "Runtime/Network/NetworkClock.h"

#include <chrono>

#include "Runtime/Core/Logging/Log.h"

double NetworkWallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool ResolveAddressIfUnset(NetKit::SystemAddress& address, const std::string& host, const char* failure)
{
    if (address.binaryAddress != 0)
        return true;
    const std::string ip = NetKit::LookupHostIPv4(host.c_str());
    if (ip.empty())
    {
        ErrorString(failure);
        return false;
    }
    address.SetBinaryAddress(ip.c_str());
    return true;
}
