/*
 * Folds the monotonic clock's seconds and nanoseconds into one 64-bit count, also offered as
 * seconds.
 */
#include "Runtime/Graphics/GfxTimer.h"

#include <ctime>

uint64_t GetGfxAbsoluteTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

double GetGfxTimeSeconds()
{
    return double(GetGfxAbsoluteTicks()) * 1e-9;
}
