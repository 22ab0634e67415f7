// The terrain collider over a real terrain data and physics scene: its height-field shape, its
// tree capsules, what moves or rebuilds it, what takes it away, its stored form and the texture
// coordinate of a hit.

#include <cmath>
#include <limits>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "TerrainFixture.h"

namespace
{
// A terrain of 33 by 33 samples, 64 by 20 by 48 units, under a game object at (5, 2, -7). The
// collider starts without terrain data, so no shape exists until a test calls Assign. A terrain
// fraction (u, v) lies at world x = 5 + 64u and z = -7 + 48v, which is the sum the tests below
// keep using.
class TerrainColliderTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        m_Terrain = NewTerrain(33);
        Heightmap& heightmap = m_Terrain->GetHeightmap();
        heightmap.SetSize(Vector3f(64.0f, 20.0f, 48.0f));
        // A bumpy surface: every cell's diagonal matters.
        std::vector<float> heights(33 * 33);
        // Samples are stored row by row, x running fastest. The heights stay between 0.1 and 0.5
        // of the terrain's height, inside the 0 to 1 range.
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                heights[static_cast<size_t>(y * 33 + x)] = 0.3f + 0.2f * std::sin(0.7f * x) * std::cos(0.45f * y);
        heightmap.SetHeights(0, 0, 33, 33, heights.data(), false);
        m_Object = Orvun::CreateGameObject("Ground", "Transform", "TerrainCollider", nullptr);
        m_Object->GetTransform()->SetPosition(Vector3f(5.0f, 2.0f, -7.0f));
        m_Terrain->AddUser(m_Object);
        m_Collider = static_cast<TerrainCollider*>(m_Object->GetComponent(ClassID::TerrainCollider));
        m_Log.Clear();
    }

    // A tree prefab with a capsule collider, its own game object off so it is in no scene.
    Orvun::GameObject& CapsulePrefab(float radius, float height, const Vector3f& center, int layer = 0)
    {
        Orvun::GameObject* prefab = Orvun::CreateGameObject("Fir", "Transform", "CapsuleCollider", nullptr);
        prefab->SetActive(false);
        prefab->SetLayer(static_cast<uint32_t>(layer));
        auto* capsule = static_cast<CapsuleCollider*>(prefab->GetComponent(ClassID::CapsuleCollider));
        capsule->SetRadius(radius);
        capsule->SetHeight(height);
        capsule->SetCenter(center);
        return *prefab;
    }

    // The position is a fraction of the terrain's size, so x = 0.25 is 16 units in. The index
    // picks the prototype and is not checked here, which lets a test pass one that is out of
    // range.
    static TreeInstance Tree(Vector3f position, float width, float height, int index)
    {
        TreeInstance tree;
        tree.position = position;
        tree.widthScale = width;
        tree.heightScale = height;
        tree.index = index;
        return tree;
    }

    void UseTrees(const std::vector<Orvun::GameObject*>& prefabs, const std::vector<TreeInstance>& trees)
    {
        // Prototypes and trees are written straight into the database and nothing is told of it,
        // so the tests fill them before Assign builds the shapes. A null prefab is stored as
        // instance ID 0.
        std::vector<TreePrototype>& prototypes = m_Terrain->GetTreeDatabase().GetTreePrototypes();
        prototypes.clear();
        for (Orvun::GameObject* prefab : prefabs)
        {
            TreePrototype prototype;
            prototype.prefab = PPtr<Orvun::GameObject>(prefab ? prefab->GetInstanceID() : 0);
            prototypes.push_back(prototype);
        }
        m_Terrain->GetTreeDatabase().GetInstances() = trees;
    }

    // Giving the collider its data builds the ground shape and the tree capsules at once, unless
    // the collider is off or already has this data.
    void Assign() { m_Collider->SetTerrainData(PPtr<TerrainData>(m_Terrain->GetInstanceID())); }

    // The first hit straight down at world (x, z).
    bool CastDown(float x, float z, NxRaycastHit& hit) const
    {
        // The ray starts at y = 100, above the highest surface a test casts at, 2 + 0.75 * 40 =
        // 32. The hit may be read only when the result is true.
        return GetPhysicsScene()->raycastClosestShape(NxRay{{x, 100.0f, z}, {0.0f, -1.0f, 0.0f}}, kNxAllShapes,
                                                      hit) != nullptr;
    }

    TerrainData* m_Terrain = nullptr;
    Orvun::GameObject* m_Object = nullptr;
    TerrainCollider* m_Collider = nullptr;
};

