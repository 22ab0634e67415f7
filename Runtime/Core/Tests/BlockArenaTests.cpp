#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Memory/BlockArena.h"

TEST(BlockArenaTest, RequestsShareABlockAtFourByteStepsUntilItIsFull)
{
    BlockArena arena;
    char* first = static_cast<char*>(arena.Allocate(1));
    char* second = static_cast<char*>(arena.Allocate(12));
    EXPECT_EQ(first + 4, second);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(second) % 4);
    // 16 bytes used: 1008 more fit into the first block, one more does not.
    arena.Allocate(1008);
    EXPECT_EQ(1u, arena.GetBlockCount());
    arena.Allocate(1);
    EXPECT_EQ(2u, arena.GetBlockCount());
}

TEST(BlockArenaTest, ALargeRequestGetsABlockOfItsOwnSize)
{
    BlockArena arena;
    arena.Allocate(8);
    char* large = static_cast<char*>(arena.Allocate(5000));
    ASSERT_EQ(2u, arena.GetBlockCount());
    // The whole request is writable; the next small request needs a new block.
    memset(large, 0xAB, 5000);
    arena.Allocate(4);
    EXPECT_EQ(3u, arena.GetBlockCount());
}

TEST(BlockArenaTest, AValueThatNeedsEightByteAlignmentGetsIt)
{
    BlockArena arena;
    arena.Allocate(4);
    void* wide = arena.Allocate(sizeof(double), alignof(double));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(wide) % alignof(double));
}
