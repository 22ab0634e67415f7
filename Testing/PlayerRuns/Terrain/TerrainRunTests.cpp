// A terrain built by orvun-content when the test runs, from a 513 x 513 16-bit grey height map with
// a ridge and two splat layers blended across the terrain, loaded by the player with its level:
// after start its heights are the PNG's, its base map is the float blend of its layers, and the
// physics kit holds one height field of its samples. Two runs print the same lines.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Terrain/TerrainRunSupport.h"
#include "Kits/Physics/NxMeshes.h"
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kSide = 513;
constexpr int kLayerSide = 64;
constexpr int kAlphamapSide = 512;
constexpr int kBaseMapSide = 256;

// A ridge along z at x = 256, its crest rising along z to the top of the range, with a ripple in
// the low bits so that every sample differs from its neighbours.
uint32_t HeightSample(int x, int y)
{
    const double across = std::max(0.0, 1.0 - std::abs(x - 256) / 160.0);
    const double along = 0.5 + 0.5 * y / 512.0;
    const long value = std::lround(65535.0 * across * along) + (x * 7 + y * 13) % 61;
    return static_cast<uint32_t>(std::min(value, 65535L));
}

// The two ground layers: gradients that differ per channel, so a texel taken from the wrong place
// or layer shows.
uint32_t LayerSample(int layer, int x, int y, int c)
{
    const uint32_t values[2][4] = {{uint32_t(x * 4), uint32_t(y * 4), 40, 255},
                                   {200, uint32_t(255 - x * 4), uint32_t(y * 2 + 60), 255}};
    return values[layer][c];
}

uint64_t Hash(const void* data, size_t size)
{
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    return hash;
}

class TerrainRunTest : public TerrainGameRunTest<TerrainRunTest>
{
public:
    static constexpr const char* kIdentifier = "org.orvun.terrainrun";

    // The game's sources.
    static void WriteGame(const std::string& folder)
    {
        std::vector<uint32_t> heights;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                heights.push_back(HeightSample(x, y));
        ASSERT_TRUE(WriteSquarePng(folder + "/Height.png", kSide, PNG_COLOR_TYPE_GRAY, 16, heights));
        for (int layer = 0; layer < 2; ++layer)
        {
            std::vector<uint32_t> texels;
            for (int y = 0; y < kLayerSide; ++y)
                for (int x = 0; x < kLayerSide; ++x)
                    for (int c = 0; c < 4; ++c)
                        texels.push_back(LayerSample(layer, x, y, c));
            ASSERT_TRUE(WriteSquarePng(folder + "/Layer" + std::to_string(layer) + ".png", kLayerSide,
                                       PNG_COLOR_TYPE_RGBA, 8, texels));
        }
        // The first layer fades into the second along x.
        std::vector<uint32_t> weights;
        for (int y = 0; y < kAlphamapSide; ++y)
            for (int x = 0; x < kAlphamapSide; ++x)
            {
                const uint32_t first = static_cast<uint32_t>(255 - x * 255 / (kAlphamapSide - 1));
                weights.insert(weights.end(), {first, 255 - first, 0, 0});
            }
        ASSERT_TRUE(WriteSquarePng(folder + "/Splat0.png", kAlphamapSide, PNG_COLOR_TYPE_RGBA, 8, weights));
        std::ofstream(folder + "/Game.json") << R"({
  "managed": [{"file": "OrvunEngine.dll", "source": "OrvunEngine.dll"}],
  "managers": {"MonoManager": {"m_AssemblyNames": ["OrvunEngine.dll"]}},
  "levels": [{
    "scene": "Assets/Scenes/Terrain.scene",
    "objects": [{"name": "Camera", "components": [{"class": "Camera"}]}],
    "assets": [
      {"class": "Texture2D", "id": "layer0", "image": "Layer0.png", "fields": {"m_Name": "Layer0"}},
      {"class": "Texture2D", "id": "layer1", "image": "Layer1.png", "fields": {"m_Name": "Layer1"}},
      {"class": "Texture2D", "id": "splat0", "image": "Splat0.png", "format": 5,
       "fields": {"m_Name": "Splat0", "m_TextureSettings": {"m_WrapMode": 1}}},
      {"class": "TerrainData", "id": "ridge", "fields": {"m_Name": "Ridge"},
       "terrain": {"heightmap": "Height.png", "size": [512, 60, 512],
                   "splats": [{"texture": {"ref": "layer0"}, "tileSize": [512, 512]},
                              {"texture": {"ref": "layer1"}, "tileSize": [256, 256]}],
                   "alphamaps": [{"ref": "splat0"}], "baseMapResolution": 256}}
    ]
  }]
})";
    }
};

// Base-map texel (c, r) as a float blend: each layer's texel under the texel's centre, tiled across
// the terrain, weighted by the nearest alphamap texel.
float ReferenceChannel(const std::vector<ColorRGBABytes> layers[2], const Vector2f tileSizes[2],
                       const std::vector<ColorRGBABytes>& alphamap, int c, int r, int channel)
{
    const ColorRGBABytes& weight =
        alphamap[static_cast<size_t>(r * kAlphamapSide / kBaseMapSide) * kAlphamapSide + c * kAlphamapSide / kBaseMapSide];
    float sum = 0.0f;
    for (int layer = 0; layer < 2; ++layer)
    {
        const double tilesX = 512.0 / tileSizes[layer].x, tilesZ = 512.0 / tileSizes[layer].y;
        const double u = std::fmod((c + 0.5) / kBaseMapSide * tilesX, 1.0);
        const double v = std::fmod((r + 0.5) / kBaseMapSide * tilesZ, 1.0);
        const ColorRGBABytes& texel =
            layers[layer][static_cast<size_t>(v * kLayerSide) * kLayerSide + static_cast<size_t>(u * kLayerSide)];
        sum += weight[layer] / 255.0f * texel[channel];
    }
    return sum;
}
}  // namespace

