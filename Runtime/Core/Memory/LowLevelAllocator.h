#pragma once
// The C-library layer under the engine's own allocators. Every block carries a 16-byte prefix whose
// first word holds the requested size, so blocks stay 16-aligned. Inline: every block of the
// default allocators passes through here.

#include <cstddef>
#include <cstdlib>

#include "Runtime/Core/Memory/BaseAllocator.h"

struct LowLevelAllocator
{
    static constexpr size_t kPrefixSize = 16;

    static void* Malloc(size_t size)
    {
        if (size > kMaxAllocationSize)
            return nullptr;
        return Prefixed(malloc(size + kPrefixSize), size);
    }
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* pointer, size_t size);
    static void Free(void* pointer)
    {
        if (pointer)
            free(RawOf(pointer));
    }

private:
    static void* Prefixed(void* raw, size_t size)
    {
        if (!raw)
            return nullptr;
        *static_cast<size_t*>(raw) = size;
        return static_cast<char*>(raw) + kPrefixSize;
    }
    static void* RawOf(void* pointer) { return static_cast<char*>(pointer) - kPrefixSize; }
};
