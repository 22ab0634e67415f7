// Static batching of 500 tiles of 200 vertices each (two batches under the 64,000-vertex limit):
// StaticBatchingUtility.Combine from a script (selection, sorting, the records, the two internal
// calls and the write-back to every filter and renderer) beside the native CombineMeshVertices and
// CombineMeshIndices over the same meshes cut into the same two batches.
//
// Ratio to read: BM_ScriptStaticBatch / BM_NativeCombineSameRecords (what the managed batching
// adds over combining the geometry), per combine of the whole scene.

#include <benchmark/benchmark.h>

#include <mono/metadata/object.h>

#include <vector>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshCombine.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
constexpr int kTiles = 500;
constexpr int kTileVertices = 200;
constexpr int kBatchVertices = 64000;

int CallInt(const char* method, std::vector<int> arguments = {})
{
    ScriptingInvocation invocation(
        GetScriptingManager().GetScriptingMethodRegistry().GetMethod("StaticBatchBench", "Tiles", method));
    for (int argument : arguments)
        invocation.Arguments().AddInt(argument);
    MonoObject* result = invocation.Invoke();
    return result ? *static_cast<int*>(mono_object_unbox(result)) : 0;
}

void MakeMeshes() { CallInt("MakeMeshes", {kTiles, kTileVertices}); }

void BM_ScriptStaticBatch(benchmark::State& state)
{
    int batched = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CallInt("MakeScene");
        state.ResumeTiming();
        batched += CallInt("Combine");
        state.PauseTiming();
        CallInt("DestroyScene");
        state.ResumeTiming();
    }
    if (batched != int(state.iterations()))
        state.SkipWithError("the script's tiles were not batched");
    state.SetItemsProcessed(state.iterations() * kTiles);
}
BENCHMARK(BM_ScriptStaticBatch)->Unit(benchmark::kMillisecond);

void BM_NativeCombineSameRecords(benchmark::State& state)
{
    // The records the script builds: each tile's mesh placed by its matrix, one sub-mesh each,
    // its first vertex the batch's count so far.
    std::vector<std::vector<CombineInstance>> batches(1);
    int batchVertices = 0;
    for (int i = 0; i < kTiles; ++i)
    {
        if (batchVertices + kTileVertices > kBatchVertices)
        {
            batches.emplace_back();
            batchVertices = 0;
        }
        CombineInstance record;
        record.mesh = dynamic_cast<Mesh*>(PPtr<Object>(CallInt("MeshID", {i})).Resolve());
        record.transform.SetTranslate(Vector3f(0.0f, 0.0f, i * 0.5f));
        record.vertexOffset = batchVertices;
        batches.back().push_back(record);
        batchVertices += kTileVertices;
    }
    for (auto _ : state)
    {
        for (const std::vector<CombineInstance>& batch : batches)
        {
            Mesh* combined =
                static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            combined->Reset();
            combined->OnLoaded(kLoadModeDefault);
            CombineMeshVertices(batch.data(), batch.size(), "Combined Mesh (root: Tiles)", *combined, true);
            CombineMeshIndices(batch.data(), batch.size(), *combined, false, true);
            benchmark::DoNotOptimize(combined->GetVertexCount());
            state.PauseTiming();
            DestroyAndDeleteObject(combined);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kTiles);
}
BENCHMARK(BM_NativeCombineSameRecords)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    ConnectMeshes();
    ConnectRendering();
    return RunBenchmarksInScriptingHost(argc, argv, "StaticBatchBenchScripts.dll", nullptr, &MakeMeshes);
}
