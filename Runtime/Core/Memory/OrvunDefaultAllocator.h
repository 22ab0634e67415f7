#pragma once
// The platform heap with a header per block and a page table of live blocks, so that ownership is
// a few table steps and no search. Statistics and the table are guarded by the allocator's own
// recursive mutex; malloc and free run outside it.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/BlockHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// The page table, keyed by the block pointer. User-space addresses are below 2^48 here, so two
// levels cover bits 40-47 and 32-39 above the levels for bits 25-31, 18-24 and 13-17; a leaf has
// 16 words of 32 bits (bits 9-12), one bit per 16-byte granule (bits 4-8). Every table keeps,
// after its entries, the count of live blocks beneath it.
namespace DefaultAllocatorPageTable
{
constexpr int kInteriorLevels = 5;
constexpr int kLevelShift[kInteriorLevels] = {40, 32, 25, 18, 13};
constexpr int kLevelBits[kInteriorLevels] = {8, 8, 7, 7, 5};
constexpr int kLeafWordShift = 9;
constexpr int kLeafWords = 16;
constexpr int kGranuleShift = 4;
constexpr uintptr_t kAddressLimit = uintptr_t(1) << 48;

constexpr size_t InteriorEntries(int level) { return size_t(1) << kLevelBits[level]; }
// Entries plus the count word.
constexpr size_t InteriorTableBytes(int level) { return (InteriorEntries(level) + 1) * sizeof(uintptr_t); }
constexpr size_t kLeafTableBytes = (kLeafWords + 1) * sizeof(uint32_t);
static_assert(kLevelShift[kInteriorLevels - 1] == kLeafWordShift + 4, "a leaf covers bits 4-12");

// Bookkeeping of the first block: its header overhead and one table of every level.
constexpr size_t kFullPathBytes = InteriorTableBytes(0) + InteriorTableBytes(1) + InteriorTableBytes(2) +
                                  InteriorTableBytes(3) + InteriorTableBytes(4) + kLeafTableBytes;
}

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
    size_t BlockSize(const void* pointer) const override { return BlockHeader::Size(pointer); }
    void* AllocationHeader(const void* pointer) const override { return const_cast<void*>(pointer); }

    // False when no default allocator, live or destroyed, holds a live block at this pointer.
    static bool MayOwnAnyBlock(const void* pointer)
    {
        return s_LiveBlockFilter[FilterSlot(pointer)].load(std::memory_order_relaxed) != 0;
    }

private:
    static size_t FilterSlot(const void* pointer);
    static size_t TableBytes(int level);
    // One spare table per level is kept ready before a block changes, so that registering a block
    // (or registering it again after a failed reallocation) can never fail halfway.
    bool FillSpareTables();
    uintptr_t* TakeSpareTable(int level);
    void ReleaseTable(int level, void* table);
    void RegisterBlock(void* pointer, size_t size);
    void UnregisterBlock(void* pointer, size_t size);
    void SetLiveBit(uintptr_t address);
    void ClearLiveBit(uintptr_t address);
    void FreeEmptyTables(uintptr_t** path, uintptr_t address, uint32_t* leaf);

    uintptr_t* m_PageTableRoot = nullptr;
    uintptr_t* m_SpareTables[DefaultAllocatorPageTable::kInteriorLevels + 1] = {};
    Mutex m_Mutex;

    // A lock-free first answer for Contains, shared by every default allocator: a count of live
    // blocks per hashed granule. Zero means no default allocator owns the pointer, which is the
    // answer for every block of the platform heap freed by operator delete.
    static constexpr int kFilterSlotBits = 18;
    static std::atomic<uint32_t> s_LiveBlockFilter[size_t(1) << kFilterSlotBits];
};

extern template class OrvunDefaultAllocator<LowLevelAllocator>;

