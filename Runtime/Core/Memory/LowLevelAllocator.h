#pragma once
// The C-library layer under the engine's own allocators. Every block carries a 16-byte prefix whose
// first word holds the requested size, so blocks stay 16-aligned.

#include <cstddef>

struct LowLevelAllocator
{
    static constexpr size_t kPrefixSize = 16;

    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* pointer, size_t size);
    static void Free(void* pointer);
};
