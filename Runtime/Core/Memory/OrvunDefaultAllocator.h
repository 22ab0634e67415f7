#pragma once
// The platform heap with a header per block and a page table of live blocks, so that ownership is
// a few table steps and no search. Statistics and the table are guarded by the allocator's own
// recursive lock; malloc and free run outside it. Each operation walks the table once and keeps the
// path; emptied tables go to a small cache of zeroed tables instead of back to the heap.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/BlockHeader.h"
#include "Runtime/Core/Memory/DefaultAllocatorPageTable.h"
#include "Runtime/Core/Memory/LiveBlockMap.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Threads/LightMutex.h"

template <class LowLevel>
class OrvunDefaultAllocator final : public BaseAllocator
{
public:
    explicit OrvunDefaultAllocator(const char* name);
    // Frees the page tables; live blocks stay with whoever holds them.
    ~OrvunDefaultAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    size_t BlockSize(const void* pointer) const override { return BlockHeader::Size(pointer); }
    void* AllocationHeader(const void* pointer) const override { return const_cast<void*>(pointer); }

    // True exactly when a default allocator, live or destroyed, holds a live block at this pointer.
    static bool AnyHoldsBlock(const void* pointer) { return LiveBlockMap::Contains(pointer); }
    // False when no default allocator can hold a block here; true also whenever the map could not
    // record a block, so that the page tables are asked instead.
    static bool MayHoldBlock(const void* pointer)
    {
        return LiveBlockMap::Contains(pointer) || !LiveBlockMap::IsComplete();
    }

private:
    // The tables on a block's way down, root first, leaf last.
    typedef uintptr_t* Path[DefaultAllocatorPageTable::kLevels];
    // Zeroed tables set aside for one operation, one per level, so that registering a block cannot
    // fail after the lock was let go (a reallocation that moved its block must register it).
    typedef uintptr_t* Reserve[DefaultAllocatorPageTable::kLevels];
    // Zeroed tables kept per level, more of the small lower ones: threads that each empty and
    // refill a region of their own take and return a few tables per block.
    static constexpr int kMaxCachedTables = 16;
    static constexpr int kCachedTables[DefaultAllocatorPageTable::kLevels] = {2, 2, 4, 8, 16, 16};

    static bool InTableRange(const void* pointer)
    {
        return reinterpret_cast<uintptr_t>(pointer) < DefaultAllocatorPageTable::kAddressLimit;
    }
    bool FindPath(uintptr_t address, Path path);
    bool FindLiveBlock(const void* pointer, Path path);
    // The region whose interior tables (all but the leaf) were walked last, for the next operation.
    static uintptr_t RecentRegionOf(uintptr_t address)
    {
        return address >> DefaultAllocatorPageTable::kLevelShift[DefaultAllocatorPageTable::kInteriorLevels - 2];
    }
    void RememberPath(uintptr_t address, const Path path);
    static uint32_t& LeafWord(uintptr_t* leaf, uintptr_t address);
    static uint32_t LeafBit(uintptr_t address);
    uintptr_t* TakeTable(int level, Reserve* reserve);
    void ReleaseTable(int level, uintptr_t* table);
    void ReturnToCache(int level, uintptr_t* table);
    bool FillReserve(Reserve& reserve);
    void ReturnReserve(Reserve& reserve);
    bool RegisterBlock(void* pointer, size_t size, Reserve* reserve);
    void UnregisterBlock(void* pointer, size_t size, Path path, bool live);

    uintptr_t* m_PageTableRoot = nullptr;
    // Blocks come and go near each other, so most operations skip the walk down to the leaf's
    // parent. Forgotten whenever an interior table is released.
    static constexpr uintptr_t kNoRegion = UINTPTR_MAX;
    uintptr_t m_RecentRegion = kNoRegion;
    uintptr_t* m_RecentPath[DefaultAllocatorPageTable::kInteriorLevels] = {};
    uintptr_t* m_CachedTables[DefaultAllocatorPageTable::kLevels][kMaxCachedTables] = {};
    int m_CachedTableCount[DefaultAllocatorPageTable::kLevels] = {};
    LightMutex m_Mutex;
};

extern template class OrvunDefaultAllocator<LowLevelAllocator>;

