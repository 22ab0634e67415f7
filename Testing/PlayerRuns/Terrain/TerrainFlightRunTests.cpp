// The whole terrain in one player run, on a game built by orvun-content when the test runs: a
// 257 x 257 16-bit height map of gentle hills with a ground splat, grass painted everywhere, 200
// trees scattered by the tool (a red crossed-quad prefab with a capsule), a camera a script flies
// along a path, a crate falling onto open ground and a script that digs a pit with
// TerrainData.SetHeights and drops a second crate into it. Screenshots every 30 frames on Mesa
// show, for every tree in view, the trees within the billboard distance drawn as their meshes,
// farther ones as billboards from the atlas, none past the tree distance, and grass near the
// camera only. Both crates rest on the ground under them, the second at the pit's new floor, as
// the script logs. Two games of other trees, paths, pits and crates pass the same checks, each
// computed from its own game.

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
#include "Kits/Physics/NxShape.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
constexpr int kSide = 257;
const Vector3f kSize(512.0f, 40.0f, 512.0f);
constexpr int kTrees = 200;
constexpr int kShotEvery = 30;
constexpr int kShots = 10;
constexpr int kFrames = 330;
constexpr int kDigFrame = 60;
constexpr int kLogFrame = 320;
constexpr float kBillboardDistance = 70.0f;
constexpr float kCrossFade = 5.0f;
constexpr float kTreeDistance = 200.0f;
constexpr float kDetailDistance = 60.0f;
// The prefab's crossed quads: 4 wide, 12 high, standing on the tree's base.
constexpr float kTreeHalfWidth = 2.0f;
constexpr float kTreeHeight = 12.0f;
constexpr int kPitHalfSide = 4;

// What one game varies.
struct Flight
{
    int seed;
    // The path's corners: x, height over the ground, z.
    std::vector<Vector3f> path;
    float metresPerFrame;
    int pitX, pitY;  // the pit's middle sample
    float pitDepth;
    Vector3f crate;  // where the ground crate is dropped
};

const Flight kFlights[2] = {
    {23, {{40, 10, 40}, {256, 10, 200}, {470, 10, 110}}, 1.5f, 174, 90, 3.0f,
     {325, 30, 160}},
    {58, {{470, 12, 60}, {300, 12, 300}, {60, 12, 450}}, 1.6f, 168, 216, 6.0f,
     {305, 30, 420}},
};

// Gentle hills: 10 metres up, 1.2 up and down, slopes below 0.02.
uint32_t HeightSample(int x, int y)
{
    return static_cast<uint32_t>(std::lround(65535.0 * (0.25 + 0.03 * std::sin(x / 40.0) * std::cos(y / 50.0))));
}

