/*
 * Zeroing and resizing for blocks that carry the size prefix.
 */
#include "Runtime/Core/Memory/LowLevelAllocator.h"

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    // Dividing avoids the overflow count * size could have; size 0 must skip the division.
    if (size != 0 && count > kMaxAllocationSize / size)
        return nullptr;
    const size_t bytes = count * size;
    return Prefixed(calloc(1, bytes + kPrefixSize), bytes);
}

void* LowLevelAllocator::Realloc(void* pointer, size_t size)
{
    if (!pointer)
        return Malloc(size);
    if (size > kMaxAllocationSize)
        return nullptr;
    return Prefixed(realloc(RawOf(pointer), size + kPrefixSize), size);
}
