#pragma once
// Planes that particles found in the world, kept per cell of space and main direction of movement
// so that particles in the same cell moving the same way reuse one plane instead of asking the
// physics engine again. Cells are four times taller than wide.

#include <cstdint>
#include <unordered_map>

#include "Runtime/Core/Memory/STLAllocator.h"

class CollisionPlaneCache
{
public:
    struct Entry
    {
        float plane[4];
        int32_t value1;
        int32_t value2;
    };

    // Stores or overwrites the entry of the key. False, with an error, only when memory ran out.
    bool Insert(const float position[3], const float movement[3], const float plane[4], int32_t value1,
                int32_t value2, float cellSize);
    bool Lookup(const float position[3], const float movement[3], float plane[4], int32_t& value1, int32_t& value2,
                float cellSize) const;
    size_t GetEntryCount() const { return m_Entries.size(); }
    void Clear() { m_Entries.clear(); }

    // The key: a hash of the cell with the direction code (0 to 5: +x, -x, +y, -y, +z, -z) in its
    // lowest bits.
    static uint64_t ComputeKey(const float position[3], const float movement[3], float cellSize);
    static int DirectionCode(const float movement[3]);

private:
    // Buckets come from the upper half: the lowest bits only tell directions within a cell apart.
    struct KeyHash
    {
        size_t operator()(uint64_t key) const { return static_cast<size_t>(key >> 32); }
    };
    typedef std::unordered_map<uint64_t, Entry, KeyHash, std::equal_to<uint64_t>,
                               STLAllocator<std::pair<const uint64_t, Entry>, kMemSTL>>
        EntryMap;

    EntryMap m_Entries;
};
