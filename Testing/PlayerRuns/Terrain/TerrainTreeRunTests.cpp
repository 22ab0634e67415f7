// Trees on a flat terrain built by orvun-content when the test runs, drawn by the player on Mesa
// with the content's tree shaders: a prefab of two crossed red quads, six trees at known places in
// front of a still camera, the billboard distance 50 and the tree distance 160. The screenshot at
// frame 30 shows the two near trees (drawn as their meshes) and the two middle ones (billboards
// from the imposter atlas) red where they stand, and nothing of the two past the tree distance.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Terrain/TerrainRunSupport.h"
#include "Kits/Host/Tests/ReadPng.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
// One more than a power of two, as heightmaps are sized; WriteGame fills 65 x 65 samples with it.
constexpr int kSide = 65;
// Used twice: in the --screenshot argument and to choose the frame whose state the test reads, so
// the two stay together.
constexpr int kShotFrame = 30;
// World x and z of the trees on the 512 x 512 terrain; the camera stands at (256, 12, 0).
// Placed so that in the portrait view none hides another's middle.
const float kTrees[6][2] = {{250, 25}, {262, 40}, {245, 90}, {265, 130}, {236, 220}, {256, 300}};

// The row counts from the top and each pixel takes four bytes. Nothing is bounds-checked here, so
// the caller must pass a column and row inside the image.
bool IsRed(const RgbaImage& image, int column, int row)
{
    return IsTreeRed(&image.pixels[(static_cast<size_t>(row) * image.width + column) * 4]);
}

// The class hands itself to its base as the template argument, which lets the base reach the
// static kIdentifier and WriteGame without virtual calls.
class TerrainTreeRunTest : public TerrainGameRunTest<TerrainTreeRunTest>
{
public:
    static constexpr const char* kIdentifier = "org.orvun.terraintrees";

    // It returns void because the fatal ASSERT macros need that; a failed one leaves this function
    // at once, so Game.json is not written after a failed image.
    static void WriteGame(const std::string& folder)
    {
        // All samples are zero, so the ground lies at height 0, where the trees' positions also
        // put their feet.
        ASSERT_TRUE(WriteSquarePng(folder + "/Height.png", kSide, PNG_COLOR_TYPE_GRAY, 16,
                                   std::vector<uint32_t>(kSide * kSide, 0)));
        std::vector<uint32_t> texels;
        // The ground is green and the camera clears to blue, so red at a tree's pixel has to come
        // from the tree.
        for (int i = 0; i < 16 * 16; ++i)
            texels.insert(texels.end(), {50, 170, 70, 255});
        ASSERT_TRUE(WriteSquarePng(folder + "/Layer0.png", 16, PNG_COLOR_TYPE_RGBA, 8, texels));
        // The terrain's alphamap side: one layer everywhere.
        std::vector<uint32_t> weights;
        // Full weight in the first channel and none in the others gives the single layer the whole
        // ground.
        for (int i = 0; i < 512 * 512; ++i)
            weights.insert(weights.end(), {255, 0, 0, 0});
        ASSERT_TRUE(WriteSquarePng(folder + "/Splat0.png", 512, PNG_COLOR_TYPE_RGBA, 8, weights));
        std::string trees;
        // Instance positions are fractions of the terrain's size: x 250 becomes 250 / 512 =
        // 0.488281. The order of kTrees is kept, because the test later compares tree indices with
        // it.
        for (const auto& tree : kTrees)
            trees += std::string(trees.empty() ? "" : ", ") + "{\"position\": [" + std::to_string(tree[0] / 512) +
                     ", 0, " + std::to_string(tree[1] / 512) + "], \"index\": 0}";
        // The stream is a temporary, so the file is flushed and closed when this statement ends.
        // The camera's rotation is a pitch of 4 degrees, as sin 2° = 0.0348995. The mesh is two
        // quads 4 wide and 12 high that cross at the trunk's axis, so a tree's middle is at height
        // 6.
        std::ofstream(folder + "/Game.json") << R"({
  "managed": [{"file": "OrvunEngine.dll", "source": "OrvunEngine.dll"}],
  "managers": {"MonoManager": {"m_AssemblyNames": ["OrvunEngine.dll"]}},
  "levels": [{
    "scene": "Assets/Scenes/Grove.scene",
    "objects": [
      {"name": "Camera", "transform": {"fields": {"m_LocalPosition": [256, 12, 0],
        "m_LocalRotation": [0.0348995, 0, 0, 0.9993908]}},
       "components": [{"class": "Camera", "fields": {"m_ClearFlags": 2,
        "m_BackGroundColor": [0, 0, 1, 1], "far clip plane": 2000, "m_RenderingPath": 1}}]},
      {"name": "Sun", "transform": {"fields": {"m_LocalRotation": [0.7071068, 0, 0, 0.7071068]}},
       "components": [{"class": "Light", "fields": {"m_Type": 1, "m_Color": [1, 1, 1, 1], "m_Intensity": 0.5}}]},
      {"name": "Terrain", "components": [{"class": "MonoBehaviour", "fields": {"m_Enabled": true,
        "m_Script": {"ref": "builtin-terrainScript"}, "m_TerrainData": {"ref": "grove"},
        "m_TreeDistance": 160, "m_TreeBillboardDistance": 50, "m_TreeCrossFadeLength": 5}}]}
    ],
    "assets": [
      )" + TerrainShaderAssets(folder) + R"(,
      {"class": "Material", "id": "leaves", "shader": {"ref": "treeDiffuse"},
       "properties": {"_Color": [1, 0, 0, 1]}, "fields": {"m_Name": "Leaves"}},
      {"class": "Mesh", "id": "crossMesh", "fields": {"m_Name": "Cross",
        "vertices": [[-2, 0, 0], [2, 0, 0], [-2, 12, 0], [2, 12, 0], [0, 0, -2], [0, 0, 2], [0, 12, -2], [0, 12, 2]],
        "subMeshes": [{"topology": 0, "indices": [0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7]}]}},
      {"name": "Tree", "id": "tree", "components": [
        {"class": "MeshFilter", "fields": {"m_Mesh": {"ref": "crossMesh"}}},
        {"class": "MeshRenderer", "fields": {"m_Materials": [{"ref": "leaves"}]}}]},
      {"class": "Texture2D", "id": "layer0", "image": "Layer0.png", "fields": {"m_Name": "Layer0"}},
      {"class": "Texture2D", "id": "splat0", "image": "Splat0.png", "format": 5,
       "fields": {"m_Name": "Splat0", "m_TextureSettings": {"m_WrapMode": 1, "m_FilterMode": 0}}},
      {"class": "TerrainData", "id": "grove", "fields": {"m_Name": "Grove"},
       "terrain": {"heightmap": "Height.png", "size": [512, 20, 512],
                   "splats": [{"texture": {"ref": "layer0"}, "tileSize": [64, 64]}],
                   "alphamaps": [{"ref": "splat0"}], "baseMapResolution": 64,
                   "treePrototypes": [{"prefab": {"ref": "tree"}}],
                   "treeInstances": [)" + trees + R"(]}}
    ]
  }]
})";
    }
};
}  // namespace

