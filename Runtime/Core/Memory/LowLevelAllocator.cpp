#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Memory/BaseAllocator.h"

namespace
{
void* Prefixed(void* raw, size_t size)
{
    if (!raw)
        return nullptr;
    *static_cast<size_t*>(raw) = size;
    return static_cast<char*>(raw) + LowLevelAllocator::kPrefixSize;
}

void* RawOf(void* pointer)
{
    return static_cast<char*>(pointer) - LowLevelAllocator::kPrefixSize;
}
}

void* LowLevelAllocator::Malloc(size_t size)
{
    if (size > kMaxAllocationSize)
        return nullptr;
    return Prefixed(malloc(size + kPrefixSize), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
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

void LowLevelAllocator::Free(void* pointer)
{
    if (pointer)
        free(RawOf(pointer));
}
