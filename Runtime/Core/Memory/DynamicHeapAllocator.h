/*
 * Routes a request by its raw size to one of two pool lists, tries the front pool and then, for
 * sizes under a quarter of the chunk size, the other pools and a new one; what remains becomes a
 * large block with its own record. A free asks the address map for the pool first and the large
 * list second, and a pool that loses its last block is given back at once. Statistics and
 * reallocation read the requested size from the block's header. The private helpers take no lock,
 * so public methods settle the locking before they call them.
 */
#pragma once
// Pools of fixed chunks, each managed by a TLSF heap, plus a list of large blocks that bypass the
// pools. The pool that served last stays at the front of its list; the pool of a freed block is
// found by its address in constant time.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/BlockHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/PoolAddressMap.h"
#include "Runtime/Core/Memory/TLSF.h"
#include "Runtime/Core/Threads/LightMutex.h"
#include "Runtime/Core/Threads/Thread.h"

template <class LowLevel>
class DynamicHeapAllocator final : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolChunkSize, size_t smallPoolThreshold, bool useLocking, const char* name);
    // Pools go back to the system; large blocks stay with whoever holds them.
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool CheckIntegrity() override;
    void FreeBlockHistogram(int* counts, int bucketCount) override;
    void UsedBlockHistogram(int* counts, int bucketCount) override;
    size_t BlockSize(const void* pointer) const override { return BlockHeader::Size(pointer); }
    void* AllocationHeader(const void* pointer) const override { return const_cast<void*>(pointer); }

    // Lock-free first test: false when the pointer lies outside every range the heap ever held.
    bool MayContain(const void* pointer) const
    {
        // A block handed to another thread was published after its range, so these loads see it.
        const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
        return address >= m_LowestAddress.load(std::memory_order_relaxed) &&
               address < m_HighestAddress.load(std::memory_order_relaxed);
    }
    int PoolCount() const;
    int LargeBlockCount() const;

