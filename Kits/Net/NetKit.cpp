/*
 * Implements the kit's monotonic millisecond clock and its error sink, which formats a message and
 * hands it to the installed handler or standard error.
 */
#include "Kits/Net/NetKit.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace NetKit
{
namespace
{
// Atomic, so that it can be replaced while another thread logs.
std::atomic<LogHandler> s_LogHandler{nullptr};
}

Time GetTime()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Time(now.tv_sec) * 1000 + Time(now.tv_nsec) / 1000000;
}

void SetLogHandler(LogHandler handler)
{
    s_LogHandler = handler;
}

void LogError(const char* file, int line, const char* format, ...)
{
    // vsnprintf cuts longer messages to 1023 characters.
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    if (LogHandler handler = s_LogHandler.load())
        handler(message, file, line);
    else
        fprintf(stderr, "%s\n", message);
}
}  // namespace NetKit
