// Small-block allocate/free pairs per second: the engine's allocators beside the C library's malloc
// and free on the same sizes in the same run.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/OrvunDefaultAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Sizes cycle through small requests so that no single size class is all that is measured.
constexpr size_t kSizes[] = {16, 24, 40, 64, 96, 128, 200, 256};
constexpr size_t kSizeCount = sizeof(kSizes) / sizeof(kSizes[0]);

template <class Allocate, class Free>
void RunPairs(benchmark::State& state, Allocate allocate, Free release)
{
    size_t i = 0;
    for (auto _ : state)
    {
        void* block = allocate(kSizes[i++ % kSizeCount]);
        benchmark::DoNotOptimize(block);
        release(block);
    }
    state.SetItemsProcessed(state.iterations());
}

// Sixteen live blocks at a time, freed in allocation order: the stack allocator's out-of-order case.
template <class Allocate, class Free>
void RunBatches(benchmark::State& state, Allocate allocate, Free release)
{
    void* blocks[16];
    for (auto _ : state)
    {
        for (size_t i = 0; i < 16; ++i)
            blocks[i] = allocate(kSizes[i % kSizeCount]);
        benchmark::DoNotOptimize(blocks);
        for (size_t i = 0; i < 16; ++i)
            release(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * 16);
}

void BM_MallocPairs(benchmark::State& state)
{
    RunPairs(state, [](size_t size) { return malloc(size); }, [](void* block) { free(block); });
}

void BM_DynamicHeapPairs(benchmark::State& state)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1 << 20, 0, true, "BENCH_HEAP");
    // One long-lived block keeps the pool open, as in a running engine.
    void* keep = heap.Allocate(16, 16);
    RunPairs(state, [&heap](size_t size) { return heap.Allocate(size, 16); },
             [&heap](void* block) { heap.Deallocate(block); });
    heap.Deallocate(keep);
}

void BM_DefaultAllocatorPairs(benchmark::State& state)
{
    OrvunDefaultAllocator<LowLevelAllocator> allocator("BENCH_DEFAULT");
    void* keep = allocator.Allocate(16, 16);
    RunPairs(state, [&allocator](size_t size) { return allocator.Allocate(size, 16); },
             [&allocator](void* block) { allocator.Deallocate(block); });
    allocator.Deallocate(keep);
}

void BM_StackAllocatorPairs(benchmark::State& state)
{
    StackAllocator stack(64 * 1024, "BENCH_STACK");
    RunPairs(state, [&stack](size_t size) { return stack.Allocate(size, 16); },
             [&stack](void* block) { stack.Deallocate(block); });
}

void BM_OperatorNewPairs(benchmark::State& state)
{
    RunPairs(state, [](size_t size) { return ::operator new(size); }, [](void* block) { ::operator delete(block); });
}

void BM_TempAllocPairs(benchmark::State& state)
{
    RunPairs(state, [](size_t size) { return AllocateWithLabel(size, kMemTempAlloc, 16, "", __LINE__); },
             [](void* block) { FreeWithLabel(block, kMemTempAlloc); });
}

void BM_MallocBatches(benchmark::State& state)
{
    RunBatches(state, [](size_t size) { return malloc(size); }, [](void* block) { free(block); });
}

void BM_DynamicHeapBatches(benchmark::State& state)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1 << 20, 0, true, "BENCH_HEAP");
    void* keep = heap.Allocate(16, 16);
    RunBatches(state, [&heap](size_t size) { return heap.Allocate(size, 16); },
               [&heap](void* block) { heap.Deallocate(block); });
    heap.Deallocate(keep);
}

void BM_DefaultAllocatorBatches(benchmark::State& state)
{
    OrvunDefaultAllocator<LowLevelAllocator> allocator("BENCH_DEFAULT");
    void* keep = allocator.Allocate(16, 16);
    RunBatches(state, [&allocator](size_t size) { return allocator.Allocate(size, 16); },
               [&allocator](void* block) { allocator.Deallocate(block); });
    allocator.Deallocate(keep);
}

void BM_StackAllocatorBatches(benchmark::State& state)
{
    StackAllocator stack(64 * 1024, "BENCH_STACK");
    RunBatches(state, [&stack](size_t size) { return stack.Allocate(size, 16); },
               [&stack](void* block) { stack.Deallocate(block); });
}

void BM_OperatorNewBatches(benchmark::State& state)
{
    RunBatches(state, [](size_t size) { return ::operator new(size); }, [](void* block) { ::operator delete(block); });
}
}

BENCHMARK(BM_MallocPairs);
BENCHMARK(BM_DynamicHeapPairs);
BENCHMARK(BM_DefaultAllocatorPairs);
BENCHMARK(BM_StackAllocatorPairs);
BENCHMARK(BM_OperatorNewPairs);
BENCHMARK(BM_TempAllocPairs);
BENCHMARK(BM_MallocBatches);
BENCHMARK(BM_DynamicHeapBatches);
BENCHMARK(BM_DefaultAllocatorBatches);
BENCHMARK(BM_StackAllocatorBatches);
BENCHMARK(BM_OperatorNewBatches);

// Started as the engine starts, so that operator new and temporary memory are routed.
int main(int argc, char** argv)
{
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GetAllocatorRegistry().FrameMaintenance(true);
    ShutdownAllocators();
    return 0;
}
