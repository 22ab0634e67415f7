#pragma once
// Lines about what remotes sent, which a hostile remote could send without end. The first line of
// each sender (its IPv4 address) and reason is written; the rest of its window are counted, and the
// count is written when the window is over (with the next such line, or by Flush). Past
// kMaxSenders senders, newcomers share one entry per reason, so that forged addresses gain nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "Kits/Net/NetKit.h"

namespace NetKit
{
class FloodLog
{
public:
    static const Time kWindowMs = 10000;
    static const size_t kMaxSenders = 64;
    typedef std::function<void(const std::string& line)> Sink;

    explicit FloodLog(Sink sink) : m_Sink(std::move(sink)) {}
    ~FloodLog() { Flush(true); }
    FloodLog(const FloodLog&) = delete;
    FloodLog& operator=(const FloodLog&) = delete;

    // reason names the kind of line whatever its details (a format, say).
    void Report(uint32_t senderIPv4, const std::string& reason, const std::string& line);
    // Writes the counts of the windows that are over, or of all with everything.
    void Flush(bool everything = false);

private:
    struct Entry
    {
        Time until = 0;
        unsigned counted = 0;
        std::string line;
    };
    typedef std::map<std::pair<uint32_t, std::string>, Entry> Entries;
    static std::string CountLine(const Entry& entry);

    std::mutex m_Mutex;
    Entries m_Entries;
    // When Flush has work next; read without the lock, so that the network threads' calls cost
    // nothing while no remote misbehaves (and a process forked meanwhile finds the lock free).
    std::atomic<Time> m_NextFlush{~Time(0)};
    Sink m_Sink;
};

// The kit's own, which writes through the kit's error sink; the network threads flush it.
FloodLog& HostileLog();
void LogHostile(uint32_t senderIPv4, const char* format, ...) __attribute__((format(printf, 2, 3)));
}  // namespace NetKit

// A line about a remote's packet: the format is its reason.
#define NETKIT_HOSTILE(senderIPv4, ...) NetKit::LogHostile(senderIPv4, __VA_ARGS__)
