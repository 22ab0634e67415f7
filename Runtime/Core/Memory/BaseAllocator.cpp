/*
 * Numbers allocators as they are constructed and supplies the defaults for subclasses that do not
 * override reallocation, the total with bookkeeping or the free by ownership.
 */
#include "Runtime/Core/Memory/BaseAllocator.h"

namespace
{
// Identifiers 0 to 15 were reserved for allocators outside this system.
std::atomic<int> s_NextAllocatorIdentifier{16};
}

// Relaxed order is enough for unique numbers; the first allocator gets 16.
BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(s_NextAllocatorIdentifier.fetch_add(1, std::memory_order_relaxed))
{
}

void* BaseAllocator::Reallocate(void*, size_t, size_t)
{
    return nullptr;
}

size_t BaseAllocator::UsedBytesWithBookkeeping() const
{
    return UsedBytes() + BookkeepingBytes();
}

bool BaseAllocator::TryDeallocate(void* pointer)
{
    if (!Contains(pointer))
        return false;
    Deallocate(pointer);
    return true;
}
