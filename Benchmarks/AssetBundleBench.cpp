// A bundle of 1,000 small assets handed over in memory, made on the loading thread and every
// asset loaded through the bundle (then unloaded with its objects), beside the baseline of
// loading the same serialized file's objects from disk through the persistent manager in the
// same run. Assets per second are the items processed.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AssetBundleCreation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/BundleArchive.h"
#include "Runtime/Loading/Testing/LoadingTestClasses.h"
#include "Testing/TempFolder.h"

namespace
{
constexpr int kAssetCount = 1000;
const char kBundleFile[] = "CAB-bench";

// The assets (each referring to the next) and the bundle naming them, written once: as stored
// and LZMA archives in memory, and the same serialized file on disk.
struct BundleFixture
{
    TempFolder folder{"bundle-bench"};
    std::string path;
    std::vector<uint8_t> archives[2];
    std::vector<int> diskIDs;

    BundleFixture()
    {
        BundleArchive::StartObjectModel();
        PersistentManager& manager = *GetPersistentManager();
        std::vector<Object*> objects;
        AssetBundle* bundle = BundleArchive::MakeStored<AssetBundle>(kBundleFile, 1);
        for (int i = 0; i < kAssetCount; ++i)
        {
            const int pathID = i + 2;
            TestAsset* asset = BundleArchive::MakeStored<TestAsset>(kBundleFile, pathID);
            asset->m_Value = i;
            asset->m_Name = "asset " + std::to_string(i);
            asset->m_Values = {i, i + 1};
            asset->m_Other = PPtr<Object>(manager.InstanceIdForPathAndPathId(kBundleFile, (i + 1) % kAssetCount + 2));
            AssetInfo info;
            info.asset = PPtr<Object>(asset);
            bundle->AddAsset(asset->m_Name, info);
            objects.push_back(asset);
        }
        objects.push_back(bundle);
        const std::vector<uint8_t> bytes = BundleArchive::WriteStored(kBundleFile, objects);
        archives[0] = BundleArchive::PackFile(kBundleFile, bytes, false);
        archives[1] = BundleArchive::PackFile(kBundleFile, bytes, true);
        path = folder / "bundle.assets";
        WriteBytesToFile(bytes.data(), bytes.size(), path);
        for (int pathID = 1; pathID <= kAssetCount + 1; ++pathID)
            diskIDs.push_back(manager.InstanceIdForPathAndPathId(path, pathID));
    }
    ~BundleFixture()
    {
        BundleArchive::DestroyAllObjects();
        DestroyPreloadManager();
        DeletePersistentManager();
    }
};

BundleFixture& Fixture()
{
    static BundleFixture fixture;
    return fixture;
}

void BM_BundleFromMemoryToAllAssets(benchmark::State& state)
{
    const std::vector<uint8_t>& archive = Fixture().archives[state.range(0)];
    size_t loaded = 0;
    for (auto _ : state)
    {
        AssetBundleCreateRequest* request = new AssetBundleCreateRequest(archive.data(), archive.size());
        while (!request->IsDone())
            GetPreloadManager().UpdatePreloading(true);
        AssetBundle* bundle = request->GetAssetBundle();
        std::vector<Object*> assets;
        if (bundle)
        {
            bundle->LoadAllOfType(BundleArchive::AnyAsset(), assets);
            UnloadAssetBundle(*bundle, true);
        }
        loaded = assets.size();
        request->Release();
    }
    if (loaded != size_t(kAssetCount))
        state.SkipWithError("the bundle did not give every asset");
    state.SetItemsProcessed(state.iterations() * kAssetCount);
}
BENCHMARK(BM_BundleFromMemoryToAllAssets)->ArgName("lzma")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same objects read on demand from the file on disk, from a closed file and
// none of them in memory.
void BM_SerializedFileFromDiskBaseline(benchmark::State& state)
{
    BundleFixture& fixture = Fixture();
    for (auto _ : state)
    {
        state.PauseTiming();
        BundleArchive::DestroyAllObjects();
        GetPersistentManager()->CloseFile(fixture.path);
        state.ResumeTiming();
        for (int id : fixture.diskIDs)
            benchmark::DoNotOptimize(ReadObjectByInstanceId(id));
    }
    state.SetItemsProcessed(state.iterations() * kAssetCount);
}
BENCHMARK(BM_SerializedFileFromDiskBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv)
{
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
