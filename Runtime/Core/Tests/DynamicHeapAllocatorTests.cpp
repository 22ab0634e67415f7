/*
 * Drives DynamicHeapAllocator over a low-level allocator whose memory can be capped, and checks
 * where requests end up. Small requests are served from pools, and a new pool opens when there is
 * no room; a request of a quarter chunk or more tries the existing pool and otherwise gets a large
 * block of its own. Pools and large blocks go back once empty, so a fully freed heap reserves
 * nothing. Contents, counts and console messages are checked along the way, and the last test
 * repeats the mix at random against a model.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Tests/LimitedLowLevelAllocator.h"

namespace
{
typedef DynamicHeapAllocator<LimitedLowLevelAllocator> TestHeap;
constexpr size_t kChunk = 1024 * 1024;
constexpr size_t KiB = 1024;

class DynamicHeapAllocatorTest : public testing::Test
{
protected:
    TestHeap m_Heap{kChunk, 0, true, "TEST_HEAP"};
};

TEST_F(DynamicHeapAllocatorTest, SmallRequestOpensAPoolAndItsLastFreeReturnsIt)
{
    void* block = m_Heap.Allocate(100, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16);
    EXPECT_EQ(1, m_Heap.PoolCount());
    EXPECT_EQ(kChunk, m_Heap.ReservedBytes());
    EXPECT_EQ(100u, m_Heap.UsedBytes());
    // Sizes are reported as requested, not as rounded by the pool.
    EXPECT_EQ(100u, m_Heap.BlockSize(block));
    EXPECT_TRUE(m_Heap.Contains(block));
    m_Heap.Deallocate(block);
    EXPECT_EQ(0, m_Heap.PoolCount());
    EXPECT_EQ(0u, m_Heap.ReservedBytes());
    EXPECT_EQ(0u, m_Heap.UsedBytes());
    EXPECT_EQ(0u, m_Heap.AllocationCount());
}

TEST_F(DynamicHeapAllocatorTest, QuarterChunkRequestIsServedByTheFrontPoolWhenItHasRoom)
{
    // Opens the pool; without it the quarter chunk would become a large block, as a test below
    // shows.
    void* small = m_Heap.Allocate(100, 16);
    void* quarter = m_Heap.Allocate(kChunk / 4, 16);
    EXPECT_EQ(1, m_Heap.PoolCount());
    EXPECT_EQ(0, m_Heap.LargeBlockCount());
    EXPECT_TRUE(m_Heap.Contains(quarter));
    m_Heap.Deallocate(quarter);
    m_Heap.Deallocate(small);
}

TEST_F(DynamicHeapAllocatorTest, QuarterChunkRequestWithoutRoomBecomesALargeBlockWithoutANewPool)
{
    void* small = m_Heap.Allocate(100, 16);
    // 600 KiB is over a quarter chunk but fits the open pool; at most 424 KiB then remain, too
    // little for the next 500.
    void* first = m_Heap.Allocate(600 * KiB, 16);
    ASSERT_EQ(0, m_Heap.LargeBlockCount());
    void* large = m_Heap.Allocate(500 * KiB, 16);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(1, m_Heap.PoolCount());
    EXPECT_EQ(1, m_Heap.LargeBlockCount());
    EXPECT_EQ(kChunk + 500 * KiB, m_Heap.ReservedBytes());
    EXPECT_TRUE(m_Heap.Contains(large));
    EXPECT_FALSE(m_Heap.Contains(static_cast<char*>(large) + 16));
    m_Heap.Deallocate(large);
    EXPECT_EQ(0, m_Heap.LargeBlockCount());
    EXPECT_EQ(kChunk, m_Heap.ReservedBytes());
    m_Heap.Deallocate(first);
    m_Heap.Deallocate(small);
}

TEST_F(DynamicHeapAllocatorTest, QuarterChunkRequestWithoutAnyPoolBecomesALargeBlock)
{
    void* large = m_Heap.Allocate(kChunk / 4, 16);
    EXPECT_EQ(0, m_Heap.PoolCount());
    EXPECT_EQ(1, m_Heap.LargeBlockCount());
    m_Heap.Deallocate(large);
}

class DynamicHeapFullPoolTest : public DynamicHeapAllocatorTest
{
protected:
    void SetUp() override
    {
        // Nine blocks take 900 of the pool's 1024 KiB. The smaller-request tests rely on a tenth
        // block of 100 KiB not being served from what is left.
        for (int i = 0; i < 9; ++i)
            m_Blocks.push_back(m_Heap.Allocate(100 * KiB, 16));
        ASSERT_EQ(1, m_Heap.PoolCount());
    }
    void TearDown() override
    {
        // Covers blocks a test added too, so a test that allocates must push its block here or the
        // zero counts below fail.
        for (void* block : m_Blocks)
            m_Heap.Deallocate(block);
        EXPECT_EQ(0, m_Heap.PoolCount());
        EXPECT_EQ(0, m_Heap.LargeBlockCount());
    }
    std::vector<void*> m_Blocks;
};

TEST_F(DynamicHeapFullPoolTest, RequestOfAQuarterChunkOrMoreBecomesALargeBlock)
{
    m_Blocks.push_back(m_Heap.Allocate(300 * KiB, 16));
    EXPECT_EQ(1, m_Heap.PoolCount());
    EXPECT_EQ(1, m_Heap.LargeBlockCount());
}

TEST_F(DynamicHeapFullPoolTest, SmallerRequestOpensAWholeChunk)
{
    const size_t reserved = m_Heap.ReservedBytes();
    m_Blocks.push_back(m_Heap.Allocate(100 * KiB, 16));
    EXPECT_EQ(2, m_Heap.PoolCount());
    EXPECT_EQ(reserved + kChunk, m_Heap.ReservedBytes());
}

TEST_F(DynamicHeapFullPoolTest, SmallerRequestOpensAHalfChunkWhenAWholeOneCannotBeHad)
{
    const size_t reserved = m_Heap.ReservedBytes();
    // A whole chunk of 1 MiB is not to be had under this ceiling, while half of it, 512 KiB, is.
    LimitedLowLevelAllocator::Ceiling ceiling(kChunk);
    m_Blocks.push_back(m_Heap.Allocate(100 * KiB, 16));
    EXPECT_EQ(2, m_Heap.PoolCount());
    EXPECT_EQ(reserved + kChunk / 2, m_Heap.ReservedBytes());
}

TEST_F(DynamicHeapAllocatorTest, UnobtainableLargeBlockIsReportedOnTheConsole)
{
    LogCapture capture;
    // 400 KiB is above a quarter chunk and no pool is open, so the request goes straight to a
    // large block, which the ceiling refuses.
    LimitedLowLevelAllocator::Ceiling ceiling(300 * KiB);
    EXPECT_EQ(nullptr, m_Heap.Allocate(400 * KiB, 16));
    EXPECT_EQ(std::vector<std::string>{"DynamicHeapAllocator out of memory - Could not get memory for large allocation"},
              capture.Messages());
    EXPECT_EQ(0u, m_Heap.UsedBytes());
}

TEST_F(DynamicHeapAllocatorTest, FreeingABlockItDoesNotHoldIsReportedAndChangesNothing)
{
    TestHeap other(kChunk, 0, true, "OTHER");
    // 400 KiB makes it a large block of the other heap. No pool of m_Heap covers the address, so
    // the search ends in the large block list, which the message names.
    void* foreign = other.Allocate(400 * KiB, 16);
    void* own = m_Heap.Allocate(64, 16);
    LogCapture capture;
    m_Heap.Deallocate(foreign);
    EXPECT_EQ(std::vector<std::string>{"Could not find reallocpointer in LargeAllocationlist"}, capture.Messages());
    EXPECT_EQ(64u, m_Heap.UsedBytes());
    EXPECT_EQ(1u, m_Heap.AllocationCount());
    other.Deallocate(foreign);
    m_Heap.Deallocate(own);
}

TEST_F(DynamicHeapAllocatorTest, ReallocationKeepsContentInPoolsAndLargeBlocks)
{
    char* block = static_cast<char*>(m_Heap.Allocate(100, 16));
    memset(block, 7, 100);
    // The block goes from pool to pool, then to a large block since 2 MiB exceeds a whole chunk,
    // then back into a pool. The first min(old, new) bytes must survive each move, so the last
    // content check covers 50.
    char* grown = static_cast<char*>(m_Heap.Reallocate(block, 5000, 32));
    ASSERT_NE(nullptr, grown);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % 32);
    EXPECT_EQ(std::vector<char>(100, 7), std::vector<char>(grown, grown + 100));
    char* large = static_cast<char*>(m_Heap.Reallocate(grown, 2 * kChunk, 16));
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(1, m_Heap.LargeBlockCount());
    EXPECT_EQ(std::vector<char>(100, 7), std::vector<char>(large, large + 100));
    char* back = static_cast<char*>(m_Heap.Reallocate(large, 50, 16));
    EXPECT_EQ(0, m_Heap.LargeBlockCount());
    EXPECT_EQ(std::vector<char>(50, 7), std::vector<char>(back, back + 50));
    EXPECT_EQ(50u, m_Heap.UsedBytes());
    m_Heap.Deallocate(back);
    EXPECT_EQ(0u, m_Heap.UsedBytes());
}

TEST_F(DynamicHeapAllocatorTest, HistogramsCountFreeFromZeroAndAddUsed)
{
    void* a = m_Heap.Allocate(100, 16);
    void* b = m_Heap.Allocate(1000, 16);
    int freeCounts[32];
    // Nonzero on purpose: the sum of 1 below proves that the counts are reset and not added to.
    std::fill(std::begin(freeCounts), std::end(freeCounts), 99);
    m_Heap.FreeBlockHistogram(freeCounts, 32);
    EXPECT_EQ(1, std::accumulate(std::begin(freeCounts), std::end(freeCounts), 0));
    // Just under 2^20 bytes are free, hence bucket 19.
    EXPECT_EQ(1, freeCounts[19]); // the rest of the 1 MiB pool

    int usedCounts[8] = {0, 0, 0, 0, 0, 0, 5, 0};
    m_Heap.UsedBlockHistogram(usedCounts, 8);
    // Blocks of 128 and 1024 bytes (log2 7 and 10) both land in the last bucket; the rest is kept.
    EXPECT_EQ(5, usedCounts[6]);
    EXPECT_EQ(2, usedCounts[7]);
    EXPECT_EQ(7, std::accumulate(std::begin(usedCounts), std::end(usedCounts), 0));
    m_Heap.Deallocate(a);
    m_Heap.Deallocate(b);
}

TEST_F(DynamicHeapAllocatorTest, IntegrityCheckFindsADamagedPool)
{
    void* first = m_Heap.Allocate(100, 16);
    void* second = m_Heap.Allocate(100, 16);
    EXPECT_TRUE(m_Heap.CheckIntegrity());
    // The size word sits right before the raw start. Bit 1 must be clear beforehand, or setting it
    // would change nothing and clearing it would not restore the word.
    size_t* sizeWord = static_cast<size_t*>(BlockHeader::Raw(second)) - 1;
    *sizeWord |= 2;
    EXPECT_FALSE(m_Heap.CheckIntegrity());
    *sizeWord &= ~size_t(2);
    EXPECT_TRUE(m_Heap.CheckIntegrity());
    m_Heap.Deallocate(first);
    m_Heap.Deallocate(second);
}

// Thousands of random operations over small pools and large blocks, checked against a model.
TEST(DynamicHeapAllocatorModelTest, RandomOperationsKeepContentStatisticsAndHeapsConsistent)
{
    // A quarter chunk is 16 KiB here, so the occasional sizes up to 40000 can become large blocks
    // while those up to 600 stay in pools.
    TestHeap heap(64 * KiB, 256, true, "MODEL");
    std::mt19937 random(1219);
    struct Entry
    {
        size_t size;
        char value;
    };
    std::map<char*, Entry> live;
    size_t usedBytes = 0;
    auto intact = [](char* block, size_t size, char value) {
        return std::all_of(block, block + size, [value](char c) { return c == value; });
    };
    const size_t alignments[] = {16, 32, 64};
    for (int step = 0; step < 10000; ++step)
    {
        const int operation = random() % 3;
        const size_t size = 1 + random() % (random() % 16 == 0 ? 40000 : 600);
        const size_t alignment = alignments[random() % 3];
        const char value = static_cast<char>(step);
        if (operation == 0 || live.empty())
        {
            char* block = static_cast<char*>(heap.Allocate(size, alignment));
            ASSERT_NE(nullptr, block);
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
            memset(block, value, size);
            live[block] = {size, value};
            usedBytes += size;
        }
        else
        {
            auto it = live.begin();
            // The map is ordered by address, so the fixed seed repeats the numbers drawn but not
            // necessarily the block picked.
            std::advance(it, random() % live.size());
            // A copy, since erasing the entry below destroys the original before its size and
            // value are last used.
            const Entry old = it->second;
            ASSERT_TRUE(intact(it->first, old.size, old.value)) << "step " << step;
            ASSERT_TRUE(heap.Contains(it->first));
            usedBytes -= old.size;
            if (operation == 1)
            {
                heap.Deallocate(it->first);
                live.erase(it);
            }
            else
            {
                char* moved = static_cast<char*>(heap.Reallocate(it->first, size, alignment));
                ASSERT_NE(nullptr, moved);
                // Erased before the new entry goes in: if the block kept its address, erasing
                // later would remove the new entry.
                live.erase(it);
                ASSERT_TRUE(intact(moved, std::min(old.size, size), old.value)) << "step " << step;
                memset(moved, value, size);
                live[moved] = {size, value};
                usedBytes += size;
            }
        }
        ASSERT_EQ(usedBytes, heap.UsedBytes());
        ASSERT_EQ(live.size(), heap.AllocationCount());
        // The counts are compared at each step, the heap's integrity on 40 of the 10000.
        if (step % 250 == 0)
        {
            ASSERT_TRUE(heap.CheckIntegrity()) << "step " << step;
        }
    }
    EXPECT_GT(heap.PoolCount(), 1);
    EXPECT_TRUE(heap.CheckIntegrity());
    for (auto& entry : live)
        heap.Deallocate(entry.first);
    EXPECT_EQ(0, heap.PoolCount());
    EXPECT_EQ(0, heap.LargeBlockCount());
    EXPECT_EQ(0u, heap.ReservedBytes());
    EXPECT_EQ(0u, heap.UsedBytes());
}
}
