// Mesh colliders: the shared kit mesh of unscaled colliders, private ones in world scale, the
// convex switch, inactive objects, mesh deletion, resets from the mesh filter, stored form, and
// the texture coordinates of ray hits.

#include "Kits/Physics/NxMeshes.h"
#include "MeshTestFixture.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Physics/PhysicsModule.h"

using MeshColliderTest = PhysicsMeshTest;

// Covers one kit mesh with two users: both shapes must name the same triangle mesh, and the count
// must stay at one when the first user goes.
TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsKitMesh)
{
    Mesh* square = Square();
    MeshCollider* first = MeshColliderOn(square);
    MeshCollider* second = MeshColliderOn(square, Vector3f(0, 3, 0));
    ASSERT_NE(first->GetShape(), nullptr);
    ASSERT_NE(second->GetShape(), nullptr);
    EXPECT_EQ(first->GetShape()->getType(), kNxShapeMesh);
    EXPECT_TRUE(first->UsesSharedKitMesh());
    EXPECT_EQ(first->GetShape()->getDesc().triangleMesh, second->GetShape()->getDesc().triangleMesh);
    // The mesh object holds the kit mesh that the shapes point to, so it can outlive either
    // collider.
    EXPECT_EQ(first->GetShape()->getDesc().triangleMesh, ToTriangleMesh(square->GetSharedTriangleMesh()));
    EXPECT_EQ(TriangleMeshCount(), 1u);
    Orvun::DestroyObjectWithChecks(first->GetGameObject());
    EXPECT_EQ(TriangleMeshCount(), 1u);
    NxRaycastHit hit;
    // The remaining collider must still be hit after its neighbour's destruction. It sits at y =
    // 3, so the ray from y = 5 stops there. With x = 0 and z = 0.5 the ray stays off the diagonal
    // x = z that both triangles share.
    EXPECT_NE(GetPhysicsScene()->raycastClosestShape(NxRay{{0, 5, 0.5f}, {0, -1, 0}}, kNxAllShapes, hit), nullptr);
    EXPECT_NEAR(hit.worldImpact.y, 3.0f, 1e-5f);
}

TEST_F(MeshColliderTest, AScaledColliderCooksItsOwnAndRecooksOnAScaleChange)
{
    Mesh* square = Square();
    MeshCollider* scaled = MeshColliderOn(square, Vector3f(), Vector3f(2, 2, 2));
    ASSERT_NE(scaled->GetShape(), nullptr);
    EXPECT_FALSE(scaled->UsesSharedKitMesh());
    const NxTriangleMesh* own = scaled->GetShape()->getDesc().triangleMesh;
    // Corner 1 of the square is (1, 0, -1), so a scale of 2 baked into the cooked vertices gives x
    // = 2.
    EXPECT_EQ(own->getVertices()[1].x, 2.0f);
    // One, not two: a scaled collider does not make the mesh cook its shared kit mesh as well.
    EXPECT_EQ(TriangleMeshCount(), 1u);
    // From here on `own` must not be read, because the scale change replaces the mesh it points
    // to.
    scaled->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(3, 3, 3));
    ASSERT_NE(scaled->GetShape(), nullptr);
    EXPECT_EQ(scaled->GetShape()->getDesc().triangleMesh->getVertices()[1].x, 3.0f);
    // The previous private mesh is gone, only the new one is left.
    EXPECT_EQ(TriangleMeshCount(), 1u);
    // Back at scale 1 the collider changes over to the shared mesh. The count stays at one because
    // the private mesh is released while the shared one is added.
    scaled->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(scaled->UsesSharedKitMesh());
    EXPECT_EQ(TriangleMeshCount(), 1u);
    Orvun::DestroyObjectWithChecks(scaled->GetGameObject());
    // The shared one stays with the mesh.
    EXPECT_EQ(TriangleMeshCount(), 1u);
}

TEST_F(MeshColliderTest, TheSameMeshAgainDoesNothingAndAnInactiveObjectOnlyStores)
{
    Mesh* square = Square();
    MeshCollider* collider = MeshColliderOn(square);
    NxShape* shape = collider->GetShape();
    ASSERT_NE(shape, nullptr);
    // Assigning the mesh it already has must keep the very same shape, hence the pointer
    // comparison.
    collider->SetSharedMesh(MeshReference(square->GetInstanceID()));
    EXPECT_EQ(collider->GetShape(), shape);

    Orvun::GameObject& sleeping = Make("Inactive");
    // Deactivated before the collider is added, so both the add and the mesh assignment happen on
    // an inactive object.
    sleeping.SetActive(false);
    MeshCollider* stored = Add<MeshCollider>(sleeping);
    stored->SetSharedMesh(MeshReference(square->GetInstanceID()));
    EXPECT_EQ(stored->GetMesh().GetInstanceID(), square->GetInstanceID());
    EXPECT_EQ(stored->GetShape(), nullptr);
    // Activation alone must build the shape from the stored reference; the mesh is not assigned
    // again.
    sleeping.SetActive(true);
    EXPECT_NE(stored->GetShape(), nullptr);
}

