#pragma once
// The C-library layer with a ceiling, so that tests can make the system refuse blocks from a size
// on, or of one size only.

#include <cstdint>

#include "Runtime/Core/Memory/LowLevelAllocator.h"

struct LimitedLowLevelAllocator
{
    // Blocks of this size or more are refused.
    static inline size_t s_RefuseFrom = SIZE_MAX;
    // Blocks of exactly this size are refused.
    static inline size_t s_RefuseExactly = 0;

    static bool Refuses(size_t size) { return size >= s_RefuseFrom || (s_RefuseExactly && size == s_RefuseExactly); }
    static void* Malloc(size_t size) { return Refuses(size) ? nullptr : LowLevelAllocator::Malloc(size); }
    static void* Calloc(size_t count, size_t size)
    {
        return Refuses(count * size) ? nullptr : LowLevelAllocator::Calloc(count, size);
    }
    static void* Realloc(void* pointer, size_t size)
    {
        return Refuses(size) ? nullptr : LowLevelAllocator::Realloc(pointer, size);
    }
    static void Free(void* pointer) { LowLevelAllocator::Free(pointer); }

    class Ceiling
    {
    public:
        explicit Ceiling(size_t refuseFrom) { s_RefuseFrom = refuseFrom; }
        ~Ceiling() { s_RefuseFrom = SIZE_MAX; }
    };

    class Refusal
    {
    public:
        explicit Refusal(size_t size) { s_RefuseExactly = size; }
        ~Refusal() { s_RefuseExactly = 0; }
    };
};