TEST_F(TerrainRunTest, TheLoadedTerrainHasThePngsHeightsItsBaseMapAndOneHeightFieldAlikeOnEveryRun)
{
    if (!InGameChild({"terrain:"}))
        return;
    OrvunPlayer player;
    Start(player, {"--frames", "3", "-batchmode"}, std::getenv("ORVUN_TERRAIN_GAME"));
    ASSERT_TRUE(player.RunFrame());
    std::vector<Object*> found;
    Object::FindObjectsOfType(ClassID::TerrainData, &found, true);
    ASSERT_EQ(found.size(), 1u) << "the level's terrain data loads with it";
    TerrainData& terrain = *static_cast<TerrainData*>(found[0]);
    const Heightmap& heightmap = terrain.GetHeightmap();
    ASSERT_EQ(heightmap.GetWidth(), kSide);
    ASSERT_EQ(heightmap.GetHeight(), kSide);
    EXPECT_EQ(heightmap.GetSize(), Vector3f(512, 60, 512));

    // Sample (x, y) is pixel x of row y, its 65535 the top of the stored 32766, rounded (the tool
    // scales in single precision, a few thousandths off near the halves).
    int wrong = 0;
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            if (std::fabs(heightmap.GetRawHeight(x, y) - HeightSample(x, y) * 32766.0 / 65535.0) > 0.502)
                ++wrong;
    EXPECT_EQ(wrong, 0);
    const dynamic_array<SInt16>& heights = heightmap.GetHeights();
    std::printf("terrain: %d x %d heights, hash %016llx, top %d\n", heightmap.GetWidth(), heightmap.GetHeight(),
                static_cast<unsigned long long>(Hash(heights.data(), heights.size() * sizeof(SInt16))),
                *std::max_element(heights.begin(), heights.end()));

    SplatDatabase& splats = terrain.GetSplatDatabase();
    ASSERT_EQ(splats.GetSplatCount(), 2);
    std::vector<ColorRGBABytes> layers[2];
    Vector2f tileSizes[2];
    for (int layer = 0; layer < 2; ++layer)
    {
        Texture2D* texture = splats.GetSplatPrototypes()[layer].texture.Get();
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->ImageWidth(), kLayerSide);
        layers[layer].resize(kLayerSide * kLayerSide);
        ASSERT_TRUE(texture->GetPixels32(0, layers[layer].data()));
        tileSizes[layer] = splats.GetSplatPrototypes()[layer].tileSize;
    }
    Texture2D* alphaTexture = splats.GetAlphamapTexture(0);
    ASSERT_NE(alphaTexture, nullptr);
    ASSERT_EQ(alphaTexture->ImageWidth(), kAlphamapSide);
    std::vector<ColorRGBABytes> alphamap(kAlphamapSide * kAlphamapSide);
    ASSERT_TRUE(alphaTexture->GetPixels32(0, alphamap.data()));

    Texture2D* base = splats.GetBasemap();
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->ImageWidth(), kBaseMapSide);
    EXPECT_NE(base->GetInstanceID(), 0) << "registered on the main thread";
    // Each layer's (w * c) >> 8 lies below w * c / 255 by less than 1 + w * c / 65280; with the two
    // weights summing to 255 the blend lies below the float one by less than 3, never above.
    const uint8_t* image = base->GetImageData();
    float worst = 0.0f, above = 0.0f;
    for (int r = 0; r < kBaseMapSide; ++r)
        for (int c = 0; c < kBaseMapSide; ++c)
            for (int channel = 0; channel < 3; ++channel)
            {
                const float reference = ReferenceChannel(layers, tileSizes, alphamap, c, r, channel);
                const int texel = image[(static_cast<size_t>(r) * kBaseMapSide + c) * 4 + channel];
                worst = std::max(worst, reference - static_cast<float>(texel));
                above = std::max(above, static_cast<float>(texel) - reference);
            }
    EXPECT_LT(worst, 3.0f);
    EXPECT_LT(above, 1e-3f);
    std::printf("terrain: base map %d x %d, hash %016llx, at most %.3f below the float blend\n", base->ImageWidth(),
                base->ImageHeight(),
                static_cast<unsigned long long>(Hash(image, static_cast<size_t>(kBaseMapSide) * kBaseMapSide * 4)),
                static_cast<double>(worst));

    ASSERT_NE(GetPhysicsSDK(), nullptr);
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 1u);
    NxHeightField* field = const_cast<Heightmap&>(heightmap).GetPhysicsHeightField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getNbRows(), static_cast<uint32_t>(kSide));
    EXPECT_EQ(field->getNbColumns(), static_cast<uint32_t>(kSide));
    int unlike = 0;
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            if (field->getSamples()[static_cast<size_t>(x) * kSide + y].height != heightmap.GetRawHeight(x, y))
                ++unlike;
    EXPECT_EQ(unlike, 0);
    std::printf("terrain: %u height field of %u x %u samples\n", GetPhysicsSDK()->getNbHeightFields(),
                field->getNbRows(), field->getNbColumns());
    RunToTheEnd(player);
}