TEST_F(TerrainColliderTest, ALargeTerrainGivesTheShapeItsScalesAndTheColliderItsReciprocalSize)
{
    // 513 samples make 512 cells, so the row and column scales are 1024 / 512 = 2.
    TerrainData* large = NewTerrain(513);
    large->GetHeightmap().SetSize(Vector3f(1024.0f, 600.0f, 1024.0f));
    m_Collider->SetTerrainData(PPtr<TerrainData>(large->GetInstanceID()));
    ASSERT_NE(m_Collider->GetShape(), nullptr);
    const NxShapeDesc& desc = m_Collider->GetShape()->getDesc();
    EXPECT_EQ(desc.type, kNxShapeHeightField);
    EXPECT_EQ(desc.heightField, large->GetHeightmap().GetPhysicsHeightField());
    // The height scale is the world height of one stored step: 32766 steps cover the full 600
    // units.
    EXPECT_FLOAT_EQ(desc.heightScale, 600.0f / 32766.0f);
    EXPECT_EQ(desc.rowScale, 2.0f);
    EXPECT_EQ(desc.columnScale, 2.0f);
    EXPECT_EQ(desc.holeMaterial, 1);
    EXPECT_EQ(desc.materialIndexHighBits, 0);
    EXPECT_EQ(desc.meshFlags, kNxMeshSmoothSphereCollisions);
    EXPECT_EQ(desc.userData, m_Collider);
    EXPECT_EQ(m_Collider->GetReciprocalSize(), Vector3f(1.0f / 1024.0f, 1.0f / 600.0f, 1.0f / 1024.0f));
}

TEST_F(TerrainColliderTest, RaysMeetTheInterpolatedSurfaceAndGiveItsTextureCoordinate)
{
    Assign();
    ASSERT_NE(m_Collider->GetShape(), nullptr);
    const Heightmap& heightmap = m_Terrain->GetHeightmap();
    // Most of these coordinates fall between samples, as 0.37 * 32 = 11.84, so the ray meets the
    // inside of a cell, where the choice of diagonal changes the height.
    for (const Vector2f uv : {Vector2f(0.1f, 0.2f), Vector2f(0.37f, 0.81f), Vector2f(0.66f, 0.05f), Vector2f(0.93f, 0.5f)})
    {
        SCOPED_TRACE(uv.x);
        NxRaycastHit hit;
        // For (0.37, 0.81) the ray goes down at x = 5 + 23.68 = 28.68 and z = -7 + 38.88 = 31.88.
        ASSERT_TRUE(CastDown(5.0f + uv.x * 64.0f, -7.0f + uv.y * 48.0f, hit));
        EXPECT_EQ(hit.shape->userData(), m_Collider);
        // One stored step is 20 / 32766, about 0.0006 units, so the tolerance is less than two
        // steps.
        EXPECT_NEAR(hit.worldImpact.y, 2.0f + heightmap.GetInterpolatedHeight(uv.x, uv.y), 1e-3f);
        // The impact is passed in world space, so the object's position has to be taken off before
        // the result can match the fraction the ray was aimed at.
        const Vector2f coord = GetRaycastHitTextureCoord(
            m_Collider, Vector2f(hit.u, hit.v), Vector3f(hit.worldImpact.x, hit.worldImpact.y, hit.worldImpact.z),
            static_cast<int>(hit.faceID), 0);
        EXPECT_NEAR(coord.x, uv.x, 1e-5f);
        EXPECT_NEAR(coord.y, uv.y, 1e-5f);
    }
}

