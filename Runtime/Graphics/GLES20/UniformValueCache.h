#pragma once
// The last vector value uploaded to each uniform location of one program, so that an unchanged
// value issues no GL call. Fresh slots hold all bits set, which no real value matches unless it
// is that very bit pattern.

#include <cstdint>
#include <vector>

class UniformValueCache
{
public:
    // Slots for locations 0 to slotCount - 1; other locations are uploaded unconditionally.
    explicit UniformValueCache(int slotCount = 0);

    int GetSlotCount() const { return int(m_Slots.size()); }

    // Uploads the first `count` (1 to 4) of values when they differ from the slot; as integers
    // (truncated) with glUniform*iv when asInteger.
    void Set(int location, int count, const float* values, bool asInteger);

private:
    struct alignas(16) Slot
    {
        uint8_t bytes[16];
    };
    std::vector<Slot> m_Slots;
};
