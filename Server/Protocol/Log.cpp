#include "Server/Protocol/Log.h"

#include <cstdio>
#include <mutex>

namespace server
{
namespace
{
std::mutex g_LogMutex;
}

void LogLine(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_LogMutex);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

std::string ClientText(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (unsigned char c : text)
        if (c > 0x20 && c < 0x7f && c != '\\')
            escaped.push_back(static_cast<char>(c));
        else
        {
            escaped += "\\x";
            escaped.push_back(digits[c >> 4]);
            escaped.push_back(digits[c & 15]);
        }
    return escaped;
}

void LogError(const std::string& message)
{
    LogLine("orvun-server: error: " + message);
}
}