private:
    // Describes one chunk, in a record allocated apart from it. A null previous marks the head of
    // a list, which Unlink relies on.
    struct PoolElement
    {
        PoolElement* next;
        PoolElement* previous;
        // The address of the head member, m_SmallPools or m_Pools, so that a free can unlink the
        // pool without knowing which list it is in.
        PoolElement** list;
        tlsf_t heap;
        char* memory;
        size_t size;
        size_t allocationCount;
    };
    // Both addresses are kept because Deallocate searches by the raw block and TryDeallocate by
    // the caller's pointer.
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* pointer;
        size_t size;
    };
    // Holds the mutex for a scope if take is true; otherwise the null pointer makes both ends do
    // nothing.
    class Lock
    {
    public:
        Lock(DynamicHeapAllocator& allocator, bool take) : m_Mutex(take ? &allocator.m_Mutex : nullptr)
        {
            if (m_Mutex)
                m_Mutex->Lock();
        }
        ~Lock()
        {
            if (m_Mutex)
                m_Mutex->Unlock();
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        LightMutex* m_Mutex;
    };

    static size_t RoundToSecondLevel(size_t need);
    void* AllocateFromPools(PoolElement*& list, size_t size, size_t need, PoolElement** owner);
    PoolElement* CreatePool(PoolElement*& list, size_t size);
    void* AllocateLarge(size_t size, size_t need, size_t alignment);
    PoolElement* FindPool(const void* raw) const;
    LargeAllocation** FindLarge(const void* pointer, bool byRaw);
    void FreeInPool(PoolElement* pool, void* pointer);
    void FreeLarge(LargeAllocation** link);
    void ReleasePool(PoolElement* pool);
    void WidenRange(const void* begin, size_t bytes);
    static void MoveToFront(PoolElement*& list, PoolElement* pool);
    static void Unlink(PoolElement* pool);
    template <class Visitor>
    void WalkPools(Visitor visitor) const;

    // Compared with the rounded raw size, header and alignment included, not with the size asked
    // for.
    size_t m_SmallPoolThreshold;
    PoolElement* m_SmallPools = nullptr;
    PoolElement* m_Pools = nullptr;
    // The integrity check, the histograms, the counting methods and the destructor take it
    // whatever m_UseLocking says.
    mutable LightMutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolChunkSize;
    LargeAllocation* m_LargeAllocations = nullptr;
    PoolAddressMap m_PoolMap;
    // Every range the heap ever held lies in [lowest, highest); it only widens.
    std::atomic<uintptr_t> m_LowestAddress{UINTPTR_MAX};
    std::atomic<uintptr_t> m_HighestAddress{0};
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;

template <class LowLevel>
DynamicHeapAllocator<LowLevel>::DynamicHeapAllocator(size_t poolChunkSize, size_t smallPoolThreshold,
                                                     bool useLocking, const char* name)
    : BaseAllocator(name), m_SmallPoolThreshold(smallPoolThreshold), m_UseLocking(useLocking),
      m_PoolChunkSize(poolChunkSize)
{
}

template <class LowLevel>
DynamicHeapAllocator<LowLevel>::~DynamicHeapAllocator()
{
    LightMutex::AutoLock lock(m_Mutex);
    for (PoolElement* list : {m_SmallPools, m_Pools})
    {
        while (list)
        {
            PoolElement* next = list->next;
            tlsf_dispose(list->heap);
            LowLevel::Free(list->memory);
            LowLevel::Free(list);
            list = next;
        }
    }
    m_SmallPools = m_Pools = nullptr;
}

// Rounds up to a multiple of 1/32 of the largest power of two not above need: for 1000 that power
// is 512, the step 16 and the result 1008. Values up to 32 are returned as they are, which keeps
// the shift count from going negative.
template <class LowLevel>
size_t DynamicHeapAllocator<LowLevel>::RoundToSecondLevel(size_t need)
{
    if (need <= 32)
        return need;
    const size_t granularity = size_t(1) << ((63 - __builtin_clzll(need)) - 5);
    return (need + granularity - 1) & ~(granularity - 1);
}

template <class LowLevel>
void* DynamicHeapAllocator<LowLevel>::Allocate(size_t size, size_t alignment)
{
    size_t need;
    if (!BlockHeader::RawSize(size, alignment, &need))
        return nullptr;
    need = RoundToSecondLevel(need);
    Lock lock(*this, m_UseLocking);
    // A reference to the member itself, since creating a pool or moving one to the front changes
    // the head.
    PoolElement*& list = need < m_SmallPoolThreshold ? m_SmallPools : m_Pools;
    PoolElement* owner = nullptr;
    void* raw = AllocateFromPools(list, size, need, &owner);
    if (!raw)
        return AllocateLarge(size, need, alignment);
    owner->allocationCount += 1;
    RegisterAllocationStatistics(size, BlockHeader::kBookkeeping);
    return BlockHeader::Write(raw, size, alignment);
}

// Null when a large block must be made instead.
template <class LowLevel>
void* DynamicHeapAllocator<LowLevel>::AllocateFromPools(PoolElement*& list, size_t size, size_t need,
                                                       PoolElement** owner)
{
    void* raw = list ? tlsf_allocate(list->heap, need) : nullptr;
    if (raw)
    {
        *owner = list;
        return raw;
    }
    // With a chunk size of 65536, requests from 16384 bytes on skip the other pools once the front
    // one has failed. Below the limit, CreatePool's loop condition holds for at least the first
    // attempt.
    if (size >= m_PoolChunkSize / 4)
        return nullptr;
    for (PoolElement* pool = list ? list->next : nullptr; pool; pool = pool->next)
    {
        if ((raw = tlsf_allocate(pool->heap, need)))
        {
            MoveToFront(list, pool);
            *owner = pool;
            return raw;
        }
    }
    PoolElement* pool = CreatePool(list, size);
    if (!pool)
        return nullptr;
    *owner = pool;
    // Can still be null, as the chunk was chosen by size alone while need includes the alignment;
    // Allocate then makes a large block.
    return tlsf_allocate(pool->heap, need);
}

// Puts a new pool at the front of the list. If the system refuses a chunk, half of it is tried as
// long as that exceeds twice the size: for 1000 bytes and a chunk size of 8192 the attempts are
// 8192, 4096 and 2048.
template <class LowLevel>
typename DynamicHeapAllocator<LowLevel>::PoolElement* DynamicHeapAllocator<LowLevel>::CreatePool(PoolElement*& list,
                                                                                                size_t size)
{
    char* memory = nullptr;
    size_t chunk = m_PoolChunkSize;
    for (; 2 * size < chunk; chunk /= 2)
        if ((memory = static_cast<char*>(LowLevel::Malloc(chunk))))
            break;
    if (!memory)
        return nullptr;
    PoolElement* pool = static_cast<PoolElement*>(LowLevel::Malloc(sizeof(PoolElement)));
    tlsf_t heap = pool ? tlsf_create(memory, chunk) : nullptr;
    // Entering the map comes before the linking, the statistics and the range, so none of these
    // has to be undone on failure.
    if (!heap || !m_PoolMap.Add(memory, chunk, pool))
    {
        LowLevel::Free(pool);
        LowLevel::Free(memory);
        return nullptr;
    }
    *pool = PoolElement{list, nullptr, &list, heap, memory, chunk, 0};
    if (list)
        list->previous = pool;
    list = pool;
    Add(m_ReservedBytes, chunk);
    WidenRange(memory, chunk);
    return pool;
}

// Both allocations must succeed before the list or the statistics change. Reserved bytes grow by
// the requested size, which the record keeps so that FreeLarge takes off the same amount, while
// the address range covers the whole raw block.
template <class LowLevel>
void* DynamicHeapAllocator<LowLevel>::AllocateLarge(size_t size, size_t need, size_t alignment)
{
    LargeAllocation* record = static_cast<LargeAllocation*>(LowLevel::Malloc(sizeof(LargeAllocation)));
    void* raw = record ? LowLevel::Malloc(need) : nullptr;
    if (!raw)
    {
        LowLevel::Free(record);
        ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
        return nullptr;
    }
    void* pointer = BlockHeader::Write(raw, size, alignment);
    *record = LargeAllocation{m_LargeAllocations, raw, pointer, size};
    m_LargeAllocations = record;
    Add(m_ReservedBytes, size);
    WidenRange(raw, need);
    RegisterAllocationStatistics(size, BlockHeader::kBookkeeping);
    return pointer;
}

template <class LowLevel>
typename DynamicHeapAllocator<LowLevel>::PoolElement* DynamicHeapAllocator<LowLevel>::FindPool(const void* raw) const
{
    return static_cast<PoolElement*>(m_PoolMap.Find(raw));
}

// A pointer other than null must come from this heap, because its header is read to find the raw
// block before ownership is looked up.
template <class LowLevel>
void DynamicHeapAllocator<LowLevel>::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    Lock lock(*this, m_UseLocking);
    void* raw = BlockHeader::Raw(pointer);
    if (PoolElement* pool = FindPool(raw))
        FreeInPool(pool, pointer);
    else if (LargeAllocation** link = FindLarge(raw, true))
        FreeLarge(link);
    else
        // Statistics stay as they are: nothing was freed.
        ErrorString("Could not find reallocpointer in LargeAllocationlist");
}