template <class LowLevel>
OrvunDefaultAllocator<LowLevel>::OrvunDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LowLevel>
OrvunDefaultAllocator<LowLevel>::~OrvunDefaultAllocator()
{
    using namespace DefaultAllocatorPageTable;
    struct Walker
    {
        static void Free(uintptr_t* table, int level)
        {
            if (!table)
                return;
            if (level < kInteriorLevels)
                for (size_t i = 0; i < InteriorEntries(level); ++i)
                    Free(reinterpret_cast<uintptr_t*>(table[i]), level + 1);
            LowLevel::Free(table);
        }
    };
    Walker::Free(m_PageTableRoot, 0);
    for (int level = 0; level < kLevels; ++level)
        for (int i = 0; i < m_CachedTableCount[level]; ++i)
            LowLevel::Free(m_CachedTables[level][i]);
}

template <class LowLevel>
void* OrvunDefaultAllocator<LowLevel>::Allocate(size_t size, size_t alignment)
{
    size_t rawSize;
    if (!BlockHeader::RawSize(size, alignment, &rawSize))
        return nullptr;
    void* raw = LowLevel::Malloc(rawSize);
    if (!raw)
        return nullptr;
    void* pointer = BlockHeader::Write(raw, size, alignment);
    bool registered = LiveBlockMap::Set(pointer);
    if (registered)
    {
        LightMutex::AutoLock lock(m_Mutex);
        registered = RegisterBlock(pointer, size, nullptr);
    }
    if (registered)
        return pointer;
    LiveBlockMap::Clear(pointer);
    LowLevel::Free(raw);
    return nullptr;
}

template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    bool live;
    {
        LightMutex::AutoLock lock(m_Mutex);
        Path path;
        live = FindLiveBlock(pointer, path);
        UnregisterBlock(pointer, BlockHeader::Size(pointer), path, live);
    }
    if (live)
        LiveBlockMap::Clear(pointer);
    LowLevel::Free(BlockHeader::Raw(pointer));
}

// Blocks come here under their own label almost always, so the lock-free test that Contains
// starts with would only add to the common case.
template <class LowLevel>
bool OrvunDefaultAllocator<LowLevel>::TryDeallocate(void* pointer)
{
    {
        LightMutex::AutoLock lock(m_Mutex);
        Path path;
        if (!FindLiveBlock(pointer, path))
            return false;
        UnregisterBlock(pointer, BlockHeader::Size(pointer), path, true);
    }
    LiveBlockMap::Clear(pointer);
    LowLevel::Free(BlockHeader::Raw(pointer));
    return true;
}

template <class LowLevel>
void* OrvunDefaultAllocator<LowLevel>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    using namespace DefaultAllocatorPageTable;
    if (!pointer)
        return Allocate(size, alignment);
    size_t rawSize;
    if (!BlockHeader::RawSize(size, alignment, &rawSize))
        return nullptr;
    const size_t oldSize = BlockHeader::Size(pointer);
    const size_t oldPad = BlockHeader::Pad(pointer);
    rawSize = BlockHeader::ReallocRawSize(pointer, size, rawSize);
    Reserve reserve = {};
    bool live;
    {
        LightMutex::AutoLock lock(m_Mutex);
        if (!FillReserve(reserve))
            return nullptr;
        Path path;
        live = FindLiveBlock(pointer, path);
        UnregisterBlock(pointer, oldSize, path, live);
    }
    if (live)
        LiveBlockMap::Clear(pointer);
    void* raw = LowLevel::Realloc(BlockHeader::Raw(pointer), rawSize);
    // The old block stays valid and owned when it could not grow.
    void* result = raw ? BlockHeader::Rewrite(raw, oldPad, oldSize, size, alignment) : pointer;
    {
        LightMutex::AutoLock lock(m_Mutex);
        RegisterBlock(result, raw ? size : oldSize, &reserve);
        ReturnReserve(reserve);
    }
    // The block is this allocator's either way; a map that cannot record it is no longer trusted
    // to answer "nobody's".
    if (!LiveBlockMap::Set(result))
        LiveBlockMap::MarkIncomplete();
    return raw ? result : nullptr;
}