template <class LowLevel>
std::atomic<uint32_t> OrvunDefaultAllocator<LowLevel>::s_LiveBlockFilter[size_t(1) << kFilterSlotBits];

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
    for (uintptr_t* spare : m_SpareTables)
        LowLevel::Free(spare);
}

template <class LowLevel>
size_t OrvunDefaultAllocator<LowLevel>::FilterSlot(const void* pointer)
{
    const uint64_t granule = reinterpret_cast<uintptr_t>(pointer) >> DefaultAllocatorPageTable::kGranuleShift;
    return static_cast<size_t>((granule * 0x9E3779B97F4A7C15ull) >> (64 - kFilterSlotBits));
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
    Mutex::AutoLock lock(m_Mutex);
    if (!FillSpareTables())
    {
        LowLevel::Free(raw);
        return nullptr;
    }
    RegisterBlock(pointer, size);
    return pointer;
}

template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    {
        Mutex::AutoLock lock(m_Mutex);
        UnregisterBlock(pointer, BlockHeader::Size(pointer));
    }
    LowLevel::Free(BlockHeader::Raw(pointer));
}

template <class LowLevel>
void* OrvunDefaultAllocator<LowLevel>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (!pointer)
        return Allocate(size, alignment);
    size_t rawSize;
    if (!BlockHeader::RawSize(size, alignment, &rawSize))
        return nullptr;
    const size_t oldSize = BlockHeader::Size(pointer);
    const size_t oldPad = BlockHeader::Pad(pointer);
    rawSize = BlockHeader::ReallocRawSize(pointer, size, rawSize);
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!FillSpareTables())
            return nullptr;
        UnregisterBlock(pointer, oldSize);
    }
    void* raw = LowLevel::Realloc(BlockHeader::Raw(pointer), rawSize);
    Mutex::AutoLock lock(m_Mutex);
    if (!raw)
    {
        // The old block stays valid and owned.
        RegisterBlock(pointer, oldSize);
        return nullptr;
    }
    void* moved = BlockHeader::Rewrite(raw, oldPad, oldSize, size, alignment);
    RegisterBlock(moved, size);
    return moved;
}

template <class LowLevel>
bool OrvunDefaultAllocator<LowLevel>::Contains(const void* pointer)
{
    using namespace DefaultAllocatorPageTable;
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address >= kAddressLimit || !MayOwnAnyBlock(pointer))
        return false;
    Mutex::AutoLock lock(m_Mutex);
    uintptr_t* table = m_PageTableRoot;
    for (int level = 0; level < kInteriorLevels && table; ++level)
        table = reinterpret_cast<uintptr_t*>(table[(address >> kLevelShift[level]) & (InteriorEntries(level) - 1)]);
    if (!table)
        return false;
    const uint32_t* leaf = reinterpret_cast<const uint32_t*>(table);
    const uint32_t word = leaf[(address >> kLeafWordShift) & (kLeafWords - 1)];
    return (word >> ((address >> kGranuleShift) & 31)) & 1;
}

template <class LowLevel>
size_t OrvunDefaultAllocator<LowLevel>::TableBytes(int level)
{
    using namespace DefaultAllocatorPageTable;
    return level < kInteriorLevels ? InteriorTableBytes(level) : kLeafTableBytes;
}

template <class LowLevel>
bool OrvunDefaultAllocator<LowLevel>::FillSpareTables()
{
    for (int level = 0; level <= DefaultAllocatorPageTable::kInteriorLevels; ++level)
    {
        if (!m_SpareTables[level])
            m_SpareTables[level] = static_cast<uintptr_t*>(LowLevel::Calloc(1, TableBytes(level)));
        if (!m_SpareTables[level])
            return false;
    }
    return true;
}

template <class LowLevel>
uintptr_t* OrvunDefaultAllocator<LowLevel>::TakeSpareTable(int level)
{
    uintptr_t* table = m_SpareTables[level];
    m_SpareTables[level] = nullptr;
    Add(m_BookkeepingBytes, TableBytes(level));
    return table;
}

