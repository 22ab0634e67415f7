#pragma once
// Where the default allocators' live blocks start, for the whole process: one bit per 16-byte
// granule, in tables laid out like the allocators' own page tables. It answers "does any default
// allocator own this pointer?" exactly and without a lock, which is what operator delete asks of
// every block. Nearby blocks share a leaf, so the answer is usually one cached load, made inline.
//
// Tables are made on first use and never freed (they cost a 128th of the address range that ever
// held a block), so a reader never meets a released table; the map outlives every allocator, so
// blocks of a destroyed allocator are still told apart from the platform heap's.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/DefaultAllocatorPageTable.h"

namespace LiveBlockMap
{
namespace Detail
{
typedef std::atomic<uint32_t> LeafWord;

// What this thread found lately, a few regions apart: a region's leaf (tables never go away, so it
// stays valid) or its absence as of a generation.
struct RecentLeaf
{
    uintptr_t region = UINTPTR_MAX;
    LeafWord* leaf = nullptr;
    uint32_t generation = 0;
};
constexpr size_t kRecentLeaves = 16;
inline thread_local RecentLeaf t_Recent[kRecentLeaves];
// Grows whenever a table is made, so that a thread knows when "no leaf here" may have changed.
inline std::atomic<uint32_t> s_Generation{0};
inline std::atomic<bool> s_Complete{true};

// The walk from the root, remembered for the next time; null when the leaf does not exist (or,
// when asked to make it, cannot be had).
LeafWord* WalkToLeaf(uintptr_t address, bool make, RecentLeaf& recent);

inline uintptr_t RegionOf(uintptr_t address)
{
    return address >> (DefaultAllocatorPageTable::kLeafWordShift + 4);
}

inline LeafWord* FindLeaf(uintptr_t address, bool make)
{
    RecentLeaf& recent = t_Recent[RegionOf(address) % kRecentLeaves];
    if (RegionOf(address) == recent.region)
    {
        if (recent.leaf)
            return recent.leaf;
        if (!make && recent.generation == s_Generation.load(std::memory_order_acquire))
            return nullptr;
    }
    return WalkToLeaf(address, make, recent);
}

inline LeafWord& WordOf(LeafWord* leaf, uintptr_t address)
{
    using namespace DefaultAllocatorPageTable;
    return leaf[(address >> kLeafWordShift) & (kLeafWords - 1)];
}

inline uint32_t BitOf(uintptr_t address)
{
    return 1u << ((address >> DefaultAllocatorPageTable::kGranuleShift) & 31);
}
}

// False, with nothing changed, when a table of the map cannot be had.
inline bool Set(const void* pointer)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address >= DefaultAllocatorPageTable::kAddressLimit)
        return false;
    Detail::LeafWord* leaf = Detail::FindLeaf(address, true);
    if (!leaf)
        return false;
    Detail::WordOf(leaf, address).fetch_or(Detail::BitOf(address), std::memory_order_relaxed);
    return true;
}

inline void Clear(const void* pointer)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address >= DefaultAllocatorPageTable::kAddressLimit)
        return;
    if (Detail::LeafWord* leaf = Detail::FindLeaf(address, false))
        Detail::WordOf(leaf, address).fetch_and(~Detail::BitOf(address), std::memory_order_relaxed);
}

inline bool Contains(const void* pointer)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address >= DefaultAllocatorPageTable::kAddressLimit)
        return false;
    Detail::LeafWord* leaf = Detail::FindLeaf(address, false);
    return leaf && (Detail::WordOf(leaf, address).load(std::memory_order_relaxed) & Detail::BitOf(address));
}

// A block that could not be recorded makes the map incomplete for good: then only its positive
// answers hold, and the allocators' own tables answer the rest.
void MarkIncomplete();
inline bool IsComplete()
{
    return Detail::s_Complete.load(std::memory_order_acquire);
}
}