// Ownership as Contains answers it and the free under one lock.
template <class LowLevel>
bool DynamicHeapAllocator<LowLevel>::TryDeallocate(void* pointer)
{
    if (!pointer || !MayContain(pointer))
        return false;
    Lock lock(*this, m_UseLocking || !Thread::CurrentThreadIsMainThread());
    // The lookup uses the caller's pointer, not the raw block, since the header may be read only
    // once the pointer is known to belong to this heap.
    if (PoolElement* pool = FindPool(pointer))
        FreeInPool(pool, pointer);
    else if (LargeAllocation** link = FindLarge(pointer, false))
        FreeLarge(link);
    else
        return false;
    return true;
}

// Returns the link that points at the record, either the head or a predecessor's next, so that
// FreeLarge can unlink it without a second walk.
template <class LowLevel>
typename DynamicHeapAllocator<LowLevel>::LargeAllocation** DynamicHeapAllocator<LowLevel>::FindLarge(
    const void* pointer, bool byRaw)
{
    for (LargeAllocation** link = &m_LargeAllocations; *link; link = &(*link)->next)
        if ((byRaw ? (*link)->raw : (*link)->pointer) == pointer)
            return link;
    return nullptr;
}

// The header is read for the statistics before the heap takes the block back and may reuse its
// bytes. Freeing the last block destroys the pool, so callers must not touch it afterwards.
template <class LowLevel>
void DynamicHeapAllocator<LowLevel>::FreeInPool(PoolElement* pool, void* pointer)
{
    UnregisterAllocationStatistics(BlockHeader::Size(pointer), BlockHeader::kBookkeeping);
    tlsf_release(pool->heap, BlockHeader::Raw(pointer));
    if (--pool->allocationCount == 0)
        ReleasePool(pool);
}

