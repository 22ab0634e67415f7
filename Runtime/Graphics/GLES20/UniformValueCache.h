#pragma once
// The last vector value uploaded to each uniform location of one program, so that an unchanged
// value issues no GL call. Fresh slots hold all bits set, which no real value matches unless it
// is that very bit pattern.

#include <cstdint>
#include <cstring>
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
    // Set for a value read as four floats whatever the count. A draw's values are nearly always
    // the ones already uploaded, so that case is told in line, without a call.
    void SetVector(int location, int count, const float (&values)[4], bool asInteger)
    {
        if (unsigned(location) < m_Slots.size() && unsigned(count - 1) < 4u &&
            SameVector(m_Slots[size_t(location)], values, count))
            return;
        Set(location, count, values, asInteger);
    }

private:
    struct alignas(16) Slot
    {
        uint8_t bytes[16];
    };

    // The first count words of the slot and the value are equal; words past count are ignored.
    static bool SameVector(const Slot& slot, const float (&values)[4], int count)
    {
        static constexpr uint32_t kWordMasks[5][4] = {
            {0, 0, 0, 0}, {~0u, 0, 0, 0}, {~0u, ~0u, 0, 0}, {~0u, ~0u, ~0u, 0}, {~0u, ~0u, ~0u, ~0u}};
        uint64_t cached[2], wanted[2], mask[2];
        std::memcpy(cached, slot.bytes, sizeof(cached));
        std::memcpy(wanted, values, sizeof(wanted));
        std::memcpy(mask, kWordMasks[count], sizeof(mask));
        return ((cached[0] ^ wanted[0]) & mask[0]) == 0 && ((cached[1] ^ wanted[1]) & mask[1]) == 0;
    }

    std::vector<Slot> m_Slots;
};