template <class LowLevel>
bool OrvunDefaultAllocator<LowLevel>::Contains(const void* pointer)
{
    if (!MayHoldBlock(pointer))
        return false;
    LightMutex::AutoLock lock(m_Mutex);
    Path path;
    return FindLiveBlock(pointer, path);
}

// Under the lock: true, with the path, when the pointer is a live block of this allocator.
template <class LowLevel>
bool OrvunDefaultAllocator<LowLevel>::FindLiveBlock(const void* pointer, Path path)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    return InTableRange(pointer) && FindPath(address, path) &&
           (LeafWord(path[DefaultAllocatorPageTable::kInteriorLevels], address) & LeafBit(address));
}

// Under the lock: true when every table down to the leaf exists.
template <class LowLevel>
bool OrvunDefaultAllocator<LowLevel>::FindPath(uintptr_t address, Path path)
{
    using namespace DefaultAllocatorPageTable;
    if (RecentRegionOf(address) != m_RecentRegion)
    {
        uintptr_t* table = m_PageTableRoot;
#pragma GCC unroll 8
        for (int level = 0; level < kInteriorLevels; ++level)
        {
            if (!table)
                return false;
            path[level] = table;
            table = reinterpret_cast<uintptr_t*>(table[Index(level, address)]);
        }
        RememberPath(address, path);
        path[kInteriorLevels] = table;
        return table != nullptr;
    }
#pragma GCC unroll 8
    for (int level = 0; level < kInteriorLevels; ++level)
        path[level] = m_RecentPath[level];
    path[kInteriorLevels] = reinterpret_cast<uintptr_t*>(path[kInteriorLevels - 1][Index(kInteriorLevels - 1, address)]);
    return path[kInteriorLevels] != nullptr;
}

template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::RememberPath(uintptr_t address, const Path path)
{
    m_RecentRegion = RecentRegionOf(address);
#pragma GCC unroll 8
    for (int level = 0; level < DefaultAllocatorPageTable::kInteriorLevels; ++level)
        m_RecentPath[level] = path[level];
}

template <class LowLevel>
uint32_t& OrvunDefaultAllocator<LowLevel>::LeafWord(uintptr_t* leaf, uintptr_t address)
{
    using namespace DefaultAllocatorPageTable;
    return reinterpret_cast<uint32_t*>(leaf)[(address >> kLeafWordShift) & (kLeafWords - 1)];
}

template <class LowLevel>
uint32_t OrvunDefaultAllocator<LowLevel>::LeafBit(uintptr_t address)
{
    return 1u << ((address >> DefaultAllocatorPageTable::kGranuleShift) & 31);
}

// A table made for a block: from the operation's reserve, the cache, or the heap.
template <class LowLevel>
uintptr_t* OrvunDefaultAllocator<LowLevel>::TakeTable(int level, Reserve* reserve)
{
    uintptr_t* table = nullptr;
    if (reserve && (*reserve)[level])
        std::swap(table, (*reserve)[level]);
    else if (m_CachedTableCount[level] > 0)
        table = m_CachedTables[level][--m_CachedTableCount[level]];
    else
        table = static_cast<uintptr_t*>(LowLevel::Calloc(1, DefaultAllocatorPageTable::TableBytes(level)));
    if (table)
        Add(m_BookkeepingBytes, DefaultAllocatorPageTable::TableBytes(level));
    return table;
}

// An emptied table is all zeros again, so it can be cached as it is.
template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::ReleaseTable(int level, uintptr_t* table)
{
    if (level < DefaultAllocatorPageTable::kInteriorLevels)
        m_RecentRegion = kNoRegion;
    Subtract(m_BookkeepingBytes, DefaultAllocatorPageTable::TableBytes(level));
    ReturnToCache(level, table);
}

template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::ReturnToCache(int level, uintptr_t* table)
{
    if (m_CachedTableCount[level] < kCachedTables[level])
        m_CachedTables[level][m_CachedTableCount[level]++] = table;
    else
        LowLevel::Free(table);
}

template <class LowLevel>
bool OrvunDefaultAllocator<LowLevel>::FillReserve(Reserve& reserve)
{
    using namespace DefaultAllocatorPageTable;
    for (int level = 0; level < kLevels; ++level)
    {
        if (m_CachedTableCount[level] > 0)
            reserve[level] = m_CachedTables[level][--m_CachedTableCount[level]];
        else
            reserve[level] = static_cast<uintptr_t*>(LowLevel::Calloc(1, TableBytes(level)));
        if (!reserve[level])
        {
            ReturnReserve(reserve);
            return false;
        }
    }
    return true;
}

