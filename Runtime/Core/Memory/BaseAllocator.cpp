#include "Runtime/Core/Memory/BaseAllocator.h"

namespace
{
// Identifiers 0 to 15 were reserved for allocators outside this system.
std::atomic<int> s_NextAllocatorIdentifier{16};
}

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

void BaseAllocator::Add(std::atomic<size_t>& counter, size_t amount)
{
    counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

void BaseAllocator::Subtract(std::atomic<size_t>& counter, size_t amount)
{
    counter.store(counter.load(std::memory_order_relaxed) - amount, std::memory_order_relaxed);
}

void BaseAllocator::RegisterAllocationStatistics(size_t size, size_t bookkeeping)
{
    Add(m_UsedBytes, size);
    Add(m_BookkeepingBytes, bookkeeping);
    const size_t used = m_UsedBytes.load(std::memory_order_relaxed);
    if (used > m_PeakUsedBytes.load(std::memory_order_relaxed))
        m_PeakUsedBytes.store(used, std::memory_order_relaxed);
    Add(m_AllocationCount, 1);
}

void BaseAllocator::UnregisterAllocationStatistics(size_t size, size_t bookkeeping)
{
    Subtract(m_UsedBytes, size);
    Subtract(m_BookkeepingBytes, bookkeeping);
    Subtract(m_AllocationCount, 1);
}
