/*
 * Maps addresses to pools with a linearly probed hash table. Add reserves room for a whole range
 * before inserting its granules, Remove deletes them and closes the gaps, and Find probes from a
 * granule's home slot to a matching range or an empty slot. Lookups depend on unbroken probe runs
 * and on some slot staying empty. Nothing here locks, so callers must keep changes apart from
 * other calls.
 */
#include "Runtime/Core/Memory/PoolAddressMap.h"

#include <cstdlib>

PoolAddressMap::~PoolAddressMap()
{
    free(m_Entries);
}

size_t PoolAddressMap::Home(uintptr_t granule) const
{
    // The mask stands in for a modulo, which works only while the capacity is a power of two.
    return static_cast<size_t>((granule * 0x9E3779B97F4A7C15ull) >> 32) & (m_Capacity - 1);
}

// At most half full, so that probes stay short.
bool PoolAddressMap::Reserve(size_t entries)
{
    if ((m_Count + entries) * 2 <= m_Capacity)
        return true;
    size_t capacity = m_Capacity ? m_Capacity : 64;
    // With 30 entries in 64 slots, adding 3 needs 66, so the capacity becomes 128.
    while ((m_Count + entries) * 2 > capacity)
        capacity *= 2;
    Entry* grown = static_cast<Entry*>(calloc(capacity, sizeof(Entry)));
    if (!grown)
        return false;
    Entry* old = m_Entries;
    const size_t oldCapacity = m_Capacity;
    m_Entries = grown;
    m_Capacity = capacity;
    // Insert counts every entry again as it is rehashed.
    m_Count = 0;
    for (size_t i = 0; i < oldCapacity; ++i)
        if (old[i].pool)
            Insert(old[i]);
    free(old);
    return true;
}

void PoolAddressMap::Insert(const Entry& entry)
{
    size_t i = Home(entry.granule);
    while (m_Entries[i].pool)
        i = (i + 1) & (m_Capacity - 1);
    m_Entries[i] = entry;
    ++m_Count;
}

bool PoolAddressMap::Add(const void* begin, size_t bytes, void* pool)
{
    const uintptr_t low = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t first = low >> kGranuleShift;
    // The last byte decides, not the end: 0x10000 bytes at 0x10000 touch granule 1 only.
    const uintptr_t last = (low + bytes - 1) >> kGranuleShift;
    // Room for all granules comes first, so the inserts below cannot fail halfway.
    if (!Reserve(last - first + 1))
        return false;
    for (uintptr_t granule = first; granule <= last; ++granule)
        Insert(Entry{granule, low, low + bytes, pool});
    return true;
}

// Linear probing: later entries of the run move back into the hole, so no probe stops early.
void PoolAddressMap::Remove(const void* begin, size_t bytes, void* pool)
{
    const uintptr_t low = reinterpret_cast<uintptr_t>(begin);
    const size_t mask = m_Capacity - 1;
    for (uintptr_t granule = low >> kGranuleShift; granule <= (low + bytes - 1) >> kGranuleShift; ++granule)
    {
        size_t hole = Home(granule);
        // The pool is compared too, because a neighbour may have an entry for the same granule.
        while (m_Entries[hole].pool && !(m_Entries[hole].granule == granule && m_Entries[hole].pool == pool))
            hole = (hole + 1) & mask;
        if (!m_Entries[hole].pool)
            continue;
        for (size_t next = (hole + 1) & mask; m_Entries[next].pool; next = (next + 1) & mask)
        {
            const size_t home = Home(m_Entries[next].granule);
            // The entry may fill the hole unless its home lies after the hole, up to it.
            const bool homeBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            // With the hole at 5 and the entry at 7, home 6 stays put, while home 4 moves into the
            // hole.
            if (homeBetween)
                continue;
            m_Entries[hole] = m_Entries[next];
            hole = next;
        }
        m_Entries[hole] = Entry{};
        --m_Count;
    }
}

void* PoolAddressMap::Find(const void* address) const
{
    // Also covers the table that was never allocated.
    if (m_Count == 0)
        return nullptr;
    const uintptr_t value = reinterpret_cast<uintptr_t>(address);
    const uintptr_t granule = value >> kGranuleShift;
    for (size_t i = Home(granule); m_Entries[i].pool; i = (i + 1) & (m_Capacity - 1))
        if (m_Entries[i].granule == granule && value >= m_Entries[i].begin && value < m_Entries[i].end)
            return m_Entries[i].pool;
    return nullptr;
}
