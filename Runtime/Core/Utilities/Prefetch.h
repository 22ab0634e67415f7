#pragma once
// Asks for every cache line of an object the code will read soon. A hint only: it never faults,
// even for memory that is gone by then.

#include <cstddef>

constexpr size_t kCacheLineSize = 64;

inline void PrefetchLines(const void* start, size_t size)
{
    const char* bytes = static_cast<const char*>(start);
    for (size_t line = 0; line < size; line += kCacheLineSize)
        __builtin_prefetch(bytes + line);
}
