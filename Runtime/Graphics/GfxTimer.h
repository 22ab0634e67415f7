#pragma once
// The platform's absolute clock as the device reads it: ticks for draw and batching timings,
// seconds for the statistics timing window. Monotonic; ticks are nanoseconds here.

#include <cstdint>

uint64_t GetGfxAbsoluteTicks();
double GetGfxTimeSeconds();
