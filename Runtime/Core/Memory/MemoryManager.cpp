#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

// Interim routing: every label is served by the platform heap until the allocator registry lands.

namespace
{
size_t RoundAlignment(size_t alignment)
{
    return (((alignment == 0 ? 1 : alignment) - 1) | 15) + 1;
}
}

void* AllocateWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return AllocateWithOptions(size, alignment, label, kAllocateOptionNone, file, line);
}

void* AllocateWithOptions(size_t size, size_t alignment, MemoryLabel, int, const char*, int)
{
    void* pointer = nullptr;
    if (posix_memalign(&pointer, RoundAlignment(alignment), size == 0 ? 1 : size) != 0)
        return nullptr;
    return pointer;
}

void* ReallocateWithLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                          const char* file, int line)
{
    if (!pointer)
        return AllocateWithOptions(size, alignment, label, options, file, line);
    void* moved = AllocateWithOptions(size, alignment, label, options, file, line);
    if (!moved)
        return nullptr;
    size_t oldSize = malloc_usable_size(pointer);
    memcpy(moved, pointer, oldSize < size ? oldSize : size);
    free(pointer);
    return moved;
}

void FreeWithLabel(void* pointer, MemoryLabel)
{
    free(pointer);
}