std::string Vector(const Vector3f& v)
{
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

void WriteFlightGame(const std::string& folder, const Flight& flight)
{
    std::vector<uint32_t> heights;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            heights.push_back(HeightSample(x, y));
    ASSERT_TRUE(WriteSquarePng(folder + "/Height.png", kSide, PNG_COLOR_TYPE_GRAY, 16, heights));
    ASSERT_TRUE(WriteGroundAndGrass(folder, 512));
    ASSERT_TRUE(WriteSquarePng(folder + "/Density.png", 512, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint32_t>(512 * 512, 3)));
    std::string path;
    for (const Vector3f& point : flight.path)
        path += (path.empty() ? "" : ", ") + Vector(point);
    std::ofstream(folder + "/Game.json") << R"({
  "managed": [{"file": "OrvunEngine.dll", "source": "OrvunEngine.dll"},
              {"file": "TerrainFlight.dll", "source": "TerrainFlight.dll"}],
  "managers": {"MonoManager": {"m_AssemblyNames": ["OrvunEngine.dll", "", "TerrainFlight.dll"]}},
  "levels": [{
    "scene": "Assets/Scenes/Flight.scene",
    "objects": [
      {"name": "Camera", "components": [{"class": "Camera", "fields": {"m_ClearFlags": 2,
        "m_BackGroundColor": [0, 0, 1, 1], "far clip plane": 1000, "m_RenderingPath": 1}},
        {"class": "MonoBehaviour", "fields": {"m_Script": {"ref": "flight"}, "points": [)" +
                                        path + R"(],
         "metresPerFrame": )" + std::to_string(flight.metresPerFrame) + R"(}}]},
      {"name": "Sun", "transform": {"fields": {"m_LocalRotation": [0.7071068, 0, 0, 0.7071068]}},
       "components": [{"class": "Light", "fields": {"m_Type": 1, "m_Color": [1, 1, 1, 1], "m_Intensity": 0.5}}]},
      {"name": "Terrain", "components": [
        {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": {"ref": "builtin-terrainScript"},
         "m_TerrainData": {"ref": "hills"}, "m_TreeDistance": )" + std::to_string(kTreeDistance) + R"(,
         "m_TreeBillboardDistance": )" + std::to_string(kBillboardDistance) + R"(,
         "m_TreeCrossFadeLength": )" + std::to_string(kCrossFade) + R"(,
         "m_DetailObjectDistance": )" + std::to_string(kDetailDistance) + R"(}},
        {"class": "TerrainCollider", "fields": {"m_TerrainData": {"ref": "hills"}}},
        {"class": "MonoBehaviour", "fields": {"m_Script": {"ref": "digger"}, "digFrame": )" +
                                        std::to_string(kDigFrame) + R"(, "logFrame": )" + std::to_string(kLogFrame) +
                                        R"(,
         "centreX": )" + std::to_string(flight.pitX) + R"(, "centreY": )" + std::to_string(flight.pitY) + R"(,
         "halfSide": )" + std::to_string(kPitHalfSide) + R"(, "depth": )" + std::to_string(flight.pitDepth) + R"(,
         "groundCrate": {"ref": "groundCrate"}, "pitCrate": {"ref": "pitCrate"}}}]},
      {"name": "GroundCrate", "transform": {"fields": {"m_LocalPosition": )" +
                                        Vector(flight.crate) + R"(}},
       "components": [{"class": "Rigidbody", "id": "groundCrate"}, {"class": "BoxCollider"}]},
      {"name": "PitCrate", "transform": {"fields": {"m_LocalPosition": [0, 200, 0]}},
       "components": [{"class": "Rigidbody", "id": "pitCrate", "fields": {"m_IsKinematic": true}},
                      {"class": "BoxCollider"}]}
    ],
    "assets": [
      )" + TerrainShaderAssets(folder) + R"(,
      {"class": "MonoScript", "id": "flight", "fields": {"m_Name": "Flight", "m_ClassName": "Flight",
       "m_Namespace": "TerrainFlight", "m_AssemblyName": "TerrainFlight.dll"}},
      {"class": "MonoScript", "id": "digger", "fields": {"m_Name": "PitDigger", "m_ClassName": "PitDigger",
       "m_Namespace": "TerrainFlight", "m_AssemblyName": "TerrainFlight.dll"}},
      {"class": "Material", "id": "leaves", "shader": {"ref": "treeDiffuse"},
       "properties": {"_Color": [1, 0, 0, 1]}, "fields": {"m_Name": "Leaves"}},
      {"class": "Mesh", "id": "crossMesh", "fields": {"m_Name": "Cross",
        "vertices": [[-2, 0, 0], [2, 0, 0], [-2, 12, 0], [2, 12, 0], [0, 0, -2], [0, 0, 2], [0, 12, -2], [0, 12, 2]],
        "subMeshes": [{"topology": 0, "indices": [0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7]}]}},
      {"name": "Tree", "id": "tree", "transform": {"fields": {"m_LocalPosition": [-50, -50, -50]}}, "components": [
        {"class": "MeshFilter", "fields": {"m_Mesh": {"ref": "crossMesh"}}},
        {"class": "MeshRenderer", "fields": {"m_Materials": [{"ref": "leaves"}]}},
        {"class": "CapsuleCollider", "fields": {"m_Radius": 1, "m_Height": 12, "m_Center": [0, 6, 0]}}]},
      {"class": "Texture2D", "id": "ground", "image": "Ground.png", "fields": {"m_Name": "Ground"}},
      {"class": "Texture2D", "id": "grass", "image": "Grass.png", "fields": {"m_Name": "Grass"}},
      {"class": "Texture2D", "id": "splat0", "image": "Splat0.png", "format": 5,
       "fields": {"m_Name": "Splat0", "m_TextureSettings": {"m_WrapMode": 1, "m_FilterMode": 0}}},
      {"class": "TerrainData", "id": "hills", "fields": {"m_Name": "Hills"},
       "terrain": {"heightmap": "Height.png", "size": )" + Vector(kSize) + R"(,
                   "splats": [{"texture": {"ref": "ground"}, "tileSize": [16, 16]}],
                   "alphamaps": [{"ref": "splat0"}], "baseMapResolution": 64,
                   "treePrototypes": [{"prefab": {"ref": "tree"}}],
                   "treeScatter": {"prototype": 0, "count": )" + std::to_string(kTrees) + R"(, "seed": )" +
                                        std::to_string(flight.seed) + R"(, "maxSteepness": 30},
                   "detailPrototypes": [{"prototypeTexture": {"ref": "grass"}, "renderMode": 2,
                     "minWidth": 1, "maxWidth": 1, "minHeight": 0.8, "maxHeight": 0.8,
                     "healthyColor": [1, 1, 1, 1], "dryColor": [1, 1, 1, 1]}],
                   "detailResolution": [512, 16],
                   "detailLayers": [{"prototype": 0, "density": "Density.png"}]}}
    ]
  }]
})";
}



