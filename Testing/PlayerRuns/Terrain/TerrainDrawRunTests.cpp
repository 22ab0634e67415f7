// A terrain game object with the built-in "Terrain" script, built by orvun-content when the test
// runs: a 513 x 513 terrain with a ridge across the view and two splat layers, each a checker of
// two shades of one colour, painted half and half, drawn by the player on Mesa while the camera
// rises in three steps. Screenshots at frames 60, 120 and 180 show in every column the ridge's
// silhouette within 2 pixels of where the heights and the camera put it, and ground everywhere
// below it, each half of the view in the colour of the layer painted there; on flat ground every
// pixel is its texel lit by the main light and the ambient as the shaders compute it (within
// 8/255): the checker's shades near the camera, past the base-map distance the base map's
// average of the two, where the checker no longer shows. The drawn patch count falls as the camera rises.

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
#include "Kits/Host/Tests/ReadPng.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"

namespace
{
constexpr int kSide = 513;
constexpr int kAlphamapSide = 512;
constexpr int kShotFrames[] = {60, 120, 180};
// The camera's heights, from frame 1, 91 and 151 on.
constexpr float kHeights[] = {10.0f, 140.0f, 320.0f};
// Each layer's two checker shades, one texel each, and its tile size in metres.
const uint32_t kLayerColors[2][2][3] = {{{200, 60, 40}, {150, 60, 40}}, {{50, 170, 70}, {50, 120, 70}}};
constexpr int kLayerSide = 16;
constexpr int kBaseMapResolution = 64;
// Near enough that the splats' checker shows sharply beyond it.
constexpr float kBasemapDistance = 30.0f;
const uint32_t kBackground[3] = {0, 0, 255};

// A ridge across the terrain at z = 380, its crest waving along x; low ground in front of it.
uint32_t HeightSample(int x, int y)
{
    const double across = std::exp(-std::pow((y - 380) / 50.0, 2.0));
    const double crest = 0.55 + 0.4 * std::sin(x / 45.0);
    return static_cast<uint32_t>(std::lround(65535.0 * (0.05 + 0.9 * across * crest)));
}

int Segment(int frame) { return frame <= 90 ? 0 : frame <= 150 ? 1 : 2; }

// The camera of a segment: over the terrain's front edge, looking at the ridge's middle.
void PlaceCamera(Transform& transform, int segment)
{
    const Vector3f position(256.0f, kHeights[segment], 10.0f);
    Quaternionf rotation;
    LookRotation(Vector3f(256.0f, 20.0f, 330.0f) - position, Vector3f(0, 1, 0), &rotation);
    transform.SetPosition(position);
    transform.SetRotation(rotation);
}

// Where the ray through a pixel (rows from the top) first meets the terrain, marched over the
// heights; false for sky.
bool GroundPoint(const Matrix4x4f& clipToWorld, const Heightmap& heightmap, int column, int row, int width,
                 int height, Vector3f& point)
{
    const Vector3f size = heightmap.GetSize();
    const float nx = (column + 0.5f) / width * 2.0f - 1.0f;
    const float ny = 1.0f - (row + 0.5f) / height * 2.0f;
    Vector3f from, to;
    clipToWorld.PerspectiveMultiplyPoint3(Vector3f(nx, ny, -1.0f), from);
    clipToWorld.PerspectiveMultiplyPoint3(Vector3f(nx, ny, 1.0f), to);
    const Vector3f step = (to - from) / Magnitude(to - from) * 0.25f;
    Vector3f p = from;
    for (int i = 0; i < 8000; ++i, p += step)
    {
        if (p.x < 0 || p.z < 0 || p.x > size.x || p.z > size.z)
        {
            if (p.z > size.z || p.y < 0)
                return false;
            continue;
        }
        if (p.y <= heightmap.GetInterpolatedHeight(p.x / size.x, p.z / size.z))
        {
            point = p;
            return true;
        }
    }
    return false;
}

// The topmost row of each column whose pixel ray meets the terrain (rows from the top), -1 for a
// column of sky: found by halving over the rows.
std::vector<int> ComputedHorizon(const Camera& camera, const TerrainData& terrain, int width, int height)
{
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(camera.GetWorldToClipMatrix(), clipToWorld);
    const Heightmap& heightmap = terrain.GetHeightmap();
    Vector3f point;
    auto hits = [&](int column, int row) {
        return GroundPoint(clipToWorld, heightmap, column, row, width, height, point);
    };
    std::vector<int> rows(static_cast<size_t>(width), -1);
    for (int column = 0; column < width; ++column)
    {
        if (!hits(column, height - 1))
            continue;
        int sky = -1, ground = height - 1;
        while (ground - sky > 1)
        {
            const int middle = (sky + ground) / 2;
            (hits(column, middle) ? ground : sky) = middle;
        }
        rows[static_cast<size_t>(column)] = ground;
    }
    return rows;
}

// What the shaders light a flat piece of ground with: the Sun (white, intensity 0.5, straight
// down) doubled, and the level's ambient.
Vector3f LightOnFlatGround()
{
    const ColorRGBA& ambient = GetRenderSettings()->GetAmbientLight();
    return Vector3f(0.5f * 2.0f + ambient.r, 0.5f * 2.0f + ambient.g, 0.5f * 2.0f + ambient.b);
}

// One drawn patch's extent on the ground and whether it drew the splats (else the base map).
struct DrawnPatch
{
    float minX, minZ, maxX, maxZ;
    bool near;
};

// A pixel of flat ground below the silhouette, away from the painted border, and whether its
// patch drew the splats (else the base map).
struct GroundSample
{
    int column, row, half;
    bool near;
};

// The pixels of flat ground, by the kind of patch that drew them, against their lit texels.
struct LitGround
{
    int nearPixels = 0, farPixels = 0, unlit = 0;
    int shades[2][2] = {{0, 0}, {0, 0}};
};

bool IsBackground(const RgbaImage& image, int column, int row)
{
    const uint8_t* p = &image.pixels[(static_cast<size_t>(row) * image.width + column) * 4];
    return std::abs(p[0] - int(kBackground[0])) < 4 && std::abs(p[1] - int(kBackground[1])) < 4 &&
           std::abs(p[2] - int(kBackground[2])) < 4;
}

bool NearLit(const uint8_t* pixel, const uint32_t* texel, const Vector3f& light)
{
    for (int channel = 0; channel < 3; ++channel)
    {
        const float expected = std::min(1.0f, float(texel[channel]) / 255.0f * light[channel]) * 255.0f;
        if (std::fabs(float(pixel[channel]) - expected) > 8.0f)
            return false;
    }
    return true;
}

// The flat ground's pixels of a view, found while its terrain and patches are there.
std::vector<GroundSample> SampleFlatGround(int width, int height, const std::vector<int>& horizon,
                                           const Matrix4x4f& clipToWorld, const Heightmap& heightmap,
                                           const std::vector<DrawnPatch>& patches)
{
    std::vector<GroundSample> samples;
    const Vector3f size = heightmap.GetSize();
    for (int column = 0; column < width; ++column)
    {
        const int half = column < width / 2 - 4 ? 0 : column >= width / 2 + 4 ? 1 : -1;
        const int top = horizon[static_cast<size_t>(column)];
        if (half < 0 || top < 0)
            continue;
        for (int row = top + 3; row < height; row += 2)
        {
            Vector3f point;
            if (!GroundPoint(clipToWorld, heightmap, column, row, width, height, point) ||
                heightmap.GetInterpolatedNormal(point.x / size.x, point.z / size.z).y < 0.9999f)
                continue;
            const DrawnPatch* patch = nullptr;
            for (const DrawnPatch& candidate : patches)
                if (point.x >= candidate.minX && point.x <= candidate.maxX && point.z >= candidate.minZ &&
                    point.z <= candidate.maxZ)
                    patch = &candidate;
            // The base map's filtering blends the two layers within a texel of the painted border.
            const float baseTexel = size.x / kBaseMapResolution;
            if (patch && (patch->near || std::fabs(point.x - size.x / 2.0f) >= baseTexel))
                samples.push_back({column, row, half, patch->near});
        }
    }
    return samples;
}

// Near the camera a pixel is one of its layer's two shades lit; past the base-map distance the
// base map's texel, the average of the two, lit.
LitGround CheckLitGround(const RgbaImage& image, const std::vector<GroundSample>& samples, const Vector3f& light)
{
    LitGround lit;
    for (const GroundSample& sample : samples)
    {
        const uint8_t* pixel = &image.pixels[(static_cast<size_t>(sample.row) * image.width + sample.column) * 4];
        const uint32_t* const shades = &kLayerColors[sample.half][0][0];
        if (!sample.near)
        {
            ++lit.farPixels;
            const uint32_t average[3] = {(shades[0] + shades[3]) / 2, (shades[1] + shades[4]) / 2,
                                         (shades[2] + shades[5]) / 2};
            lit.unlit += !NearLit(pixel, average, light);
            continue;
        }
        ++lit.nearPixels;
        int matched = -1;
        for (int shade = 0; shade < 2 && matched < 0; ++shade)
            if (NearLit(pixel, kLayerColors[sample.half][shade], light))
                matched = shade;
        if (matched < 0)
            ++lit.unlit;
        else
            ++lit.shades[sample.half][matched];
    }
    return lit;
}

class TerrainDrawRunTest : public TerrainGameRunTest<TerrainDrawRunTest>
{
public:
    static constexpr const char* kIdentifier = "org.orvun.terraindraw";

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
                {
                    const uint32_t* shade = kLayerColors[layer][(x + y) % 2];
                    texels.insert(texels.end(), {shade[0], shade[1], shade[2], 255});
                }
            ASSERT_TRUE(WriteSquarePng(folder + "/Layer" + std::to_string(layer) + ".png", kLayerSide,
                                       PNG_COLOR_TYPE_RGBA, 8, texels));
        }
        // The left half (x < 256) the first layer, the right half the second.
        std::vector<uint32_t> weights;
        for (int y = 0; y < kAlphamapSide; ++y)
            for (int x = 0; x < kAlphamapSide; ++x)
            {
                const uint32_t first = x < kAlphamapSide / 2 ? 255u : 0u;
                weights.insert(weights.end(), {first, 255 - first, 0, 0});
            }
        ASSERT_TRUE(WriteSquarePng(folder + "/Splat0.png", kAlphamapSide, PNG_COLOR_TYPE_RGBA, 8, weights));
        std::ofstream(folder + "/Game.json") << R"({
  "managed": [{"file": "OrvunEngine.dll", "source": "OrvunEngine.dll"}],
  "managers": {"MonoManager": {"m_AssemblyNames": ["OrvunEngine.dll"]}},
  "levels": [{
    "scene": "Assets/Scenes/Ridge.scene",
    "objects": [
      {"name": "Camera", "components": [{"class": "Camera", "fields": {"m_ClearFlags": 2,
        "m_BackGroundColor": [0, 0, 1, 1], "far clip plane": 2000, "m_RenderingPath": 1}}]},
      {"name": "Sun", "transform": {"fields": {"m_LocalRotation": [0.7071068, 0, 0, 0.7071068]}},
       "components": [{"class": "Light", "fields": {"m_Type": 1, "m_Color": [1, 1, 1, 1], "m_Intensity": 0.5}}]},
      {"name": "Terrain", "components": [{"class": "MonoBehaviour", "fields": {"m_Enabled": true,
        "m_Script": {"ref": "builtin-terrainScript"}, "m_TerrainData": {"ref": "ridge"},
        "m_HeightmapPixelError": 1, "m_BasemapDistance": )" + std::to_string(kBasemapDistance) + R"(}}]}
    ],
    "assets": [
      )" + TerrainShaderAssets(folder) + R"(,
      {"class": "Texture2D", "id": "layer0", "image": "Layer0.png",
       "fields": {"m_Name": "Layer0", "m_TextureSettings": {"m_FilterMode": 0}}},
      {"class": "Texture2D", "id": "layer1", "image": "Layer1.png",
       "fields": {"m_Name": "Layer1", "m_TextureSettings": {"m_FilterMode": 0}}},
      {"class": "Texture2D", "id": "splat0", "image": "Splat0.png", "format": 5,
       "fields": {"m_Name": "Splat0", "m_TextureSettings": {"m_WrapMode": 1, "m_FilterMode": 0}}},
      {"class": "TerrainData", "id": "ridge", "fields": {"m_Name": "Ridge"},
       "terrain": {"heightmap": "Height.png", "size": [512, 60, 512],
                   "splats": [{"texture": {"ref": "layer0"}, "tileSize": [64, 64]},
                              {"texture": {"ref": "layer1"}, "tileSize": [64, 64]}],
                   "alphamaps": [{"ref": "splat0"}], "baseMapResolution": )" +
                                          std::to_string(kBaseMapResolution) + R"(}}
    ]
  }]
})";
    }
};
}  // namespace

