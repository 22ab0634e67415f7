/*
 * Drives OrvunDefaultAllocator over a low-level allocator that can be told to refuse memory, and
 * checks the blocks it hands out along with its counts. Ownership is kept in a six-level page
 * table keyed by block address: allocating marks the block's start and makes the missing tables on
 * its path, freeing clears the mark and gives back tables that became empty. UsedBytes counts
 * requested bytes, ReservedBytes adds a fixed overhead per block, and BookkeepingBytes is that
 * overhead plus the tables. Hence several tests free what they took and then expect zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/OrvunDefaultAllocator.h"
#include "Runtime/Core/Tests/LimitedLowLevelAllocator.h"

namespace
{
typedef OrvunDefaultAllocator<LimitedLowLevelAllocator> TestAllocator;

TEST(DefaultAllocatorTest, PageTableFiguresFor64BitAddresses)
{
    using namespace DefaultAllocatorPageTable;
    // An interior table is 8 bytes plus 8 for each entry: 256 entries give 2056, 128 give 1032 and
    // 32 give 264. With a leaf spanning 8 KiB, the levels index the low 48 address bits.
    EXPECT_EQ(2056u, InteriorTableBytes(0));
    EXPECT_EQ(2056u, InteriorTableBytes(1));
    EXPECT_EQ(1032u, InteriorTableBytes(2));
    EXPECT_EQ(1032u, InteriorTableBytes(3));
    EXPECT_EQ(264u, InteriorTableBytes(4));
    EXPECT_EQ(68u, kLeafTableBytes);
    EXPECT_EQ(23u, BlockHeader::kBookkeeping);
}

TEST(DefaultAllocatorTest, FirstBlockMakesOneTableOfEveryLevelAndTheLastFreeReleasesThem)
{
    TestAllocator allocator("TEST");
    void* block = allocator.Allocate(100, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(100u, allocator.UsedBytes());
    EXPECT_EQ(100u + 23, allocator.ReservedBytes());
    // The tables are 2056 + 2056 + 1032 + 1032 + 264 + 68 = 6508 bytes; they count as bookkeeping
    // but not as reserved.
    EXPECT_EQ(23u + 6508, allocator.BookkeepingBytes());
    EXPECT_EQ(1u, allocator.AllocationCount());
    allocator.Deallocate(block);
    EXPECT_EQ(0u, allocator.UsedBytes());
    EXPECT_EQ(0u, allocator.ReservedBytes());
    EXPECT_EQ(0u, allocator.BookkeepingBytes());
    EXPECT_EQ(0u, allocator.AllocationCount());
    EXPECT_EQ(100u, allocator.PeakBytes());
}

TEST(DefaultAllocatorTest, OwnershipIsTheBlockPointerItself)
{
    TestAllocator allocator("TEST");
    TestAllocator other("OTHER");
    char* block = static_cast<char*>(allocator.Allocate(64, 16));
    EXPECT_TRUE(allocator.Contains(block));
    // Still inside the block and 16-aligned like a real start, but only the start is marked.
    EXPECT_FALSE(allocator.Contains(block + 16));
    EXPECT_FALSE(other.Contains(block));
    // This address lies above the 48 bits the tables index, so it must not be taken for the low
    // address its remaining bits would give.
    EXPECT_FALSE(allocator.Contains(reinterpret_cast<void*>(uintptr_t(1) << 50)));
    EXPECT_EQ(block, allocator.AllocationHeader(block));
    allocator.Deallocate(block);
    EXPECT_FALSE(allocator.Contains(block));
}

TEST(DefaultAllocatorTest, AlignmentIsHonouredAndTheHeaderRecordsThePad)
{
    TestAllocator allocator("TEST");
    for (size_t alignment : {16u, 32u, 64u, 256u})
    {
        SCOPED_TRACE(alignment);
        char* block = static_cast<char*>(allocator.Allocate(40, alignment));
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
        // The word before the block holds the size shifted left by one, with bit 0 set when there
        // is padding: 40 bytes give 81.
        const size_t headerWord = reinterpret_cast<size_t*>(block)[-1];
        EXPECT_EQ(40u, headerWord >> 1);
        // The low-level block is 16-aligned, so its start plus one word is never aligned: always padded.
        EXPECT_EQ(1u, headerWord & 1);
        const size_t pad = BlockHeader::Pad(block);
        // In memory the raw start comes first, then the pad, then the size word, then the block.
        // With 16-byte alignment and a raw start at 0x1000, the word alone would put the block at
        // 0x1008, so a pad of 8 moves it to 0x1010.
        EXPECT_EQ(block - pad - sizeof(size_t), BlockHeader::Raw(block));
        EXPECT_EQ(0u, (reinterpret_cast<uintptr_t>(BlockHeader::Raw(block))) % 16);
        EXPECT_EQ(40u, allocator.BlockSize(block));
        allocator.Deallocate(block);
    }
}

TEST(DefaultAllocatorTest, ReallocationKeepsContentWhenTheAlignmentShrinks)
{
    TestAllocator allocator("TEST");
    char* block = static_cast<char*>(allocator.Allocate(200, 256));
    for (int i = 0; i < 200; ++i)
        block[i] = static_cast<char>(i);
    // A smaller alignment can need a smaller pad, which changes the block's distance from its raw
    // start, so the bytes have to move with it. The 200 fill values all differ, so a shifted copy
    // shows.
    char* moved = static_cast<char*>(allocator.Reallocate(block, 200, 16));
    ASSERT_NE(nullptr, moved);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(static_cast<char>(i), moved[i]) << i;
    EXPECT_TRUE(allocator.Contains(moved));
    EXPECT_EQ(200u, allocator.UsedBytes());
    char* grown = static_cast<char*>(allocator.Reallocate(moved, 5000, 64));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % 64);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(static_cast<char>(i), grown[i]) << i;
    EXPECT_EQ(5000u, allocator.UsedBytes());
    EXPECT_EQ(1u, allocator.AllocationCount());
    allocator.Deallocate(grown);
    EXPECT_EQ(0u, allocator.BookkeepingBytes());
}

TEST(DefaultAllocatorTest, FailedReallocationKeepsTheOldBlockOwnedAndIntact)
{
    TestAllocator allocator("TEST");
    char* block = static_cast<char*>(allocator.Allocate(100, 16));
    memset(block, 9, 100);
    {
        // The 2 MiB request exceeds this 1 MiB ceiling; the inner scope lifts it again before the
        // old block is examined.
        LimitedLowLevelAllocator::Ceiling ceiling(1 << 20);
        EXPECT_EQ(nullptr, allocator.Reallocate(block, 2 << 20, 16));
    }
    EXPECT_TRUE(allocator.Contains(block));
    EXPECT_EQ(std::vector<char>(100, 9), std::vector<char>(block, block + 100));
    EXPECT_EQ(100u, allocator.UsedBytes());
    EXPECT_EQ(1u, allocator.AllocationCount());
    allocator.Deallocate(block);
}

TEST(DefaultAllocatorTest, NoBlockIsHandedOutWhenItsPageTableCannotBeMade)
{
    TestAllocator allocator("TEST");
    // Room enough for the block with its overhead, 16 + 23 bytes, but not for the first table of
    // 2056.
    LimitedLowLevelAllocator::Ceiling ceiling(1000);
    EXPECT_EQ(nullptr, allocator.Allocate(16, 16));
    EXPECT_EQ(0u, allocator.AllocationCount());
    EXPECT_EQ(0u, allocator.BookkeepingBytes());
}

// The tables made before the one that could not be had go back to the cache empty, so the next
// block makes its path afresh.
TEST(DefaultAllocatorTest, TablesMadeForARefusedBlockAreCachedEmpty)
{
    TestAllocator allocator("TEST");
    {
        // Only the leaf is refused, so the five tables above it are made first. They go to the
        // cache uncounted, which is why the figure below is 0.
        LimitedLowLevelAllocator::Refusal refusal(DefaultAllocatorPageTable::kLeafTableBytes);
        EXPECT_EQ(nullptr, allocator.Allocate(16, 16));
    }
    EXPECT_EQ(0u, allocator.BookkeepingBytes());
    void* block = allocator.Allocate(100, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(23u + 6508, allocator.BookkeepingBytes());
    EXPECT_TRUE(allocator.Contains(block));
    allocator.Deallocate(block);
    EXPECT_EQ(0u, allocator.BookkeepingBytes());
}

TEST(DefaultAllocatorTest, ManyBlocksAreEachOwnedUntilFreed)
{
    TestAllocator allocator("TEST");
    std::vector<void*> blocks;
    for (int i = 0; i < 2000; ++i)
        blocks.push_back(allocator.Allocate(16 + i % 300, 16));
    for (void* block : blocks)
        ASSERT_TRUE(allocator.Contains(block));
    // Neighbours can share a leaf table, so freeing every second block must clear one mark without
    // dropping a table that others still need.
    for (size_t i = 0; i < blocks.size(); i += 2)
        allocator.Deallocate(blocks[i]);
    for (size_t i = 0; i < blocks.size(); ++i)
        ASSERT_EQ(i % 2 == 1, allocator.Contains(blocks[i])) << i;
    for (size_t i = 1; i < blocks.size(); i += 2)
        allocator.Deallocate(blocks[i]);
    EXPECT_EQ(0u, allocator.BookkeepingBytes());
    EXPECT_EQ(0u, allocator.UsedBytes());
}

// The bookkeeping a page table must show for a set of live blocks: each block's overhead plus one
// table for every distinct address prefix of every level.
size_t ExpectedBookkeeping(const std::vector<void*>& live)
{
    using namespace DefaultAllocatorPageTable;
    // A shift drops the address bits that lie inside one table of that level. Blocks at 0x11000
    // and 0x12000 give 8 and 9 at the last level, so two leaves, but share their interior tables,
    // since both give 0 at a shift of 18.
    const int prefixShift[kLevels] = {48, 40, 32, 25, 18, 13};
    size_t bytes = live.size() * BlockHeader::kBookkeeping;
    for (int level = 0; level < kLevels; ++level)
    {
        std::set<uintptr_t> prefixes;
        for (void* block : live)
            prefixes.insert(reinterpret_cast<uintptr_t>(block) >> prefixShift[level]);
        bytes += prefixes.size() * TableBytes(level);
    }
    return bytes;
}

// Eight threads share one allocator and free each other's blocks; whenever they pause, every
// figure equals what the live blocks call for, table by table.
TEST(DefaultAllocatorTest, EightThreadsFreeingEachOthersBlocksKeepEveryFigure)
{
    constexpr int kThreads = 8;
    constexpr int kPhases = 4;
    TestAllocator allocator("SHARED");
    struct Block
    {
        char* pointer;
        size_t size;
        char value;
    };
    // Element t holds the blocks thread t frees at the start of a phase; its neighbour allocated
    // them in the phase before, so the first phase finds none.
    std::vector<std::vector<Block>> handedOver(kThreads);
    size_t peak = 0;
    for (int phase = 0; phase < kPhases; ++phase)
    {
        // Sized before the threads start: each thread then touches only its own element and needs
        // no lock.
        std::vector<std::vector<Block>> kept(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            // t is copied because the loop changes it while threads run; phase can be captured by
            // reference since the joins come before it moves on.
            threads.emplace_back([&, t] {
                std::mt19937 random(1000 * phase + t);
                for (const Block& block : handedOver[t])
                {
                    EXPECT_TRUE(allocator.Contains(block.pointer));
                    EXPECT_EQ(std::vector<char>(block.size, block.value),
                              std::vector<char>(block.pointer, block.pointer + block.size));
                    allocator.Deallocate(block.pointer);
                }
                std::vector<Block>& mine = kept[t];
                for (int step = 0; step < 3000; ++step)
                {
                    const size_t size = 1 + random() % (random() % 64 == 0 ? 200000 : 512);
                    const char value = static_cast<char>(random());
                    if (mine.empty() || random() % 3 != 0)
                    {
                        char* block = static_cast<char*>(allocator.Allocate(size, 16u << (random() % 3)));
                        ASSERT_NE(nullptr, block);
                        memset(block, value, size);
                        mine.push_back({block, size, value});
                        continue;
                    }
                    const size_t index = random() % mine.size();
                    Block& block = mine[index];
                    EXPECT_EQ(block.value, block.pointer[block.size - 1]);
                    if (random() % 2 == 0)
                    {
                        allocator.Deallocate(block.pointer);
                        block = mine.back();
                        mine.pop_back();
                        continue;
                    }
                    char* moved = static_cast<char*>(allocator.Reallocate(block.pointer, size, 16));
                    ASSERT_NE(nullptr, moved);
                    // The last byte that both sizes cover; sizes start at 1, so the index cannot
                    // fall below 0. It has to be read before the refill.
                    EXPECT_EQ(block.value, moved[std::min(size, block.size) - 1]);
                    memset(moved, value, size);
                    block = {moved, size, value};
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        std::vector<void*> live;
        size_t used = 0;
        for (int t = 0; t < kThreads; ++t)
        {
            for (const Block& block : kept[t])
            {
                live.push_back(block.pointer);
                used += block.size;
            }
            handedOver[(t + 1) % kThreads] = kept[t];
        }
        SCOPED_TRACE(phase);
        peak = std::max(peak, used);
        EXPECT_EQ(used, allocator.UsedBytes());
        EXPECT_EQ(live.size(), allocator.AllocationCount());
        EXPECT_EQ(used + live.size() * BlockHeader::kBookkeeping, allocator.ReservedBytes());
        EXPECT_EQ(ExpectedBookkeeping(live), allocator.BookkeepingBytes());
        // The allocator may have peaked between pauses, so the sampled peak is only a lower bound.
        EXPECT_LE(peak, allocator.PeakBytes());
    }
    for (const std::vector<Block>& blocks : handedOver)
        for (const Block& block : blocks)
            allocator.Deallocate(block.pointer);
    EXPECT_EQ(0u, allocator.UsedBytes());
    EXPECT_EQ(0u, allocator.BookkeepingBytes());
    EXPECT_EQ(0u, allocator.AllocationCount());
}
}
