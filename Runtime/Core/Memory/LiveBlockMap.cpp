/*
 * Walks from the root table to the leaf that holds an address's bits, and makes missing tables on
 * request. No lock is taken: a new table is published with a compare-exchange, so racing threads
 * end up on the same one.
 */
#include "Runtime/Core/Memory/LiveBlockMap.h"

#include <cstdlib>

namespace
{
using namespace DefaultAllocatorPageTable;
using namespace LiveBlockMap::Detail;

typedef std::atomic<uintptr_t> Slot;

Slot s_Root{0};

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
}

namespace LiveBlockMap
{
LeafWord* Detail::WalkToLeaf(uintptr_t address, bool make, RecentLeaf& recent)
{
    // Read before the walk, so that a table published meanwhile makes a remembered absence look
    // outdated. Read afterwards, the new count could be stored with an old miss.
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
    // A table that could not be made is not remembered as absence.
    if (child == 0 && make)
        return nullptr;
    recent = RecentLeaf{RegionOf(address), reinterpret_cast<LeafWord*>(child), generation};
    return recent.leaf;
}

void MarkIncomplete()
{
    Detail::s_Complete.store(false, std::memory_order_release);
}
}
