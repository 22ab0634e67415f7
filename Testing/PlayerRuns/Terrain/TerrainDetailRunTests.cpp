// Grass on a flat terrain built by orvun-content when the test runs, drawn by the player on Mesa
// with the content's detail shaders: magenta grass painted on the near half (z below 128) of a
// 256 x 256 terrain, 40 brown trees scattered over it, the detail distance 80. At frame 90 the
// camera looks from inside the painted half across its edge: the grass colour shows on the painted
// ground and nowhere past the edge. At frame 150 it looks back over the painted half: the grass
// shows near the camera and not past the detail distance. Two runs print the same lines.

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
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kCells = 256;        // detail cells a side, one a metre
constexpr int kPaintedRows = 128;  // cells of z below this hold grass
// The turn falls between the two shots, so the shot at 90 shows the rotation written in the game's
// JSON and the one at 150 shows the turned camera.
constexpr int kTurnFrame = 120;
// An index into this array is also the index into the test's samples, so shot s is always judged
// against samples[s].
const int kShots[2] = {90, 150};
// Every 4th pixel of each 4th row is sampled.
constexpr int kStep = 4;

// Where the camera's ray through a pixel meets the flat ground; false above the horizon.
struct GroundSample
{
    // Pixel position counted from the top left of the image, so it can index the screenshot's rows
    // directly.
    int column, row;
    // x and z are the point on the plane y = 0; distance runs in three dimensions from the ray's
    // origin, not along the ground.
    float x, z, distance;
};

class TerrainDetailRunTest : public TerrainGameRunTest<TerrainDetailRunTest>
{
public:
    static constexpr const char* kIdentifier = "org.orvun.terraindetails";

    static void WriteGame(const std::string& folder)
    {
        // All heights are zero, which SampleGround relies on when it meets each ray with the plane
        // y = 0.
        ASSERT_TRUE(WriteSquarePng(folder + "/Height.png", 65, PNG_COLOR_TYPE_GRAY, 16,
                                   std::vector<uint32_t>(65 * 65, 0)));
        ASSERT_TRUE(WriteGroundAndGrass(folder, 256));
        std::vector<uint32_t> counts;
        // Rows run along z, so the 128 rows holding 3 form the painted half and the 128 rows
        // holding 0 the bare one.
        for (int row = 0; row < kCells; ++row)
            for (int column = 0; column < kCells; ++column)
                counts.push_back(row < kPaintedRows ? 3 : 0);
        ASSERT_TRUE(WriteSquarePng(folder + "/Density.png", kCells, PNG_COLOR_TYPE_GRAY, 8, counts));
        // The camera's quaternion is a pitch of 35 degrees, since asin(0.3007) is 17.5. From
        // height 20 at z = 100 its centre ray lands 20 / tan(35) = 28.6 further on, at z = 128.6,
        // right by the painted edge. Blade width and height have equal minimum and maximum, so the
        // margins used on the samples can count on blades 0.8 tall. The 16 in detailResolution is
        // the cells per patch side, which the patch check in the test multiplies by.
        std::ofstream(folder + "/Game.json") << R"({
  "managed": [{"file": "OrvunEngine.dll", "source": "OrvunEngine.dll"}],
  "managers": {"MonoManager": {"m_AssemblyNames": ["OrvunEngine.dll"]}},
  "levels": [{
    "scene": "Assets/Scenes/Meadow.scene",
    "objects": [
      {"name": "Camera", "transform": {"fields": {"m_LocalPosition": [128, 20, 100],
        "m_LocalRotation": [0.3007058, 0, 0, 0.9537170]}},
       "components": [{"class": "Camera", "fields": {"m_ClearFlags": 2,
        "m_BackGroundColor": [0, 0, 1, 1], "far clip plane": 1000, "m_RenderingPath": 1}}]},
      {"name": "Sun", "transform": {"fields": {"m_LocalRotation": [0.7071068, 0, 0, 0.7071068]}},
       "components": [{"class": "Light", "fields": {"m_Type": 1, "m_Color": [1, 1, 1, 1], "m_Intensity": 0.5}}]},
      {"name": "Terrain", "components": [{"class": "MonoBehaviour", "fields": {"m_Enabled": true,
        "m_Script": {"ref": "builtin-terrainScript"}, "m_TerrainData": {"ref": "meadow"},
        "m_DetailObjectDistance": 80, "m_TreeDistance": 300, "m_TreeBillboardDistance": 60}}]}
    ],
    "assets": [
      )" + TerrainShaderAssets(folder) + R"(,
      {"class": "Material", "id": "bark", "shader": {"ref": "treeDiffuse"},
       "properties": {"_Color": [0.45, 0.27, 0.1, 1]}, "fields": {"m_Name": "Bark"}},
      {"class": "Mesh", "id": "crossMesh", "fields": {"m_Name": "Cross",
        "vertices": [[-1, 0, 0], [1, 0, 0], [-1, 8, 0], [1, 8, 0], [0, 0, -1], [0, 0, 1], [0, 8, -1], [0, 8, 1]],
        "subMeshes": [{"topology": 0, "indices": [0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7]}]}},
      {"name": "Tree", "id": "tree", "components": [
        {"class": "MeshFilter", "fields": {"m_Mesh": {"ref": "crossMesh"}}},
        {"class": "MeshRenderer", "fields": {"m_Materials": [{"ref": "bark"}]}}]},
      {"class": "Texture2D", "id": "ground", "image": "Ground.png", "fields": {"m_Name": "Ground"}},
      {"class": "Texture2D", "id": "grass", "image": "Grass.png", "fields": {"m_Name": "Grass"}},
      {"class": "Texture2D", "id": "splat0", "image": "Splat0.png", "format": 5,
       "fields": {"m_Name": "Splat0", "m_TextureSettings": {"m_WrapMode": 1, "m_FilterMode": 0}}},
      {"class": "TerrainData", "id": "meadow", "fields": {"m_Name": "Meadow"},
       "terrain": {"heightmap": "Height.png", "size": [256, 20, 256],
                   "splats": [{"texture": {"ref": "ground"}, "tileSize": [16, 16]}],
                   "alphamaps": [{"ref": "splat0"}], "baseMapResolution": 64,
                   "treePrototypes": [{"prefab": {"ref": "tree"}}],
                   "treeScatter": {"prototype": 0, "count": 40, "seed": 7, "maxSteepness": 30},
                   "detailPrototypes": [{"prototypeTexture": {"ref": "grass"}, "renderMode": 2,
                     "minWidth": 1, "maxWidth": 1, "minHeight": 0.8, "maxHeight": 0.8,
                     "healthyColor": [1, 1, 1, 1], "dryColor": [1, 1, 1, 1]}],
                   "detailResolution": [256, 16],
                   "detailLayers": [{"prototype": 0, "density": "Density.png"}]}}
    ]
  }]
})";
    }
};