TEST_F(TerrainColliderTest, HeightmapChangesRebuildTheShapeAndOnlyTheDestroyedValueTakesItAway)
{
    Assign();
    NxRaycastHit hit;
    // World (37, 17) is the middle of the terrain: 5 + 32 and -7 + 24.
    ASSERT_TRUE(CastDown(37.0f, 17.0f, hit));
    std::vector<float> flat(33 * 33, 0.75f);
    m_Terrain->GetHeightmap().SetHeights(0, 0, 33, 33, flat.data(), false);
    ASSERT_TRUE(CastDown(37.0f, 17.0f, hit));
    // The flat height is 0.75 * 20 = 15, on top of the object's y of 2.
    EXPECT_NEAR(hit.worldImpact.y, 2.0f + 15.0f, 1e-3f);
    // The samples stay as they are and only the size changes, which must also rebuild the shape:
    // 0.75 * 40 = 30.
    m_Terrain->GetHeightmap().SetSize(Vector3f(64.0f, 40.0f, 48.0f));
    ASSERT_TRUE(CastDown(37.0f, 17.0f, hit));
    EXPECT_NEAR(hit.worldImpact.y, 2.0f + 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m_Collider->GetReciprocalSize().y, 1.0f / 40.0f);

    // The last value joins the destroyed flag with another one and must still leave the shape in
    // place. The handler has to compare the whole value, as a test of the single bit would drop
    // the shape here.
    for (int flags : {int(kHeightmapChanged), int(kRebuildAll), int(kTreesChanged), kTerrainDataDestroyed | kHeightmapChanged})
    {
        SCOPED_TRACE(flags);
        MessageData data = MessageData::FromInt(flags);
        m_Object->SendMessage(kOnTerrainChangedMessage, data);
        EXPECT_NE(m_Collider->GetShape(), nullptr);
    }
    MessageData destroyed = MessageData::FromInt(kTerrainDataDestroyed);
    m_Object->SendMessage(kOnTerrainChangedMessage, destroyed);
    EXPECT_EQ(m_Collider->GetShape(), nullptr);
    // Off the heightmap's list too: a change builds nothing.
    m_Terrain->GetHeightmap().SetHeights(0, 0, 33, 33, flat.data(), false);
    EXPECT_EQ(m_Collider->GetShape(), nullptr);
}

TEST_F(TerrainColliderTest, DestroyingTheTerrainDataReleasesShapeAndTrees)
{
    UseTrees({&CapsulePrefab(0.5f, 4.0f, Vector3f())}, {Tree(Vector3f(0.5f, 0.3f, 0.5f), 1.0f, 1.0f, 0)});
    Assign();
    ASSERT_NE(m_Collider->GetShape(), nullptr);
    ASSERT_EQ(m_Collider->GetTreeShapes().size(), 1u);
    // Counted while the ground and the one tree are in the scene, so the destruction below must
    // lower it by exactly two.
    const uint32_t actors = GetPhysicsScene()->getNbActors();
    Orvun::DestroyObjectWithChecks(m_Terrain);
    EXPECT_EQ(m_Collider->GetShape(), nullptr);
    EXPECT_TRUE(m_Collider->GetTreeShapes().empty());
    EXPECT_EQ(GetPhysicsScene()->getNbActors(), actors - 2);
    // The reference no longer resolves once the object is gone, so it reads as null without being
    // cleared by the test.
    EXPECT_EQ(m_Collider->GetTerrainData(), nullptr);
}