template <class LowLevel>
void DynamicHeapAllocator<LowLevel>::FreeLarge(LargeAllocation** link)
{
    LargeAllocation* record = *link;
    *link = record->next;
    UnregisterAllocationStatistics(BlockHeader::Size(record->pointer), BlockHeader::kBookkeeping);
    Subtract(m_ReservedBytes, record->size);
    LowLevel::Free(record->raw);
    LowLevel::Free(record);
}

// The pool leaves its list and the map before its memory goes, so that no later allocation or
// lookup reaches a freed chunk. The record is freed last because the steps before read from it.
template <class LowLevel>
void DynamicHeapAllocator<LowLevel>::ReleasePool(PoolElement* pool)
{
    Unlink(pool);
    m_PoolMap.Remove(pool->memory, pool->size, pool);
    tlsf_dispose(pool->heap);
    Subtract(m_ReservedBytes, pool->size);
    LowLevel::Free(pool->memory);
    LowLevel::Free(pool);
}

// A pool without a predecessor is the head, so the head member is changed through pool->list.
// Clearing both links lets MoveToFront insert the pool again with a null previous.
template <class LowLevel>
void DynamicHeapAllocator<LowLevel>::Unlink(PoolElement* pool)
{
    if (pool->previous)
        pool->previous->next = pool->next;
    else
        *pool->list = pool->next;
    if (pool->next)
        pool->next->previous = pool->previous;
    pool->next = pool->previous = nullptr;
}

template <class LowLevel>
void DynamicHeapAllocator<LowLevel>::MoveToFront(PoolElement*& list, PoolElement* pool)
{
    if (list == pool)
        return;
    Unlink(pool);
    pool->next = list;
    if (list)
        list->previous = pool;
    list = pool;
}

// A first chunk of 0x4000 bytes at 0x10000 sets the range to [0x10000, 0x14000); a second one at
// 0x30000 raises the end to 0x34000. The gap between them then passes MayContain too, which is why
// a full lookup has to follow it.
template <class LowLevel>
void DynamicHeapAllocator<LowLevel>::WidenRange(const void* begin, size_t bytes)
{
    const uintptr_t low = reinterpret_cast<uintptr_t>(begin);
    if (low < m_LowestAddress.load(std::memory_order_relaxed))
        m_LowestAddress.store(low, std::memory_order_relaxed);
    if (low + bytes > m_HighestAddress.load(std::memory_order_relaxed))
        m_HighestAddress.store(low + bytes, std::memory_order_relaxed);
}

// Tries to resize inside the block's own pool and otherwise allocates, copies and frees; large
// blocks always go the second way. If the new allocation fails, the old block is not freed. A size
// of zero still yields a block.
template <class LowLevel>
void* DynamicHeapAllocator<LowLevel>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (!pointer)
        return Allocate(size, alignment);
    size_t need;
    if (!BlockHeader::RawSize(size, alignment, &need))
        return nullptr;
    const size_t oldSize = BlockHeader::Size(pointer);
    {
        Lock lock(*this, m_UseLocking);
        void* raw = BlockHeader::Raw(pointer);
        if (PoolElement* pool = FindPool(raw))
        {
            const size_t oldPad = BlockHeader::Pad(pointer);
            // Shrinking 100 bytes with a pad of 40 to 96 bytes at alignment 16 needs 119 raw
            // bytes, but 40 + 8 + 96 = 144 are requested, so that the content survives until
            // Rewrite moves it.
            if (void* resized = tlsf_resize(pool->heap, raw, BlockHeader::ReallocRawSize(pointer, size, need)))
            {
                // The old size goes off first so that the peak does not count both. The pool's
                // allocationCount stays, as the block remains in that pool.
                UnregisterAllocationStatistics(oldSize, BlockHeader::kBookkeeping);
                RegisterAllocationStatistics(size, BlockHeader::kBookkeeping);
                return BlockHeader::Rewrite(resized, oldPad, oldSize, size, alignment);
            }
        }
    }
    // The lock has been released by now, since Allocate and Deallocate take it themselves.
    void* moved = Allocate(size, alignment);
    if (!moved)
        return nullptr;
    memcpy(moved, pointer, std::min(oldSize, size));
    Deallocate(pointer);
    return moved;
}

