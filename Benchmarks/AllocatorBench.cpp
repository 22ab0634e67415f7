// Small-block allocate/free pairs and batches per second: the engine's allocators beside the C
// library's malloc and free on the same sizes in the same run, on one thread and on four and eight
// threads sharing one instance. Benchmarks/allocator-baselines.sh runs this beside other mallocs.
//
// Names are "<workload>/<subject>"; the subject "Malloc" is every workload's baseline.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/OrvunDefaultAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Sizes cycle through small requests so that no single size class is all that is measured.
constexpr size_t kSizes[] = {16, 24, 40, 64, 96, 128, 200, 256};
constexpr size_t kSizeCount = sizeof(kSizes) / sizeof(kSizes[0]);
constexpr int kBatch = 16;

// The benchmark's extra threads are not engine threads: they get their temporary stack here, as an
// engine thread's entry routine would give it.
class EngineThread
{
public:
    explicit EngineThread(const benchmark::State& state) : m_Started(state.thread_index() != 0)
    {
        if (m_Started)
            GetAllocatorRegistry().ThreadInitialize(0);
    }
    ~EngineThread()
    {
        if (m_Started)
            GetAllocatorRegistry().ThreadCleanup();
    }

private:
    bool m_Started;
};

// Shared instances live for the whole run, each with one long-lived block that keeps its pool and
// page tables open, as in a running engine.
template <class Allocator, class... Args>
Allocator& SharedInstance(Args... args)
{
    static Allocator* const s_Instance = [&] {
        Allocator* allocator = new Allocator(args...);
        allocator->Allocate(16, 16);
        return allocator;
    }();
    return *s_Instance;
}

typedef OrvunDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef DynamicHeapAllocator<LowLevelAllocator> DynamicHeap;

struct MallocSubject
{
    void* Allocate(size_t size) { return malloc(size); }
    void* Reallocate(void* block, size_t size) { return realloc(block, size); }
    void Free(void* block) { free(block); }
};

struct DefaultAllocatorSubject
{
    DefaultAllocator& allocator = SharedInstance<DefaultAllocator>("BENCH_DEFAULT");
    void* Allocate(size_t size) { return allocator.Allocate(size, 16); }
    void* Reallocate(void* block, size_t size) { return allocator.Reallocate(block, size, 16); }
    void Free(void* block) { allocator.Deallocate(block); }
};

// The fallback heap's configuration: 1 MiB pools, no small-pool list, locking on.
struct DynamicHeapSubject
{
    DynamicHeap& heap = SharedInstance<DynamicHeap>(size_t(1) << 20, size_t(0), true, "BENCH_HEAP");
    void* Allocate(size_t size) { return heap.Allocate(size, 16); }
    void* Reallocate(void* block, size_t size) { return heap.Reallocate(block, size, 16); }
    void Free(void* block) { heap.Deallocate(block); }
};

struct OperatorNewSubject
{
    void* Allocate(size_t size) { return ::operator new(size); }
    void Free(void* block) { ::operator delete(block); }
};

struct TempLabelSubject
{
    void* Allocate(size_t size) { return AllocateWithLabel(size, kMemTempAlloc, 16, "", __LINE__); }
    void Free(void* block) { FreeWithLabel(block, kMemTempAlloc); }
};

// The registry's default allocator, freed directly and through its label: the label's routing and
// ownership answer are what FreeWithLabel adds.
struct DeallocateSubject
{
    BaseAllocator& allocator = *GetAllocatorRegistry().GetAllocator(kMemDefault);
    void* Allocate(size_t size) { return allocator.Allocate(size, 16); }
    void Free(void* block) { allocator.Deallocate(block); }
};

struct FreeWithLabelSubject
{
    BaseAllocator& allocator = *GetAllocatorRegistry().GetAllocator(kMemDefault);
    void* Allocate(size_t size) { return allocator.Allocate(size, 16); }
    void* Reallocate(void* block, size_t size)
    {
        return ReallocateWithLabel(block, size, 16, kMemDefault, kAllocateOptionNone, "", __LINE__);
    }
    void Free(void* block) { FreeWithLabel(block, kMemDefault); }
};

// A stack belongs to one thread, so each benchmark thread has its own.
struct StackSubject
{
    StackAllocator stack{64 * 1024, "BENCH_STACK"};
    void* Allocate(size_t size) { return stack.Allocate(size, 16); }
    void Free(void* block) { stack.Deallocate(block); }
};

template <class Subject>
void Pairs(benchmark::State& state)
{
    EngineThread thread(state);
    Subject subject;
    size_t i = 0;
    for (auto _ : state)
    {
        void* block = subject.Allocate(kSizes[i++ % kSizeCount]);
        benchmark::DoNotOptimize(block);
        subject.Free(block);
    }
    state.SetItemsProcessed(state.iterations());
}

// Sixteen live blocks at a time, freed in allocation order: the stack allocator's out-of-order case.
template <class Subject>
void Batches(benchmark::State& state)
{
    EngineThread thread(state);
    Subject subject;
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = subject.Allocate(kSizes[i % kSizeCount]);
        benchmark::DoNotOptimize(blocks);
        for (int i = 0; i < kBatch; ++i)
            subject.Free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// A growing array: 16 bytes doubled to 4 KiB, one item per reallocation.
template <class Subject>
void ReallocGrowth(benchmark::State& state)
{
    EngineThread thread(state);
    Subject subject;
    constexpr int kSteps = 8;
    for (auto _ : state)
    {
        void* block = subject.Allocate(16);
        for (size_t size = 32; size <= (size_t(16) << kSteps); size *= 2)
            block = subject.Reallocate(block, size);
        benchmark::DoNotOptimize(block);
        subject.Free(block);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

template <class Subject>
void RegisterShared(const char* subject)
{
    const std::string name(subject);
    for (auto* workload : {benchmark::RegisterBenchmark(("Pairs/" + name).c_str(), Pairs<Subject>),
                           benchmark::RegisterBenchmark(("Batches/" + name).c_str(), Batches<Subject>)})
        workload->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
}

template <class Subject>
void RegisterReallocGrowth(const char* subject)
{
    benchmark::RegisterBenchmark((std::string("ReallocGrowth/") + subject).c_str(), ReallocGrowth<Subject>)
        ->Threads(1)
        ->UseRealTime();
}

void RegisterAll()
{
    RegisterShared<MallocSubject>("Malloc");
    RegisterShared<DefaultAllocatorSubject>("DefaultAllocator");
    RegisterShared<DynamicHeapSubject>("DynamicHeap");
    RegisterShared<OperatorNewSubject>("OperatorNew");
    RegisterShared<TempLabelSubject>("TempLabel");
    RegisterShared<DeallocateSubject>("Deallocate");
    RegisterShared<FreeWithLabelSubject>("FreeWithLabel");
    for (auto* workload : {benchmark::RegisterBenchmark("Pairs/StackAllocator", Pairs<StackSubject>),
                           benchmark::RegisterBenchmark("Batches/StackAllocator", Batches<StackSubject>)})
        workload->Threads(1)->UseRealTime();
    RegisterReallocGrowth<MallocSubject>("Malloc");
    RegisterReallocGrowth<DefaultAllocatorSubject>("DefaultAllocator");
    RegisterReallocGrowth<DynamicHeapSubject>("DynamicHeap");
    RegisterReallocGrowth<FreeWithLabelSubject>("ReallocateWithLabel");
}
}

// Started as the engine starts, so that operator new and temporary memory are routed.
int main(int argc, char** argv)
{
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GetAllocatorRegistry().FrameMaintenance(true);
    ShutdownAllocators();
    return 0;
}