// How a shot must show one tree in view.
enum class TreeLook
{
    kMesh,
    kBillboard,
    kNone
};

struct TreeInView
{
    int index;
    float distance;
    TreeLook look;
    int column, row;                        // its middle on the screen, rows from the top
    int left, right, top, bottom;           // the screen box of its quads
};

// A ground pixel of a shot and how far from the camera its ground lies.
struct GroundPixel
{
    int column, row;
    float distance;
};

struct Shot
{
    int frame = 0;
    std::vector<TreeInView> trees;
    // Every tree drawn, in view or not: what may cover another's middle.
    std::vector<TreeInView> drawn;
    std::vector<GroundPixel> ground;
    size_t billboardQuads = 0;
};

// Where the ray through the pixel meets the ground: the surface is so gentle that a few rounds of
// meeting the plane at the height found last settle on it.
bool GroundUnderPixel(const Camera& camera, const Heightmap& heightmap, int column, int row, int width, int height,
                      Vector3f& point)
{
    const Ray ray =
        camera.ViewportPointToRay(Vector2f((column + 0.5f) / width, 1.0f - (row + 0.5f) / height));
    if (ray.direction.y > -0.02f)
        return false;
    float ground = heightmap.GetInterpolatedHeight(ray.origin.x / kSize.x, ray.origin.z / kSize.z);
    for (int round = 0; round < 8; ++round)
    {
        point = ray.GetPoint((ground - ray.origin.y) / ray.direction.y);
        if (point.x < 2 || point.z < 2 || point.x > kSize.x - 2 || point.z > kSize.z - 2)
            return false;
        ground = heightmap.GetInterpolatedHeight(point.x / kSize.x, point.z / kSize.z);
    }
    return std::fabs(point.y - ground) < 0.05f;
}

// The screen box of a tree's quads at its scales: points along the edges of its box, those in
// front of the camera projected (points just in front of it project far off the screen, so a box
// reaching behind the camera spreads to the screen's edge). False when none is in front.
bool ScreenBox(const Camera& camera, const TreeInstance& instance, TreeInView& tree, int width, int height)
{
    const Vector3f base = Scale(instance.position, kSize);
    const float halfWidth = kTreeHalfWidth * std::fabs(instance.widthScale);
    const auto corner = [&](int c) {
        return base + Vector3f(c & 1 ? halfWidth : -halfWidth, c & 2 ? kTreeHeight * instance.heightScale : 0.0f,
                               c & 4 ? halfWidth : -halfWidth);
    };
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int from = 0; from < 8; ++from)
        for (int bit = 1; bit < 8; bit <<= 1)
        {
            if (from & bit)
                continue;
            for (int step = 0; step <= 32; ++step)
            {
                const Vector3f v = camera.WorldToViewportPoint(Lerp(corner(from), corner(from | bit), step / 32.0f));
                if (v.z <= 0.01f)
                    continue;
                left = std::min(left, v.x * width);
                right = std::max(right, v.x * width);
                top = std::min(top, (1 - v.y) * height);
                bottom = std::max(bottom, (1 - v.y) * height);
            }
        }
    tree.left = int(std::max(left, -1.0f)) - 1;
    tree.right = int(std::min(right, width + 1.0f)) + 1;
    tree.top = int(std::max(top, -1.0f)) - 1;
    tree.bottom = int(std::min(bottom, height + 1.0f)) + 1;
    return left <= right;
}

