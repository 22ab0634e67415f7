#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Core/Memory/LiveBlockMap.h"

namespace
{
// The map never reads the blocks, so addresses far from any heap serve as blocks of their own.
const void* At(uintptr_t address)
{
    return reinterpret_cast<const void*>(address);
}

constexpr uintptr_t kBase = uintptr_t(0x5e) << 40;

TEST(LiveBlockMapTest, AnswersPerGranuleAndForgetsClearedBlocks)
{
    const uintptr_t block = kBase + 0x1230;
    EXPECT_FALSE(LiveBlockMap::Contains(At(block)));
    ASSERT_TRUE(LiveBlockMap::Set(At(block)));
    EXPECT_TRUE(LiveBlockMap::Contains(At(block)));
    // Neighbouring granules, and the same granule in the next leaf, stay apart.
    EXPECT_FALSE(LiveBlockMap::Contains(At(block + 16)));
    EXPECT_FALSE(LiveBlockMap::Contains(At(block - 16)));
    EXPECT_FALSE(LiveBlockMap::Contains(At(block + 8192)));
    LiveBlockMap::Clear(At(block));
    EXPECT_FALSE(LiveBlockMap::Contains(At(block)));
}

TEST(LiveBlockMapTest, AddressesBeyondTheTableAreNeverBlocks)
{
    EXPECT_FALSE(LiveBlockMap::Set(At(uintptr_t(1) << 50)));
    EXPECT_FALSE(LiveBlockMap::Contains(At(uintptr_t(1) << 50)));
}

// A thread that found no leaf for a region must still see a block that another thread set there
// afterwards and handed over.
TEST(LiveBlockMapTest, ABlockSetInARegionAThreadFoundEmptyIsSeenByIt)
{
    const uintptr_t block = kBase + (uintptr_t(7) << 32) + 0x4560;
    ASSERT_FALSE(LiveBlockMap::Contains(At(block)));
    std::thread setter([block] { ASSERT_TRUE(LiveBlockMap::Set(At(block))); });
    setter.join();
    EXPECT_TRUE(LiveBlockMap::Contains(At(block)));
    LiveBlockMap::Clear(At(block));
    EXPECT_FALSE(LiveBlockMap::Contains(At(block)));
}
}
