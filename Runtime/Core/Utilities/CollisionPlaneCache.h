#pragma once
// Planes that particles found in the world, kept per cell of space and main direction of movement
// so that particles in the same cell moving the same way reuse one plane instead of asking the
// physics engine again. Cells are four times taller than wide.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class CollisionPlaneCache
{
public:
    struct Entry
    {
        float plane[4];
        int32_t value1;
        int32_t value2;
    };

    // Stores or overwrites the entry of the key. Grows when full; false, with an error, only when
    // memory ran out.
    bool Insert(const float position[3], const float movement[3], const float plane[4], int32_t value1,
                int32_t value2, float cellSize);
    bool Lookup(const float position[3], const float movement[3], float plane[4], int32_t& value1, int32_t& value2,
                float cellSize) const;
    size_t GetEntryCount() const { return m_Count; }
    // Room for entries in all, so that inserting up to that many allocates nothing (a particle
    // job inserts into room its pre-update made).
    void Reserve(size_t entries);
    size_t GetRoom() const { return m_Slots.size() / 2; }
    // Keeps the room.
    void Clear();

    // The key: a hash of the cell with the direction code (0 to 5: +x, -x, +y, -y, +z, -z) in its
    // lowest bits.
    static uint64_t ComputeKey(const float position[3], const float movement[3], float cellSize);
    static int DirectionCode(const float movement[3]);

private:
    struct Slot
    {
        uint64_t key;
        Entry entry;
        bool used;
    };
    // Open addressing, at most half full: the slot of the key or the free slot where it would go.
    size_t Find(uint64_t key) const;
    bool Rehash(size_t slots);

    dynamic_array<Slot> m_Slots{kMemSTL};
    size_t m_Count = 0;
};
