// The base map of a 1024 x 1024 terrain from four 512 x 512 layers and 512 x 512 alphamaps: the
// splat database's fixed-point pass beside a plain per-texel weighted sum in floats over the same
// layer texels and weights, read by nearest texel at the same positions.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Terrain/TerrainClasses.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// Twice the side of the layers and alphamaps, which is why the plain loop halves its row and
// column.
constexpr int kBase = 1024;
constexpr int kLayerSide = 512;
constexpr int kLayers = 4;

// The casts keep the low eight bits, so the pattern wraps: layer 1 at x = 100 gives 350, stored as
// 94. The layer terms make the four textures differ.
ColorRGBABytes Texel(int layer, int x, int y)
{
    return ColorRGBABytes(static_cast<uint8_t>(x * 3 + layer * 50), static_cast<uint8_t>(y * 5 + layer),
                          static_cast<uint8_t>((x ^ y) + layer * 7), 255);
}

// A test fixture used without a test runner: the constructor calls SetUp() and the destructor
// TearDown(), and the empty TestBody() is there only to make the class concrete.
struct TerrainWorld : PlayerTest
{
    TerrainWorld()
    {
        // The thread is recorded and the classes are announced before SetUp() and before the first
        // object is created by class id.
        Thread::RecordMainThread();
        AnnounceGraphicsClasses();
        AnnounceTerrainModule();
        SetUp();
        terrain = static_cast<TerrainData*>(
            CreateObjectFromClassId(TerrainData::kClassID, 0, kMemTerrain, kCreateObjectDefault));
        terrain->ResetDefaults();
        terrain->GetHeightmap().SetResolution(513);
        terrain->GetHeightmap().SetSize(Vector3f(512.0f, 50.0f, 512.0f));
        std::vector<SplatPrototype> layers(kLayers);
        for (int i = 0; i < kLayers; ++i)
        {
            Texture2D* texture = static_cast<Texture2D*>(
                CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
            texture->ResetDefaults();
            texture->Resize(kLayerSide, kLayerSide, kTexFormatRGBA32, true);
            std::vector<ColorRGBABytes> pixels;
            // Rows are the outer loop, so texel (x, y) lands at y * kLayerSide + x, the index the
            // plain loop uses later.
            for (int y = 0; y < kLayerSide; ++y)
                for (int x = 0; x < kLayerSide; ++x)
                    pixels.push_back(Texel(i, x, y));
            texture->SetPixels32(0, pixels.data(), static_cast<int>(pixels.size()));
            texture->Apply(true, false);
            layers[i].texture = PPtr<Texture2D>(texture);
            // One tile across the terrain: every base-map texel reads the layer's top level.
            layers[i].tileSize = Vector2f(512.0f, 512.0f);
            // Keeps a copy of the texels so that the plain loop can read them straight from memory
            // without going through the texture.
            layerTexels.push_back(pixels);
        }
        SplatDatabase& splats = terrain->GetSplatDatabase();
        splats.SetBaseMapResolution(kBase);
        splats.SetSplatPrototypes(layers);
        std::vector<float> weights(static_cast<size_t>(512) * 512 * kLayers);
        // Weights are interleaved by layer. Texel 0 gets 0, 1/6, 2/6 and 3/6; later texels rotate
        // the same four values, so the sum is 1 everywhere.
        for (size_t p = 0; p < weights.size() / kLayers; ++p)
            for (int l = 0; l < kLayers; ++l)
                weights[p * kLayers + l] = static_cast<float>((p + l) % 4) / 6.0f;
        splats.SetAlphamaps(0, 0, 512, 512, weights.data());
        // Reads the weights back as the bytes the database gives out, so the plain loop works from
        // those rather than from the floats above.
        splats.GetAlphamapBytes(weightBytes);
    }
    ~TerrainWorld() override { TearDown(); }
    void TestBody() override {}

    TerrainData* terrain = nullptr;
    std::vector<std::vector<ColorRGBABytes>> layerTexels;
    dynamic_array<UInt8> weightBytes{kMemTempAlloc};
};

// Built on the first call and then shared by both benchmarks. That call comes before the timed
// loop, so the setup is not measured. The object is never deleted, so TearDown() does not run at
// exit.
TerrainWorld& World()
{
    static TerrainWorld* world = new TerrainWorld();
    return *world;
}

void RecalculateBasemap(benchmark::State& state)
{
    SplatDatabase& splats = World().terrain->GetSplatDatabase();
    for (auto _ : state)
    {
        splats.RecalculateBasemap(false);
        benchmark::DoNotOptimize(splats.GetBasemap()->GetImageData());
    }
    // One item is one base-map texel, 1024 * 1024 = 1,048,576 per iteration, as in the plain loop.
    state.SetItemsProcessed(state.iterations() * kBase * kBase);
}

// The same weights and texels, each base-map texel a float sum of the layers' nearest texels.
void PlainWeightedSum(benchmark::State& state)
{
    TerrainWorld& world = World();
    std::vector<ColorRGBABytes> out(static_cast<size_t>(kBase) * kBase);
    const UInt8* weights = world.weightBytes.data();
    for (auto _ : state)
    {
        for (int r = 0; r < kBase; ++r)
            for (int c = 0; c < kBase; ++c)
            {
                // Each 2 x 2 block of base-map texels shares one alphamap texel. Row 5, column 7
                // reads row 2, column 3: texel 2 * 512 + 3 = 1027, whose four weights start at
                // byte 4108.
                const UInt8* w = weights + (static_cast<size_t>(r / 2) * 512 + c / 2) * kLayers;
                float red = 0.0f, green = 0.0f, blue = 0.0f;
                for (int l = 0; l < kLayers; ++l)
                {
                    // The same halving finds the layer texel, because one tile of 512 texels spans
                    // the whole terrain. A smaller tile size would need its own coordinates here.
                    const ColorRGBABytes& t = world.layerTexels[l][static_cast<size_t>(r / 2) * kLayerSide + c / 2];
                    // Maps a stored byte of 0 to 255 onto a weight of 0 to 1.
                    const float g = w[l] / 255.0f;
                    red += g * t.r;
                    green += g * t.g;
                    blue += g * t.b;
                }
                // The casts drop the fraction instead of rounding, so 99.9 is stored as 99. Alpha
                // is not summed and is written as 0.
                out[static_cast<size_t>(r) * kBase + c] =
                    ColorRGBABytes(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue), 0);
            }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBase * kBase);
}
}  // namespace

BENCHMARK(RecalculateBasemap)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWeightedSum)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