template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::ReturnReserve(Reserve& reserve)
{
    for (int level = 0; level < DefaultAllocatorPageTable::kLevels; ++level)
        if (uintptr_t* table = std::exchange(reserve[level], nullptr))
            ReturnToCache(level, table);
}

// Under the lock, in one walk: the missing tables are made on the way down, then the counts on
// the path and the block's bit are set. False, with the table as it was, when a table cannot be had.
template <class LowLevel>
bool OrvunDefaultAllocator<LowLevel>::RegisterBlock(void* pointer, size_t size, Reserve* reserve)
{
    using namespace DefaultAllocatorPageTable;
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (!InTableRange(pointer))
        return false;
    Path path;
    uintptr_t* slot = reinterpret_cast<uintptr_t*>(&m_PageTableRoot);
    int startLevel = 0;
    if (RecentRegionOf(address) == m_RecentRegion)
    {
        for (int level = 0; level < kInteriorLevels; ++level)
            path[level] = m_RecentPath[level];
        slot = &path[kInteriorLevels - 1][Index(kInteriorLevels - 1, address)];
        startLevel = kInteriorLevels;
    }
    // The tables below the first one made are new and empty too.
    uintptr_t* firstMadeSlot = nullptr;
    int firstMade = kLevels;
#pragma GCC unroll 8
    for (int level = startLevel; level < kLevels; ++level)
    {
        if (*slot == 0)
        {
            uintptr_t* table = TakeTable(level, reserve);
            if (!table)
            {
                if (firstMadeSlot)
                    *firstMadeSlot = 0;
                // Each made table links the next: cleared, so that the cache holds zeroed tables.
                for (int made = firstMade; made < level; ++made)
                {
                    path[made][Index(made, address)] = 0;
                    ReleaseTable(made, path[made]);
                }
                return false;
            }
            *slot = reinterpret_cast<uintptr_t>(table);
            if (!firstMadeSlot)
            {
                firstMadeSlot = slot;
                firstMade = level;
            }
        }
        path[level] = reinterpret_cast<uintptr_t*>(*slot);
        if (level < kInteriorLevels)
            slot = &path[level][Index(level, address)];
    }
    if (startLevel == 0)
        RememberPath(address, path);
#pragma GCC unroll 8
    for (int level = 0; level < kInteriorLevels; ++level)
        path[level][InteriorEntries(level)] += 1;
    uint32_t* leaf = reinterpret_cast<uint32_t*>(path[kInteriorLevels]);
    LeafWord(path[kInteriorLevels], address) |= LeafBit(address);
    leaf[kLeafWords] += 1;
    RegisterAllocationStatistics(size, BlockHeader::kBookkeeping);
    Add(m_ReservedBytes, size + BlockHeader::kBookkeeping);
    return true;
}

// Under the lock, with the path FindPath gave: the bit is cleared and the counts on the path drop,
// bottom up; tables whose count reaches zero go back to the cache.
template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::UnregisterBlock(void* pointer, size_t size, Path path, bool live)
{
    using namespace DefaultAllocatorPageTable;
    UnregisterAllocationStatistics(size, BlockHeader::kBookkeeping);
    Subtract(m_ReservedBytes, size + BlockHeader::kBookkeeping);
    if (!live)
        return;
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    uint32_t* leaf = reinterpret_cast<uint32_t*>(path[kInteriorLevels]);
    LeafWord(path[kInteriorLevels], address) &= ~LeafBit(address);
    bool emptied = --leaf[kLeafWords] == 0;
    if (emptied)
        ReleaseTable(kInteriorLevels, path[kInteriorLevels]);
#pragma GCC unroll 8
    for (int level = kInteriorLevels - 1; level >= 0; --level)
    {
        uintptr_t* table = path[level];
        if (emptied)
            table[Index(level, address)] = 0;
        emptied = --table[InteriorEntries(level)] == 0;
        if (emptied)
            ReleaseTable(level, table);
    }
    if (emptied)
        m_PageTableRoot = nullptr;
}
