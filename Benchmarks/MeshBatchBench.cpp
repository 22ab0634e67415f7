// 300 small mesh renderers (24 vertices with normals and uv, 36 indices each) drawn through the
// OpenGL ES 2.0 device on Mesa into a 1 x 1 target: through the mesh renderer's batch drawer,
// which puts them into dynamic batches, beside the same renderers drawn one by one, and beside a
// memcpy of the vertex bytes a batch writes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Rendering/MeshRenderer.h"

namespace
{
constexpr int kRendererCount = 300;
// SmallMesh lays these out as 4 columns by 6 rows, so its divisors depend on this number.
constexpr uint32_t kVertexCount = 24;
// Position, normal, uv.
constexpr uint32_t kVertexBytes = 32;

// Members are destroyed in reverse order, so the device goes while the GL context it was created
// on still exists. Keep context declared before device.
struct Scene
{
    GLES20TestContext context{1};
    std::unique_ptr<GfxDeviceGLES20> device;
    VertexChannelBindings bindings;
    std::vector<RenderBatcher::Entry> entries;

    Scene()
    {
        Thread::RecordMainThread();
        ThreadInitializeAllocators();
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        // The classes are listed before InitializeAllClasses runs, and both steps come before the
        // first CreateObjectFromClassId below.
        RegisterListedClasses<Mesh, MeshRenderer>();
        ClassRegistry::InitializeAllClasses();
        // GL calls need a current context, so it is bound before the device is created.
        context.Bind();
        device.reset(CreateGLES20Device(GLES20PlatformInfo()));
        SetCurrentGfxDevice(device.get());
        // Position, normal and uv, the three channels SmallMesh fills and kVertexBytes adds up: 12
        // + 12 + 8. Both drawing paths use these same bindings.
        bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
        bindings.Bind(kShaderChannelNormal, kVertexCompNormal);
        bindings.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        for (int i = 0; i < kRendererCount; ++i)
        {
            MeshRenderer* renderer = static_cast<MeshRenderer*>(
                CreateObjectFromClassId(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            // A renderer gets a mesh of its own, so neither path can gain from drawing one mesh
            // 300 times.
            renderer->SetSharedMesh(MeshReference(SmallMesh(i)->GetInstanceID()));
            Matrix4x4f matrix;
            // Twenty renderers to a row, 15 rows: renderer 45 stands at (5, 2, 10).
            matrix.SetTranslate(Vector3f(float(i % 20), float(i / 20), 10.0f));
            entries.push_back({matrix, renderer, 0, 0});
        }
        // The first draws make the buffers and the generated program for both sides.
        MeshRenderer::RenderMultiple(entries.data(), entries.size(), bindings);
        DrawOneByOne();
        // Waits until the warm-up draws are complete, so none of their work runs into the first
        // timed iteration.
        gGL.Finish();
    }

    // The seed moves only z, by 0, 0.01 or 0.02, so the meshes share one vertex count, format and
    // index list.
    static Mesh* SmallMesh(int seed)
    {
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        std::vector<Vector3f> positions(kVertexCount), normals(kVertexCount, Vector3f(0, 0, -1));
        std::vector<Vector2f> uv(kVertexCount);
        for (uint32_t v = 0; v < kVertexCount; ++v)
        {
            // Vertex 23 is column 3, row 5: position (0.3, 0.5) and uv (1, 1).
            positions[v] = Vector3f(float(v % 4) * 0.1f, float(v / 4) * 0.1f, float(seed % 3) * 0.01f);
            uv[v] = Vector2f(float(v % 4) / 3.0f, float(v / 4) / 5.0f);
        }
        mesh->SetVertices(positions.data(), kVertexCount);
        mesh->SetNormals(normals.data(), kVertexCount);
        mesh->SetUv(0, uv.data(), kVertexCount);
        std::vector<uint32_t> indices;
        // Twelve triangles that start two vertices apart: 0 1 2, then 2 3 4, and so on. The last
        // would be 22 23 24, and the modulo turns 24 into 0 to keep it in range.
        for (uint32_t t = 0; t < 12; ++t)
            for (uint32_t k = 0; k < 3; ++k)
                indices.push_back((t * 2 + k) % kVertexCount);
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        return mesh;
    }

    // The path without batching: the world matrix is set on the device before a renderer draws,
    // because Render is not given one. The cast holds because the constructor puts only
    // MeshRenderers into entries.
    void DrawOneByOne()
    {
        for (const RenderBatcher::Entry& entry : entries)
        {
            device->SetWorldMatrixAndType(entry.matrix, entry.transformType);
            static_cast<MeshRenderer*>(entry.renderer)->Render(0, bindings);
        }
    }
};

// Built on the first call, inside main and ahead of the caller's timed loop, then shared by the
// benchmarks that follow.
Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_RenderMultipleDynamicBatches(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        MeshRenderer::RenderMultiple(scene.entries.data(), scene.entries.size(), scene.bindings);
        // Blocks until GL has carried out the draws. Without it the loop could time only the
        // queueing of commands, and work would spill into later iterations. BM_RenderOneByOne
        // waits in the same way, so the two stay comparable.
        gGL.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_RenderMultipleDynamicBatches);

void BM_RenderOneByOne(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        scene.DrawOneByOne();
        gGL.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_RenderOneByOne);

// The bytes the batches' vertices take, copied once.
void BM_MemcpyBatchVertexBytes(benchmark::State& state)
{
    GetScene();
    // 300 renderers of 24 vertices at 32 bytes: 230,400 bytes.
    const size_t bytes = size_t(kRendererCount) * kVertexCount * kVertexBytes;
    std::vector<uint8_t> source(bytes, 1), destination(bytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    // Items are renderers here too, so the rate can be set against the two drawing benchmarks.
    state.SetItemsProcessed(state.iterations() * kRendererCount);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_MemcpyBatchVertexBytes);
}  // namespace

BENCHMARK_MAIN();
