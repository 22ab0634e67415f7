/*
 * Orders indices by up to four counting passes, one per key byte, without moving the keys. Sort
 * readies the rank buffers, counts all four bytes in one sweep that also detects keys already in
 * order, then scatters the ranks from one buffer to the other and swaps them after each pass. The
 * ranks left behind are the next call's input, so they must remain a permutation of 0 to m_Count -
 * 1.
 */
#include "Runtime/Core/Utilities/RadixSorter.h"

#include <cstring>
#include <new>
#include <utility>

RadixSorter::~RadixSorter()
{
    delete[] m_Ranks;
    delete[] m_Ranks2;
}

// Ranks of another count are not a permutation of these keys' indices, so they start over.
bool RadixSorter::PrepareRanks(uint32_t count)
{
    if (count > m_Capacity)
    {
        // Both buffers are allocated before the old ones are released, so a failure leaves the
        // sorter as it was.
        uint32_t* ranks = new (std::nothrow) uint32_t[count];
        uint32_t* ranks2 = ranks ? new (std::nothrow) uint32_t[count] : nullptr;
        if (!ranks2)
        {
            delete[] ranks;
            return false;
        }
        delete[] m_Ranks;
        delete[] m_Ranks2;
        m_Ranks = ranks;
        m_Ranks2 = ranks2;
        m_Capacity = count;
        // The new buffers are uninitialised; a zero count forces the identity fill below.
        m_Count = 0;
    }
    if (count != m_Count)
    {
        for (uint32_t i = 0; i < count; ++i)
            m_Ranks[i] = i;
        m_Count = count;
    }
    return true;
}

// Fills the byte histograms in the current order; true when the keys are already sorted in it.
bool RadixSorter::CountBytes(const uint32_t* keys, uint32_t count, bool signedKeys)
{
    memset(m_Counters, 0, sizeof(m_Counters));
    bool sorted = true;
    // Needs at least one key, which Sort ensures by returning early on 0.
    uint32_t previous = keys[m_Ranks[0]];
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t key = keys[m_Ranks[i]];
        if (sorted)
            sorted = signedKeys ? static_cast<int32_t>(previous) <= static_cast<int32_t>(key) : previous <= key;
        previous = key;
        // Counting goes on after disorder is found, because the passes need complete histograms.
        // Reordering does not change how often a byte value occurs, so one sweep serves all four
        // passes.
        for (int byte = 0; byte < 4; ++byte)
            ++m_Counters[byte][(key >> (8 * byte)) & 0xFF];
    }
    return sorted;
}

void RadixSorter::ComputeOffsets(int bytePass, bool signedKeys)
{
    const uint32_t* counters = m_Counters[bytePass];
    if (signedKeys && bytePass == 3)
    {
        // Negative keys (top byte 128 to 255) come first.
        uint32_t negatives = 0;
        for (int value = 128; value < 256; ++value)
            negatives += counters[value];
        // For keys 5, -1, -2 the top bytes are 0, 255, 254: negatives is 2, so 5 goes to place 2,
        // -2 to place 0 and -1 to place 1.
        m_Offsets[0] = negatives;
        for (int value = 1; value < 128; ++value)
            m_Offsets[value] = m_Offsets[value - 1] + counters[value - 1];
        m_Offsets[128] = 0;
        for (int value = 129; value < 256; ++value)
            m_Offsets[value] = m_Offsets[value - 1] + counters[value - 1];
        return;
    }
    m_Offsets[0] = 0;
    for (int value = 1; value < 256; ++value)
        m_Offsets[value] = m_Offsets[value - 1] + counters[value - 1];
}

const uint32_t* RadixSorter::Sort(const uint32_t* keys, uint32_t count, bool signedKeys)
{
    if (count == 0 || !PrepareRanks(count))
        return nullptr;
    if (CountBytes(keys, count, signedKeys))
        return m_Ranks;
    for (int byte = 0; byte < 4; ++byte)
    {
        // A byte that is the same in every key does not change the order.
        if (m_Counters[byte][(keys[0] >> (8 * byte)) & 0xFF] == count)
            continue;
        ComputeOffsets(byte, signedKeys);
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t rank = m_Ranks[i];
            // Taking ranks in their current order and advancing the offset keeps equal bytes in
            // order, which preserves the work of the lower-byte passes.
            m_Ranks2[m_Offsets[(keys[rank] >> (8 * byte)) & 0xFF]++] = rank;
        }
        std::swap(m_Ranks, m_Ranks2);
    }
    return m_Ranks;
}
