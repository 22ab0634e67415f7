#pragma once
// The C-library layer with a ceiling, so that tests can make the system refuse blocks of a size.

#include <cstdint>

#include "Runtime/Core/Memory/LowLevelAllocator.h"

struct LimitedLowLevelAllocator
{
    // Blocks of this size or more are refused.
    static inline size_t s_RefuseFrom = SIZE_MAX;

    static void* Malloc(size_t size) { return size >= s_RefuseFrom ? nullptr : LowLevelAllocator::Malloc(size); }
    static void* Calloc(size_t count, size_t size)
    {
        return count * size >= s_RefuseFrom ? nullptr : LowLevelAllocator::Calloc(count, size);
    }
    static void* Realloc(void* pointer, size_t size)
    {
        return size >= s_RefuseFrom ? nullptr : LowLevelAllocator::Realloc(pointer, size);
    }
    static void Free(void* pointer) { LowLevelAllocator::Free(pointer); }

    class Ceiling
    {
    public:
        explicit Ceiling(size_t refuseFrom) { s_RefuseFrom = refuseFrom; }
        ~Ceiling() { s_RefuseFrom = SIZE_MAX; }
    };
};
