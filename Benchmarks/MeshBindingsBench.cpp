// Rebuilding a mesh of 1,000 and of 4,000 vertices from script arrays (vertices, uv, colors32 and
// triangles set, vertexCount read) beside the same mesh operations called natively and a memcpy of
// the same bytes; the argument is the vertex count.
//
// Ratios to read: BM_ScriptMeshRebuild / BM_NativeMeshRebuild (what the bindings add) and
// BM_NativeMeshRebuild / BM_MemcpyOfTheBytes (what the mesh operations cost over moving the
// data), all per rebuild of the same vertex count.

#include <benchmark/benchmark.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <map>
#include <vector>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
// Rebuilds in one timed iteration. A single call into the script covers all of them, so the cost
// of that call is spread over 100 rebuilds. The three benchmarks share the number and count
// rebuilds as items.
constexpr int kRebuildsPerLoop = 100;

struct Arrays
{
    std::vector<Vector3f> vertices;
    std::vector<Vector2f> uv;
    std::vector<ColorRGBABytes> colors;
    std::vector<uint32_t> triangles;

    explicit Arrays(int vertexCount)
    {
        for (int i = 0; i < vertexCount; ++i)
        {
            vertices.push_back(Vector3f(float(i), i * 0.5f, 0.0f));
            uv.push_back(Vector2f(i * 0.001f, 0.5f));
            // The red byte wraps at 256: vertex 300 gets 44.
            colors.push_back(ColorRGBABytes(uint8_t(i), 0, 0, 255));
        }
        // A triangle begins at every vertex that has two after it, so n vertices give n - 2
        // triangles: 998, or 2,994 indices, for 1,000. Comparing i + 2 instead of subtracting from
        // the count avoids unsigned wrap-around below two vertices and leaves the list empty.
        for (uint32_t i = 0; i + 2 < uint32_t(vertexCount); ++i)
            triangles.insert(triangles.end(), {i, i + 1, i + 2});
    }

    // For 1,000 vertices: 12,000 + 8,000 + 4,000 + 11,976 = 35,976 bytes.
    size_t Bytes() const
    {
        return vertices.size() * sizeof(Vector3f) + uv.size() * sizeof(Vector2f) +
               colors.size() * sizeof(ColorRGBABytes) + triangles.size() * sizeof(uint32_t);
    }
};

// try_emplace builds the arrays only when a count is first asked for. Entries of a std::map do not
// move when others are added, so references handed out earlier stay valid.
const Arrays& SourceArrays(int vertexCount)
{
    static std::map<int, Arrays> s_Arrays;
    return s_Arrays.try_emplace(vertexCount, vertexCount).first->second;
}

void BM_ScriptMeshRebuild(benchmark::State& state)
{
    ScriptingMethodRegistry& methods = GetScriptingManager().GetScriptingMethodRegistry();
    // Prepare gets the vertex count once, outside the timing. Run is told only how many rebuilds
    // to do, so it has to come after Prepare.
    ScriptingInvocation prepare(methods.GetMethod("MeshBindingsBench", "Rebuild", "Prepare"));
    prepare.Arguments().AddInt(static_cast<int>(state.range(0)));
    prepare.Invoke();
    ScriptingMethod* run = methods.GetMethod("MeshBindingsBench", "Rebuild", "Run");
    for (auto _ : state)
    {
        // A new invocation starts with no arguments, so the count added next is its only one. Its
        // setup is timed, but once per 100 rebuilds.
        ScriptingInvocation invocation(run);
        invocation.Arguments().AddInt(kRebuildsPerLoop);
        benchmark::DoNotOptimize(invocation.Invoke());
    }
    state.SetItemsProcessed(state.iterations() * kRebuildsPerLoop);
}
BENCHMARK(BM_ScriptMeshRebuild)->Arg(1000)->Arg(4000);

void BM_NativeMeshRebuild(benchmark::State& state)
{
    const int vertexCount = static_cast<int>(state.range(0));
    const Arrays& arrays = SourceArrays(vertexCount);
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    // A mesh made straight from its class id goes through Reset and the created-by-code load step
    // here, before the first setter is called.
    mesh->OnLoaded(kLoadModeCreatedByCode);
    for (auto _ : state)
    {
        // Adding up the vertex counts and handing the sum to DoNotOptimize keeps the reads alive.
        // At 1,000 vertices it ends at 100,000.
        uint32_t total = 0;
        for (int i = 0; i < kRebuildsPerLoop; ++i)
        {
            mesh->SetVertices(arrays.vertices.data(), vertexCount);
            mesh->SetUv(0, arrays.uv.data(), vertexCount);
            mesh->SetColors32(arrays.colors.data(), vertexCount);
            // Comes before SetIndices, which fills submesh 0.
            mesh->SetSubMeshCount(1);
            mesh->SetIndices(arrays.triangles.data(), uint32_t(arrays.triangles.size()), 0, kPrimitiveTriangles);
            total += mesh->GetVertexCount();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRebuildsPerLoop);
}
BENCHMARK(BM_NativeMeshRebuild)->Arg(1000)->Arg(4000);

void BM_MemcpyOfTheBytes(benchmark::State& state)
{
    const Arrays& arrays = SourceArrays(static_cast<int>(state.range(0)));
    // Room for one rebuild; the 100 passes write over the same bytes.
    std::vector<uint8_t> target(arrays.Bytes());
    for (auto _ : state)
    {
        for (int i = 0; i < kRebuildsPerLoop; ++i)
        {
            uint8_t* out = target.data();
            // The arrays are laid end to end, with out moved on by the size just copied. Bytes()
            // sums the same four sizes, so the last copy ends exactly at the end of target. An
            // array added to one has to be added to the other.
            std::memcpy(out, arrays.vertices.data(), arrays.vertices.size() * sizeof(Vector3f));
            out += arrays.vertices.size() * sizeof(Vector3f);
            std::memcpy(out, arrays.uv.data(), arrays.uv.size() * sizeof(Vector2f));
            out += arrays.uv.size() * sizeof(Vector2f);
            std::memcpy(out, arrays.colors.data(), arrays.colors.size() * sizeof(ColorRGBABytes));
            out += arrays.colors.size() * sizeof(ColorRGBABytes);
            std::memcpy(out, arrays.triangles.data(), arrays.triangles.size() * sizeof(uint32_t));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRebuildsPerLoop);
    // A plain value, not a rate: the bytes of a single rebuild, to go with the time per item.
    state.counters["bytes"] = static_cast<double>(arrays.Bytes());
}
BENCHMARK(BM_MemcpyOfTheBytes)->Arg(1000)->Arg(4000);
}  // namespace

int main(int argc, char** argv)
{
    // Both connections are made before the host starts, as it runs the benchmarks inside the call
    // below.
    ConnectMeshes();
    ConnectRendering();
    return RunBenchmarksInScriptingHost(argc, argv, "MeshBindingsBenchScripts.dll");
}
