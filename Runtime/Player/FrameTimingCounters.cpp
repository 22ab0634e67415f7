/*
 * Holds the one shared set of frame counters and reads the monotonic clock, which setting the wall
 * time does not move.
 */
#include "Runtime/Player/FrameTimingCounters.h"

#include <ctime>

namespace
{
FrameTimingCounters s_Counters;
}

FrameTimingCounters& GetFrameTimingCounters()
{
    return s_Counters;
}

uint64_t GetFrameTimingTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}
