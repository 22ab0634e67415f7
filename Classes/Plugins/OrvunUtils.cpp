/*
 * Keeps one server address and one player id for the process and builds the disconnect notice from
 * them. Both must be set before disConnect sends anything; an id of 0 or an empty address turns it
 * off.
 */
#include "Classes/Plugins/OrvunUtils.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Kits/Host/UrlConnection.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
std::string s_ServerURL;
int32_t s_Pid = 0;
}  // namespace

std::string OrvunUtils::serverIPURL()
{
    return s_ServerURL;
}

int32_t OrvunUtils::pid()
{
    return s_Pid;
}

void OrvunUtils::setServerIPURL(const char* url)
{
    s_ServerURL = url ? url : "";
}

void OrvunUtils::SetPid(int32_t pid)
{
    s_Pid = pid;
}

int32_t ParsePlayerId(const char* text)
{
    if (!text)
        return 0;
    const char* c = text;
    while (std::isspace(static_cast<unsigned char>(*c)))
        ++c;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*c)); ++c)
    {
        value = value * 10 + (*c - '0');
        // Stopping just past 2147483648 keeps the 64-bit value from overflowing, yet lets that
        // number through for the negative case.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            break;
    }
    if (negative)
        value = -value;
    // Checked after the sign is applied: "-2147483648" is kept, "2147483648" is refused.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    {
        ErrorString(std::string("The player id \"") + text + "\" doesn't fit 32 bits; no player id is kept.");
        return 0;
    }
    return static_cast<int32_t>(value);
}

void OrvunUtils::disConnect(double timeoutSeconds)
{
    if (s_Pid == 0 || s_ServerURL.empty())
        return;
    // The longest body, with an 11-character id, takes 19 characters and the terminator.
    char body[32];
    std::snprintf(body, sizeof(body), "{\"pid\":%d}", s_Pid);
    UrlRequest request;
    request.url = s_ServerURL + "/mingame";
    request.post = true;
    request.body = body;
    request.headers = {{"Content-type", "application/x-www-form-urlencoded charset=utf-8"},
                       {"Content-Length", std::to_string(request.body.size())}};
    // Rounded up to whole seconds and at least 1: 0.2 gives 1, 2.5 gives 3.
    const long seconds = std::max(1L, static_cast<long>(std::ceil(timeoutSeconds)));
    request.connectTimeoutSeconds = seconds;
    request.idleTimeoutSeconds = seconds;
    // Blocks the calling thread until the reply or a time-out.
    const UrlResponse reply = UrlLoader::SendSynchronous(request);
    LogString("response:" + reply.body);
}
