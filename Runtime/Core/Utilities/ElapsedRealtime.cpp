#include "Runtime/Core/Utilities/ElapsedRealtime.h"

#include <mutex>

#include <time.h>

namespace
{
double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Download and loading threads read the clock too; the origin is taken once per source.
std::mutex s_Lock;
RealtimeSource s_Source = &MonotonicSeconds;
bool s_HasOrigin = false;
double s_Origin = 0.0;
}  // namespace

double GetElapsedRealtime()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    const double now = s_Source();
    if (!s_HasOrigin)
    {
        s_Origin = now;
        s_HasOrigin = true;
    }
    return now - s_Origin;
}

void SetElapsedRealtimeSource(RealtimeSource source)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Source = source ? source : &MonotonicSeconds;
    s_HasOrigin = false;
}
