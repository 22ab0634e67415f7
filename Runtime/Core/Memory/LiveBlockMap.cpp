#include "Runtime/Core/Memory/LiveBlockMap.h"

#include <cstdlib>

#include "Runtime/Core/Memory/OrvunDefaultAllocator.h"

namespace
{
using namespace DefaultAllocatorPageTable;

typedef std::atomic<uintptr_t> Slot;
typedef std::atomic<uint32_t> LeafWord;

Slot s_Root{0};
std::atomic<bool> s_Complete{true};
// Grows whenever a table is made, so that a thread knows when "no leaf here" may have changed.
std::atomic<uint32_t> s_Generation{0};

// What this thread found lately, a few regions apart: a region's leaf (tables never go away, so it
// stays valid) or its absence as of a generation.
struct RecentLeaf
{
    uintptr_t region = UINTPTR_MAX;
    LeafWord* leaf = nullptr;
    uint32_t generation = 0;
};
constexpr size_t kRecentLeaves = 16;
thread_local RecentLeaf t_Recent[kRecentLeaves];

uintptr_t RegionOf(uintptr_t address)
{
    return address >> (kLeafWordShift + 4);
}

LeafWord* MakeChild(Slot& slot, int level)
{
    // Zeroed tables made outside every lock; the loser of a race frees its own.
    void* table = calloc(1, level < kInteriorLevels ? InteriorEntries(level) * sizeof(Slot) : kLeafWords * sizeof(LeafWord));
    if (!table)
        return nullptr;
    uintptr_t expected = 0;
    if (slot.compare_exchange_strong(expected, reinterpret_cast<uintptr_t>(table), std::memory_order_acq_rel))
    {
        s_Generation.fetch_add(1, std::memory_order_release);
        return static_cast<LeafWord*>(table);
    }
    free(table);
    return reinterpret_cast<LeafWord*>(expected);
}

// The walk behind FindLeaf, remembered for the next time.
__attribute__((noinline)) LeafWord* WalkToLeaf(uintptr_t address, bool make, RecentLeaf& recent)
{
    const uint32_t generation = s_Generation.load(std::memory_order_acquire);
    Slot* slot = &s_Root;
    uintptr_t child = 0;
    for (int level = 0; level <= kInteriorLevels; ++level)
    {
        child = slot->load(std::memory_order_acquire);
        if (child == 0 && make)
            child = reinterpret_cast<uintptr_t>(MakeChild(*slot, level));
        if (child == 0)
            break;
        if (level < kInteriorLevels)
            slot = reinterpret_cast<Slot*>(child) + Index(level, address);
    }
    if (child == 0 && make)
        return nullptr;
    recent = RecentLeaf{RegionOf(address), reinterpret_cast<LeafWord*>(child), generation};
    return recent.leaf;
}

// The leaf of an address, made on the way down when asked to; null when it does not exist.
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

LeafWord& WordOf(LeafWord* leaf, uintptr_t address)
{
    return leaf[(address >> kLeafWordShift) & (kLeafWords - 1)];
}

uint32_t BitOf(uintptr_t address)
{
    return 1u << ((address >> kGranuleShift) & 31);
}
}

namespace LiveBlockMap
{
bool Set(const void* pointer)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address >= kAddressLimit)
        return false;
    LeafWord* leaf = FindLeaf(address, true);
    if (!leaf)
        return false;
    WordOf(leaf, address).fetch_or(BitOf(address), std::memory_order_relaxed);
    return true;
}

void Clear(const void* pointer)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address >= kAddressLimit)
        return;
    if (LeafWord* leaf = FindLeaf(address, false))
        WordOf(leaf, address).fetch_and(~BitOf(address), std::memory_order_relaxed);
}

bool Contains(const void* pointer)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address >= kAddressLimit)
        return false;
    LeafWord* leaf = FindLeaf(address, false);
    return leaf && (WordOf(leaf, address).load(std::memory_order_relaxed) & BitOf(address));
}

void MarkIncomplete()
{
    s_Complete.store(false, std::memory_order_release);
}

bool IsComplete()
{
    return s_Complete.load(std::memory_order_acquire);
}
}
