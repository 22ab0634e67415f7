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

bool CollisionPlaneCache::Insert(const float position[3], const float movement[3], const float plane[4],
                                 int32_t value1, int32_t value2, float cellSize)
{
    Entry entry;
    memcpy(entry.plane, plane, sizeof(entry.plane));
    entry.value1 = value1;
    entry.value2 = value2;
    try
    {
        m_Entries.insert_or_assign(ComputeKey(position, movement, cellSize), entry);
    }
    catch (const std::bad_alloc&)
    {
        ErrorString("CollisionPlaneCache: out of memory, the plane is not cached");
        return false;
    }
    return true;
}

bool CollisionPlaneCache::Lookup(const float position[3], const float movement[3], float plane[4], int32_t& value1,
                                 int32_t& value2, float cellSize) const
{
    EntryMap::const_iterator found = m_Entries.find(ComputeKey(position, movement, cellSize));
    if (found == m_Entries.end())
        return false;
    memcpy(plane, found->second.plane, sizeof(found->second.plane));
    value1 = found->second.value1;
    value2 = found->second.value2;
    return true;
}
