// Crates falling onto a terrain collider in a game built by orvun-content when the test runs and
// played by the player: gentle hills at an offset, 40 trees scattered on them whose prefab carries
// a capsule collider, one crate dropped on open ground and one over a tree. The first rests at the
// terrain's interpolated height plus half its size, the second on the tree's capsule, and two runs
// print the same lines.

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Terrain/TerrainRunSupport.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kSide = 65;
constexpr int kFrames = 300;
const Vector3f kGroundPosition(40.0f, 1.0f, 40.0f);
const Vector3f kGroundSize(128.0f, 20.0f, 128.0f);

// The world height of the ground under the point.
float GroundHeight(const Heightmap& heightmap, const Vector3f& point)
{
    return kGroundPosition.y + heightmap.GetInterpolatedHeight((point.x - kGroundPosition.x) / kGroundSize.x,
                                                               (point.z - kGroundPosition.z) / kGroundSize.z);
}

// Of a grid over the terrain's middle, the point farthest from every tree.
Vector3f OpenGround(const std::vector<NxShape*>& trees)
{
    Vector3f best;
    float bestDistance = -1.0f;
    for (float x = 0.2f; x <= 0.8f; x += 0.025f)
        for (float z = 0.2f; z <= 0.8f; z += 0.025f)
        {
            const Vector3f at = kGroundPosition + Vector3f(x * kGroundSize.x, 0.0f, z * kGroundSize.z);
            float nearest = 1e9f;
            for (const NxShape* tree : trees)
            {
                const NxVec3 p = tree->getGlobalPose().position;
                nearest = std::min(nearest, std::hypot(p.x - at.x, p.z - at.z));
            }
            if (nearest > bestDistance)
            {
                bestDistance = nearest;
                best = at;
            }
        }
    return best;
}

class TerrainColliderRunTest : public TerrainGameRunTest<TerrainColliderRunTest>
{
public:
    static constexpr const char* kIdentifier = "org.orvun.terraincrates";

    static void WriteGame(const std::string& folder)
    {
        // Gentle hills: about 0.9 units up and down, slopes below 0.1.
        std::vector<uint32_t> heights;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                heights.push_back(
                    static_cast<uint32_t>(20000.0 + 3000.0 * std::sin(0.2 * x) * std::cos(0.15 * y)));
        ASSERT_TRUE(WriteSquarePng(folder + "/Height.png", kSide, PNG_COLOR_TYPE_GRAY, 16, heights));
        std::ofstream(folder + "/Game.json") << R"({
  "managed": [{"file": "OrvunEngine.dll", "source": "OrvunEngine.dll"}],
  "managers": {"MonoManager": {"m_AssemblyNames": ["OrvunEngine.dll"]}},
  "levels": [{
    "scene": "Assets/Scenes/Crates.scene",
    "objects": [
      {"name": "Camera", "transform": {"fields": {"m_LocalPosition": [100, 30, 0]}},
       "components": [{"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 1, 1]}}]},
      {"name": "Ground", "transform": {"fields": {"m_LocalPosition": [40, 1, 40]}},
       "components": [{"class": "TerrainCollider", "fields": {"m_TerrainData": {"ref": "field"}}}]},
      {"name": "OpenCrate", "transform": {"fields": {"m_LocalPosition": [100, 40, 100]}},
       "components": [{"class": "Rigidbody"}, {"class": "BoxCollider"}]},
      {"name": "TreeCrate", "transform": {"fields": {"m_LocalPosition": [110, 40, 100]}},
       "components": [{"class": "Rigidbody"}, {"class": "BoxCollider"}]}
    ],
    "assets": [
      {"name": "Fir", "id": "fir", "transform": {"fields": {"m_LocalPosition": [-50, -50, -50]}},
       "components": [{"class": "CapsuleCollider", "fields": {"m_Radius": 2, "m_Height": 6, "m_Center": [0, 3, 0]}}]},
      {"class": "TerrainData", "id": "field", "fields": {"m_Name": "Field"},
       "terrain": {"heightmap": "Height.png", "size": [128, 20, 128],
                   "treePrototypes": [{"prefab": {"ref": "fir"}}],
                   "treeScatter": {"prototype": 0, "count": 40, "seed": 11, "maxSteepness": 90}}}
    ]
  }]
})";
    }
};
}  // namespace