// An emptied table is all zeros again, so it can serve as the next spare.
template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::ReleaseTable(int level, void* table)
{
    Subtract(m_BookkeepingBytes, TableBytes(level));
    if (!m_SpareTables[level])
        m_SpareTables[level] = static_cast<uintptr_t*>(table);
    else
        LowLevel::Free(table);
}

// Called under the mutex with the spare tables filled.
template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::RegisterBlock(void* pointer, size_t size)
{
    RegisterAllocationStatistics(size, BlockHeader::kBookkeeping);
    Add(m_ReservedBytes, size + BlockHeader::kBookkeeping);
    SetLiveBit(reinterpret_cast<uintptr_t>(pointer));
    s_LiveBlockFilter[FilterSlot(pointer)].fetch_add(1, std::memory_order_relaxed);
}

template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::UnregisterBlock(void* pointer, size_t size)
{
    UnregisterAllocationStatistics(size, BlockHeader::kBookkeeping);
    Subtract(m_ReservedBytes, size + BlockHeader::kBookkeeping);
    ClearLiveBit(reinterpret_cast<uintptr_t>(pointer));
    s_LiveBlockFilter[FilterSlot(pointer)].fetch_sub(1, std::memory_order_relaxed);
}

template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::SetLiveBit(uintptr_t address)
{
    using namespace DefaultAllocatorPageTable;
    uintptr_t* slot = reinterpret_cast<uintptr_t*>(&m_PageTableRoot);
    for (int level = 0; level <= kInteriorLevels; ++level)
    {
        if (*slot == 0)
            *slot = reinterpret_cast<uintptr_t>(TakeSpareTable(level));
        if (level == kInteriorLevels)
            break;
        uintptr_t* table = reinterpret_cast<uintptr_t*>(*slot);
        table[InteriorEntries(level)] += 1;
        slot = &table[(address >> kLevelShift[level]) & (InteriorEntries(level) - 1)];
    }
    uint32_t* leaf = reinterpret_cast<uint32_t*>(*slot);
    leaf[(address >> kLeafWordShift) & (kLeafWords - 1)] |= 1u << ((address >> kGranuleShift) & 31);
    leaf[kLeafWords] += 1;
}

template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::ClearLiveBit(uintptr_t address)
{
    using namespace DefaultAllocatorPageTable;
    uintptr_t* path[kInteriorLevels];
    uintptr_t* table = m_PageTableRoot;
    for (int level = 0; level < kInteriorLevels; ++level)
    {
        if (!table)
            return;
        path[level] = table;
        table = reinterpret_cast<uintptr_t*>(table[(address >> kLevelShift[level]) & (InteriorEntries(level) - 1)]);
    }
    if (!table)
        return;
    uint32_t* leaf = reinterpret_cast<uint32_t*>(table);
    leaf[(address >> kLeafWordShift) & (kLeafWords - 1)] &= ~(1u << ((address >> kGranuleShift) & 31));
    FreeEmptyTables(path, address, leaf);
}

template <class LowLevel>
void OrvunDefaultAllocator<LowLevel>::FreeEmptyTables(uintptr_t** path, uintptr_t address, uint32_t* leaf)
{
    using namespace DefaultAllocatorPageTable;
    bool freeChild = --leaf[kLeafWords] == 0;
    if (freeChild)
        ReleaseTable(kInteriorLevels, leaf);
    for (int level = kInteriorLevels - 1; level >= 0; --level)
    {
        uintptr_t* table = path[level];
        if (freeChild)
            table[(address >> kLevelShift[level]) & (InteriorEntries(level) - 1)] = 0;
        freeChild = --table[InteriorEntries(level)] == 0;
        if (!freeChild)
            continue;
        ReleaseTable(level, table);
        if (level == 0)
            m_PageTableRoot = nullptr;
    }
}
