/*
 * Exercises StackAllocator, which hands out memory from one fixed block, puts a header before each
 * allocation and turns to an overflow heap when a request does not fit. Allocations form a chain
 * from the top down: freeing the top takes it off together with freed ones directly below, while
 * freeing a lower one only marks it. Many tests free in a deliberate order and end with an empty
 * stack, which shows that the chain stayed intact. The heap is shared, so its use is compared with
 * a value taken at the start. The last test reaches such a stack through TLSAllocator.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
constexpr size_t kBlockSize = 4096;

class StackAllocatorTest : public testing::Test
{
protected:
    static BaseAllocator& OverflowHeap() { return *GetAllocatorRegistry().GetAllocator(kMemTempOverflow); }

    StackAllocator m_Stack{kBlockSize, "TEST_STACK"};
};

TEST_F(StackAllocatorTest, AllocationsSitInTheBlockBehindAThreeWordHeader)
{
    char* first = static_cast<char*>(m_Stack.Allocate(10, 16));
    char* second = static_cast<char*>(m_Stack.Allocate(10, 16));
    EXPECT_TRUE(m_Stack.InBlock(first));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(second) % 16);
    // The header (24 bytes) takes 32 at alignment 16; the first allocation ends 10 bytes in.
    EXPECT_EQ(second, first + 16 + 32);
    EXPECT_EQ(10u, m_Stack.BlockSize(second));
    // Counts only the requested bytes, 10 + 10; headers appear in the figure below and alignment
    // padding in neither.
    EXPECT_EQ(20u, m_Stack.UsedBytes());
    EXPECT_EQ(20u + 2 * StackAllocator::kHeaderSize, m_Stack.UsedBytesWithBookkeeping());
    EXPECT_EQ(kBlockSize, m_Stack.ReservedBytes());
    m_Stack.Deallocate(second);
    m_Stack.Deallocate(first);
}

TEST_F(StackAllocatorTest, ByteAlignedAllocationsKeepTheirHeadersWordAligned)
{
    char* first = static_cast<char*>(m_Stack.Allocate(3, 1));
    char* second = static_cast<char*>(m_Stack.Allocate(5, 1));
    char* third = static_cast<char*>(m_Stack.Reallocate(second, 7, 1));
    // Even with a requested alignment of 1, the pointers stay on a word boundary, because the
    // header of words sits directly in front of them.
    for (char* pointer : {first, second, third})
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pointer) % alignof(size_t));
    EXPECT_EQ(second, third) << "the top grows in place";
    EXPECT_EQ(7u, m_Stack.BlockSize(third));
    // Not the top, so it is only marked; freeing the top next removes both.
    m_Stack.Deallocate(first);
    m_Stack.Deallocate(third);
    EXPECT_TRUE(m_Stack.IsEmpty());
}

TEST_F(StackAllocatorTest, FreeingInReverseOrderEmptiesTheStack)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(m_Stack.Allocate(100, 16));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        m_Stack.Deallocate(*it);
    EXPECT_TRUE(m_Stack.IsEmpty());
    EXPECT_EQ(0u, m_Stack.UsedBytes());
}

TEST_F(StackAllocatorTest, FreeingTheLowerFirstOnlyMarksItUntilTheUpperGoes)
{
    void* lower = m_Stack.Allocate(100, 16);
    void* upper = m_Stack.Allocate(200, 16);
    m_Stack.Deallocate(lower);
    EXPECT_FALSE(m_Stack.IsEmpty());
    // The marked 100 bytes still count beside the upper 200.
    EXPECT_EQ(300u, m_Stack.UsedBytes());
    EXPECT_TRUE(m_Stack.Contains(upper));
    m_Stack.Deallocate(upper);
    EXPECT_TRUE(m_Stack.IsEmpty());
    EXPECT_EQ(0u, m_Stack.UsedBytes());
    // Both came back: the next allocation starts where the first did.
    EXPECT_EQ(lower, m_Stack.Allocate(8, 16));
}

TEST_F(StackAllocatorTest, RequestThatDoesNotFitSpillsToTheHeapUntilPopped)
{
    const size_t heapUsed = OverflowHeap().UsedBytes();
    void* inBlock = m_Stack.Allocate(kBlockSize / 2, 16);
    // Two halves fill the 4096 bytes exactly, so the headers are what makes the second one spill.
    void* spilled = m_Stack.Allocate(kBlockSize / 2, 16);
    ASSERT_NE(nullptr, spilled);
    EXPECT_TRUE(m_Stack.InBlock(inBlock));
    EXPECT_FALSE(m_Stack.InBlock(spilled));
    EXPECT_TRUE(m_Stack.Contains(spilled));
    // The heap block holds the header space and the request, rounded to the alignment.
    EXPECT_EQ(heapUsed + kBlockSize / 2 + 32, OverflowHeap().UsedBytes());
    // Larger than the entire block, so it could not fit even on an empty stack.
    void* whole = m_Stack.Allocate(2 * kBlockSize, 16);
    EXPECT_FALSE(m_Stack.InBlock(whole));
    m_Stack.Deallocate(whole);
    m_Stack.Deallocate(spilled);
    EXPECT_EQ(heapUsed, OverflowHeap().UsedBytes());
    m_Stack.Deallocate(inBlock);
    EXPECT_TRUE(m_Stack.IsEmpty());
}

TEST_F(StackAllocatorTest, GrowingTheTopInPlaceKeepsItsPointerWhileItFits)
{
    char* top = static_cast<char*>(m_Stack.Allocate(100, 16));
    memset(top, 4, 100);
    EXPECT_EQ(top, m_Stack.Reallocate(top, 2000, 16));
    EXPECT_EQ(2000u, m_Stack.BlockSize(top));
    EXPECT_EQ(2000u, m_Stack.UsedBytes());
    // 8192 bytes exceed the block, so growing has to move the data to the heap and copy the old
    // 100 bytes.
    char* moved = static_cast<char*>(m_Stack.Reallocate(top, 2 * kBlockSize, 16));
    ASSERT_NE(nullptr, moved);
    EXPECT_FALSE(m_Stack.InBlock(moved));
    EXPECT_EQ(std::vector<char>(100, 4), std::vector<char>(moved, moved + 100));
    m_Stack.Deallocate(moved);
    // Freeing the moved block alone is enough, so the move has also given up the old place in the
    // block.
    EXPECT_TRUE(m_Stack.IsEmpty());
}

TEST_F(StackAllocatorTest, ShrinkingALowerAllocationStaysInPlace)
{
    void* lower = m_Stack.Allocate(300, 16);
    void* upper = m_Stack.Allocate(100, 16);
    EXPECT_EQ(lower, m_Stack.Reallocate(lower, 50, 16));
    // 50 + 100: shrinking lowers the count at once, even below the top.
    EXPECT_EQ(150u, m_Stack.UsedBytes());
    // Growing it cannot happen in place: it moves above the top.
    void* grown = m_Stack.Reallocate(lower, 400, 16);
    EXPECT_NE(lower, grown);
    // The old place is only marked freed and still counts until the stack comes down past it.
    EXPECT_EQ(550u, m_Stack.UsedBytes());
    m_Stack.Deallocate(grown);
    // Also clears the abandoned 50-byte place underneath, which leaves the stack empty.
    m_Stack.Deallocate(upper);
    EXPECT_TRUE(m_Stack.IsEmpty());
}

TEST_F(StackAllocatorTest, ReallocatingALowerSpilledBlockRelinksTheOneAboveIt)
{
    // Leaves fewer than 200 bytes, so both 1000-byte requests below go to the heap.
    void* fill = m_Stack.Allocate(kBlockSize - 200, 16);
    char* lower = static_cast<char*>(m_Stack.Allocate(1000, 16));
    char* upper = static_cast<char*>(m_Stack.Allocate(1000, 16));
    ASSERT_FALSE(m_Stack.InBlock(lower));
    ASSERT_FALSE(m_Stack.InBlock(upper));
    memset(lower, 1, 1000);
    LogCapture capture;
    // The upper block links down to this one. If the heap block moves, that link has to follow, or
    // freeing the upper would lead to the old address.
    char* moved = static_cast<char*>(m_Stack.Reallocate(lower, 100000, 16));
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(std::vector<char>(1000, 1), std::vector<char>(moved, moved + 1000));
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_TRUE(m_Stack.Contains(moved));
    m_Stack.Deallocate(upper);
    // The link from the upper block was renewed, so the moved block is now the top.
    EXPECT_TRUE(m_Stack.Contains(moved));
    m_Stack.Deallocate(moved);
    m_Stack.Deallocate(fill);
    EXPECT_TRUE(m_Stack.IsEmpty());
}

TEST_F(StackAllocatorTest, ContainsTheTopTheBlockAndSpilledBlocksOnly)
{
    EXPECT_FALSE(m_Stack.Contains(nullptr));
    int outside = 0;
    void* block = m_Stack.Allocate(16, 16);
    void* spilled = m_Stack.Allocate(2 * kBlockSize, 16);
    EXPECT_TRUE(m_Stack.Contains(block));
    EXPECT_TRUE(m_Stack.Contains(spilled));
    EXPECT_FALSE(m_Stack.Contains(&outside));
    m_Stack.Deallocate(spilled);
    m_Stack.Deallocate(block);
    // The address still lies within the block, but with nothing allocated the stack no longer
    // claims it.
    EXPECT_FALSE(m_Stack.Contains(block));
}

TEST(StackAllocatorLifetimeTest, DestructionReleasesSpilledBlocks)
{
    BaseAllocator& heap = *GetAllocatorRegistry().GetAllocator(kMemTempOverflow);
    const size_t heapUsed = heap.UsedBytes();
    {
        StackAllocator stack(1024, "SHORT_LIVED");
        stack.Allocate(100, 16);
        // Does not fit in 1024 bytes and spills. Neither allocation is freed, so the destructor
        // has to return the heap block.
        stack.Allocate(5000, 16);
        EXPECT_GT(heap.UsedBytes(), heapUsed);
    }
    EXPECT_EQ(heapUsed, heap.UsedBytes());
}

TEST(TLSAllocatorTest, SecondInstanceLogsTheErrorAndStillWorks)
{
    LogCapture capture;
    TLSAllocator<StackAllocator> second("SECOND");
    EXPECT_EQ(std::vector<std::string>{"Only one instance of the TLS allocator is allowed because of TLS implementation"},
              capture.Messages());
    // The instances share the thread-local slot, so it reaches the main thread's stack.
    void* block = second.Allocate(64, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(TLSAllocator<StackAllocator>::CurrentStack()->InBlock(block));
    EXPECT_TRUE(second.TryDeallocate(block));
    // The address of a local object belongs to no stack, so the call reports false and leaves it
    // alone.
    EXPECT_FALSE(second.TryDeallocate(&capture));
}
}
