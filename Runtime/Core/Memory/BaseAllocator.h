#pragma once
// The interface behind every memory label: allocate, reallocate, free, ownership and statistics.

#include <atomic>
#include <cstddef>
#include <cstdint>

class StackAllocator;

// Larger requests are refused by every allocator, so that size arithmetic cannot wrap.
constexpr size_t kMaxAllocationSize = SIZE_MAX >> 2;

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* pointer, size_t size, size_t alignment);
    virtual void Deallocate(void* pointer) = 0;
    virtual bool Contains(const void* pointer) = 0;
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual bool ValidatePointer(void*) { return true; }
    virtual size_t UsedBytes() const { return m_UsedBytes.load(std::memory_order_relaxed); }
    virtual size_t UsedBytesWithBookkeeping() const;
    virtual size_t ReservedBytes() const { return m_ReservedBytes.load(std::memory_order_relaxed); }
    virtual size_t PeakBytes() const { return m_PeakUsedBytes.load(std::memory_order_relaxed); }
    virtual void FreeBlockHistogram(int* /*counts*/, int /*bucketCount*/) {}
    virtual void UsedBlockHistogram(int* /*counts*/, int /*bucketCount*/) {}
    // The requested size of a live block.
    virtual size_t BlockSize(const void* /*pointer*/) const { return 0; }
    virtual void* AllocationHeader(const void* /*pointer*/) const { return nullptr; }
    virtual const char* Name() const { return m_Name; }
    virtual void OnThreadStart(StackAllocator* /*stack*/) {}
    virtual void OnThreadEnd() {}
    virtual void OnFrame(bool /*cleanup*/) {}
    // Frees the block when this allocator owns it, with one ownership lookup: the registry's way to
    // free under a label, instead of Contains followed by Deallocate.
    virtual bool TryDeallocate(void* pointer);

    int Identifier() const { return m_Identifier; }
    size_t AllocationCount() const { return m_AllocationCount.load(std::memory_order_relaxed); }
    size_t BookkeepingBytes() const { return m_BookkeepingBytes.load(std::memory_order_relaxed); }

protected:
    // Counters change under the owning allocator's lock (or on its one thread) and are read from
    // anywhere by the statistics, hence atomics written without read-modify-write.
    static void Add(std::atomic<size_t>& counter, size_t amount)
    {
        counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
    }
    static void Subtract(std::atomic<size_t>& counter, size_t amount)
    {
        counter.store(counter.load(std::memory_order_relaxed) - amount, std::memory_order_relaxed);
    }
    void RegisterAllocationStatistics(size_t size, size_t bookkeeping)
    {
        Add(m_UsedBytes, size);
        Add(m_BookkeepingBytes, bookkeeping);
        const size_t used = m_UsedBytes.load(std::memory_order_relaxed);
        if (used > m_PeakUsedBytes.load(std::memory_order_relaxed))
            m_PeakUsedBytes.store(used, std::memory_order_relaxed);
        Add(m_AllocationCount, 1);
    }
    void UnregisterAllocationStatistics(size_t size, size_t bookkeeping)
    {
        Subtract(m_UsedBytes, size);
        Subtract(m_BookkeepingBytes, bookkeeping);
        Subtract(m_AllocationCount, 1);
    }

    const char* m_Name;
    int m_Identifier;
    std::atomic<size_t> m_UsedBytes{0};
    std::atomic<size_t> m_ReservedBytes{0};
    std::atomic<size_t> m_BookkeepingBytes{0};
    std::atomic<size_t> m_PeakUsedBytes{0};
    std::atomic<size_t> m_AllocationCount{0};
};
