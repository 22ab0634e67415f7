#pragma once
// Sorts 32-bit keys into an order of indices (ranks), least significant byte first. The order is
// kept between calls on keys of the same count and is the starting order of the next call, so
// successive sorts on different keys are stable with respect to each other, and keys already in
// order cost one pass.

#include <cstdint>

class RadixSorter
{
public:
    RadixSorter() = default;
    ~RadixSorter();
    RadixSorter(const RadixSorter&) = delete;
    RadixSorter& operator=(const RadixSorter&) = delete;

    // The indices of the keys in non-decreasing order (signed keys compared as int32_t); valid until
    // the next call. Null when count is 0 or memory ran out.
    const uint32_t* Sort(const uint32_t* keys, uint32_t count, bool signedKeys);

private:
    bool PrepareRanks(uint32_t count);
    bool CountBytes(const uint32_t* keys, uint32_t count, bool signedKeys);
    void ComputeOffsets(int bytePass, bool signedKeys);

    uint32_t m_Counters[4][256] = {};
    uint32_t m_Offsets[256] = {};
    uint32_t* m_Ranks = nullptr;
    uint32_t* m_Ranks2 = nullptr;
    uint32_t m_Capacity = 0;
    uint32_t m_Count = 0;
};
