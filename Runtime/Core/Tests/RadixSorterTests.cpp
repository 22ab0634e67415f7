/*
 * Tests RadixSorter, which returns ranks (key indices in sorted order) and leaves the keys where
 * they are, and ChunkedArray, which gathers appended values into one contiguous run. The sorter
 * keeps its ranks between calls, and the tests use this both ways: as the starting order for a
 * second sort and as something that must be dropped when the count changes. Returned ranks point
 * into the sorter's own memory, so they are copied when they must outlive another sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "Runtime/Core/Containers/ChunkedArray.h"
#include "Runtime/Core/Utilities/RadixSorter.h"

namespace
{
// Builds the expected ranks: indices start as 0, 1, 2... and are stably sorted by the key they
// refer to, so equal keys keep their index order. Signed mode compares the same bits as int32_t,
// which puts 0x80000003 before 0x00000003.
std::vector<uint32_t> StableOrder(const std::vector<uint32_t>& keys, bool signedKeys)
{
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return signedKeys ? int32_t(keys[a]) < int32_t(keys[b]) : keys[a] < keys[b];
    });
    return order;
}

TEST(RadixSorterTest, MatchesAStableSort)
{
    struct Case
    {
        const char* name;
        uint32_t mask;
        bool signedKeys;
    };
    // The masks choose which key bytes vary, so the sorter meets bytes that are equal in all keys
    // at either end. The narrow masks also force many duplicates among 5000 keys, which tests
    // stability.
    const Case cases[] = {
        {"full unsigned", 0xFFFFFFFF, false}, {"one byte", 0xFF, false},       {"middle bytes", 0x00FFFF00, false},
        {"full signed", 0xFFFFFFFF, true},    {"small signed", 0x8000000F, true},
    };
    std::mt19937 random(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> keys(5000);
        for (uint32_t& key : keys)
            key = random() & c.mask;
        // A new sorter per case, since ranks left from the previous case would decide the order of
        // equal keys.
        RadixSorter sorter;
        const uint32_t* ranks = sorter.Sort(keys.data(), static_cast<uint32_t>(keys.size()), c.signedKeys);
        ASSERT_NE(nullptr, ranks);
        EXPECT_EQ(StableOrder(keys, c.signedKeys), std::vector<uint32_t>(ranks, ranks + keys.size()));
    }
}

TEST(RadixSorterTest, SuccessiveSortsAreStableWithRespectToEachOther)
{
    std::mt19937 random(5);
    std::vector<uint32_t> minor(3000), major(3000);
    for (size_t i = 0; i < minor.size(); ++i)
    {
        minor[i] = random() % 50;
        major[i] = random() % 20;
    }
    RadixSorter sorter;
    // The less significant key goes first; its ranks stay in the sorter and settle ties in the
    // sort by major.
    sorter.Sort(minor.data(), 3000, false);
    const uint32_t* ranks = sorter.Sort(major.data(), 3000, false);
    for (size_t i = 1; i < 3000; ++i)
    {
        const uint32_t a = ranks[i - 1], b = ranks[i];
        // There are only 50 * 20 = 1000 different pairs for 3000 entries, so the last tie-break,
        // by index, is certain to be used.
        ASSERT_TRUE(major[a] < major[b] || (major[a] == major[b] && (minor[a] < minor[b] ||
                                                                     (minor[a] == minor[b] && a < b))));
    }
}

TEST(RadixSorterTest, KeysAlreadyInOrderReturnTheSameRanksWithoutSorting)
{
    // One varying byte: a real sort would swap the rank buffers once.
    std::vector<uint32_t> keys = {9, 3, 7, 3, 1};
    RadixSorter sorter;
    const uint32_t* first = sorter.Sort(keys.data(), 5, false);
    // Copied because the next call may write to the buffer that first points to.
    const std::vector<uint32_t> order(first, first + 5);
    EXPECT_EQ((std::vector<uint32_t>{4, 1, 3, 2, 0}), order);
    const uint32_t* second = sorter.Sort(keys.data(), 5, false);
    // The same pointer means the buffers were not swapped, so no pass was run.
    EXPECT_EQ(first, second);
    EXPECT_EQ(order, std::vector<uint32_t>(second, second + 5));
}

TEST(RadixSorterTest, AnotherCountStartsFromTheNaturalOrder)
{
    std::vector<uint32_t> keys(100);
    for (uint32_t i = 0; i < 100; ++i)
        keys[i] = 100 - i;
    RadixSorter sorter;
    sorter.Sort(keys.data(), 100, false);
    // Fewer keys than before: the old ranks would point past them.
    std::vector<uint32_t> fewer = {2, 2, 1, 2};
    const uint32_t* ranks = sorter.Sort(fewer.data(), 4, false);
    // The only 1 is at index 2, and the equal keys follow as 0, 1, 3. The previous descending keys
    // left reversed ranks, which would have put them the other way round.
    EXPECT_EQ((std::vector<uint32_t>{2, 0, 1, 3}), std::vector<uint32_t>(ranks, ranks + 4));
    EXPECT_EQ(nullptr, sorter.Sort(fewer.data(), 0, false));
}

TEST(ChunkedArrayTest, CollapseKeepsTheAppendOrderAcrossBlocks)
{
    ChunkedArray array(16);
    EXPECT_EQ(nullptr, array.Collapse());
    for (uint32_t i = 0; i < 10000; ++i)
        ASSERT_TRUE(array.Append(i * 3));
    EXPECT_EQ(10000u, array.Size());
    const uint32_t* values = array.Collapse();
    ASSERT_NE(nullptr, values);
    for (uint32_t i = 0; i < 10000; ++i)
        ASSERT_EQ(i * 3, values[i]);
    ASSERT_TRUE(array.Append(7));
    // Appending after a collapse is allowed, but the pointer is fetched again because the earlier
    // one need not cover the new value.
    values = array.Collapse();
    EXPECT_EQ(7u, values[10000]);
}
}
