#pragma once
// Asks for every cache line of an object the code will read soon. A hint only: it never faults,
// even for memory that is gone by then.

#include <cstddef>
#include <cstdint>

constexpr size_t kCacheLineSize = 64;

// Every line the bytes touch: an object that does not start on a line boundary reaches into
// one line more than its size alone would say.
inline void PrefetchLines(const void* start, size_t size)
{
    if (size == 0)
        return;
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~uintptr_t(kCacheLineSize - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(start) + size - 1;
    for (uintptr_t line = first; line <= last; line += kCacheLineSize)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}
