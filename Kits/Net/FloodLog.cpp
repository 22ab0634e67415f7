#include "Kits/Net/FloodLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace NetKit
{
namespace
{
const uint32_t kManySenders = 0xFFFFFFFFu;
}

std::string FloodLog::CountLine(const Entry& entry)
{
    return "Left out " + std::to_string(entry.counted) + (entry.counted == 1 ? " more line" : " more lines") +
           " like \"" + entry.line + "\" within " + std::to_string(kWindowMs / 1000) + " s.";
}

void FloodLog::Report(uint32_t senderIPv4, const std::string& reason, const std::string& line)
{
    std::vector<std::string> out;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const Time now = GetTime();
        auto key = std::make_pair(senderIPv4, reason);
        auto found = m_Entries.find(key);
        if (found == m_Entries.end() && m_Entries.size() >= kMaxSenders)
        {
            key.first = kManySenders;
            found = m_Entries.find(key);
        }
        if (found != m_Entries.end() && now < found->second.until)
        {
            ++found->second.counted;
            return;
        }
        if (found != m_Entries.end())
        {
            if (found->second.counted > 0)
                out.push_back(CountLine(found->second));
            m_Entries.erase(found);
        }
        Entry& entry = m_Entries[key];
        entry.until = now + kWindowMs;
        if (entry.until < m_NextFlush)
            m_NextFlush = entry.until;
        entry.line = key.first == kManySenders && senderIPv4 != kManySenders ? line + " (one of many senders)" : line;
        out.push_back(entry.line);
    }
    for (const std::string& text : out)
        m_Sink(text);
}

void FloodLog::Flush(bool everything)
{
    if (!everything && GetTime() < m_NextFlush)
        return;
    std::vector<std::string> out;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const Time now = GetTime();
        Time next = ~Time(0);
        for (auto entry = m_Entries.begin(); entry != m_Entries.end();)
        {
            if (!everything && now < entry->second.until)
            {
                next = std::min(next, entry->second.until);
                ++entry;
                continue;
            }
            if (entry->second.counted > 0)
                out.push_back(CountLine(entry->second));
            entry = m_Entries.erase(entry);
        }
        m_NextFlush = next;
    }
    for (const std::string& text : out)
        m_Sink(text);
}

namespace
{
// Made before main, never destroyed: a first use guarded against other threads, caught half-made
// by a fork, would leave the child waiting for ever, and a count left at exit would go to a sink
// that may be gone.
FloodLog* const s_HostileLog =
    new FloodLog([](const std::string& line) { LogError(__FILE__, __LINE__, "%s", line.c_str()); });
}  // namespace

FloodLog& HostileLog()
{
    return *s_HostileLog;
}

void LogHostile(uint32_t senderIPv4, const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    HostileLog().Report(senderIPv4, format, message);
}
}  // namespace NetKit
