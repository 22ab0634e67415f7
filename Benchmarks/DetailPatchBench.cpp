// One full grass patch (16 x 16 cells of 40 quads each, 40960 vertices) over a 513 x 513 terrain:
// the detail database's BuildPatchMesh beside a plain loop writing vertex arrays of the same sizes
// (positions, normals, colours, two uv sets, 16-bit indices) into a mesh the same way, with no
// noise, no height lookup and no generator.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Terrain/TerrainClasses.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// Both benchmarks share one DetailWorld, built on the first World() call and kept for the process,
// so the terrain setup falls outside the timed loops. One side has the detail database build patch
// (0, 0) from the stored counts; the other fills plain arrays and hands them to a Mesh. Each
// iteration also destroys its mesh, so creation and destruction weigh on both sides. Both report
// quads as items, which makes their rates directly comparable.
constexpr int kSamples = 16;
constexpr int kPerCell = 40;
// 16 * 16 * 40 = 10240 quads, so 40960 vertices. The highest index is 40959, which still fits the
// 16-bit indices; raising either constant must keep kQuads * 4 within 65536.
constexpr int kQuads = kSamples * kSamples * kPerCell;
const Vector3f kSize(512.0f, 60.0f, 512.0f);

// Borrows the test fixture's engine setup without a test runner: the constructor calls SetUp
// itself, and the empty TestBody only makes the class concrete.
struct DetailWorld : PlayerTest
{
    DetailWorld()
    {
        // The thread record and the class announcements come before SetUp and before the first
        // object is created by class ID.
        Thread::RecordMainThread();
        AnnounceGraphicsClasses();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        AnnounceTerrainModule();
        SetUp();
        terrain = static_cast<TerrainData*>(
            CreateObjectFromClassId(TerrainData::kClassID, 0, kMemTerrain, kCreateObjectDefault));
        terrain->ResetDefaults();
        terrain->GetHeightmap().SetResolution(513);
        terrain->GetHeightmap().SetSize(kSize);
        Texture2D* texture = static_cast<Texture2D*>(
            CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
        texture->ResetDefaults();
        texture->Resize(16, 16, kTexFormatRGBA32, true);
        // 16 x 16 texels make 256 pixels, in the same green the plain loop writes as its vertex
        // colour.
        std::vector<ColorRGBABytes> pixels(256, ColorRGBABytes(40, 180, 50, 255));
        texture->SetPixels32(0, pixels.data(), 256);
        texture->Apply(true, false);
        DetailPrototype grass;
        grass.prototypeTexture = PPtr<Texture2D>(texture);
        DetailDatabase& details = terrain->GetDetailDatabase();
        // 512 cells a side in patches of 16 gives 32 patches a side.
        details.SetDetailResolution(32 * kSamples, kSamples);
        details.SetDetailPrototypes({grass});
        // One count per cell, 256 in all, covering cells 0 to 15 each way. That is exactly patch
        // (0, 0), the one the benchmark builds.
        const std::vector<int> counts(kSamples * kSamples, kPerCell);
        details.SetLayers(0, 0, kSamples, kSamples, 0, counts.data());
    }
    ~DetailWorld() override { TearDown(); }
    void TestBody() override {}

    TerrainData* terrain = nullptr;
};

// The world is held by pointer and not deleted, so its TearDown does not run at exit.
DetailWorld& World()
{
    static DetailWorld* world = new DetailWorld();
    return *world;
}

void BuildPatchMesh(benchmark::State& state)
{
    DetailDatabase& details = World().terrain->GetDetailDatabase();
    for (auto _ : state)
    {
        Mesh* mesh = details.BuildPatchMesh(0, 0, kSize, 2, 1.0f);
        benchmark::DoNotOptimize(mesh);
        DestroyAndDeleteObject(mesh);
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

void PlainVertexLoop(benchmark::State& state)
{
    // Called only for its side effect: creating a Mesh below needs the engine set up, even when a
    // filter runs this benchmark alone.
    World();
    const size_t vertices = static_cast<size_t>(kQuads) * 4;
    for (auto _ : state)
    {
        // The arrays are allocated afresh in every iteration, so their allocation is part of the
        // measured time.
        std::vector<Vector3f> positions(vertices), normals(vertices);
        std::vector<Vector2f> uvs(vertices), terrainUvs(vertices);
        std::vector<ColorRGBABytes> colors(vertices);
        std::vector<UInt16> indices(static_cast<size_t>(kQuads) * 6);
        for (int q = 0; q < kQuads; ++q)
        {
            // Spreads the quads in rows of 512 over the terrain. Quad 1000 has u = 488 / 512 and w
            // = 1 / 512, which puts it at x = 488, z = 1.
            const float u = (q % 512) / 512.0f, w = (q / 512) / 512.0f;
            for (int j = 0; j < 4; ++j)
            {
                const size_t v = static_cast<size_t>(q) * 4 + j;
                // Bit 1 of j picks the side and bit 0 the height: j = 2 is the right bottom
                // corner, half a unit right of the centre at height 0.
                positions[v] = Vector3f(u * kSize.x + (j >> 1) - 0.5f, static_cast<float>(j & 1), w * kSize.z);
                normals[v] = Vector3f(0.0f, 1.0f, 0.0f);
                uvs[v] = Vector2f(static_cast<float>(j >> 1), static_cast<float>(j & 1));
                terrainUvs[v] = Vector2f(u, w);
                colors[v] = ColorRGBABytes(40, 180, 50, 255);
            }
            const UInt16 quad[6] = {0, 1, 2, 2, 3, 0};
            for (int e = 0; e < 6; ++e)
                indices[static_cast<size_t>(q) * 6 + e] = static_cast<UInt16>(quad[e] + q * 4);
        }
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(ClassID::Mesh, 0, kMemTerrain, kCreateObjectDefault));
        mesh->ResetDefaults();
        mesh->OnLoaded(kLoadModeCreatedByCode);
        const uint32_t count = static_cast<uint32_t>(vertices);
        mesh->SetVertices(positions.data(), count);
        mesh->SetNormals(normals.data(), count);
        mesh->SetColors32(colors.data(), count);
        mesh->SetUv(0, uvs.data(), count);
        mesh->SetUv(1, terrainUvs.data(), count);
        mesh->SetIndicesComplex(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles,
                                kIndicesAre16Bit);
        mesh->RecalculateBounds();
        benchmark::DoNotOptimize(mesh);
        DestroyAndDeleteObject(mesh);
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
}  // namespace

BENCHMARK(BuildPatchMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainVertexLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
