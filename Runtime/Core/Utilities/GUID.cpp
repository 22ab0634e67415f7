#include "Runtime/Core/Utilities/GUID.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

bool GenerateGUID(GUID& out)
{
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ErrorString(FormatString("Failed to generate a GUID: no random bytes from the system (errno:%d)", errno));
            memset(&out, 0, sizeof(out));
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    // Version 4, RFC 4122 variant, as the platform's UUID generator makes them.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    memcpy(out.data, bytes, sizeof(bytes));
    return true;
}

std::string GUIDToString(const GUID& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kDigits[(guid.data[word] >> (4 * nibble)) & 15];
    return text;
}
