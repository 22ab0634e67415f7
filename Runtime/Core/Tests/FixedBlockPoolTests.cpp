/*
 * Tests a pool that cuts equal blocks out of larger chunks and keeps released blocks in a free
 * list stored inside the blocks themselves. The tests follow a block from being carved, through
 * release and reuse, to the freeing of whole chunks, and rely on exact addresses and chunk counts.
 * A random run checks that live blocks never overlap, and the last test covers the registry that
 * destroys pools at shutdown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Utilities/FixedBlockPool.h"

namespace
{
TEST(FixedBlockPoolTest, TinyBlocksHoldTheFreeListLink)
{
    // A block of 2 bytes could not hold the link, so the block size is raised to that of a
    // pointer, and the second block starts that far after the first.
    FixedBlockPool pool(2, 64, kMemPoolAlloc);
    // The link in a free block is a pointer: 8 bytes on this 64-bit system.
    EXPECT_EQ(sizeof(void*), pool.GetBlockSize());
    char* first = static_cast<char*>(pool.Allocate());
    char* second = static_cast<char*>(pool.Allocate());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first + sizeof(void*), second);
}

TEST(FixedBlockPoolTest, OversizedRequestFailsWithTheMessage)
{
    LogCapture capture;
    FixedBlockPool pool(24, 1024, kMemPoolAlloc);
    EXPECT_EQ(nullptr, pool.Allocate(25));
    EXPECT_EQ(std::vector<std::string>{"requested larger amount than block size! requested: 25, blocksize: 24"},
              capture.Messages());
    // The refused request must not have created a chunk. A request of exactly the block size still
    // succeeds.
    EXPECT_EQ(0u, pool.GetChunkCount());
    EXPECT_NE(nullptr, pool.Allocate(24));
}

TEST(FixedBlockPoolTest, ChunksAreCarvedInAddressOrderAndAddedOnDemand)
{
    FixedBlockPool pool(32, 128, kMemPoolAlloc);
    std::vector<char*> blocks;
    // 128 / 32 = 4 blocks fill the first chunk exactly, so the fifth allocation below is the one
    // that needs a second chunk.
    for (int i = 0; i < 4; ++i)
        blocks.push_back(static_cast<char*>(pool.Allocate()));
    EXPECT_EQ(1u, pool.GetChunkCount());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blocks[0]) % 16);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(blocks[0] + 32 * i, blocks[i]);
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_EQ(2u, pool.GetChunkCount());
}

TEST(FixedBlockPoolTest, ReleasedBlocksAreReusedLastFirst)
{
    FixedBlockPool pool(16, 4096, kMemPoolAlloc);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Deallocate(a);
    pool.Deallocate(b);
    // Releasing null does nothing; if it entered the free list, the next allocation would return
    // it instead of b.
    pool.Deallocate(nullptr);
    EXPECT_EQ(b, pool.Allocate());
    EXPECT_EQ(a, pool.Allocate());
}

TEST(FixedBlockPoolTest, RandomUseNeverHandsOutALiveBlockTwice)
{
    FixedBlockPool pool(12, 120, kMemPoolAlloc);
    std::mt19937 random(7);
    std::vector<uint8_t*> live;
    std::set<uint8_t*> liveSet;
    for (int step = 0; step < 20000; ++step)
    {
        // Two steps in three allocate, so the live set keeps growing while releases still mix up
        // the order of the free list.
        if (live.empty() || random() % 3 != 0)
        {
            uint8_t* block = static_cast<uint8_t*>(pool.Allocate());
            ASSERT_NE(nullptr, block);
            // The insert fails when the address is already live, which would mean that the pool
            // handed the block out twice.
            ASSERT_TRUE(liveSet.insert(block).second);
            // A block's bytes are the owner's: fill it and check it later.
            memset(block, static_cast<int>(reinterpret_cast<uintptr_t>(block) & 0xFF), 12);
            live.push_back(block);
        }
        else
        {
            const size_t index = random() % live.size();
            // Each block was filled with the low byte of its own address. A neighbour 12 bytes
            // away has another value, so a block written over by it, or by a link of the free
            // list, shows up here.
            uint8_t* block = live[index];
            for (int i = 0; i < 12; ++i)
                ASSERT_EQ(reinterpret_cast<uintptr_t>(block) & 0xFF, block[i]);
            pool.Deallocate(block);
            liveSet.erase(block);
            // Moves the last entry into the gap, which avoids shifting the vector; the order of
            // the live blocks does not matter.
            live[index] = live.back();
            live.pop_back();
        }
    }
    // Ten 12-byte blocks per 120-byte chunk; never more chunks than the peak needed.
    EXPECT_GE(pool.GetChunkCount() * 10, live.size());
}

TEST(FixedBlockPoolTest, FreeAllChunksStartsOver)
{
    FixedBlockPool pool(64, 256, kMemPoolAlloc);
    for (int i = 0; i < 9; ++i)
        pool.Allocate();
    // 256 / 64 = 4 blocks to a chunk, so 9 blocks take 3 chunks.
    EXPECT_EQ(3u, pool.GetChunkCount());
    pool.FreeAllChunks();
    EXPECT_EQ(0u, pool.GetChunkCount());
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_EQ(1u, pool.GetChunkCount());
}

TEST(FixedBlockPoolTest, ChunkSmallerThanABlockStillHoldsOne)
{
    FixedBlockPool pool(100, 10, kMemPoolAlloc);
    // The chunk size is raised from 10 to one whole block, so every allocation here takes a chunk
    // of its own.
    EXPECT_EQ(100u, pool.GetChunkSize());
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_EQ(2u, pool.GetChunkCount());
}

TEST(FixedBlockPoolRegistryTest, RegisteredPoolsAreDestroyedAtShutdown)
{
    for (int i = 0; i < 3; ++i)
    {
        FixedBlockPool* pool = ORVUN_NEW(kMemPoolAlloc, FixedBlockPool, 32, 1024, kMemPoolAlloc);
        ASSERT_NE(nullptr, pool->Allocate());
        EXPECT_TRUE(RegisterFixedBlockPool(pool));
    }
    // The registry owns the pools and deletes them here. The count is exact, so a pool registered
    // earlier in this process and not yet destroyed would break it.
    EXPECT_EQ(3, DestroyRegisteredFixedBlockPools());
    EXPECT_EQ(0, DestroyRegisteredFixedBlockPools());
}
}
