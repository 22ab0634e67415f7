// The unused-asset collection over 20,000 engine objects of which half are unused (the unused half
// is made again, untimed, before each run) beside one walk of the instance-ID map over the same
// objects, the floor of any collection; and the scan of the scripts' live objects over a heap of
// 100,000 managed objects beside the runtime's own full collection of that heap.
//
// Ratios to read: BM_UnloadUnusedAssets / BM_InstanceIdMapWalk; BM_LivenessScan /
// BM_MonoFullCollection.

#include <benchmark/benchmark.h>
#include <mono/metadata/mono-gc.h>

#include <vector>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Mono/Liveness.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/InstanceIdMap.h"

namespace
{
constexpr int kObjects = 20000;
constexpr int kManagedObjects = 100000;
constexpr int kDontSave = 4;

std::vector<int> s_Kept;

void MakeUnused(int count)
{
    for (int i = 0; i < count; ++i)
        CreateObjectFromClassId(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
}

void MakeKept()
{
    for (int i = 0; i < kObjects / 2; ++i)
    {
        Object* kept = CreateObjectFromClassId(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        kept->SetHideFlags(kDontSave);
        s_Kept.push_back(kept->GetInstanceID());
    }
}

void BM_UnloadUnusedAssets(benchmark::State& state)
{
    // The collection prints its lines every run; they are not what is measured.
    SetConsolePrintHook([](int, const char*, va_list) { return 0; });
    for (auto _ : state)
    {
        state.PauseTiming();
        MakeUnused(kObjects / 2);
        state.ResumeTiming();
        benchmark::DoNotOptimize(UnloadUnusedAssets(false));
    }
    SetConsolePrintHook(nullptr);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_UnloadUnusedAssets)->Unit(benchmark::kMillisecond);

void BM_InstanceIdMapWalk(benchmark::State& state)
{
    MakeUnused(kObjects / 2);
    for (auto _ : state)
    {
        int classes = 0;
        for (const auto& entry : *GetInstanceIdMap())
            classes += entry.second->GetCachedClassID();
        benchmark::DoNotOptimize(classes);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_InstanceIdMapWalk)->Unit(benchmark::kMillisecond);

void Count(MonoObject**, int count, void* user)
{
    *static_cast<int*>(user) += count;
}

void BM_LivenessScan(benchmark::State& state)
{
    int reported = 0;
    for (auto _ : state)
    {
        OrvunLivenessState* scan = orvun_liveness_new(nullptr, kManagedObjects, &Count, &reported);
        orvun_liveness_calculate_from_statics(scan);
        orvun_liveness_free(scan);
    }
    state.counters["reported"] = static_cast<double>(reported) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LivenessScan)->Unit(benchmark::kMillisecond);

void BM_MonoFullCollection(benchmark::State& state)
{
    for (auto _ : state)
        mono_gc_collect(mono_gc_max_generation());
}
BENCHMARK(BM_MonoFullCollection)->Unit(benchmark::kMillisecond);

void Prepare()
{
    MakeKept();
    ScriptingInvocation build("UnloadUnusedAssetsBench", "Heap", "Build");
    build.Arguments().AddInt(kManagedObjects);
    if (!build.Invoke())
        abort();
}
}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInScriptingHost(argc, argv, "UnloadUnusedAssetsBenchScripts.dll", nullptr, &Prepare);
}