// What the camera shows as it stands: the trees in view, each with how it must look, and the
// sampled ground pixels; what the renderers drew this frame is checked against it.
Shot Look(int frame, const Camera& camera, TerrainInstance& terrain)
{
    Shot shot;
    shot.frame = frame;
    const Rectf viewport = camera.GetScreenViewportRect();
    const int width = int(viewport.width), height = int(viewport.height);
    TerrainData& data = *terrain.GetTerrainData();
    const TreeRenderer& trees = *terrain.GetRenderers()[0].trees;
    const std::vector<int>& meshTrees = trees.GetMeshTrees();
    std::vector<int> cellTrees;
    for (const TreeCell* cell : trees.GetDrawnCells())
        cellTrees.insert(cellTrees.end(), cell->GetIndices().begin(), cell->GetIndices().end());
    for (const Mesh* mesh : trees.GetPassBillboards().GetMeshes())
        shot.billboardQuads += mesh->GetVertexCount() / 4;
    const Vector3f eye = camera.GetTransformComponent()->GetPosition();
    size_t farTrees = 0;
    const std::vector<TreeInstance>& instances = data.GetTreeDatabase().GetInstances();
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const Vector3f base = Scale(instances[i].position, kSize);
        const float distance = std::hypot(base.x - eye.x, base.z - eye.z);
        TreeInView tree;
        tree.index = int(i);
        tree.distance = distance;
        const bool boxed = ScreenBox(camera, instances[i], tree, width, height);
        if (distance < kTreeDistance + 1)
            shot.drawn.push_back(tree);
        const Vector3f middle =
            camera.WorldToViewportPoint(base + Vector3f(0, kTreeHeight / 2 * instances[i].heightScale, 0));
        if (middle.z <= 0 || middle.x < 0.02f || middle.x > 0.98f || middle.y < 0.02f || middle.y > 0.98f || !boxed)
            continue;
        tree.column = int(middle.x * width);
        tree.row = int((1 - middle.y) * height);
        const bool mesh = std::find(meshTrees.begin(), meshTrees.end(), int(i)) != meshTrees.end();
        const bool inCell = std::find(cellTrees.begin(), cellTrees.end(), int(i)) != cellTrees.end();
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", tree " << i << " at " << distance << " m");
        if (distance < kBillboardDistance - 1)
        {
            tree.look = TreeLook::kMesh;
            EXPECT_TRUE(mesh) << "a near tree is drawn as its mesh";
        }
        else if (distance > kBillboardDistance + kCrossFade + 1 && distance < kTreeDistance - 1)
        {
            tree.look = TreeLook::kBillboard;
            EXPECT_FALSE(mesh) << "a tree past the cross-fade is no mesh";
            farTrees += !inCell;
        }
        else if (distance > kTreeDistance + 1)
        {
            tree.look = TreeLook::kNone;
            EXPECT_FALSE(mesh) << "a tree past the tree distance is no mesh";
        }
        else
        {
            continue;
        }
        shot.trees.push_back(tree);
    }
    // Billboard trees in view of a cell drawn tree by tree are in the pass's own billboards.
    EXPECT_GE(shot.billboardQuads, farTrees) << "frame " << frame;
    const Heightmap& heightmap = data.GetHeightmap();
    for (int row = 0; row < height; row += 4)
        for (int column = 0; column < width; column += 4)
        {
            Vector3f point;
            if (GroundUnderPixel(camera, heightmap, column, row, width, height, point))
                shot.ground.push_back({column, row, std::hypot(point.x - eye.x, point.z - eye.z)});
        }
    return shot;
}