TEST_F(TerrainColliderTest, TreeCapsulesTakeThePrefabsCapsuleScaledPerTree)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Orvun::GameObject& fir = CapsulePrefab(0.5f, 4.0f, Vector3f(0.5f, 1.0f, 0.25f), 9);
    // A height of 1 is less than twice the radius of 1, so nothing is left for the straight part
    // between the two caps.
    Orvun::GameObject& bush = CapsulePrefab(1.0f, 1.0f, Vector3f());
    Orvun::GameObject* bare = Orvun::CreateGameObject("Bare", "Transform", nullptr);
    // Eight trees over four prototypes, of which three give a capsule. The others have an index
    // past the end, a position or a width that is not a number, a prefab without a capsule and an
    // empty prefab.
    UseTrees({&fir, &bush, bare, nullptr},
             {Tree(Vector3f(0.25f, 0.5f, 0.5f), 2.0f, 1.5f, 0), Tree(Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 1.0f, 4),
              Tree(Vector3f(0.75f, 0.25f, 0.5f), 1.0f, 1.0f, 1), Tree(Vector3f(0.5f, 0.5f, 0.25f), -2.0f, 1.5f, 0),
              Tree(Vector3f(nan, 0.5f, 0.5f), 1.0f, 1.0f, 0), Tree(Vector3f(0.5f, 0.5f, 0.5f), nan, 1.0f, 0),
              Tree(Vector3f(0.1f, 0.1f, 0.1f), 1.0f, 1.0f, 2), Tree(Vector3f(0.1f, 0.1f, 0.1f), 1.0f, 1.0f, 3)});
    Assign();
    ASSERT_NE(m_Collider->GetShape(), nullptr);
    EXPECT_EQ(m_Log.Count("Prototype for tree missing."), 1);
    EXPECT_EQ(m_Log.Count("has a position or scale that is not a number"), 1);
    // The two trees with a bad number share one message, and the other three skipped trees give
    // just one between them.
    EXPECT_EQ(m_Log.Entries().size(), 2u);

    const struct
    {
        const char* name;
        // The radius scales with the width, without its sign: 0.5 * 2 = 1 for both firs. The
        // height is the straight part only, so a fir has 4 * 1.5 - 2 * 1 = 4, while the bush would
        // get 1 - 2 = -1 and is held at 1e-5.
        float radius, height;
        // The capsule's centre is scaled and added to the tree's place. The first fir's x is 5 +
        // 0.25 * 64 + 0.5 * 2 = 22 and its y is 2 + 0.5 * 20 + 1 * 1.5 = 13.5. A negative width
        // keeps its sign here, so the third centre moves the other way in x and z.
        Vector3f position;
        // The prefab's layer becomes the shape's group, 9 for the firs and 0 for the bush.
        uint16_t group;
    } expected[] = {
        {"radius 0.5 height 4 at 2, 1.5", 1.0f, 4.0f, Vector3f(5 + 16 + 1.0f, 2 + 10 + 1.5f, -7 + 24 + 0.5f), 9},
        {"radius 1 height 1 at 1", 1.0f, 1e-5f, Vector3f(5 + 48, 2 + 5, -7 + 24), 0},
        {"a negative width scale", 1.0f, 4.0f, Vector3f(5 + 32 - 1.0f, 2 + 10 + 1.5f, -7 + 12 - 0.5f), 9},
    };
    // Skipped trees leave no gap in the list, and the shapes keep the order of the trees, so index
    // i can be matched with row i.
    ASSERT_EQ(m_Collider->GetTreeShapes().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        const NxShape& shape = *m_Collider->GetTreeShapes()[i];
        EXPECT_EQ(shape.getType(), kNxShapeCapsule);
        EXPECT_FLOAT_EQ(shape.getRadius(), expected[i].radius);
        EXPECT_FLOAT_EQ(shape.getHeight(), expected[i].height);
        EXPECT_EQ(shape.getDesc().axis, 1);
        EXPECT_EQ(shape.getGroup(), expected[i].group);
        EXPECT_EQ(shape.userData(), m_Collider);
        const NxVec3 at = shape.getGlobalPose().position;
        EXPECT_NEAR(at.x, expected[i].position.x, 1e-4f);
        EXPECT_NEAR(at.y, expected[i].position.y, 1e-4f);
        EXPECT_NEAR(at.z, expected[i].position.z, 1e-4f);
        EXPECT_FALSE(shape.getActor().isDynamic());
    }

    // Switched off, a rebuild makes none.
    m_Collider->SetCreateTreeColliders(false);
    // The size is the one the terrain already has; the call is made for the rebuild it sets off.
    m_Terrain->GetHeightmap().SetSize(Vector3f(64.0f, 20.0f, 48.0f));
    ASSERT_NE(m_Collider->GetShape(), nullptr);
    EXPECT_TRUE(m_Collider->GetTreeShapes().empty());
}

