/*
 * Exercises labelled memory allocation from end to end: routing a label to its allocator, finding
 * a block's owner by address on free and reallocation, temporary stacks per thread, statistics,
 * out-of-memory reports, and the states before the allocators exist and after they shut down. The
 * usual pattern is to allocate a block, ask the registry who owns it, free it and compare that
 * owner's counters. The tests work on one process-wide registry, so blocks left behind would shift
 * later figures; steps that would spoil the registry for others run in child processes. The model
 * test combines these rules under eight threads.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LiveBlockMap.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/ThreadSanitizer.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Made during static construction, before the test main creates the allocators.
void* const s_EarlyBlock = AllocateWithLabel(48, kMemDefault, 16, "", __LINE__);
// At 200 characters the text does not fit inside the string object, so this line makes two blocks:
// the object and its character buffer. Both are looked up and counted later.
std::string* const s_EarlyString = new std::string(200, 'e');

// Under ThreadSanitizer its runtime's global operator new and delete stand in for the engine's, so
// the tests of the engine's ones have nothing to check.
#if ORVUN_THREAD_SANITIZER
#define SKIP_WITHOUT_ENGINE_OPERATOR_NEW() GTEST_SKIP() << "ThreadSanitizer keeps its own operator new and delete"
#else
// GTEST_SKIP returns from the function it stands in, so the macro must be used directly in a test
// body, ahead of the checks it guards. This form is an empty statement that still takes a
// semicolon.
#define SKIP_WITHOUT_ENGINE_OPERATOR_NEW() static_cast<void>(0)
#endif

// One byte above the limit, so a request fails because of its size, however much memory the
// machine has free.
constexpr size_t kAbsurdSize = kMaxAllocationSize + 1;

AllocatorRegistry& Registry()
{
    return GetAllocatorRegistry();
}

// Looks the owner up by address alone, so the result does not depend on the label a caller
// believes in. An unowned address gives "none", which makes a failed comparison readable and
// avoids dereferencing null.
std::string OwnerName(const void* pointer)
{
    BaseAllocator* owner = Registry().FindAllocatorContaining(pointer);
    return owner ? owner->Name() : "none";
}

// A second, hand-written copy of the label routing, kept apart from the registry so that the two
// can disagree. A label routed elsewhere must be changed here too; labels without a case, custom
// ones included, are expected in the default allocator. The names also serve as keys in the model
// test's statistics.
const char* ExpectedAllocatorName(int label)
{
    switch (label)
    {
    case kMemNewDelete: return "IOS new_delete";
    case kMemDynamicGeometry: case kMemVertexData: case kMemImmediateGeometry: case kMemGeometry:
    case kMemBatchedGeometry: case kMemTexture: return "ALLOC_GFX";
    case kMemBaseObject: return "ALLOC_GAMEOBJECT";
    case kMemProfiler: case kMemMemoryProfiler: case kMemMemoryProfilerString: return "ALLOC_PROFILER";
    case kMemStaticString: return "ALLOC_FALLBACK";
    case kMemTempAlloc: return "ALLOC_TEMP_THREAD";
    default: return "ALLOC_DEFAULT";
    }
}

TEST(AllocatorRegistryTest, ListsItsAllocatorsInCreationOrder)
{
    const char* const expected[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
                                    "ALLOC_PROFILER"};
    ASSERT_TRUE(Registry().IsRoutingActive());
    // The fallback and temporary allocators exist as well but are not part of this list, so code
    // that wants their figures has to ask for them separately.
    ASSERT_EQ(5, Registry().GetAllocatorCount());
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(expected[i], Registry().GetAllocatorAt(i)->Name());
    EXPECT_STREQ("ALLOC_FALLBACK", Registry().GetFallbackAllocator()->Name());
    EXPECT_STREQ("ALLOC_TEMP_THREAD", Registry().GetTempAllocator()->Name());
}

TEST(AllocatorRegistryTest, EveryLabelReachesTheAllocatorItIsRoutedTo)
{
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        SCOPED_TRACE(GetMemoryLabelName(label));
        BaseAllocator* allocator = Registry().GetAllocator(MemoryLabel(label));
        ASSERT_NE(nullptr, allocator);
        EXPECT_STREQ(ExpectedAllocatorName(label), allocator->Name());
        void* block = AllocateWithLabel(64, MemoryLabel(label), 16, "", __LINE__);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(allocator, Registry().FindAllocatorContaining(block));
        // Read while the block is live, so the free below must lower it by exactly one.
        const size_t count = allocator->AllocationCount();
        FreeWithLabel(block, MemoryLabel(label));
        if (label != kMemNewDelete && label != kMemTempAlloc)
        {
            EXPECT_EQ(count - 1, allocator->AllocationCount());
        }
    }
    // Valid labels run from 0 to kMemLabelCount - 1. The count itself is the first value past the
    // end, and -1 covers the lower bound.
    EXPECT_EQ(nullptr, Registry().GetAllocator(MemoryLabel(kMemLabelCount)));
    EXPECT_EQ(nullptr, Registry().GetAllocator(MemoryLabel(-1)));
}

TEST(AllocatorRegistryTest, CustomLabelsShareTheDefaultAllocator)
{
    void* block = AllocateWithLabel(32, MemoryLabel(120), 16, "", __LINE__);
    EXPECT_EQ("ALLOC_DEFAULT", OwnerName(block));
    FreeWithLabel(block, MemoryLabel(120));
}

// Separates the alignment asked for from the one the address must meet, because the two differ: a
// request of 17 must give a multiple of 32, while the platform heap is held to 16 even when 32 is
// requested.
struct AlignmentCase
{
    const char* name;
    MemoryLabel label;
    size_t requested;
    size_t guaranteed;
};

TEST(AllocatorRegistryTest, AlignmentIsRoundedUpToAMultipleOf16)
{
    const AlignmentCase cases[] = {
        {"0 gives 16", kMemDefault, 0, 16},         {"4 gives 16", kMemDefault, 4, 16},
        {"17 gives 32", kMemDefault, 17, 32},       {"32 stays", kMemDefault, 32, 32},
        {"64 stays", kMemDefault, 64, 64},          {"object heap 32", kMemBaseObject, 32, 32},
        {"fallback heap 64", kMemStaticString, 64, 64}, {"temporary 32", kMemTempAlloc, 32, 32},
        // The platform heap keeps its own 16-byte alignment.
        {"new and delete", kMemNewDelete, 32, 16},
    };
    for (const AlignmentCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<void*> blocks;
        // Sizes such as 1 and 100 are not multiples of 16, so an allocator that merely packs
        // blocks one after another would hand out a misaligned successor.
        for (size_t size : {1u, 24u, 100u, 1000u})
        {
            void* block = AllocateWithLabel(size, c.label, c.requested, "", __LINE__);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % c.guaranteed);
            blocks.push_back(block);
        }
        // Freed last to first, the order in which the temporary label's stack allocator can take
        // its blocks back from the top.
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
            FreeWithLabel(*it, c.label);
    }
}

TEST(AllocatorRegistryTest, OperatorNewOfZeroGivesAFourByteBlockOfThePlatformHeap)
{
    SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    void* block = ::operator new(0);
    EXPECT_EQ("IOS new_delete", OwnerName(block));
    // The cast is unchecked and holds as long as kMemNewDelete is routed to an
    // IphoneNewLabelAllocator. It is needed to reach MallocBlockSize, which is called here on that
    // concrete type.
    auto* platform = static_cast<IphoneNewLabelAllocator*>(Registry().GetAllocator(kMemNewDelete));
    EXPECT_GE(platform->MallocBlockSize(block), 4u);
    ::operator delete(block);
    int* array = new int[3]{1, 2, 3};
    EXPECT_EQ("IOS new_delete", OwnerName(array));
    delete[] array;
}

// This test consumes the two early allocations, so no other code may use s_EarlyBlock or
// s_EarlyString once it has run.
TEST(AllocatorRegistryTest, BlocksMadeBeforeTheAllocatorsExistComeFromTheFallbackHeap)
{
    SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    BaseAllocator* fallback = Registry().GetFallbackAllocator();
    EXPECT_EQ("ALLOC_FALLBACK", OwnerName(s_EarlyBlock));
    EXPECT_EQ("ALLOC_FALLBACK", OwnerName(s_EarlyString));
    EXPECT_EQ("ALLOC_FALLBACK", OwnerName(s_EarlyString->data()));
    const size_t count = fallback->AllocationCount();
    FreeWithLabel(s_EarlyBlock, kMemDefault);
    EXPECT_EQ(count - 1, fallback->AllocationCount());
    // Operator delete must find the fallback heap before the platform heap is asked.
    EXPECT_EQ(std::string(200, 'e'), *s_EarlyString);
    // Deleting the string releases its character buffer and then the object itself. With
    // s_EarlyBlock already gone, that makes three blocks fewer than the starting count.
    delete s_EarlyString;
    EXPECT_EQ(count - 3, fallback->AllocationCount());
}

struct WrongLabelCase
{
    const char* name;
    MemoryLabel allocatedWith;
    MemoryLabel freedWith;
};

// Each row frees a block under a label that routes to a different allocator than the one that made
// it. The release must still reach the true owner, found by address, and must do so without
// logging anything.
TEST(AllocatorRegistryTest, BlocksFreedUnderAnotherLabelReachTheirOwner)
{
    const WrongLabelCase cases[] = {
        {"default as new and delete", kMemDefault, kMemNewDelete},
        {"new and delete as default", kMemNewDelete, kMemDefault},
        {"object as default", kMemBaseObject, kMemDefault},
        {"texture as new and delete", kMemTexture, kMemNewDelete},
        {"static string as new and delete", kMemStaticString, kMemNewDelete},
        {"temporary as default", kMemTempAlloc, kMemDefault},
        {"default as temporary", kMemDefault, kMemTempAlloc},
        {"profiler as custom", kMemProfiler, MemoryLabel(100)},
    };
    for (const WrongLabelCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        void* block = AllocateWithLabel(96, c.allocatedWith, 16, "", __LINE__);
        BaseAllocator* owner = Registry().FindAllocatorContaining(block);
        ASSERT_NE(nullptr, owner);
        // Taken after the allocation, so it includes the block. Used bytes count the requested
        // size alone, hence a drop of exactly 96.
        const size_t used = owner->UsedBytes();
        FreeWithLabel(block, c.freedWith);
        if (c.allocatedWith != kMemNewDelete)
        {
            EXPECT_EQ(used - 96, owner->UsedBytes());
        }
        EXPECT_TRUE(capture.Entries().empty());
    }
}

TEST(AllocatorRegistryTest, ReallocatingNullAllocates)
{
    void* block = ReallocateWithLabel(nullptr, 40, 16, kMemBaseObject, kAllocateOptionNone, "", __LINE__);
    EXPECT_EQ("ALLOC_GAMEOBJECT", OwnerName(block));
    FreeWithLabel(block, kMemBaseObject);
}

// A reallocation under a label with another allocator cannot grow in place: it has to allocate
// from the new owner, copy, and free from the old one. The cases cover a shrinking move, growing
// moves, and sources on the platform heap and the temporary stack.
TEST(AllocatorRegistryTest, ReallocatingUnderAnotherLabelMovesTheBlockAndKeepsTheSmallerSize)
{
    struct MoveCase
    {
        const char* name;
        MemoryLabel from;
        MemoryLabel to;
        size_t newSize;
    };
    const MoveCase cases[] = {
        {"default to object, smaller", kMemDefault, kMemBaseObject, 32},
        {"default to object, larger", kMemDefault, kMemBaseObject, 256},
        {"new and delete to default", kMemNewDelete, kMemDefault, 256},
        {"temporary to texture", kMemTempAlloc, kMemTexture, 256},
    };
    for (const MoveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        char* block = static_cast<char*>(AllocateWithLabel(64, c.from, 16, "", __LINE__));
        // Bytes 1 to 64 are distinct and non-zero, so a shifted copy or zero-filled memory cannot
        // pass for the original contents.
        for (int i = 0; i < 64; ++i)
            block[i] = static_cast<char>(i + 1);
        BaseAllocator* oldOwner = Registry().FindAllocatorContaining(block);
        const size_t oldCount = oldOwner->AllocationCount();
        char* moved =
            static_cast<char*>(ReallocateWithLabel(block, c.newSize, 16, c.to, kAllocateOptionNone, "", __LINE__));
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ(Registry().GetAllocator(c.to), Registry().FindAllocatorContaining(moved));
        // The smaller size limits what can survive: moving 64 bytes into 32 keeps 32, and moving
        // them into 256 keeps 64, with the rest left unchecked.
        for (size_t i = 0; i < std::min<size_t>(64, c.newSize); ++i)
            ASSERT_EQ(static_cast<char>(i + 1), moved[i]) << i;
        if (c.from != kMemNewDelete && c.from != kMemTempAlloc)
        {
            EXPECT_EQ(oldCount - 1, oldOwner->AllocationCount());
        }
        FreeWithLabel(moved, c.to);
    }
}

TEST(AllocatorRegistryTest, TemporaryBlocksGrowOnTheCallingThreadsStack)
{
    StackAllocator* stack = TLSAllocator<StackAllocator>::CurrentStack();
    ASSERT_NE(nullptr, stack);
    EXPECT_EQ(AllocatorRegistry::kMainThreadStackSize, stack->ReservedBytes());
    void* block = AllocateWithLabel(100, kMemTempAlloc, 16, "", __LINE__);
    EXPECT_TRUE(stack->InBlock(block));
    // The block is the topmost one on this stack, so it can grow from 100 to 400 bytes without
    // moving and the same address must come back.
    EXPECT_EQ(block, ReallocateWithLabel(block, 400, 16, kMemTempAlloc, kAllocateOptionNone, "", __LINE__));
    FreeWithLabel(block, kMemTempAlloc);
    // Holds if no earlier temporary block is still live on this thread, so a test that leaks one
    // would show up here.
    EXPECT_TRUE(stack->IsEmpty());
}

TEST(AllocatorRegistryTest, TemporaryRequestOnAThreadWithoutAStackIsServedAsDefault)
{
    void* block = nullptr;
    // A plain std::thread does not pass through the engine's Thread class and gets no temporary
    // stack, which forces the request onto the default allocator.
    std::thread plain([&block] { block = AllocateWithLabel(100, kMemTempAlloc, 16, "", __LINE__); });
    plain.join();
    EXPECT_EQ("ALLOC_DEFAULT", OwnerName(block));
    BaseAllocator* defaultAllocator = Registry().GetAllocator(kMemDefault);
    const size_t count = defaultAllocator->AllocationCount();
    // The label still says temporary, and the calling thread does have a stack, yet the block has
    // to go back to the default allocator that owns it.
    FreeWithLabel(block, kMemTempAlloc);
    EXPECT_EQ(count - 1, defaultAllocator->AllocationCount());
}

// Carries results from the worker to the test body, where they are checked. The main thread fills
// in mainStack before starting the worker and reads the rest after WaitForExit, so no lock is
// needed. The two flags start at their failing values: a worker that never ran cannot pass.
struct WorkerReport
{
    StackAllocator* stack = nullptr;
    bool temporaryInOwnStack = false;
    bool mainStackHoldsIt = true;
    size_t reserved = 0;
    StackAllocator* mainStack = nullptr;
};

TEST(AllocatorRegistryTest, AnEngineThreadTakesTemporaryMemoryFromItsOwnStack)
{
    WorkerReport report;
    report.mainStack = TLSAllocator<StackAllocator>::CurrentStack();
    BaseAllocator* temp = Registry().GetTempAllocator();
    const size_t reservedBefore = temp->ReservedBytes();
    Thread worker;
    worker.Run([](void* data) -> void* {
        WorkerReport* r = static_cast<WorkerReport*>(data);
        r->stack = TLSAllocator<StackAllocator>::CurrentStack();
        void* block = AllocateWithLabel(256, kMemTempAlloc, 16, "", __LINE__);
        r->temporaryInOwnStack = r->stack && r->stack->InBlock(block);
        r->mainStackHoldsIt = r->mainStack->InBlock(block);
        // Sampled inside the worker because its stack's reserve is counted just while the thread
        // exists; after the exit the total must be back at its old value.
        r->reserved = GetAllocatorRegistry().GetTempAllocator()->ReservedBytes();
        FreeWithLabel(block, kMemTempAlloc);
        return nullptr;
    }, &report);
    worker.WaitForExit();
    ASSERT_NE(nullptr, report.stack);
    // The worker's stack is gone by now, so the pointer may be compared but not dereferenced.
    EXPECT_NE(report.mainStack, report.stack);
    EXPECT_TRUE(report.temporaryInOwnStack);
    EXPECT_FALSE(report.mainStackHoldsIt);
    EXPECT_EQ(reservedBefore + AllocatorRegistry::kThreadStackSize, report.reserved);
    // The thread's cleanup destroyed its stack.
    EXPECT_EQ(reservedBefore, temp->ReservedBytes());
}

// Wraps the list so that it can pass through Thread's void* argument. One thread at a time touches
// it, with WaitForExit between the two.
struct CrossThreadBlocks
{
    std::vector<std::pair<void*, MemoryLabel>> blocks;
};

// Runs the hand-over in both directions: blocks made here and freed by an engine thread, then
// blocks made by an engine thread that has already ended and freed here.
TEST(AllocatorRegistryTest, BlocksAreFreedCorrectlyOnAnotherThread)
{
    const MemoryLabel labels[] = {kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture, kMemProfiler,
                                  kMemStaticString, kMemString};
    CrossThreadBlocks fromMain;
    for (MemoryLabel label : labels)
        for (int i = 0; i < 50; ++i)
            fromMain.blocks.push_back({AllocateWithLabel(16 + i * 8, label, 16, "", __LINE__), label});
    const size_t usedBefore = GetTotalUsedBytes();
    Thread freer;
    freer.Run([](void* data) -> void* {
        for (auto& block : static_cast<CrossThreadBlocks*>(data)->blocks)
            FreeWithLabel(block.first, block.second);
        return nullptr;
    }, &fromMain);
    freer.WaitForExit();
    // The total leaves out the fallback heap, which serves kMemStaticString, so it does not fall
    // by the full sum of the freed sizes. The check therefore asks for a drop and not for an exact
    // amount.
    EXPECT_LT(GetTotalUsedBytes(), usedBefore);

    CrossThreadBlocks fromWorker;
    Thread maker;
    maker.Run([](void* data) -> void* {
        const MemoryLabel workerLabels[] = {kMemDefault, kMemNewDelete, kMemBaseObject, kMemVertexData};
        for (MemoryLabel label : workerLabels)
            for (int i = 0; i < 50; ++i)
                static_cast<CrossThreadBlocks*>(data)->blocks.push_back(
                    {AllocateWithLabel(32 + i, label, 16, "", __LINE__), label});
        return nullptr;
    }, &fromWorker);
    maker.WaitForExit();
    LogCapture capture;
    for (auto& block : fromWorker.blocks)
    {
        ASSERT_NE("none", OwnerName(block.first));
        FreeWithLabel(block.first, block.second);
    }
    EXPECT_TRUE(capture.Entries().empty());
}

// Rebuilds the totals by hand from the temporary allocator and the listed ones. The fallback heap
// is absent from both sides, so its blocks do not appear in these totals.
TEST(AllocatorRegistryTest, StatisticsSumTheTemporaryStacksAndTheListedAllocators)
{
    size_t used = Registry().GetTempAllocator()->UsedBytes();
    size_t reserved = Registry().GetTempAllocator()->ReservedBytes();
    for (int i = 0; i < Registry().GetAllocatorCount(); ++i)
    {
        used += Registry().GetAllocatorAt(i)->UsedBytes();
        reserved += Registry().GetAllocatorAt(i)->ReservedBytes();
    }
    EXPECT_EQ(used, GetTotalUsedBytes());
    EXPECT_EQ(reserved, GetTotalReservedBytes());
    EXPECT_EQ(reserved - used, GetTotalUnusedReservedBytes());
    // 1000 requested bytes raise the used total by 1000 and the reserved total by 1023, so the
    // unused reserve grows by 23 while this block lives.
    void* block = AllocateWithLabel(1000, kMemDefault, 16, "", __LINE__);
    EXPECT_EQ(used + 1000, GetTotalUsedBytes());
    EXPECT_EQ(reserved + 1000 + 23, GetTotalReservedBytes());
    FreeWithLabel(block, kMemDefault);
    EXPECT_EQ(used, GetTotalUsedBytes());
}

// The allocators' statistics for the model test, keyed by allocator name: used bytes and live blocks.
typedef std::map<std::string, std::pair<size_t, size_t>> StatisticsByAllocator;

// Takes a snapshot of the fallback heap and the listed allocators. Temporary memory is left out
// because the model's temporary blocks are freed in the step that makes them. Call it while no
// worker runs, since the figures are read one after another and not as one atomic set.
StatisticsByAllocator CurrentStatistics()
{
    StatisticsByAllocator statistics;
    BaseAllocator* fallback = Registry().GetFallbackAllocator();
    statistics[fallback->Name()] = {fallback->UsedBytes(), fallback->AllocationCount()};
    for (int i = 0; i < Registry().GetAllocatorCount(); ++i)
    {
        BaseAllocator* allocator = Registry().GetAllocatorAt(i);
        statistics[allocator->Name()] = {allocator->UsedBytes(), allocator->AllocationCount()};
    }
    return statistics;
}

// What the model believes about one live block: all size bytes hold value, and label is the one
// from its latest allocation or reallocation, which decides the expected owner.
struct ModelBlock
{
    char* pointer;
    size_t size;
    MemoryLabel label;
    char value;
};

// One engine thread of the model test: it frees what another thread handed over, then allocates,
// reallocates (sometimes into another label) and frees at random, keeping some blocks for the next.
struct ModelWorker
{
    // Drives all of the worker's choices. The test sets it to 100 * round + t, and with t below 8
    // no two runs share a seed.
    uint32_t seed;
    std::vector<ModelBlock> handedOver;
    std::vector<ModelBlock> kept;

    static constexpr MemoryLabel kLabels[] = {kMemDefault,  kMemNewDelete, kMemBaseObject,  kMemTexture,
                                              kMemProfiler, kMemString,    kMemStaticString};

    // Compares every byte, so overlapping blocks, a lost copy or a stray write by another thread
    // shows up as a wrong value.
    static bool Intact(const ModelBlock& block)
    {
        return std::all_of(block.pointer, block.pointer + block.size, [&](char c) { return c == block.value; });
    }

    void Free(const ModelBlock& block, std::mt19937& random)
    {
        // Contents and owner are checked before the release, as the memory must not be read
        // afterwards.
        EXPECT_TRUE(Intact(block));
        EXPECT_EQ(ExpectedAllocatorName(block.label), OwnerName(block.pointer));
        // Now and then under a label whose allocator does not own it.
        FreeWithLabel(block.pointer, random() % 8 == 0 ? kMemDefault : block.label);
    }

    void Run()
    {
        std::mt19937 random(seed);
        // Inherited blocks go first, so when Run returns the worker's live blocks are exactly
        // those in kept, which the statistics check relies on.
        for (const ModelBlock& block : handedOver)
            Free(block, random);
        for (int step = 0; step < 1500; ++step)
        {
            // Sizes run from 1 to 700, and in about one step out of fifty from 1 to 300000, so
            // that large blocks are mixed in. The leading 1 rules out size zero.
            const size_t size = 1 + random() % (random() % 50 == 0 ? 300000 : 700);
            const MemoryLabel label = kLabels[random() % (sizeof(kLabels) / sizeof(kLabels[0]))];
            const char value = static_cast<char>(random());
            // 0 allocates, 1 makes a short-lived temporary block, 2 frees and 3 reallocates. With
            // nothing kept the step must allocate, because picking an index would take a remainder
            // by zero.
            const int operation = kept.empty() ? 0 : random() % 4;
            if (operation == 0)
            {
                char* block = static_cast<char*>(AllocateWithLabel(size, label, 16, "", __LINE__));
                ASSERT_NE(nullptr, block);
                memset(block, value, size);
                kept.push_back({block, size, label, value});
            }
            else if (operation == 1)
            {
                // Temporary memory lives and dies on its own thread.
                char* block = static_cast<char*>(AllocateWithLabel(size, kMemTempAlloc, 16, "", __LINE__));
                ASSERT_NE(nullptr, block);
                memset(block, value, size);
                FreeWithLabel(block, kMemTempAlloc);
            }
            else
            {
                const size_t index = random() % kept.size();
                // A reference into the vector, so assigning to it updates the kept entry in place.
                // It stays valid because neither path below adds elements while it is in use.
                ModelBlock& block = kept[index];
                if (operation == 2)
                {
                    Free(block, random);
                    // Fills the gap with the last entry instead of shifting the rest; order does
                    // not matter here. If the freed entry is the last one, it is copied onto
                    // itself and then removed.
                    block = kept.back();
                    kept.pop_back();
                    continue;
                }
                EXPECT_TRUE(Intact(block));
                char* moved = static_cast<char*>(
                    ReallocateWithLabel(block.pointer, size, 16, label, kAllocateOptionNone, "", __LINE__));
                ASSERT_NE(nullptr, moved);
                // Up to the smaller of the two sizes the old value must survive, even when the new
                // label moved the block to another allocator. Growing from 100 to 500 bytes, for
                // example, checks the first 100.
                EXPECT_TRUE(Intact({moved, std::min(size, block.size), label, block.value}));
                memset(moved, value, size);
                // The record takes the new label as well, since later checks derive the expected
                // owner from it.
                block = {moved, size, label, value};
            }
        }
    }
};

// Eight engine threads allocate under random labels and sizes and free each other's blocks; after
// every round the statistics of every allocator equal those of the model's live blocks.
TEST(AllocatorRegistryModelTest, EightThreadsFreeingEachOthersBlocksKeepTheStatistics)
{
    constexpr int kThreads = 8;
    // The baseline includes whatever blocks the process already holds, so the model has to account
    // just for its own.
    const StatisticsByAllocator before = CurrentStatistics();
    // Sized once and not resized afterwards, so the worker addresses handed to the threads stay
    // valid.
    std::vector<ModelWorker> workers(kThreads);
    LogCapture capture;
    for (int round = 0; round < 4; ++round)
    {
        std::vector<Thread> threads(kThreads);
        for (int t = 0; t < kThreads; ++t)
        {
            workers[t].seed = 100 * round + t;
            threads[t].Run([](void* worker) -> void* {
                static_cast<ModelWorker*>(worker)->Run();
                return nullptr;
            }, &workers[t]);
        }
        for (Thread& thread : threads)
            thread.WaitForExit();
        // Statistics are compared after all threads have ended. At that point the baseline plus
        // the blocks in every kept list must explain each allocator's used bytes and block count.
        StatisticsByAllocator expected = before;
        std::vector<std::vector<ModelBlock>> next(kThreads);
        for (int t = 0; t < kThreads; ++t)
        {
            for (const ModelBlock& block : workers[t].kept)
            {
                // The platform heap's figures are expected to match the baseline even while such
                // blocks are live, so adding them here would break the comparison.
                if (block.label == kMemNewDelete)
                    continue;
                expected[ExpectedAllocatorName(block.label)].first += block.size;
                expected[ExpectedAllocatorName(block.label)].second += 1;
            }
            // Hands the blocks on in a ring: worker 0's go to worker 1, and worker 7's to (7 + 1)
            // % 8 = 0. In the next round they are freed by a different thread than the one that
            // made them.
            next[(t + 1) % kThreads] = std::move(workers[t].kept);
        }
        SCOPED_TRACE(round);
        EXPECT_EQ(expected, CurrentStatistics());
        for (int t = 0; t < kThreads; ++t)
        {
            // Replaces a list whose blocks were freed during this round. Clearing kept afterwards
            // matters because a moved-from vector is not guaranteed to be empty.
            workers[t].handedOver = std::move(next[t]);
            workers[t].kept.clear();
        }
    }
    // The last round's blocks have no worker left to free them. The main thread does it, after
    // which the figures must be back at the baseline.
    std::mt19937 random(7);
    for (ModelWorker& worker : workers)
        for (const ModelBlock& block : worker.handedOver)
            worker.Free(block, random);
    EXPECT_EQ(before, CurrentStatistics());
    EXPECT_TRUE(capture.Entries().empty());
}

// A block the live-block map failed to record is still found through its allocator's page table.
// The map's switch to "incomplete" is for good, so the case runs in a child process.
TEST(AllocatorRegistryDeathTest, ABlockMissingFromTheLiveBlockMapIsStillFoundByItsOwner)
{
    // The child clears the block's map entry and marks the map incomplete before the lookup, which
    // leaves the allocators' own Contains as the way to find the owner. The block counter is read
    // before the free, and both results are folded into the exit status: 0 when the owner was
    // found and its count fell by one.
    EXPECT_EXIT(
        {
            void* block = AllocateWithLabel(64, kMemBaseObject, 16, "", __LINE__);
            LiveBlockMap::Clear(block);
            LiveBlockMap::MarkIncomplete();
            const bool found = OwnerName(block) == "ALLOC_GAMEOBJECT" &&
                               Registry().GetAllocator(kMemBaseObject)->Contains(block);
            const size_t count = Registry().GetAllocator(kMemBaseObject)->AllocationCount();
            // Under the platform heap's label: the owner frees it, not free().
            FreeWithLabel(block, kMemNewDelete);
            const bool freed = Registry().GetAllocator(kMemBaseObject)->AllocationCount() == count - 1;
            exit(found && freed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Rebuilds the complete report with the allocators' current figures. Call it before further
// allocations or frees change them, or used and peak will differ from what the failing request
// printed. The text is compared character for character, spelling and blanks included, so both
// sides must change together.
std::string ExpectedReport(size_t size, int alignment, const char* labelName, int line, const char* file)
{
    std::string text = "Could not allocate memory: System out of memory!\n";
    text += FormatString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, alignment, labelName);
    text += FormatString("Allocation happend at: Line:%d in %s\n", line, file);
    text += "Memory overview\n\n";
    for (int i = 0; i < GetAllocatorRegistry().GetAllocatorCount(); ++i)
    {
        const BaseAllocator* allocator = GetAllocatorRegistry().GetAllocatorAt(i);
        text += FormatString("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->Name(),
                             allocator->UsedBytes(), allocator->PeakBytes(), allocator->ReservedBytes());
    }
    return text;
}

TEST(OutOfMemoryTest, MayFailQuietlyWithOptionBit0)
{
    LogCapture capture;
    EXPECT_EQ(nullptr, AllocateWithOptions(kAbsurdSize, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "",
                                           __LINE__));
    void* block = AllocateWithLabel(16, kMemDefault, 16, "", __LINE__);
    // A failed reallocation leaves the old block alive and owned by the caller, which is why it is
    // still freed below.
    EXPECT_EQ(nullptr, ReallocateWithLabel(block, kAbsurdSize, 16, kMemDefault,
                                           kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    EXPECT_TRUE(capture.Entries().empty());
    FreeWithLabel(block, kMemDefault);
}

TEST(OutOfMemoryTest, ReportsTheRequestAndTheMemoryOverviewOnceOnConsoleAndLog)
{
    LogCapture capture;
    // The requested alignment of 20 is rounded up to a multiple of 16 before the report is
    // written, so the expected text says 32.
    EXPECT_EQ(nullptr, AllocateWithLabel(kAbsurdSize, kMemDefault, 20, "Runtime/Core/Tests/Example.cpp", 77));
    const std::string expected = ExpectedReport(kAbsurdSize, 32, "Default", 77, "Runtime/Core/Tests/Example.cpp");
    // One failure produces two entries with the same text: first the plain console output, then
    // the logged error.
    ASSERT_EQ(2u, capture.Entries().size());
    EXPECT_EQ(kConsolePlain, capture.Entries()[0].kind);
    EXPECT_EQ(expected, capture.Entries()[0].text);
    EXPECT_EQ(kConsoleError, capture.Entries()[1].kind);
    EXPECT_EQ(expected, capture.Messages()[1]);
    // One overview line per listed allocator.
    size_t lines = 0;
    for (size_t at = expected.find("\n[ "); at != std::string::npos; at = expected.find("\n[ ", at + 1))
        ++lines;
    EXPECT_EQ(5u, lines);
}

TEST(OutOfMemoryTest, FailedReallocationIsReportedAndKeepsTheBlock)
{
    char* block = static_cast<char*>(AllocateWithLabel(16, kMemBaseObject, 16, "", __LINE__));
    // A known pattern, so the check after the failure can tell that the 16 bytes were neither
    // released for reuse nor overwritten.
    memset(block, 3, 16);
    LogCapture capture;
    EXPECT_EQ(nullptr, ReallocateWithLabel(block, kAbsurdSize, 16, kMemBaseObject, kAllocateOptionNone, "", 12));
    // Once on the console and once in the log.
    EXPECT_EQ(2, capture.Count("MemoryLabel: BaseObject\nAllocation happend at: Line:12 in \n"));
    EXPECT_EQ(std::vector<char>(16, 3), std::vector<char>(block, block + 16));
    FreeWithLabel(block, kMemBaseObject);
}

TEST(OutOfMemoryTest, LabelsBeyondTheTableAreNamedCustom)
{
    LogCapture capture;
    EXPECT_EQ(nullptr, AllocateWithLabel(kAbsurdSize, MemoryLabel(93), 16, "", 5));
    EXPECT_EQ(2, capture.Count(FormatString("Trying to allocate: %zuB with 16 alignment. MemoryLabel: Custom\n",
                                            kAbsurdSize)));
}

TEST(OutOfMemoryTest, OperatorNewThrowsAfterTheReportAndTheNothrowFormsReturnNull)
{
    SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    struct NewCase
    {
        const char* name;
        void* (*call)();
        bool throws;
        const char* site;
    };
    // The operators are called as functions because a compiler may leave out the allocation of a
    // plain new expression. The lambdas capture nothing, so they convert to function pointers.
    // Throwing and nothrow forms report the same site text.
    const NewCase cases[] = {
        {"new", [] { return ::operator new(kAbsurdSize); }, true, "Overloaded New"},
        {"new[]", [] { return ::operator new[](kAbsurdSize); }, true, "Overloaded New[]"},
        {"nothrow new", [] { return ::operator new(kAbsurdSize, std::nothrow); }, false, "Overloaded New"},
        {"nothrow new[]", [] { return ::operator new[](kAbsurdSize, std::nothrow); }, false, "Overloaded New[]"},
    };
    for (const NewCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        if (c.throws)
            EXPECT_THROW(c.call(), std::bad_alloc);
        else
            EXPECT_EQ(nullptr, c.call());
        // The report must appear in both outputs even for the nothrow forms: nothrow changes how
        // failure is returned, not whether it is reported.
        EXPECT_EQ(2, capture.Count("MemoryLabel: NewDelete\n"));
        EXPECT_EQ(2, capture.Count(FormatString("Allocation happend at: Line:0 in %s\n", c.site)));
    }
}

TEST(GfxMemoryTest, RegisteringAnIdentifierTwiceKeepsTheFirstRecord)
{
    LogCapture capture;
    RegisterGfxMemory(0x1234, 100, nullptr, "first.cpp", 10);
    RegisterGfxMemory(0x1234, 200, nullptr, "second.cpp", 20);
    // A non-null third argument makes no difference to the message, and the text still quotes
    // first.cpp: the second call did not replace the record.
    RegisterGfxMemory(0x1234, 300, &capture, "third.cpp", 30);
    const std::string stored = FormatString("allocation 0x%p already registered @ first.cpp:l10 size 100; ",
                                            reinterpret_cast<void*>(uintptr_t(0x1234)));
    const std::vector<std::string> expected = {stored + "now calling from second.cpp:l20 size 200?",
                                               stored + "now calling from third.cpp:l30 size 300?"};
    EXPECT_EQ(expected, capture.Messages());
    capture.Clear();
    // Once the record is removed the identifier is free again, so the next registration must be
    // silent. The final call leaves the table without it for later tests.
    UnregisterGfxMemory(0x1234);
    RegisterGfxMemory(0x1234, 400, nullptr, "fourth.cpp", 40);
    EXPECT_TRUE(capture.Entries().empty());
    UnregisterGfxMemory(0x1234);
}

TEST(GfxMemoryTest, UnregisteringIdentifierZeroDoesNothing)
{
    LogCapture capture;
    RegisterGfxMemory(0, 10, nullptr, "zero.cpp", 1);
    // Has no effect for identifier 0, so the record from the line above survives and the next
    // registration is reported as a duplicate. That record also outlives this test, so other tests
    // should not register 0.
    UnregisterGfxMemory(0);
    RegisterGfxMemory(0, 20, nullptr, "zero.cpp", 2);
    EXPECT_EQ(1, capture.Count("already registered @ zero.cpp:l1 size 10; now calling from zero.cpp:l2 size 20?"));
}

TEST(FormatTempStringTest, FormatsIntoTemporaryMemoryAndCutsAt10239Characters)
{
    const std::string longText(20000, 'x');
    // 20000 characters are cut to 10239, which makes 10240 bytes with the terminating zero. The
    // text lies in the calling thread's temporary stack, so it belongs to this thread.
    TempString text = FormatTempString("%s", longText.c_str());
    EXPECT_EQ(10239u, text.size());
    EXPECT_TRUE(TLSAllocator<StackAllocator>::CurrentStack()->InBlock(text.data()));
    EXPECT_EQ("7 apples", std::string(FormatTempString("%d %s", 7, "apples").c_str()));
}

TEST(StaticArenaTest, CarvesAlignedPiecesUntilItsEnd)
{
    // The explicit alignment makes the offsets below predictable; without it the first piece might
    // not start at memory itself.
    alignas(16) unsigned char memory[100];
    StaticArena arena(memory, sizeof(memory));
    EXPECT_EQ(memory, arena.Carve(10));
    // The first piece ends at byte 10 and the next starts at the following multiple of 16. It
    // covers bytes 16 to 63, leaving 100 - 64 = 36.
    EXPECT_EQ(memory + 16, arena.Carve(48));
    EXPECT_EQ(36u, arena.Remaining());
    // A request that does not fit must leave the arena unchanged: the next one still receives
    // offset 64 and uses up exactly the 36 bytes left.
    EXPECT_EQ(nullptr, arena.Carve(40));
    EXPECT_EQ(memory + 64, arena.Carve(36));
    EXPECT_EQ(nullptr, arena.Carve(1));
}

// In a child process, so that the rest of the tests keep their allocators.
TEST(AllocatorShutdownTest, AfterShutdownTheFallbackHeapServesEveryLabel)
{
    // After the shutdown one block is allocated as temporary, reallocated as default and freed as
    // an object, and the fallback heap's count must end where it began. The platform block made
    // beforehand must still be resizable and freeable. Each check is added to ok, which becomes
    // the exit status. _exit ends the child without running static destructors or exit handlers,
    // which would otherwise run with the allocators already gone.
    EXPECT_EXIT(
        {
            void* platformBlock = AllocateWithLabel(40, kMemNewDelete, 16, "", __LINE__);
            ShutdownAllocators();
            AllocatorRegistry& registry = GetAllocatorRegistry();
            const size_t fallbackCount = registry.GetFallbackAllocator()->AllocationCount();
            bool ok = !registry.IsRoutingActive() && registry.GetAllocatorCount() == 0 &&
                      registry.GetTempAllocator() == nullptr;
            for (int label = 0; label < kMemLabelCount; ++label)
                ok = ok && registry.GetAllocator(MemoryLabel(label)) == registry.GetFallbackAllocator();
            void* block = AllocateWithLabel(64, kMemTempAlloc, 16, "", __LINE__);
            ok = ok && registry.FindAllocatorContaining(block) == registry.GetFallbackAllocator();
            block = ReallocateWithLabel(block, 5000, 16, kMemDefault, kAllocateOptionNone, "", __LINE__);
            ok = ok && registry.FindAllocatorContaining(block) == registry.GetFallbackAllocator();
            FreeWithLabel(block, kMemBaseObject);
            ok = ok && registry.GetFallbackAllocator()->AllocationCount() == fallbackCount;
            // Operator new's blocks still go back to the platform heap.
            platformBlock = ReallocateWithLabel(platformBlock, 400, 16, kMemNewDelete, 0, "", __LINE__);
            ok = ok && platformBlock != nullptr;
            FreeWithLabel(platformBlock, kMemNewDelete);
            std::string* text = new std::string(100, 's');
            delete text;
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
}
