#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Memory/BlockArena.h"

TEST(BlockArenaTest, RequestsShareABlockAtMaximumAlignmentStepsUntilItIsFull)
{
    BlockArena arena;
    char* first = static_cast<char*>(arena.Allocate(1));
    char* second = static_cast<char*>(arena.Allocate(12));
    EXPECT_EQ(first + BlockArena::kAlignment, second);
    // 16 + 12 bytes used: the next request starts at 32 and 992 more fill the first block exactly.
    arena.Allocate(1024 - 2 * BlockArena::kAlignment);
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

TEST(BlockArenaTest, TheMinimumBlockSizeIsTheArenas)
{
    BlockArena arena(kMemTempAlloc, 8192);
    for (int i = 0; i < 8192 / 64; ++i)
        arena.Allocate(64);
    EXPECT_EQ(1u, arena.GetBlockCount());
    arena.Allocate(1);
    EXPECT_EQ(2u, arena.GetBlockCount());
    arena.Release();
    EXPECT_EQ(0u, arena.GetBlockCount());
    arena.Allocate(1);
    EXPECT_EQ(1u, arena.GetBlockCount());
}

// Seeded requests of mixed sizes, each filled with its own byte: every one is aligned for any
// scalar, and none overlaps another, which the fill pattern read back at the end shows.
TEST(BlockArenaTest, SeededRequestsAreAlignedAndDisjoint)
{
    for (size_t blockSize : {size_t(1024), size_t(8192)})
    {
        BlockArena arena(kMemTempAlloc, blockSize);
        std::mt19937 random(153);
        std::uniform_int_distribution<size_t> sizes(1, 3000);
        struct Request
        {
            unsigned char* data;
            size_t size;
            unsigned char fill;
        };
        std::vector<Request> requests;
        for (int i = 0; i < 2000; ++i)
        {
            const size_t size = i % 7 == 0 ? sizes(random) : sizes(random) % 40 + 1;
            Request request{static_cast<unsigned char*>(arena.Allocate(size)), size, static_cast<unsigned char>(i)};
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(request.data) % alignof(std::max_align_t)) << i;
            memset(request.data, request.fill, size);
            requests.push_back(request);
        }
        for (const Request& request : requests)
            for (size_t j = 0; j < request.size; ++j)
                ASSERT_EQ(request.fill, request.data[j]);
    }
}