// State is read from the running player just before the screenshot, then compared with the pixels
// once the player has finished. The renderer's own lists show which way each tree was drawn, which
// red pixels alone could not tell.
TEST_F(TerrainTreeRunTest, NearTreesAreMeshesMiddleOnesBillboardsAndFarOnesAreNotDrawn)
{
    // Where this is not the game's child the test ends here and starts no player.
    if (!InGameChild())
        return;
    OrvunPlayer player;
    // The run goes ten frames past the screenshot's.
    Start(player,
          {"--frames", "40", "--screenshot", std::to_string(kShotFrame) + ":" + GetChildFolder() + "/trees.png"},
          std::getenv("ORVUN_TERRAIN_GAME"));
    int frame = 0;
    // These are filled inside the loop and checked after Finish, so the checks touch none of the
    // player's objects.
    std::vector<Vector3f> viewport;
    std::vector<int> meshTrees;
    size_t billboardVertices = 0;
    while (player.RunFrame())
    {
        // True for all but the 29th frame, so the readings are taken once. The camera is still, so
        // they also hold for the screenshot.
        if (++frame + 1 != kShotFrame)
            continue;
        Camera* camera = PPtr<Camera>(GetCameraRegistry().GetOnscreenCameras()[0]).Get();
        ASSERT_NE(camera, nullptr);
        TerrainManager* manager = GetTerrainManager();
        ASSERT_NE(manager, nullptr);
        // Checked before front() is called, which needs a non-empty list; the renderers get the
        // same check before their index.
        ASSERT_EQ(manager->GetActiveTerrains().size(), 1u);
        TerrainInstance& terrain = *manager->GetActiveTerrains().front();
        ASSERT_EQ(terrain.GetRenderers().size(), 1u);
        const TreeRenderer& trees = *terrain.GetRenderers()[0].trees;
        ASSERT_FALSE(trees.DrawsNothing()) << "the prefab's tree is drawable";
        meshTrees = trees.GetMeshTrees();
        // Summed over all meshes, the count gives the number of billboards at four vertices each.
        for (const Mesh* mesh : trees.GetPassBillboards().GetMeshes())
            billboardVertices += mesh->GetVertexCount();
        // Height 6 is the middle of the 12-high mesh, on the line where its quads cross.
        for (const auto& tree : kTrees)
            viewport.push_back(camera->WorldToViewportPoint(Vector3f(tree[0], 6, tree[1])));
    }
    EXPECT_EQ(0, player.Finish());
    EXPECT_EQ((std::vector<int>{0, 1}), meshTrees);
    // Two trees of four corners each; a near or far tree drawn as a billboard too would raise the
    // count.
    EXPECT_EQ(8u, billboardVertices) << "the two middle trees are one billboard mesh";
    // Fails if the player stopped before the 29th frame, and guards the indexing below.
    ASSERT_EQ(viewport.size(), 6u);

    RgbaImage image;
    ASSERT_TRUE(ReadPng(GetChildFolder() + "/trees.png", image));
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        // Keeps the pixel inside the image, and makes sure the far trees are in view, since
        // otherwise their missing red would prove nothing.
        ASSERT_TRUE(viewport[i].x > 0 && viewport[i].x < 1 && viewport[i].y > 0 && viewport[i].y < 1);
        // Viewport y grows upwards but image rows grow downwards: y 0.75 in an image 400 high is
        // row 100.
        const int column = int(viewport[i].x * image.width), row = int((1 - viewport[i].y) * image.height);
        std::printf("tree %zu at column %d, row %d: %s\n", i, column, row, IsRed(image, column, row) ? "red" : "not red");
        // Trees 0 to 3 stand about 26, 40, 91 and 130 from the camera, within the tree distance of
        // 160; trees 4 and 5, at about 221 and 300, are beyond it.
        EXPECT_EQ(i < 4, IsRed(image, column, row));
    }
}