struct Counts
{
    int mesh = 0, billboard = 0, none = 0, nearGround = 0, farGround = 0;
};

// The shot against what it must show. A tree's middle is covered only by a tree drawn nearer,
// which is red too; a tree past the tree distance is checked only where no drawn tree's box lies.
void CheckShot(const Shot& shot, const RgbaImage& image, Counts& counts)
{
    SCOPED_TRACE(testing::Message() << "frame " << shot.frame);
    const auto pixel = [&image](int column, int row) {
        return &image.pixels[(static_cast<size_t>(row) * image.width + column) * 4];
    };
    int drawnRed = 0, drawn = 0;
    for (const TreeInView& tree : shot.trees)
    {
        if (tree.look == TreeLook::kNone)
            continue;
        ++drawn;
        drawnRed += IsTreeRed(pixel(tree.column, tree.row));
        EXPECT_TRUE(IsTreeRed(pixel(tree.column, tree.row)))
            << "tree " << tree.index << (tree.look == TreeLook::kMesh ? " (mesh)" : " (billboard)") << " at "
            << tree.distance << " m, at column "
            << tree.column << ", row " << tree.row;
        (tree.look == TreeLook::kMesh ? counts.mesh : counts.billboard)++;
    }
    for (const TreeInView& tree : shot.trees)
    {
        if (tree.look != TreeLook::kNone)
            continue;
        const bool covered = std::any_of(shot.drawn.begin(), shot.drawn.end(), [&tree](const TreeInView& other) {
            return tree.column >= other.left && tree.column <= other.right && tree.row >= other.top &&
                   tree.row <= other.bottom;
        });
        if (covered)
            continue;
        ++counts.none;
        EXPECT_FALSE(IsTreeRed(pixel(tree.column, tree.row)))
            << "tree " << tree.index << " at " << tree.distance << " m, past the tree distance, at column "
            << tree.column << ", row " << tree.row;
    }
    int nearGround = 0, nearGrass = 0, farGrass = 0, farGround = 0;
    for (const GroundPixel& ground : shot.ground)
    {
        const bool grass = IsGrass(pixel(ground.column, ground.row));
        if (ground.distance < kDetailDistance / 2)
            ++nearGround, nearGrass += grass;
        else if (ground.distance > kDetailDistance + 10)
            ++farGround, farGrass += grass;
    }
    std::printf("flight: frame %d, %d of %d trees drawn red, grass on %d of %d near ground pixels, %d of %d far\n",
                shot.frame, drawnRed, drawn, nearGrass, nearGround, farGrass, farGround);
    EXPECT_GT(nearGround, 500);
    EXPECT_GT(nearGrass, nearGround / 4) << "grass near the camera";
    EXPECT_EQ(farGrass, 0) << "grass past the detail distance";
    counts.nearGround += nearGround;
    counts.farGround += farGround;
}

// The script's "crate: NAME rests at X Y Z over ground at G, asleep" line for the crate.
bool LoggedRest(const std::string& output, const std::string& name, Vector3f& at, float& ground)
{
    const std::string lines = LinesStartingWith(output, "crate: " + name + " ");
    return std::sscanf(lines.c_str(), ("crate: " + name + " rests at %f %f %f over ground at %f, asleep").c_str(),
                       &at.x, &at.y, &at.z, &ground) == 4;
}