// Tree capsules are all or nothing: the two good trees come before the refused one in the list and
// still must not stay. The overflow is 3e38 * 10, past the largest float of about 3.4e38.
TEST_F(TerrainColliderTest, ATreeTheSceneRefusesTakesEveryTreeColliderAwayButNotTheGround)
{
    // The third tree's centre offset overflows: the scene refuses a capsule placed at infinity.
    UseTrees({&CapsulePrefab(0.5f, 4.0f, Vector3f()), &CapsulePrefab(0.5f, 4.0f, Vector3f(3e38f, 0.0f, 0.0f))},
             {Tree(Vector3f(0.25f, 0.5f, 0.5f), 1.0f, 1.0f, 0), Tree(Vector3f(0.75f, 0.5f, 0.5f), 1.0f, 1.0f, 0),
              Tree(Vector3f(0.5f, 0.5f, 0.5f), 10.0f, 1.0f, 1)});
    const uint32_t actors = GetPhysicsScene()->getNbActors();
    Assign();
    EXPECT_NE(m_Collider->GetShape(), nullptr);
    EXPECT_TRUE(m_Collider->GetTreeShapes().empty());
    EXPECT_EQ(m_Log.Count("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?"), 1);
    // The count is taken before Assign, so one more actor means the ground alone, with no capsule
    // left behind.
    EXPECT_EQ(GetPhysicsScene()->getNbActors(), actors + 1);
}

TEST_F(TerrainColliderTest, MovingTheTerrainMovesTheShapeWhileRotationAndScaleChangeNothing)
{
    Assign();
    Transform& transform = *m_Object->GetTransform();
    transform.SetPosition(Vector3f(-3.0f, 1.0f, 4.0f));
    NxPose pose = m_Collider->GetShape()->getGlobalPose();
    EXPECT_NEAR(pose.position.x, -3.0f, 1e-5f);
    EXPECT_NEAR(pose.position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(pose.position.z, 4.0f, 1e-5f);
    // A turn of 45 degrees about y, since 0.3826834 is the sine of 22.5 degrees.
    transform.SetRotation(Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f));
    transform.SetLocalScale(Vector3f(2.0f, 3.0f, 0.5f));
    pose = m_Collider->GetShape()->getGlobalPose();
    EXPECT_NEAR(pose.position.x, -3.0f, 1e-5f);
    // A w of 1 is no rotation at all.
    EXPECT_NEAR(pose.rotation.w, 1.0f, 1e-6f);
    // Still 64 / 32 = 2, although the transform's x scale is now 2.
    EXPECT_EQ(m_Collider->GetShape()->getDesc().rowScale, 2.0f);
    NxRaycastHit hit;
    // The middle of the unscaled, unturned terrain. A shape that followed the scale or the turn
    // would have another point of its surface under this ray.
    ASSERT_TRUE(CastDown(-3.0f + 32.0f, 4.0f + 24.0f, hit));
    EXPECT_NEAR(hit.worldImpact.y, 1.0f + m_Terrain->GetHeightmap().GetInterpolatedHeight(0.5f, 0.5f), 1e-3f);
}