TEST_F(TerrainColliderRunTest, CratesRestOnTheGroundAndOnATreeAlikeOnEveryRun)
{
    if (!InGameChild({"terrain crate:"}))
        return;
    OrvunPlayer player;
    Start(player, {"--frames", std::to_string(kFrames)}, std::getenv("ORVUN_TERRAIN_GAME"));
    TerrainCollider* ground = nullptr;
    Rigidbody* openCrate = nullptr;
    Rigidbody* treeCrate = nullptr;
    Vector3f openAt, treeAt, treeTop;
    Vector3f openRest, treeRest;
    bool asleep = false;
    const Heightmap* heightmap = nullptr;
    float groundHeight = 0.0f;
    while (player.RunFrame())
    {
        if (!ground)
        {
            ground = FindComponent<TerrainCollider>("Ground");
            openCrate = FindComponent<Rigidbody>("OpenCrate");
            treeCrate = FindComponent<Rigidbody>("TreeCrate");
            if (!ground)
                continue;
            ASSERT_NE(ground->GetShape(), nullptr);
            ASSERT_NE(openCrate, nullptr);
            ASSERT_NE(treeCrate, nullptr);
            ASSERT_EQ(ground->GetTreeShapes().size(), 40u);
            // The crates go where the trees let them, well above the ground.
            openAt = OpenGround(ground->GetTreeShapes());
            const NxShape& tree = *ground->GetTreeShapes()[0];
            const NxVec3 axis = tree.getGlobalPose().position;
            treeAt = Vector3f(axis.x, axis.y, axis.z);
            treeTop = treeAt + Vector3f(0.0f, 0.5f * tree.getHeight() + tree.getRadius(), 0.0f);
            TerrainData* data = ground->GetTerrainData();
            ASSERT_NE(data, nullptr);
            heightmap = &data->GetHeightmap();
            openCrate->SetPosition(openAt + Vector3f(0.0f, GroundHeight(*heightmap, openAt) + 2.0f, 0.0f));
            treeCrate->SetPosition(treeTop + Vector3f(0.0f, 2.0f, 0.0f));
            continue;
        }
        openRest = openCrate->GetGameObject()->GetTransform()->GetPosition();
        treeRest = treeCrate->GetGameObject()->GetTransform()->GetPosition();
        asleep = openCrate->IsSleeping() && treeCrate->IsSleeping();
        groundHeight = GroundHeight(*heightmap, openRest);
    }
    ASSERT_NE(ground, nullptr) << "the level has its terrain collider";
    std::printf("terrain crate: dropped at %.9g %.9g, rests at %.9g %.9g %.9g over ground at %.9g\n", openAt.x,
                openAt.z, openRest.x, openRest.y, openRest.z, groundHeight);
    std::printf("terrain crate: tree top at %.9g %.9g %.9g, rests at %.9g %.9g %.9g%s\n", treeTop.x, treeTop.y,
                treeTop.z, treeRest.x, treeRest.y, treeRest.z, asleep ? ", both asleep" : "");
    EXPECT_TRUE(asleep);
    EXPECT_NEAR(openRest.y, groundHeight + 0.5f, 0.02f);
    // The open ground slopes: the crate may tip over an edge once before it rests (by how much
    // depends on the compiler's arithmetic), but it stays where it fell.
    EXPECT_NEAR(openRest.x, openAt.x, 1.0f);
    EXPECT_NEAR(openRest.z, openAt.z, 1.0f);
    // On the capsule's round top, not on the ground below it.
    EXPECT_NEAR(treeRest.y, treeTop.y + 0.5f, 0.05f);
    EXPECT_NEAR(treeRest.x, treeTop.x, 0.3f);
    EXPECT_NEAR(treeRest.z, treeTop.z, 0.3f);
    EXPECT_EQ(0, player.Finish());
}