// The sampled pixels' ground points for the camera as it stands.
std::vector<GroundSample> SampleGround(const Camera& camera, int width, int height)
{
    std::vector<GroundSample> samples;
    // With steps of 4, a 640 x 1136 image gives at most 160 * 284 = 45440 samples.
    for (int row = 0; row < height; row += kStep)
        for (int column = 0; column < width; column += kStep)
        {
            // The half pixel aims at the pixel's centre, and the subtraction turns rows counted
            // downward into viewport heights counted upward: row 0 of 1136 becomes 0.99956.
            const Ray ray = camera.ViewportPointToRay(
                Vector2f((column + 0.5f) / width, 1.0f - (row + 0.5f) / height));
            // Level and rising rays never meet the ground, and nearly level ones would divide by
            // almost zero.
            if (ray.direction.y > -0.01f)
                continue;
            // Solves origin.y + t * direction.y = 0: from height 20 with direction.y of -0.5, t is
            // 40.
            const Vector3f ground = ray.GetPoint(-ray.origin.y / ray.direction.y);
            samples.push_back({column, row, ground.x, ground.z, Magnitude(ground - ray.origin)});
        }
    return samples;
}
}  // namespace

TEST_F(TerrainDetailRunTest, GrassShowsOnlyOnThePaintedHalfWithinTheDetailDistanceAlikeOnEveryRun)
{
    // The prefix is the one both printf calls below start with; keep them in step when changing
    // either.
    if (!InGameChild({"details:"}))
        return;
    OrvunPlayer player;
    // The run has to go past frame 150, or the second shot and its samples would not exist.
    std::vector<std::string> arguments = {"--frames", "155"};
    AddScreenshots(arguments, GetChildFolder(), "shot", {std::begin(kShots), std::end(kShots)});
    Start(player, arguments, std::getenv("ORVUN_TERRAIN_GAME"));
    int frame = 0;
    std::vector<GroundSample> samples[2];
    while (player.RunFrame())
    {
        ++frame;
        Camera* camera = PPtr<Camera>(GetCameraRegistry().GetOnscreenCameras()[0]).Get();
        ASSERT_NE(camera, nullptr);
        if (frame == kTurnFrame)
        {
            // Back over the painted half, from its middle.
            camera->GetTransformComponent()->SetLocalEulerAngles(Vector3f(35, 180, 0));
        }
        for (int s = 0; s < 2; ++s)
        {
            // Patches and camera are read when the counter stands at 89 and 149, one short of the
            // shot's number. The camera does not move in between, so the ground points hold for
            // the shot too.
            if (frame + 1 != kShots[s])
                continue;
            TerrainManager* manager = GetTerrainManager();
            ASSERT_NE(manager, nullptr);
            ASSERT_EQ(manager->GetActiveTerrains().size(), 1u);
            TerrainInstance& terrain = *manager->GetActiveTerrains().front();
            ASSERT_EQ(terrain.GetRenderers().size(), 1u);
            const DetailRenderer& details = *terrain.GetRenderers()[0].details;
            size_t entries = 0, visible = 0, vertices = 0;
            for (const auto& entry : details.GetPatches(DetailRenderer::kGrassMode))
            {
                ++entries;
                visible += entry.second.visible;
                // A patch may have no mesh; it still counts as an entry but adds no vertices.
                if (const Mesh* mesh = entry.second.mesh.Get())
                    vertices += mesh->GetVertexCount();
                // A patch's y times 16 is its first row of cells: patch row 7 starts at 112 and
                // passes, row 8 starts at 128 and fails.
                EXPECT_LT(entry.second.y * 16, kPaintedRows) << "a patch of the bare half has no grass mesh";
            }
            std::printf("details: frame %d, %zu grass patches, %zu visible, %zu vertices, %zu trees\n", kShots[s],
                        entries, visible, vertices, terrain.GetTerrainData()->GetTreeDatabase().GetInstances().size());
            EXPECT_GT(visible, 0u);
            // The size must equal that of the screenshot, which is asserted below, because the
            // samples' columns and rows index its pixels.
            samples[s] = SampleGround(*camera, 640, 1136);
        }
    }
    EXPECT_EQ(0, player.Finish());

    for (int s = 0; s < 2; ++s)
    {
        SCOPED_TRACE(kShots[s]);
        RgbaImage image;
        ASSERT_TRUE(ReadPng(ScreenshotPath(GetChildFolder(), "shot", kShots[s]), image));
        ASSERT_EQ(640, image.width);
        ASSERT_EQ(1136, image.height);
        // Near painted ground; ground past the painted edge (beyond the blades' reach over it);
        // painted ground past the detail distance.
        int near = 0, nearGrass = 0, bare = 0, bareGrass = 0, far = 0, farGrass = 0;
        for (const GroundSample& sample : samples[s])
        {
            // Four bytes a pixel: row 4, column 8 starts at byte (4 * 640 + 8) * 4 = 10272.
            const bool grass = IsGrass(&image.pixels[(size_t(sample.row) * image.width + sample.column) * 4]);
            const bool onTerrain = sample.x > 2 && sample.x < 254 && sample.z > 2 && sample.z < 254;
            if (!onTerrain)
                continue;
            // The gaps between the classes are deliberate slack. From height 20, a blade 0.8 tall
            // hides ground 20 / 19.2 times as far off as its tip: one at the edge, 28 ahead in z,
            // covers 1.2 past it, within the 3 allowed; a tip at distance 80 covers ground to
            // 83.3, short of 85. A sample at z = 120 and distance 70 is counted nowhere.
            if (sample.z < kPaintedRows - 2 && sample.distance < 60)
                ++near, nearGrass += grass;
            else if (sample.z > kPaintedRows + 3)
                ++bare, bareGrass += grass;
            else if (sample.z < kPaintedRows && sample.distance > 85)
                ++far, farGrass += grass;
        }
        std::printf("details: frame %d, grass on %d of %d near painted, %d of %d bare, %d of %d far painted\n",
                    kShots[s], nearGrass, near, bareGrass, bare, farGrass, far);
        // Without this floor the quarter below could round down to zero and prove little.
        ASSERT_GT(near, 1000);
        EXPECT_GT(nearGrass, near / 4);
        EXPECT_EQ(0, bareGrass);
        EXPECT_EQ(0, farGrass);
    }
    // Zero grass on bare ground also holds when no bare ground is in view, so this makes sure the
    // first shot really tests it.
    EXPECT_GT(std::count_if(samples[0].begin(), samples[0].end(),
                            [](const GroundSample& g) { return g.z > kPaintedRows + 3 && g.z < 254; }),
              1000)
        << "the first shot sees the bare half";
    // The same guard for the far check, which would otherwise pass with no samples beyond 85.
    EXPECT_GT(std::count_if(samples[1].begin(), samples[1].end(),
                            [](const GroundSample& g) { return g.distance > 85 && g.z > 2; }),
              1000)
        << "the second shot sees painted ground past the detail distance";
}
