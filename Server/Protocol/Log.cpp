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

void LogError(const std::string& message)
{
    LogLine("orvun-server: error: " + message);
}
}
