/*
 * Checks where the allocators place memory and what they do when there is none left. The chained
 * allocator is tested through its visible state (first and current block, capacity and cursor),
 * which shows whether a request stayed in a block or opened a new one. The in-place allocator is
 * held to exact offsets in a fixed buffer, the heap allocator to alignment and release. One test
 * forks a child to run short of address space, and a closing model test sends random requests to
 * the first two and compares the returned ranges for overlap.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/InPlaceAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Testing/AddressSpaceLimit.h"

namespace
{
using kelvara::memory::ChainedAllocator;
using kelvara::memory::InPlaceAllocator;

// More than the heap hands out: it refuses quietly when asked to.
constexpr size_t kRefusedSize = kMaxAllocationSize + 1;

// Bytes from the cursor to the end of the current block. The chain must already have a block,
// since an empty one has a null current block.
size_t Left(const ChainedAllocator& allocator)
{
    const ChainedAllocator::Block* block = allocator.GetCurrentBlock();
    return size_t(block->dataStart + block->capacity - allocator.GetCursor());
}

bool IsAligned(const void* pointer, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(pointer) % alignment == 0;
}

TEST(ChainedAllocatorTest, ABlockOpensWithItsDataAreaOnTheFirstSixteenByteBoundaryAfterTheHeader)
{
    ChainedAllocator allocator(256);
    EXPECT_EQ(nullptr, allocator.GetFirstBlock());
    void* first = allocator.Allocate(8, 4);
    const ChainedAllocator::Block* block = allocator.GetFirstBlock();
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(block, allocator.GetCurrentBlock());
    EXPECT_EQ(256u, block->capacity);
    EXPECT_EQ(nullptr, block->next);
    EXPECT_TRUE(IsAligned(block->dataStart, 16));
    const uint8_t* headerEnd = reinterpret_cast<const uint8_t*>(block) + sizeof(ChainedAllocator::Block);
    EXPECT_GE(block->dataStart, headerEnd);
    // Together with the alignment check this pins the address: the gap after the header is 0 to 15
    // bytes, which leaves one 16-byte boundary.
    EXPECT_LT(block->dataStart, headerEnd + 16);
    EXPECT_EQ(block->dataStart, first);
    EXPECT_EQ(block->dataStart + 8, allocator.GetCursor());
}

TEST(ChainedAllocatorTest, TheWorstCaseGapOpensABlockAlthoughTheAlignedRequestWouldFit)
{
    ChainedAllocator allocator(64);
    allocator.Allocate(48, 16);
    ASSERT_EQ(16u, Left(allocator));
    // 16 bytes at alignment 16 would fit at the 16-aligned cursor, but 16 + 15 do not.
    const ChainedAllocator::Block* old = allocator.GetCurrentBlock();
    void* next = allocator.Allocate(16, 16);
    EXPECT_NE(old, allocator.GetCurrentBlock());
    EXPECT_EQ(allocator.GetCurrentBlock(), old->next);
    EXPECT_EQ(allocator.GetCurrentBlock()->dataStart, next);
    // A request that fits its worst case stays in the block, past its gap.
    allocator.Allocate(1, 1);
    // After the 16 bytes and the one byte the cursor is at 17 with 47 left; 16 + 15 = 31 fit, and
    // the next 16-byte boundary is 32.
    void* fits = allocator.Allocate(16, 16);
    EXPECT_EQ(allocator.GetCurrentBlock()->dataStart + 32, fits);
}

TEST(ChainedAllocatorTest, AnOversizedRequestGetsABlockOfExactlyItsSize)
{
    ChainedAllocator allocator(64);
    allocator.Allocate(8, 8);
    void* big = allocator.Allocate(1000, 16);
    // No slack is added for alignment 16, because a data area already starts on such a boundary.
    EXPECT_EQ(1000u, allocator.GetCurrentBlock()->capacity);
    EXPECT_EQ(allocator.GetCurrentBlock()->dataStart, big);
}

// Data areas are only 16-byte aligned: each of these requests opens a block, wherever it lies.
TEST(ChainedAllocatorTest, AWideAlignmentGetsRoomForItsGapInANewBlock)
{
    ChainedAllocator allocator(64);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        uint8_t* wide = static_cast<uint8_t*>(allocator.Allocate(64, 64));
        ASSERT_NE(nullptr, wide);
        EXPECT_TRUE(IsAligned(wide, 64));
        const ChainedAllocator::Block* block = allocator.GetCurrentBlock();
        // The first 64-byte boundary may lie 48 bytes after a 16-byte aligned start, so a block of
        // just 64 bytes could end before 48 + 64 = 112.
        EXPECT_LE(wide + 64, block->dataStart + block->capacity);
    }
}

TEST(ChainedAllocatorTest, ReserveOnAnEmptyChainGivesExactlyNThenMisfitsGetTheBlockSize)
{
    ChainedAllocator allocator(4096);
    allocator.Reserve(100);
    ASSERT_NE(nullptr, allocator.GetFirstBlock());
    EXPECT_EQ(100u, allocator.GetFirstBlock()->capacity);
    allocator.Allocate(64, 4);
    // The first 64 bytes leave 36 of the 100, so this request does not fit and opens a block of
    // the regular size.
    allocator.Allocate(64, 4);
    EXPECT_EQ(4096u, allocator.GetCurrentBlock()->capacity);
    EXPECT_EQ(allocator.GetCurrentBlock(), allocator.GetFirstBlock()->next);
    // On a chain that has blocks a reservation is at least the block size.
    allocator.Reserve(10);
    EXPECT_EQ(4096u, allocator.GetCurrentBlock()->capacity);
    allocator.Reserve(5000);
    EXPECT_EQ(5000u, allocator.GetCurrentBlock()->capacity);
}

TEST(ChainedAllocatorTest, ReserveOfZeroAndAZeroByteAllocationMoveOnlyWhatTheyMust)
{
    ChainedAllocator allocator(256);
    allocator.Reserve(0);
    EXPECT_EQ(nullptr, allocator.GetFirstBlock());
    allocator.Allocate(3, 1);
    const uint8_t* before = allocator.GetCursor();
    void* empty = allocator.Allocate(0, 8);
    // The cursor stands at offset 3 and alignment 8 moves it to 8, five bytes on; the empty
    // request takes nothing more.
    EXPECT_EQ(before + 5, empty);
    EXPECT_EQ(empty, allocator.GetCursor());
    allocator.Reserve(0);
    EXPECT_EQ(empty, allocator.GetCursor());
}

TEST(ChainedAllocatorTest, ARefusedBlockGivesNullAndLeavesTheChainAsItWas)
{
    LogCapture log;
    ChainedAllocator allocator(256);
    allocator.Allocate(16, 16);
    const ChainedAllocator::Block* block = allocator.GetCurrentBlock();
    const uint8_t* cursor = allocator.GetCursor();
    EXPECT_EQ(nullptr, allocator.Allocate(kRefusedSize, 16));
    // Adding so much as a header to SIZE_MAX wraps round to a small number, so this catches size
    // sums that overflow.
    EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX, 1));
    allocator.Reserve(kRefusedSize);
    EXPECT_EQ(block, allocator.GetCurrentBlock());
    EXPECT_EQ(nullptr, block->next);
    EXPECT_EQ(cursor, allocator.GetCursor());
    EXPECT_EQ(block->dataStart + 16, allocator.Allocate(4, 4));
    // A reservation read from damaged content is refused quietly.
    ChainedAllocator empty(256);
    empty.Reserve(kRefusedSize);
    EXPECT_EQ(nullptr, empty.GetFirstBlock());
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

// A chain's first block is as much a request as any other: a heap that cannot give it makes the
// allocation null, not the process abort. A child whose address space has no room for the block.
TEST(ChainedAllocatorTest, AFirstBlockTheHeapCannotGiveIsRefusedQuietly)
{
    if (!kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the sanitizers' shadow memory leaves no address-space limit to test under";
    // The limit holds for a whole process, so it is set in a child and the other tests keep their
    // address space.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // What the process maps now and 256 MiB more, far below the 3.5 GiB block.
        if (!LimitAddressSpaceToMappedPlus(rlim_t(1) << 28))
            _exit(2);
        LogCapture log;
        // The request is for 16 bytes, but a first block takes the full block size, so it is the
        // 3.5 GiB that the heap is asked for.
        ChainedAllocator allocator(0xE0000000u);
        const bool refused = allocator.Allocate(16, 16) == nullptr && allocator.GetFirstBlock() == nullptr;
        // _exit skips the exit handlers and stream flushing inherited from the parent, which would
        // otherwise run a second time in the child.
        _exit(refused && log.Entries().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: not refused quietly, 2: the limit could not be set";
}

TEST(ChainedAllocatorTest, ResetReturnsEveryBlockAndKeepsTheBlockSize)
{
    ChainedAllocator allocator(128);
    // 100 + 15 bytes fit in a fresh block of 128 but not in the 28 left after one request, so this
    // makes ten blocks.
    for (int i = 0; i < 10; ++i)
        allocator.Allocate(100, 16);
    allocator.Reset();
    EXPECT_EQ(nullptr, allocator.GetFirstBlock());
    EXPECT_EQ(nullptr, allocator.GetCurrentBlock());
    EXPECT_EQ(nullptr, allocator.GetCursor());
    EXPECT_EQ(128u, allocator.GetBlockSize());
    allocator.Allocate(1, 1);
    EXPECT_EQ(128u, allocator.GetFirstBlock()->capacity);
}

TEST(InPlaceAllocatorTest, CarvesAlignedRecordsUntilTheBufferIsFull)
{
    alignas(16) uint8_t buffer[64];
    InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(buffer, allocator.Allocate(3, 1));
    EXPECT_EQ(buffer + 16, allocator.Allocate(40, 16));
    EXPECT_EQ(nullptr, allocator.Allocate(9, 1));
    // The refused 9 bytes did not move the cursor from 56. The last 8 fit exactly: no worst-case
    // gap is counted here, as the chained allocator would.
    EXPECT_EQ(buffer + 56, allocator.Allocate(8, 8));
    EXPECT_EQ(nullptr, allocator.Allocate(1, 1));
    // A zero-byte request on a full buffer gives the end address, not null.
    EXPECT_EQ(buffer + 64, allocator.Allocate(0, 1));
}

TEST(KelvaraAllocatorTest, ServesAlignedBlocksFromTheHeap)
{
    kelvara::memory::KelvaraAllocator allocator(kMemAnimation);
    void* block = allocator.Allocate(100, 32);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(IsAligned(block, 32));
    std::memset(block, 1, 100);
    kelvara::memory::SafeDeallocate(block, allocator);
    kelvara::memory::SafeDeallocate(nullptr, allocator);
}

// Thousands of random requests, chained and in place: no two ranges overlap and each is aligned.
TEST(AllocatorModelTest, RandomRequestsNeverOverlapAndAreAligned)
{
    std::mt19937 random(127);
    ChainedAllocator chained(1024);
    std::vector<uint8_t> buffer(1 << 20);
    InPlaceAllocator inPlace(buffer.data(), buffer.size());
    std::map<uintptr_t, uintptr_t> ranges;  // start -> end, non-empty ranges only
    int inPlaceRefusals = 0;
    for (int i = 0; i < 10000; ++i)
    {
        const bool useChained = random() % 2 == 0;
        const size_t alignment = size_t(1) << (random() % 7);
        // One request in eight may reach 2999 bytes, past the chained block size of 1024, so
        // oversized blocks occur as well. The in-place half asks for about 5000 * 275 bytes, some
        // 1.37 million, and so overfills its 1,048,576.
        const size_t size = random() % 8 == 0 ? random() % 3000 : random() % 200;
        kelvara::memory::Allocator& allocator = useChained ? static_cast<kelvara::memory::Allocator&>(chained) : inPlace;
        uint8_t* block = static_cast<uint8_t*>(allocator.Allocate(size, alignment));
        if (!block)
        {
            ASSERT_FALSE(useChained);
            ++inPlaceRefusals;
            continue;
        }
        ASSERT_TRUE(IsAligned(block, alignment)) << i;
        if (useChained)
        {
            const ChainedAllocator::Block* current = chained.GetCurrentBlock();
            ASSERT_GE(block, current->dataStart);
            ASSERT_LE(block + size, current->dataStart + current->capacity);
        }
        else
        {
            ASSERT_LE(block + size, buffer.data() + buffer.size());
        }
        if (size == 0)
            continue;
        const uintptr_t start = reinterpret_cast<uintptr_t>(block);
        // The stored ranges do not overlap one another, so testing the nearest one on either side
        // is enough. A block that repeats a stored start fails as well, since start + size then
        // exceeds next->first.
        auto next = ranges.lower_bound(start);
        if (next != ranges.end())
        {
            ASSERT_LE(start + size, next->first) << i;
        }
        if (next != ranges.begin())
        {
            ASSERT_LE(std::prev(next)->second, start) << i;
        }
        ranges[start] = start + size;
        std::memset(block, i & 0xFF, size);
    }
    EXPECT_GT(ranges.size(), 8000u);  // the zero-byte and refused requests hold no range
    EXPECT_GT(inPlaceRefusals, 0);  // the buffer filled up on the way
}
}  // namespace