TEST_F(TerrainDrawRunTest, TheRidgesSilhouetteShowsWhereTheHeightsAndTheCameraPutIt)
{
    if (!InGameChild())
        return;
    OrvunPlayer player;
    std::vector<std::string> arguments = {"--frames", "190"};
    AddScreenshots(arguments, GetChildFolder(), "shot", {std::begin(kShotFrames), std::end(kShotFrames)});
    Start(player, arguments, std::getenv("ORVUN_TERRAIN_GAME"));
    int frame = 0;
    size_t drawn[3] = {0, 0, 0};
    std::vector<int> horizons[3];
    std::vector<GroundSample> flatGround[3];
    Vector3f light;
    while (player.RunFrame())
    {
        ++frame;
        ASSERT_FALSE(GetCameraRegistry().GetOnscreenCameras().empty());
        Camera* camera = PPtr<Camera>(GetCameraRegistry().GetOnscreenCameras()[0]).Get();
        ASSERT_NE(camera, nullptr);
        TerrainManager* manager = GetTerrainManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->GetActiveTerrains().size(), 1u) << "the level's terrain is enabled by its script";
        TerrainInstance& terrain = *manager->GetActiveTerrains().front();
        // Each segment's camera holds still well before and after its screenshot.
        const int segment = Segment(frame + 1);
        PlaceCamera(*camera->GetGameObject()->GetTransform(), segment);
        if (frame + 2 == kShotFrames[segment])
        {
            ASSERT_EQ(terrain.GetRenderers().size(), 1u);
            size_t count = 0;
            std::vector<DrawnPatch> patches;
            for (const QuadTreeNode& patch : terrain.GetRenderers()[0].terrain->GetPatches())
            {
                if (patch.state != QuadTreeNode::kDrawn)
                    continue;
                ++count;
                const AABB& bounds = patch.worldBounds;
                patches.push_back({bounds.m_Center.x - bounds.m_Extent.x, bounds.m_Center.z - bounds.m_Extent.z,
                                   bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.z + bounds.m_Extent.z,
                                   (patch.flags & QuadTreeNode::kNearFlag) != 0});
            }
            drawn[segment] = count;
            std::printf("terrain: frame %d, camera at %.0f, %zu patches drawn\n", kShotFrames[segment],
                        static_cast<double>(kHeights[segment]), count);
            const Rectf viewport = camera->GetScreenViewportRect();
            horizons[segment] = ComputedHorizon(*camera, *terrain.GetTerrainData(), int(viewport.width),
                                                int(viewport.height));
            Matrix4x4f clipToWorld;
            Matrix4x4f::InvertFull(camera->GetWorldToClipMatrix(), clipToWorld);
            flatGround[segment] = SampleFlatGround(int(viewport.width), int(viewport.height), horizons[segment],
                                               clipToWorld, terrain.GetTerrainData()->GetHeightmap(), patches);
            light = LightOnFlatGround();
        }
    }
    EXPECT_EQ(0, player.Finish());
    EXPECT_GT(drawn[0], drawn[1]);
    EXPECT_GT(drawn[1], drawn[2]);
    EXPECT_GT(drawn[2], 0u);

    for (int segment = 0; segment < 3; ++segment)
    {
        SCOPED_TRACE(kShotFrames[segment]);
        RgbaImage image;
        ASSERT_TRUE(ReadPng(ScreenshotPath(GetChildFolder(), "shot", kShotFrames[segment]), image));
        ASSERT_EQ(horizons[segment].size(), static_cast<size_t>(image.width));
        int columns = 0, off = 0, ground = 0;
        for (int column = 0; column < image.width; ++column)
        {
            const int expected = horizons[segment][static_cast<size_t>(column)];
            if (expected < 0)
                continue;
            int row = 0;
            while (row < image.height && IsBackground(image, column, row))
                ++row;
            ++columns;
            if (std::abs(row - expected) > 2)
                ++off;
            // Below the silhouette the terrain covers the view down to the bottom row.
            bool covered = true;
            for (int below = std::max(row, expected) + 3; below < image.height; ++below)
                covered = covered && !IsBackground(image, column, below);
            ground += covered;
        }
        EXPECT_GT(columns, image.width / 2);
        EXPECT_EQ(off, 0) << "columns whose silhouette is more than 2 pixels from the computed one";
        EXPECT_EQ(ground, columns) << "columns with sky below the terrain's silhouette";

        // The camera stands over the painted border, so the left half of the view shows the first
        // layer's colour, the right half the second's; a few columns at the border may blend.
        int wrong[2] = {0, 0}, seen[2] = {0, 0};
        for (int column = 0; column < image.width; ++column)
        {
            const int half = column < image.width / 2 - 4 ? 0 : column >= image.width / 2 + 4 ? 1 : -1;
            const int expected = horizons[segment][static_cast<size_t>(column)];
            if (half < 0 || expected < 0)
                continue;
            for (int row = expected + 3; row < image.height; ++row)
            {
                const uint8_t* p = &image.pixels[(static_cast<size_t>(row) * image.width + column) * 4];
                ++seen[half];
                // Lit or in shadow, the layer's own channel leads.
                wrong[half] += half == 0 ? !(p[0] > p[1] && p[0] > p[2]) : !(p[1] > p[0] && p[1] > p[2]);
            }
        }
        EXPECT_GT(seen[0], 0);
        EXPECT_GT(seen[1], 0);
        EXPECT_EQ(wrong[0], 0) << "ground pixels of the left half not in the first layer's colour, of " << seen[0];
        EXPECT_EQ(wrong[1], 0) << "ground pixels of the right half not in the second layer's colour, of " << seen[1];

        const LitGround lit = CheckLitGround(image, flatGround[segment], light);
        std::printf("terrain: frame %d, %d near and %d far pixels of flat ground checked\n", kShotFrames[segment],
                    lit.nearPixels, lit.farPixels);
        EXPECT_EQ(lit.unlit, 0) << "flat ground pixels not their texel as lit, of " << lit.nearPixels + lit.farPixels;
        EXPECT_GT(lit.farPixels, 1000) << "ground past the base-map distance";
        if (segment == 0)
        {
            // Near the low camera the splats draw, their checker's two shades in both halves.
            EXPECT_GT(lit.nearPixels, 1000);
            for (int half = 0; half < 2; ++half)
                for (int shade = 0; shade < 2; ++shade)
                    EXPECT_GT(lit.shades[half][shade], 100) << "half " << half << ", shade " << shade;
        }
        else
        {
            EXPECT_EQ(lit.nearPixels, 0) << "the raised camera is past the base-map distance from all ground";
        }
    }
}