void FlyAndCheck(OrvunPlayer& player, const Flight& flight, const std::string& folder)
{
    std::vector<Shot> shots;
    TerrainCollider* collider = nullptr;
    Rigidbody* groundCrate = nullptr;
    Rigidbody* pitCrate = nullptr;
    const int side = 2 * kPitHalfSide + 1;
    std::vector<float> before(size_t(side * side)), after(size_t(side * side));
    const Vector3f pitMiddle(flight.pitX * kSize.x / (kSide - 1), 0, flight.pitY * kSize.z / (kSide - 1));
    const Heightmap* heightmap = nullptr;
    Vector3f groundRest, pitRest;
    float ground = 0.0f;
    bool asleep = false;
    int frame = 0;
    while (player.RunFrame())
    {
        ++frame;
        TerrainManager* manager = GetTerrainManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->GetActiveTerrains().size(), 1u);
        TerrainInstance& terrain = *manager->GetActiveTerrains().front();
        TerrainData& data = *terrain.GetTerrainData();
        heightmap = &data.GetHeightmap();
        if (!collider)
        {
            collider = FindComponent<TerrainCollider>("Terrain");
            groundCrate = FindComponent<Rigidbody>("GroundCrate");
            pitCrate = FindComponent<Rigidbody>("PitCrate");
            ASSERT_NE(collider, nullptr);
            ASSERT_NE(groundCrate, nullptr);
            ASSERT_NE(pitCrate, nullptr);
            ASSERT_EQ(data.GetTreeDatabase().GetInstances().size(), size_t(kTrees));
            ASSERT_EQ(collider->GetTreeShapes().size(), size_t(kTrees)) << "every tree has its capsule";
            ASSERT_TRUE(heightmap->GetHeights(flight.pitX - kPitHalfSide, flight.pitY - kPitHalfSide, side, side,
                                              before.data()));
            // The crates' places are open ground: no capsule within reach.
            for (const NxShape* tree : collider->GetTreeShapes())
            {
                const NxVec3 p = tree->getGlobalPose().position;
                ASSERT_GT(std::hypot(p.x - flight.crate.x, p.z - flight.crate.z), 4.0f) << "a tree by the crate";
                ASSERT_GT(std::hypot(p.x - pitMiddle.x, p.z - pitMiddle.z), 14.0f) << "a tree by the pit";
            }
        }
        // The last frame's, when the crates have long come to rest.
        groundRest = groundCrate->GetGameObject()->GetTransform()->GetPosition();
        pitRest = pitCrate->GetGameObject()->GetTransform()->GetPosition();
        asleep = groundCrate->IsSleeping() && pitCrate->IsSleeping();
        ground = heightmap->GetInterpolatedHeight(groundRest.x / kSize.x, groundRest.z / kSize.z);
        ASSERT_TRUE(heightmap->GetHeights(flight.pitX - kPitHalfSide, flight.pitY - kPitHalfSide, side, side,
                                          after.data()));
        const std::string path = ScreenshotPath(folder, "shot", int(shots.size() + 1) * kShotEvery);
        if (shots.size() < size_t(kShots) && std::filesystem::exists(path))
        {
            Camera* camera = PPtr<Camera>(GetCameraRegistry().GetOnscreenCameras()[0]).Get();
            ASSERT_NE(camera, nullptr);
            ASSERT_EQ(terrain.GetRenderers().size(), 1u);
            shots.push_back(Look(frame, *camera, terrain));
        }
    }
    EXPECT_EQ(0, player.Finish());
    ASSERT_NE(collider, nullptr);
    ASSERT_EQ(shots.size(), size_t(kShots)) << "a screenshot every 30 frames";

    Counts counts;
    for (size_t s = 0; s < shots.size(); ++s)
    {
        RgbaImage image;
        ASSERT_TRUE(ReadPng(ScreenshotPath(folder, "shot", int(s + 1) * kShotEvery), image));
        CheckShot(shots[s], image, counts);
    }
    std::printf("flight: %d mesh, %d billboard and %d hidden trees checked, %d near ground pixels, %d far\n",
                counts.mesh, counts.billboard, counts.none, counts.nearGround, counts.farGround);
    EXPECT_GE(counts.mesh, 5);
    EXPECT_GE(counts.billboard, 50);
    EXPECT_GE(counts.none, 20);
    EXPECT_GT(counts.farGround, 5000);

    // The pit: its inner samples one floor the script's depth below the lowest it replaced, the
    // outer ring as it was.
    const float floor = (*std::min_element(before.begin(), before.end()) - flight.pitDepth / kSize.y) * kSize.y;
    int wrong = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const size_t i = size_t(y * side + x);
            const bool ring = x == 0 || y == 0 || x == side - 1 || y == side - 1;
            wrong += std::fabs(after[i] * kSize.y - (ring ? before[i] * kSize.y : floor)) > 0.005f;
        }
    EXPECT_EQ(wrong, 0) << "samples of the pit not as dug";
    std::printf("flight: pit floor at %.3f\n", floor);
    std::printf("flight: crates rest at %.3f over ground at %.3f and at %.3f over the pit's floor%s\n",
                groundRest.y, ground, pitRest.y, asleep ? ", asleep" : "");
    EXPECT_TRUE(asleep);
    EXPECT_NEAR(groundRest.y, ground + 0.5f, 0.03f);
    EXPECT_NEAR(groundRest.x, flight.crate.x, 1.0f);
    EXPECT_NEAR(groundRest.z, flight.crate.z, 1.0f);
    EXPECT_NEAR(pitRest.y, floor + 0.5f, 0.03f) << "the second crate rests on the pit's new floor";
    EXPECT_NEAR(pitRest.x, pitMiddle.x, 1.0f);
    EXPECT_NEAR(pitRest.z, pitMiddle.z, 1.0f);
}

