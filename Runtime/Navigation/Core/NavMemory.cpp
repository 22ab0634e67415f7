/*
 * Passes the navigation core's allocations to the memory manager under one shared label and
 * alignment.
 */
#include "Runtime/Navigation/Core/NavMemory.h"

#include "Runtime/Core/Memory/MemoryManager.h"

// Read afresh by each call, so changing it while blocks are live would free them under another
// label than they were allocated with.
MemoryLabel g_NavigationMemoryLabel = kMemNavigation;

namespace
{
// Enough for the search nodes, which are aligned to their 32 bytes.
constexpr size_t kNavAlignment = 32;
}

void* NavMemAlloc(size_t size)
{
    return AllocateWithOptions(size, kNavAlignment, g_NavigationMemoryLabel, kAllocateOptionNone, __FILE__, __LINE__);
}

void* NavMemRealloc(void* pointer, size_t size)
{
    return ReallocateWithLabel(pointer, size, kNavAlignment, g_NavigationMemoryLabel, kAllocateOptionNone, __FILE__,
                               __LINE__);
}

void NavMemFree(void* pointer)
{
    FreeWithLabel(pointer, g_NavigationMemoryLabel);
}
