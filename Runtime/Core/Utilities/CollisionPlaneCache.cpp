#include "Runtime/Core/Utilities/CollisionPlaneCache.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/MurmurHash.h"

namespace
{
constexpr uint64_t kCellHashSeed = 0xDEADBEEF18677FFEull;

// Far-away or invalid positions land in the outermost cells instead of an undefined conversion.
int32_t CellIndex(float coordinate, float cellSize)
{
    const double cell = std::floor(static_cast<double>(coordinate) / cellSize);
    if (!(cell >= INT_MIN))
        return INT_MIN;
    if (cell > INT_MAX)
        return INT_MAX;
    return static_cast<int32_t>(cell);
}
}

int CollisionPlaneCache::DirectionCode(const float movement[3])
{
    const float x = std::fabs(movement[0]);
    const float y = std::fabs(movement[1]);
    const float z = std::fabs(movement[2]);
    if (x >= y && x >= z)
        return movement[0] > 0 ? 0 : 1;
    if (y >= z)
        return movement[1] > 0 ? 2 : 3;
    return movement[2] > 0 ? 4 : 5;
}

uint64_t CollisionPlaneCache::ComputeKey(const float position[3], const float movement[3], float cellSize)
{
    const int32_t cell[3] = {CellIndex(position[0], cellSize), CellIndex(position[1], 4.0f * cellSize),
                             CellIndex(position[2], cellSize)};
    return MurmurHash64A(cell, sizeof(cell), kCellHashSeed) ^ static_cast<uint64_t>(DirectionCode(movement));
}

size_t CollisionPlaneCache::Find(uint64_t key) const
{
    // Slots come from the upper half: the lowest bits only tell directions within a cell apart.
    const size_t mask = m_Slots.size() - 1;
    size_t i = static_cast<size_t>(((key >> 32) ^ (key << 7)) & mask);
    while (m_Slots[i].used && m_Slots[i].key != key)
        i = (i + 1) & mask;
    return i;
}

bool CollisionPlaneCache::Rehash(size_t slots)
{
    dynamic_array<Slot> old(kMemSTL);
    old.swap(m_Slots);
    try
    {
        m_Slots.resize_initialized(slots, Slot{0, Entry{}, false});
    }
    catch (const std::bad_alloc&)
    {
        m_Slots.swap(old);
        ErrorString("CollisionPlaneCache: out of memory, the plane is not cached");
        return false;
    }
    for (const Slot& slot : old)
        if (slot.used)
            m_Slots[Find(slot.key)] = slot;
    return true;
}

void CollisionPlaneCache::Reserve(size_t entries)
{
    size_t slots = m_Slots.empty() ? 16 : m_Slots.size();
    while (slots / 2 < entries)
        slots *= 2;
    if (slots != m_Slots.size())
        Rehash(slots);
}

void CollisionPlaneCache::Clear()
{
    for (Slot& slot : m_Slots)
        slot.used = false;
    m_Count = 0;
}

bool CollisionPlaneCache::Insert(const float position[3], const float movement[3], const float plane[4],
                                 int32_t value1, int32_t value2, float cellSize)
{
    if (m_Count + 1 > GetRoom())
    {
        Reserve(m_Count + 1);
        if (m_Count + 1 > GetRoom())
            return false;
    }
    const uint64_t key = ComputeKey(position, movement, cellSize);
    Slot& slot = m_Slots[Find(key)];
    if (!slot.used)
        ++m_Count;
    slot.key = key;
    slot.used = true;
    memcpy(slot.entry.plane, plane, sizeof(slot.entry.plane));
    slot.entry.value1 = value1;
    slot.entry.value2 = value2;
    return true;
}

bool CollisionPlaneCache::Lookup(const float position[3], const float movement[3], float plane[4], int32_t& value1,
                                 int32_t& value2, float cellSize) const
{
    if (m_Count == 0)
        return false;
    const Slot& slot = m_Slots[Find(ComputeKey(position, movement, cellSize))];
    if (!slot.used)
        return false;
    memcpy(plane, slot.entry.plane, sizeof(slot.entry.plane));
    value1 = slot.entry.value1;
    value2 = slot.entry.value2;
    return true;
}