// The parent's side: the script's lines say the same as the child's checks.
void ExpectTheScriptLogged(const std::string& output, const Flight& flight)
{
    float floor = 0.0f, logged = 0.0f, x = 0.0f, z = 0.0f;
    int frame = 0;
    ASSERT_EQ(1, std::sscanf(LinesStartingWith(output, "flight: pit floor").c_str(), "flight: pit floor at %f", &floor))
        << output;
    ASSERT_EQ(4, std::sscanf(LinesStartingWith(output, "pit: ").c_str(), "pit: dug at frame %d, floor at %f under %f %f",
                             &frame, &logged, &x, &z))
        << output;
    EXPECT_EQ(frame, kDigFrame);
    EXPECT_NEAR(logged, floor, 0.005f);
    EXPECT_NEAR(x, flight.pitX * kSize.x / (kSide - 1), 1e-3f);
    EXPECT_NEAR(z, flight.pitY * kSize.z / (kSide - 1), 1e-3f);
    Vector3f at;
    float ground = 0.0f;
    ASSERT_TRUE(LoggedRest(output, "GroundCrate", at, ground)) << output;
    EXPECT_NEAR(at.y, ground + 0.5f, 0.03f);
    EXPECT_NEAR(at.x, flight.crate.x, 1.0f);
    ASSERT_TRUE(LoggedRest(output, "PitCrate", at, ground)) << output;
    EXPECT_NEAR(ground, floor, 0.005f) << "the pit crate's ground is the pit's floor";
    EXPECT_NEAR(at.y, floor + 0.5f, 0.03f);
}

template <int V>
class TerrainFlightRunTest : public TerrainGameRunTest<TerrainFlightRunTest<V>>
{
public:
    static constexpr const char* kIdentifier = V == 0 ? "org.orvun.terrainflight" : "org.orvun.terrainflight2";
    static void WriteGame(const std::string& folder) { WriteFlightGame(folder, kFlights[V]); }

protected:
    // The child flies the game with a screenshot every 30 frames; the parent reads the script's lines.
    void Fly()
    {
        const Flight& flight = kFlights[V];
        if (!this->InGameChild())
        {
            std::printf("%s", LinesStartingWith(this->m_Output, "flight:").c_str());
            ExpectTheScriptLogged(this->m_Output, flight);
            return;
        }
        const std::string folder = GetChildFolder();
        std::vector<std::string> arguments = {"--frames", std::to_string(kFrames)};
        std::vector<int> shots;
        for (int s = 1; s <= kShots; ++s)
            shots.push_back(s * kShotEvery);
        AddScreenshots(arguments, folder, "shot", shots);
        OrvunPlayer player;
        this->Start(player, arguments, std::getenv("ORVUN_TERRAIN_GAME"));
        if (!this->HasFatalFailure())
            FlyAndCheck(player, flight, folder);
    }
};
using TerrainFlightOverHillsRunTest = TerrainFlightRunTest<0>;
using TerrainFlightOverADeeperPitRunTest = TerrainFlightRunTest<1>;
}  // namespace

TEST_F(TerrainFlightOverHillsRunTest, TreesGrassAndCratesShowAsTheGameSaysOnAFlightOverTheWholeTerrain)
{
    Fly();
}

TEST_F(TerrainFlightOverADeeperPitRunTest, OtherTreesPathPitAndCratePassTheSameChecks)
{
    Fly();
}