TEST_F(TerrainColliderTest, TheSameTerrainDataChangesNothingAndAColliderThatIsOffBuildsNothing)
{
    Assign();
    NxShape* shape = m_Collider->GetShape();
    ASSERT_NE(shape, nullptr);
    Assign();
    // The very same shape pointer shows that the second Assign did not rebuild.
    EXPECT_EQ(m_Collider->GetShape(), shape);
    // Clearing the reference first makes the Assign below a real change, so it is the switched-off
    // collider that keeps the shape away.
    m_Collider->SetTerrainData(PPtr<TerrainData>());
    EXPECT_EQ(m_Collider->GetShape(), nullptr);
    m_Collider->SetEnabled(false);
    Assign();
    EXPECT_EQ(m_Collider->GetShape(), nullptr);
    // The data given while the collider was off is kept, so switching it on is enough to build the
    // shape.
    m_Collider->SetEnabled(true);
    EXPECT_NE(m_Collider->GetShape(), nullptr);
    EXPECT_TRUE(m_Log.Entries().empty());
}

TEST_F(TerrainColliderTest, AHighMaterialIndexGoesIntoTheShapesHighBits)
{
    // Kit materials enough that the terrain's own lands past 127.
    NxMaterialDesc plain;
    // These take up the low indices, so that the material made next gets one of 128 or more.
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(GetPhysicsScene()->createMaterial(plain), nullptr);
    PhysicMaterial* grip = Create<PhysicMaterial>();
    grip->ResetDefaults();
    grip->OnLoaded(kLoadedOnMainThread);
    const int index = grip->GetMaterialIndex();
    ASSERT_GE(index, 128);
    Assign();
    // Set after Assign, so the new material has to reach the shape through the heightmap's change
    // and not through the first build.
    m_Terrain->GetHeightmap().SetPhysicMaterial(PPtr<PhysicMaterial>(grip->GetInstanceID()));
    ASSERT_NE(m_Collider->GetShape(), nullptr);
    EXPECT_TRUE(m_Log.Entries().empty());
    // The mask keeps what lies above the low seven bits: an index of 201 would leave 128 here and
    // 73 for the samples, and the face material below has to join the two again.
    EXPECT_EQ(m_Collider->GetShape()->getDesc().materialIndexHighBits, index & ~0x7F);
    EXPECT_EQ(m_Collider->GetShape()->getFaceMaterial(0), index);
}

TEST_F(TerrainColliderTest, TheStoredFormKeepsTheTerrainDataAndTheTreeSwitch)
{
    Assign();
    // Tree colliders are on by default, so the copy can only come out with them off if the value
    // was stored.
    m_Collider->SetCreateTreeColliders(false);
    m_Collider->SetIsTrigger(true);
    Orvun::GameObject* other = Orvun::CreateGameObject("Copy", "Transform", "TerrainCollider", nullptr);
    auto* copy = static_cast<TerrainCollider*>(other->GetComponent(ClassID::TerrainCollider));
    ASSERT_TRUE(CopyThroughStoredForm(*m_Collider, *copy));
    // The stored form holds a reference, so the copy points to the same terrain data object and
    // not to a duplicate.
    EXPECT_EQ(copy->GetTerrainData(), m_Terrain);
    EXPECT_FALSE(copy->GetCreateTreeColliders());
    EXPECT_TRUE(copy->GetIsTrigger());
    const std::vector<std::string> tree = DescribeTypeTreeNode(BuildTypeTreeOf(*m_Collider), "");
    const std::string all = testing::PrintToString(tree);
    // The material belongs to the heightmap, so the collider's stored form must have no field for
    // one.
    EXPECT_EQ(all.find("m_Material"), std::string::npos) << all;
    for (const char* field : {"m_IsTrigger: bool", "m_Enabled: bool", "m_TerrainData: PPtr<TerrainData>",
                              "m_CreateTreeColliders: bool"})
        EXPECT_NE(all.find(field), std::string::npos) << field << " in " << all;
}
}  // namespace
