// A terrain game object with the built-in "Terrain" script, built by orvun-content when the test
// runs: a 513 x 513 terrain with a ridge across the view and two splat layers of one colour each,
// painted half and half, drawn by the player on Mesa while the camera rises in three steps.
// Screenshots at frames 60, 120 and 180 show in every column the ridge's silhouette within 2 pixels
// of where the heights and the camera put it, and ground everywhere below it, each half of the view
// in the colour of the layer painted there; the drawn patch count falls as the camera rises.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/PlayerTests/PlayerRunTest.h"
#include "Classes/TerrainRunTests/TerrainRunSupport.h"
#include "Kits/Host/Tests/ReadPng.h"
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
const uint32_t kLayerColors[2][3] = {{200, 60, 40}, {50, 170, 70}};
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

// The topmost row of each column whose pixel ray meets the terrain (rows from the top), -1 for a
// column of sky: found by halving over the rows, each ray marched over the heights.
std::vector<int> ComputedHorizon(const Camera& camera, const TerrainData& terrain, int width, int height)
{
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(camera.GetWorldToClipMatrix(), clipToWorld);
    const Heightmap& heightmap = terrain.GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    auto hits = [&](int column, int row) {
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
                return true;
        }
        return false;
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

bool IsBackground(const RgbaImage& image, int column, int row)
{
    const uint8_t* p = &image.pixels[(static_cast<size_t>(row) * image.width + column) * 4];
    return std::abs(p[0] - int(kBackground[0])) < 4 && std::abs(p[1] - int(kBackground[1])) < 4 &&
           std::abs(p[2] - int(kBackground[2])) < 4;
}

class TerrainDrawRunTest : public PlayerRunTest
{
protected:
    static void SetUpTestSuite()
    {
        if (IsTestChild())
            return;
        s_Folder = MakeTemporaryFolder();
        std::vector<uint32_t> heights;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                heights.push_back(HeightSample(x, y));
        ASSERT_TRUE(WriteSquarePng(s_Folder + "/Height.png", kSide, PNG_COLOR_TYPE_GRAY, 16, heights));
        for (int layer = 0; layer < 2; ++layer)
        {
            std::vector<uint32_t> texels;
            for (int i = 0; i < 16 * 16; ++i)
                texels.insert(texels.end(), {kLayerColors[layer][0], kLayerColors[layer][1], kLayerColors[layer][2], 255});
            ASSERT_TRUE(
                WriteSquarePng(s_Folder + "/Layer" + std::to_string(layer) + ".png", 16, PNG_COLOR_TYPE_RGBA, 8, texels));
        }
        // The left half (x < 256) the first layer, the right half the second.
        std::vector<uint32_t> weights;
        for (int y = 0; y < kAlphamapSide; ++y)
            for (int x = 0; x < kAlphamapSide; ++x)
            {
                const uint32_t first = x < kAlphamapSide / 2 ? 255 : 0;
                weights.insert(weights.end(), {first, 255 - first, 0, 0});
            }
        ASSERT_TRUE(WriteSquarePng(s_Folder + "/Splat0.png", kAlphamapSide, PNG_COLOR_TYPE_RGBA, 8, weights));
        std::filesystem::copy_file(ORVUN_TERRAIN_SHADERS "/TerrainDiffuse.shader", s_Folder + "/TerrainDiffuse.shader");
        std::filesystem::copy_file(ORVUN_TERRAIN_SHADERS "/TerrainAddPass.shader", s_Folder + "/TerrainAddPass.shader");
        std::filesystem::copy_file(ORVUN_SAMPLE_SHADERS "/Diffuse.shader", s_Folder + "/Diffuse.shader");
        std::ofstream(s_Folder + "/Game.json") << R"({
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
        "m_HeightmapPixelError": 1, "m_BasemapDistance": 5000}}]}
    ],
    "assets": [
      {"class": "Shader", "id": "terrainDiffuse", "source": "TerrainDiffuse.shader"},
      {"class": "Shader", "id": "terrainAddPass", "source": "TerrainAddPass.shader"},
      {"class": "Shader", "id": "diffuse", "source": "Diffuse.shader"},
      {"class": "Texture2D", "id": "layer0", "image": "Layer0.png", "fields": {"m_Name": "Layer0"}},
      {"class": "Texture2D", "id": "layer1", "image": "Layer1.png", "fields": {"m_Name": "Layer1"}},
      {"class": "Texture2D", "id": "splat0", "image": "Splat0.png", "format": 5,
       "fields": {"m_Name": "Splat0", "m_TextureSettings": {"m_WrapMode": 1, "m_FilterMode": 0}}},
      {"class": "TerrainData", "id": "ridge", "fields": {"m_Name": "Ridge"},
       "terrain": {"heightmap": "Height.png", "size": [512, 60, 512],
                   "splats": [{"texture": {"ref": "layer0"}, "tileSize": [64, 64]},
                              {"texture": {"ref": "layer1"}, "tileSize": [64, 64]}],
                   "alphamaps": [{"ref": "splat0"}], "baseMapResolution": 64}}
    ]
  }]
})";
        s_Built = BuildRidgeBundle(s_Folder, "org.orvun.terraindraw");
    }

    static std::string s_Folder;
    static bool s_Built;
};

std::string TerrainDrawRunTest::s_Folder;
bool TerrainDrawRunTest::s_Built = false;
}  // namespace

TEST_F(TerrainDrawRunTest, TheRidgesSilhouetteShowsWhereTheHeightsAndTheCameraPutIt)
{
    if (!InChild("ORVUN_TERRAIN_GAME='" + s_Folder + "/Ridge.app'"))
    {
        ASSERT_TRUE(s_Built) << ReadTextFile(s_Folder + "/content.txt");
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    std::vector<std::string> arguments = {"--frames", "190"};
    for (int shot : kShotFrames)
    {
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(shot) + ":" + GetChildFolder() + "/shot" + std::to_string(shot) + ".png");
    }
    Start(player, arguments, std::getenv("ORVUN_TERRAIN_GAME"));
    int frame = 0;
    size_t drawn[3] = {0, 0, 0};
    std::vector<int> horizons[3];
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
            for (const QuadTreeNode& patch : terrain.GetRenderers()[0].terrain->GetPatches())
                count += patch.state == QuadTreeNode::kDrawn;
            drawn[segment] = count;
            std::printf("terrain: frame %d, camera at %.0f, %zu patches drawn\n", kShotFrames[segment],
                        static_cast<double>(kHeights[segment]), count);
            const Rectf viewport = camera->GetScreenViewportRect();
            horizons[segment] = ComputedHorizon(*camera, *terrain.GetTerrainData(), int(viewport.width),
                                                int(viewport.height));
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
        ASSERT_TRUE(ReadPng(GetChildFolder() + "/shot" + std::to_string(kShotFrames[segment]) + ".png", image));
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
                wrong[half] += half == 0 ? !(p[0] > p[1] + 40) : !(p[1] > p[0] + 40);
            }
        }
        EXPECT_GT(seen[0], 0);
        EXPECT_GT(seen[1], 0);
        EXPECT_EQ(wrong[0], 0) << "ground pixels of the left half not in the first layer's colour, of " << seen[0];
        EXPECT_EQ(wrong[1], 0) << "ground pixels of the right half not in the second layer's colour, of " << seen[1];
    }
}