TEST_F(MeshColliderTest, TheConvexSwitchGivesAHullAtOnce)
{
    Mesh* cube = Cube();
    MeshCollider* collider = MeshColliderOn(cube);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getType(), kNxShapeMesh);
    // The shape is looked up anew after each switch, since a change of settings may replace it.
    collider->SetConvex(true);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getType(), kNxShapeConvex);
    EXPECT_EQ(ConvexMeshCount(), 1u);
    collider->SetSmoothSphereCollisions(true);
    ASSERT_NE(collider->GetShape(), nullptr);
    // Compares the whole flag word, so any additional flag on the shape would fail here too.
    EXPECT_EQ(collider->GetShape()->getDesc().meshFlags, kNxMeshSmoothSphereCollisions);
    // A convex collider on a body falls onto a floor and stays there.
    Rigidbody* body = Add<Rigidbody>(*collider->GetGameObject());
    ASSERT_NE(collider->GetAttachedRigidbody(), nullptr);
    // The floor is 1 high and centred at y = -3, so its top is at -2.5. The unit cube's half
    // height of 0.5 puts the resting body at y = -2.
    MakeCollider<BoxCollider>("Floor", Vector3f(0, -3, 0))->SetSize(Vector3f(10, 1, 10));
    // The steps have to cover the 2 unit drop from y = 0 and the time to settle.
    for (int i = 0; i < 180; ++i)
        m_Manager->FixedUpdate();
    EXPECT_NEAR(body->GetPosition().y, -2.0f, 0.05f);
}

TEST_F(MeshColliderTest, DeletingTheMeshLeavesNoShape)
{
    Mesh* square = Square();
    MeshCollider* shared = MeshColliderOn(square);
    // The uneven scale gives this collider a private mesh, so the deletion is tested for a shared
    // and a private user at once.
    MeshCollider* scaled = MeshColliderOn(square, Vector3f(), Vector3f(2, 1, 2));
    ASSERT_TRUE(shared->GetShape() && scaled->GetShape());
    // Both colliders stay alive with a reference to a mesh that is gone. Their shapes and both kit
    // meshes must go with it, which is why the count falls to zero.
    DestroyAndDeleteObject(square);
    EXPECT_EQ(shared->GetShape(), nullptr);
    EXPECT_EQ(scaled->GetShape(), nullptr);
    EXPECT_EQ(TriangleMeshCount(), 0u);
    // A transform change tries again and finds no mesh.
    shared->GetGameObject()->GetTransform()->SetPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(shared->GetShape(), nullptr);
}

TEST_F(MeshColliderTest, EmptyMeshesAndMissingMeshesGiveNoShape)
{
    // A null mesh is assigned as instance ID 0.
    EXPECT_EQ(MeshColliderOn(nullptr)->GetShape(), nullptr);
    EXPECT_EQ(MeshColliderOn(NewMesh())->GetShape(), nullptr);
    Mesh* lines = MeshOf({{0, 0, 0}, {1, 0, 0}}, {0, 1}, kPrimitiveLines);
    // Capturing starts after the null and empty cases, so the message found below can only come
    // from the line mesh.
    LogCapture log;
    EXPECT_EQ(MeshColliderOn(lines)->GetShape(), nullptr);
    EXPECT_TRUE(log.Contains("Failed to extract collision data: non-triangle mesh."));
}

TEST_F(MeshColliderTest, ResetTakesTheFiltersMeshAndTheStoredFormReadsBack)
{
    Mesh* cube = Cube();
    Orvun::GameObject& shaped = Make("Shaped");
    // The filter needs its mesh before the collider is added, because the collider picks it up
    // while being added; nothing assigns it explicitly.
    Add<MeshFilter>(shaped)->SetSharedMeshObject(cube);
    MeshCollider* collider = Add<MeshCollider>(shaped);
    EXPECT_EQ(collider->GetMesh().GetInstanceID(), cube->GetInstanceID());
    ASSERT_NE(collider->GetShape(), nullptr);
    collider->SetConvex(true);

    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*collider, bytes, 0);
    // This object has no mesh filter, so the mesh it ends up with must come from the stored bytes.
    MeshCollider* read = Add<MeshCollider>(Make("Read"));
    ASSERT_TRUE(ReadObjectFromMemory(*read, bytes, 0));
    // Reading is followed by the load callback, and the shape is checked after both. A convex
    // shape shows that the stored switch was applied in building it, not just read back.
    read->OnLoaded(0);
    EXPECT_TRUE(read->GetConvex());
    EXPECT_EQ(read->GetMesh().GetInstanceID(), cube->GetInstanceID());
    ASSERT_NE(read->GetShape(), nullptr);
    EXPECT_EQ(read->GetShape()->getType(), kNxShapeConvex);
}