// An address that the map assigns to a pool counts as owned even if no live block starts there; a
// large block is matched only by the exact pointer handed out.
template <class LowLevel>
bool DynamicHeapAllocator<LowLevel>::Contains(const void* pointer)
{
    if (!MayContain(pointer))
        return false;
    Lock lock(*this, m_UseLocking || !Thread::CurrentThreadIsMainThread());
    if (FindPool(pointer))
        return true;
    for (LargeAllocation* record = m_LargeAllocations; record; record = record->next)
        if (record->pointer == pointer)
            return true;
    return false;
}

// The visitor must leave the pool in place, because next is read after it returns.
template <class LowLevel>
template <class Visitor>
void DynamicHeapAllocator<LowLevel>::WalkPools(Visitor visitor) const
{
    for (PoolElement* list : {m_SmallPools, m_Pools})
        for (PoolElement* pool = list; pool; pool = pool->next)
            visitor(pool);
}

template <class LowLevel>
bool DynamicHeapAllocator<LowLevel>::CheckIntegrity()
{
    LightMutex::AutoLock lock(m_Mutex);
    bool consistent = true;
    WalkPools([&consistent](PoolElement* pool) {
        // The check stands left of the && so that it runs for each pool, even after one has
        // failed.
        consistent = tlsf_check_heap(pool->heap) == 0 && consistent;
    });
    return consistent;
}

namespace DynamicHeapHistogram
{
struct Request
{
    int* counts;
    int bucketCount;
    int used;
};

// Buckets are powers of two: 100 bytes count in bucket 6, which covers 64 to 127, and sizes beyond
// the last bucket count in the last. Zero is left out because its leading zeros are undefined for
// the builtin. The bucket count must be at least 1, or the index becomes -1.
inline void Count(void*, size_t size, int used, void* user)
{
    Request* request = static_cast<Request*>(user);
    if ((used != 0) != (request->used != 0) || size == 0)
        return;
    const int bucket = 63 - __builtin_clzll(size);
    request->counts[std::min(bucket, request->bucketCount - 1)] += 1;
}
}

template <class LowLevel>
void DynamicHeapAllocator<LowLevel>::FreeBlockHistogram(int* counts, int bucketCount)
{
    LightMutex::AutoLock lock(m_Mutex);
    std::fill(counts, counts + bucketCount, 0);
    DynamicHeapHistogram::Request request{counts, bucketCount, 0};
    WalkPools([&request](PoolElement* pool) { tlsf_walk_blocks(pool->heap, DynamicHeapHistogram::Count, &request); });
}

// Adds to the counters as they are, so that several heaps can be summed into one histogram.
template <class LowLevel>
void DynamicHeapAllocator<LowLevel>::UsedBlockHistogram(int* counts, int bucketCount)
{
    LightMutex::AutoLock lock(m_Mutex);
    DynamicHeapHistogram::Request request{counts, bucketCount, 1};
    // Only pools are walked, so large blocks do not appear in the counts.
    WalkPools([&request](PoolElement* pool) { tlsf_walk_blocks(pool->heap, DynamicHeapHistogram::Count, &request); });
}

template <class LowLevel>
int DynamicHeapAllocator<LowLevel>::PoolCount() const
{
    LightMutex::AutoLock lock(m_Mutex);
    int count = 0;
    WalkPools([&count](PoolElement*) { ++count; });
    return count;
}

template <class LowLevel>
int DynamicHeapAllocator<LowLevel>::LargeBlockCount() const
{
    LightMutex::AutoLock lock(m_Mutex);
    int count = 0;
    for (LargeAllocation* record = m_LargeAllocations; record; record = record->next)
        ++count;
    return count;
}