TEST_F(MeshColliderTest, RayHitsGiveTextureCoordinatesOfTheirTriangle)
{
    Mesh* square = Square();
    MeshCollider* collider = MeshColliderOn(square);
    RaycastHit hit;
    // The point x = 0.5, z = -0.25 has x greater than z, which is the side of the diagonal covered
    // by triangle 0.
    ASSERT_TRUE(collider->Raycast(Ray(Vector3f(0.5f, 5, -0.25f), Vector3f(0, -1, 0)), 10.0f, hit));
    EXPECT_EQ(hit.faceID, 0);
    // Corners 0, 2, 1 have uv (0, 0), (1, 1), (1, 0): the hit lies at uv (0.75, 0.375).
    const Vector2f uv = GetRaycastHitTextureCoord(collider, hit.barycentric, hit.point, hit.faceID, 0);
    EXPECT_NEAR(uv.x, 0.75f, 1e-5f);
    EXPECT_NEAR(uv.y, 0.375f, 1e-5f);

    // The square has two triangles, so index 2 is the first one past the end. Triangle 1 has
    // corners 0, 3, 2 with uv (0, 0), (0, 1), (1, 1), which gives 0.25 * (0, 1) + 0.25 * (1, 1) =
    // (0.25, 0.5).
    struct Case
    {
        const char* name;
        int triangle;
        int set;
        Vector2f expected;
    };
    // At (0.25, 0.25): half of the first corner's uv and a quarter of each other's.
    const Case cases[] = {
        {"triangle 0", 0, 0, Vector2f(0.5f, 0.25f)},
        {"set 1 falls back to set 0", 0, 1, Vector2f(0.5f, 0.25f)},
        {"triangle 1", 1, 0, Vector2f(0.25f, 0.5f)},
        {"past the triangles", 2, 0, Vector2f(0, 0)},
        {"negative", -1, 0, Vector2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hit point is left at zero, as the expected values follow from the barycentric pair
        // and the triangle alone.
        const Vector2f result = GetRaycastHitTextureCoord(collider, Vector2f(0.25f, 0.25f), Vector3f(), c.triangle, c.set);
        EXPECT_NEAR(result.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(result.y, c.expected.y, 1e-6f);
    }
    // A second set is read when there is one; other colliders give (0, 0).
    const Vector2f second[] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    // With (1, 1) at every corner any weighting gives (1, 1), which cannot be mistaken for set 0's
    // (0.5, 0.25).
    square->SetUv(1, second, 4);
    EXPECT_EQ(GetRaycastHitTextureCoord(collider, Vector2f(0.25f, 0.25f), Vector3f(), 0, 1), Vector2f(1, 1));
    BoxCollider* box = MakeCollider<BoxCollider>("Box", Vector3f());
    EXPECT_EQ(GetRaycastHitTextureCoord(box, Vector2f(0.25f, 0.25f), Vector3f(), 0, 0), Vector2f(0, 0));
    EXPECT_EQ(GetRaycastHitTextureCoord(nullptr, Vector2f(0.25f, 0.25f), Vector3f(), 0, 0), Vector2f(0, 0));
}

TEST_F(MeshColliderTest, ABodyJoiningKeepsOnePrivateMeshAndDestroyingReleasesIt)
{
    Mesh* cube = Cube();
    // The uneven scale makes the hull private to this collider, so the convex count follows this
    // one collider's use.
    MeshCollider* collider = MeshColliderOn(cube, Vector3f(), Vector3f(1, 2, 1));
    collider->SetConvex(true);
    EXPECT_EQ(ConvexMeshCount(), 1u);
    Add<Rigidbody>(*collider->GetGameObject());
    ASSERT_NE(collider->GetShape(), nullptr);
    ASSERT_NE(collider->GetAttachedRigidbody(), nullptr);
    // Moved onto the body without a private mesh left behind.
    EXPECT_EQ(ConvexMeshCount(), 1u);
    // Destroying the object takes the collider and its body together, and the private hull must be
    // released with them.
    Orvun::DestroyObjectWithChecks(collider->GetGameObject());
    EXPECT_EQ(ConvexMeshCount(), 0u);
}


TEST_F(MeshColliderTest, AnUnusedAssetCollectionKeepsAMeshOnlyAMeshColliderNames)
{
    Mesh* held = Square();
    // IDs are kept because the meshes may be deleted by a collection; looking up an ID then gives
    // null, whereas the old pointer would dangle.
    const int heldID = held->GetInstanceID();
    const int looseID = Square()->GetInstanceID();
    MeshCollider* collider = MeshColliderOn(held);
    // Swallows what the collection prints. Each capture must be ended before the next one starts.
    testing::internal::CaptureStdout();
    UnloadUnusedAssets(false);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(Object::IDToPointer(heldID), nullptr) << "the mesh collider holds it";
    EXPECT_EQ(Object::IDToPointer(looseID), nullptr) << "nothing names this one";
    EXPECT_NE(collider->GetShape(), nullptr);
    // Removes the last reference to the mesh, which is then left for the second collection to
    // delete along with its kit mesh.
    Orvun::DestroyObjectWithChecks(collider->GetGameObject());
    testing::internal::CaptureStdout();
    UnloadUnusedAssets(false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Object::IDToPointer(heldID), nullptr) << "the collider is gone, and with it the last use";
    EXPECT_EQ(TriangleMeshCount(), 0u);
}
