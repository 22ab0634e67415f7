/*
 * Builds colliders from code in a live physics scene and compares the kit shapes and actors they
 * produce with values worked out by hand. A collider owns at most one shape, which sits on a
 * static actor of its own or on the actor of the nearest active body up the parent chain, and the
 * tests follow that shape as settings, scale, parents and activity change. Order matters in many
 * of them: a body's mode, a trigger flag or a parent is set first so that the shape is built with
 * it. Kit sizes are half sizes, and counts of actors and hulls are taken before a step and
 * compared after it to show what was released.
 */
#include <cfloat>
#include <cmath>

#include "PhysicsSceneFixture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Physics/RaycastHit.h"

namespace
{
// Kept in one place because two tests count this message in the log.
const char* const kIllegal =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";

// Compares a kit vector with an engine vector axis by axis, so a failure shows which component is
// off.
void ExpectNear(const NxVec3& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

class ColliderTest : public PhysicsSceneTest
{
};

// Sizes are scaled by the absolute world scale and lifted to a minimum of 0.00001, so a mirrored
// or zero scale still gives a usable shape.
TEST_F(ColliderTest, WorldSizesFollowTheLossyScale)
{
    {
        SCOPED_TRACE("box (2, 4, 6) under (-1, 0.5, 2)");
        BoxCollider* box = MakeCollider<BoxCollider>("Box", Vector3f());
        box->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(-1.0f, 0.5f, 2.0f));
        box->SetSize(Vector3f(2, 4, 6));
        ASSERT_NE(box->GetShape(), nullptr);
        // Half sizes: 2 * |-1| / 2 = 1, 4 * 0.5 / 2 = 1 and 6 * 2 / 2 = 6.
        ExpectNear(box->GetShape()->getDimensions(), Vector3f(1, 1, 6));
    }
    struct SphereCase
    {
        Vector3f scale;
        float radius;
    };
    // The default radius 0.5 is scaled by the largest axis: 0.5 * 3 = 1.5. A zero scale ends at
    // the minimum radius.
    for (const SphereCase& c : {SphereCase{Vector3f(1, 3, 2), 1.5f}, SphereCase{Vector3f(0, 0, 0), 0.00001f}})
    {
        SCOPED_TRACE(c.radius);
        SphereCollider* sphere = MakeCollider<SphereCollider>("Sphere", Vector3f());
        sphere->GetGameObject()->GetTransform()->SetLocalScale(c.scale);
        ASSERT_NE(sphere->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(sphere->GetShape()->getRadius(), c.radius);
    }
    struct CapsuleCase
    {
        float height;
        float cylinder;
    };
    // The kit's height is the cylinder part alone, the full height less two radii: 3 - 1 = 2,
    // while 1 - 1 = 0 is lifted to the minimum.
    for (const CapsuleCase& c : {CapsuleCase{1.0f, 0.00001f}, CapsuleCase{3.0f, 2.0f}})
    {
        SCOPED_TRACE(c.height);
        CapsuleCollider* capsule = MakeCollider<CapsuleCollider>("Capsule", Vector3f());
        capsule->SetHeight(c.height);
        ASSERT_NE(capsule->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(capsule->GetShape()->getHeight(), c.cylinder);
        EXPECT_FLOAT_EQ(capsule->GetShape()->getRadius(), 0.5f);
    }
    {
        SCOPED_TRACE("capsule along x under (4, 1, 1)");
        CapsuleCollider* capsule = MakeCollider<CapsuleCollider>("Capsule", Vector3f());
        capsule->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(4, 1, 1));
        capsule->SetDirection(0);
        ASSERT_NE(capsule->GetShape(), nullptr);
        // 0.5 times the x scale of 4, although the capsule itself lies along x here.
        EXPECT_FLOAT_EQ(capsule->GetShape()->getRadius(), 2.0f);
        // The height still follows y: max(1e-5, 1 - 2 * 0.5 * 4) is lifted to the minimum.
        EXPECT_FLOAT_EQ(capsule->GetShape()->getHeight(), 0.00001f);
        // The kit capsule lies along its own y, turned onto the local x axis.
        const NxPose pose = capsule->GetShape()->getGlobalPose();
        const Vector3f axis = RotateVectorByQuat(Quaternionf(pose.rotation.x, pose.rotation.y, pose.rotation.z,
                                                             pose.rotation.w),
                                                 Vector3f(0, 1, 0));
        // The sign is dropped because a capsule turned end for end is the same shape.
        EXPECT_NEAR(std::fabs(axis.x), 1.0f, 1e-5f);
    }
}

// The ray is a very thin capsule, marked as swept, whose own axis points down from the centre.
TEST_F(ColliderTest, TheRaycastColliderHangsDownFromItsCentre)
{
    Orvun::GameObject& gameObject = Make("Ray", Vector3f(10, 0, 0));
    gameObject.GetTransform()->SetLocalScale(Vector3f(1, 2, 1));
    RaycastCollider* ray = Add<RaycastCollider>(gameObject);
    ray->SetCenter(Vector3f(0, 1, 0));
    ASSERT_NE(ray->GetShape(), nullptr);
    // Centre (0, 1, 0) with the unscaled half length below: local (0, 0.5, 0), world (10, 1, 0).
    const NxPose pose = ray->GetShape()->getGlobalPose();
    ExpectNear(pose.position, Vector3f(10, 1, 0));
    const Vector3f axis =
        RotateVectorByQuat(Quaternionf(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w),
                           Vector3f(0, 1, 0));
    EXPECT_NEAR(axis.y, -1.0f, 1e-5f);
    // The default length 1 times the y scale 2.
    EXPECT_FLOAT_EQ(ray->GetShape()->getHeight(), 2.0f);
    EXPECT_FLOAT_EQ(ray->GetShape()->getRadius(), 0.00001f);
    EXPECT_EQ(ray->GetShape()->getDesc().capsuleFlags, kNxSweptShape);

    // As a trigger it is rebuilt thicker.
    ray->SetIsTrigger(true);
    ray->ForceRecreate();
    ASSERT_NE(ray->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(ray->GetShape()->getRadius(), 0.05f);
    EXPECT_TRUE(ray->GetShape()->isTrigger());
}

// Adding a collider to an object with a mesh fits it to the mesh's bounds, while Reset on an
// object without one restores the defaults.
TEST_F(ColliderTest, ResetFitsTheMeshBoundsOrAppliesTheDefaults)
{
    // Bounds from (-1, 0, -2) to (3, 2, 2): centre (1, 1, 0), extents (2, 1, 2).
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(mesh, nullptr);
    // The first two points span the bounds; the third lies inside them and changes nothing.
    const Vector3f corners[] = {Vector3f(-1, 0, -2), Vector3f(3, 2, 2), Vector3f(0, 1, 0)};
    mesh->SetVertices(corners, 3);
    mesh->RecalculateBounds();
    Orvun::GameObject& shaped = Make("Shaped");
    MeshFilter* filter = Add<MeshFilter>(shaped);
    ASSERT_NE(filter, nullptr);
    // The mesh has to be in place before the colliders are added, because they take its bounds at
    // that moment.
    filter->SetSharedMeshObject(mesh);

    BoxCollider* box = Add<BoxCollider>(shaped);
    // The size is twice the extents, (4, 2, 4), and the kit shape gets the half sizes (2, 1, 2)
    // again.
    EXPECT_EQ(box->GetSize(), Vector3f(4, 2, 4));
    EXPECT_EQ(box->GetCenter(), Vector3f(1, 1, 0));
    ExpectNear(box->GetShape()->getDimensions(), Vector3f(2, 1, 2));
    SphereCollider* sphere = Add<SphereCollider>(shaped);
    // The largest extent becomes the radius, so the sphere reaches past the flat y side.
    EXPECT_EQ(sphere->GetRadius(), 2.0f);
    EXPECT_EQ(sphere->GetCenter(), Vector3f(1, 1, 0));
    CapsuleCollider* capsule = Add<CapsuleCollider>(shaped);
    EXPECT_EQ(capsule->GetRadius(), 2.0f);
    // The full y size, 2 * 1. With a radius of 2 this is less than the two caps need, and the
    // setting is stored as it is.
    EXPECT_EQ(capsule->GetHeight(), 2.0f);
    EXPECT_EQ(capsule->GetDirection(), 1);
    RaycastCollider* ray = Add<RaycastCollider>(shaped);
    // The length stays at its default; the ray takes just the centre from the bounds.
    EXPECT_EQ(ray->GetLength(), 1.0f);
    EXPECT_EQ(ray->GetCenter(), Vector3f(1, 1, 0));

    // Without bounds: the defaults, through the setters; the capsule keeps its direction.
    BoxCollider* plain = MakeCollider<BoxCollider>("Plain", Vector3f());
    // Moved away from the default first, so that Reset has something to undo.
    plain->SetSize(Vector3f(3, 3, 3));
    plain->Reset();
    EXPECT_EQ(plain->GetSize(), Vector3f(1, 1, 1));
    EXPECT_EQ(plain->GetCenter(), Vector3f());
    ExpectNear(plain->GetShape()->getDimensions(), Vector3f(0.5f, 0.5f, 0.5f));
    CapsuleCollider* plainCapsule = MakeCollider<CapsuleCollider>("Capsule", Vector3f());
    plainCapsule->SetDirection(2);
    plainCapsule->SetRadius(3.0f);
    plainCapsule->Reset();
    EXPECT_EQ(plainCapsule->GetRadius(), 0.5f);
    EXPECT_EQ(plainCapsule->GetHeight(), 1.0f);
    EXPECT_EQ(plainCapsule->GetDirection(), 2);
}

TEST_F(ColliderTest, ANotFiniteScaleIsRefusedWithoutAShape)
{
    LogCapture log;
    Orvun::GameObject& gameObject = Make("Broken");
    gameObject.GetTransform()->SetLocalScale(Vector3f(std::nanf(""), 1, 1));
    // Counted before the colliders are added, to show that a refused one leaves no empty actor
    // behind.
    const uint32_t actors = GetPhysicsScene()->getNbActors();
    for (int classID : {BoxCollider::kClassID, SphereCollider::kClassID, CapsuleCollider::kClassID})
    {
        SCOPED_TRACE(classID);
        Collider* collider = static_cast<Collider*>(Orvun::ProduceAndAddComponent(gameObject, classID, nullptr));
        // The component itself is still made; it is the shape that is refused.
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->GetShape(), nullptr);
    }
    EXPECT_EQ(GetPhysicsScene()->getNbActors(), actors);
    // At least one message per collider; the exact number is left open.
    EXPECT_GE(log.Count(kIllegal), 3);
}

// Takes one box through four parents: none, an inactive one, none again and an active body. The
// shape has to be released or moved to the right actor each time.
TEST_F(ColliderTest, AColliderMovesOntoAParentBodyWhenReparentedAndSkipsInactiveBodies)
{
    BoxCollider* box = MakeCollider<BoxCollider>("Box", Vector3f(0, 1, 0));
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    // A static actor carries no body in its user data, which separates it from an actor that
    // belongs to a Rigidbody.
    EXPECT_EQ(box->GetShape()->getActor().userData(), nullptr);
    EXPECT_FALSE(box->GetShape()->getActor().isDynamic());

    Orvun::GameObject& top = Make("Top", Vector3f(0, 5, 0));
    Rigidbody* topBody = Add<Rigidbody>(top);
    Orvun::GameObject& middle = Make("Middle", Vector3f(0, 5, 0));
    Rigidbody* middleBody = Add<Rigidbody>(middle);
    ASSERT_NE(topBody, nullptr);
    ASSERT_NE(middleBody, nullptr);
    middle.GetTransform()->SetParent(top.GetTransform());
    // Switched off before the box moves under it, so the box becomes inactive through its new
    // parent.
    middle.SetActive(false);
    // Includes the box's own static actor, which is the one that has to be gone at the end.
    const uint32_t actorsBefore = GetPhysicsScene()->getNbActors();

    // Under the inactive middle the box is inactive too and has no shape.
    box->GetGameObject()->GetTransform()->SetParent(middle.GetTransform());
    ASSERT_FALSE(box->GetGameObject()->IsActive());
    EXPECT_EQ(box->GetShape(), nullptr);
    box->GetGameObject()->GetTransform()->SetParent(nullptr);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    // The parent chain changes (0x20): the shape leaves its static actor for the top body.
    box->GetGameObject()->GetTransform()->SetParent(top.GetTransform());
    ASSERT_TRUE(box->GetGameObject()->IsActive());
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetAttachedRigidbody(), static_cast<PhysicsBody*>(topBody));
    // The shape now sits on the body's actor, which is dynamic, instead of the static one it had
    // on its own.
    EXPECT_TRUE(box->GetShape()->getActor().isDynamic());
    // Its pose relative to the body: 4 below it.
    ExpectNear(box->GetShape()->getLocalPose().position, Vector3f(0, -4, 0));
    // One static actor gone; the body's actor was there from its load.
    EXPECT_EQ(GetPhysicsScene()->getNbActors(), actorsBefore - 1);

    // A body between them that is inactive is skipped while the walk goes on.
    Orvun::GameObject& holder = Make("Holder", Vector3f(0, 5, 0));
    // Holder gets no Rigidbody, so the walk up from Nested passes it and ends at the top body two
    // levels higher.
    holder.GetTransform()->SetParent(top.GetTransform());
    BoxCollider* nested = Add<BoxCollider>(Make("Nested", Vector3f(0, 6, 0)));
    nested->GetGameObject()->GetTransform()->SetParent(holder.GetTransform());
    EXPECT_EQ(nested->GetAttachedRigidbody(), static_cast<PhysicsBody*>(topBody));
}

// A shape exists exactly while the collider is enabled and its game object active; either switch
// releases it.
TEST_F(ColliderTest, DisablingReleasesTheShapeAndItsStaticActor)
{
    SphereCollider* sphere = MakeCollider<SphereCollider>("Sphere", Vector3f());
    ASSERT_NE(sphere->GetShape(), nullptr);
    const uint32_t actors = GetPhysicsScene()->getNbActors();
    sphere->SetEnabled(false);
    EXPECT_EQ(sphere->GetShape(), nullptr);
    // With no body above it, the sphere had a static actor of its own, which goes together with
    // the shape.
    EXPECT_EQ(GetPhysicsScene()->getNbActors(), actors - 1);
    sphere->SetEnabled(true);
    EXPECT_NE(sphere->GetShape(), nullptr);

    // On an inactive game object enabling builds nothing until it becomes active.
    sphere->GetGameObject()->SetActive(false);
    EXPECT_EQ(sphere->GetShape(), nullptr);
    // Switching off and on while inactive must not build a shape. The enabled state is remembered,
    // though, so activation below builds one.
    sphere->SetEnabled(false);
    sphere->SetEnabled(true);
    EXPECT_EQ(sphere->GetShape(), nullptr);
    sphere->GetGameObject()->SetActive(true);
    EXPECT_NE(sphere->GetShape(), nullptr);
}

TEST_F(ColliderTest, DestroyingAColliderTakesItsShapeOutOfTheQueries)
{
    BoxCollider* box = MakeCollider<BoxCollider>("Box", Vector3f(0, 0, 0));
    ASSERT_NE(box->GetShape(), nullptr);
    const Ray down(Vector3f(0, 10, 0), Vector3f(0, -1, 0));
    RaycastHit hit;
    // The hit before the destruction shows that the ray does reach the box, so the miss afterwards
    // is meaningful. The mask takes in every layer.
    ASSERT_TRUE(m_Manager->Raycast(down, kInfinity, hit, 0xffffffffu));
    EXPECT_EQ(hit.collider, box);
    const uint32_t actors = GetPhysicsScene()->getNbActors();
    // Destroys the whole game object, and the collider with it, so box must not be used after this
    // line.
    Orvun::DestroyObjectWithChecks(box->GetGameObject());
    EXPECT_EQ(GetPhysicsScene()->getNbActors(), actors - 1);
    EXPECT_FALSE(m_Manager->Raycast(down, kInfinity, hit, 0xffffffffu));
}

// A trigger takes part in raycasts or not depending on a setting of the manager, whether the flag
// is set on a live shape or the shape is built with it.
TEST_F(ColliderTest, TriggerFlagsFollowTheRaycastsHitTriggersSetting)
{
    for (bool hitsTriggers : {true, false})
    {
        SCOPED_TRACE(hitsTriggers);
        // Set before the collider exists, so that both the live change and the rebuild below see
        // the same value.
        m_Manager->SetRaycastsHitTriggers(hitsTriggers);
        BoxCollider* box = MakeCollider<BoxCollider>("Trigger", Vector3f());
        box->SetIsTrigger(true);
        EXPECT_EQ(box->GetShape()->getFlags() & kNxTriggerEnable, kNxTriggerEnable);
        // With the setting off, the trigger is hidden from raycasts.
        EXPECT_EQ(box->GetShape()->getFlag(kNxShapeDisableRaycasting), !hitsTriggers);
        // Built as a trigger from the start, the same flags.
        box->ForceRecreate();
        EXPECT_EQ(box->GetShape()->getFlags() & (kNxTriggerEnable | kNxShapeDisableRaycasting),
                  kNxTriggerEnable | (hitsTriggers ? 0u : kNxShapeDisableRaycasting));
        // A solid collider stays visible to raycasts under both settings, so both flags have to
        // clear.
        box->SetIsTrigger(false);
        EXPECT_EQ(box->GetShape()->getFlags() & (kNxTriggerEnable | kNxShapeDisableRaycasting), 0u);
    }
}

// Rays and triggers add nothing to the body's inertia. A solid box does, and its size changes are
// taken up at once.
TEST_F(ColliderTest, OnlySolidCollidersChangeTheBodysMassDistribution)
{
    Orvun::GameObject& owner = Make("Body", Vector3f());
    Rigidbody* body = Add<Rigidbody>(owner);
    ASSERT_NE(body, nullptr);
    body->SetMass(2.0f);
    // A raycast collider does not re-attach on a parent change: it is made under the body.
    Orvun::GameObject& rayObject = Make("Ray", Vector3f());
    rayObject.GetTransform()->SetParent(owner.GetTransform());
    RaycastCollider* ray = Add<RaycastCollider>(rayObject);
    SphereCollider* trigger = Add<SphereCollider>(Make("Trigger", Vector3f()));
    // Marked as a trigger before it moves under the body, so it is never a solid shape there that
    // could change the inertia.
    trigger->SetIsTrigger(true);
    trigger->GetGameObject()->GetTransform()->SetParent(owner.GetTransform());
    ASSERT_NE(body->GetActor(), nullptr);
    ASSERT_EQ(ray->GetAttachedRigidbody(), static_cast<PhysicsBody*>(body));
    ASSERT_EQ(trigger->GetAttachedRigidbody(), static_cast<PhysicsBody*>(body));
    // As the kit made it: neither the ray nor the trigger touched it.
    EXPECT_EQ(body->GetActor()->getMassSpaceInertiaTensor().x, 1.0f);
    EXPECT_EQ(body->GetActor()->getMass(), 2.0f);

    // Without the ray the body's solid shapes are the box alone.
    Orvun::DestroyObjectWithChecks(ray->GetGameObject());
    BoxCollider* box = Add<BoxCollider>(Make("Solid", Vector3f()));
    // Moving the solid box under the body attaches its shape and recomputes the inertia from it.
    box->GetGameObject()->GetTransform()->SetParent(owner.GetTransform());
    ASSERT_EQ(box->GetAttachedRigidbody(), static_cast<PhysicsBody*>(body));
    // A unit box of mass 2: 2 * 2 / 12 on every axis; the mass stays.
    EXPECT_NEAR(body->GetActor()->getMassSpaceInertiaTensor().x, 1.0f / 3.0f, 1e-4f);
    EXPECT_EQ(body->GetActor()->getMass(), 2.0f);
    // A size change redistributes the mass: a box of 2 gives 2 * 8 / 12.
    box->SetSize(Vector3f(2, 2, 2));
    EXPECT_NEAR(body->GetActor()->getMassSpaceInertiaTensor().x, 4.0f / 3.0f, 1e-4f);
    ExpectNear(box->GetShape()->getDimensions(), Vector3f(1, 1, 1));
}

// Mode 0 makes no hull, mode 1 a hull, and mode 2 a hull plus the flag for dynamic against
// dynamic. The cases also check that no hull is left over.
TEST_F(ColliderTest, ContinuousCollisionHullsFollowTheBodysMode)
{
    struct Case
    {
        int mode;
        bool hull;
        bool dynamicFlag;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}})
    {
        SCOPED_TRACE(c.mode);
        Orvun::GameObject& owner = Make("Body", Vector3f());
        Rigidbody* body = Add<Rigidbody>(owner);
        // The mode is set before the colliders are added, so their shapes are built with it.
        body->SetCollisionDetectionMode(c.mode);
        // The starting number for this case, checked again after the release.
        const uint32_t skeletons = GetPhysicsSDK()->getNbCCDSkeletons();
        for (int classID : {BoxCollider::kClassID, SphereCollider::kClassID, CapsuleCollider::kClassID})
        {
            Collider* collider = static_cast<Collider*>(Orvun::ProduceAndAddComponent(owner, classID, nullptr));
            ASSERT_NE(collider->GetShape(), nullptr);
            NxCCDSkeleton* hull = collider->GetShape()->getCCDSkeleton();
            EXPECT_EQ(hull != nullptr, c.hull);
            EXPECT_EQ(collider->GetShape()->getFlag(kNxShapeDynamicDynamicCCD), c.dynamicFlag);
            if (hull && classID == BoxCollider::kClassID)
            {
                // Half the unit box's half extents: corners at 0.25.
                EXPECT_EQ(hull->getVertices().size(), 8u);
                // Twelve triangles of three indices: the count is of indices, not of triangles.
                EXPECT_EQ(hull->getTriangles().size(), 36u);
                // The default box has half extents of 0.5, and the hull is half of that, well
                // inside the shape.
                EXPECT_FLOAT_EQ(hull->getVertices()[0].x, 0.25f);
                EXPECT_FLOAT_EQ(hull->getVertices()[0].y, -0.25f);
            }
            if (hull && classID == SphereCollider::kClassID)
            {
                // Six corners, and no more, stand for the sphere.
                EXPECT_EQ(hull->getVertices().size(), 6u);
            }
            if (hull && classID == CapsuleCollider::kClassID)
            {
                // 48 indices make 16 triangles.
                EXPECT_EQ(hull->getTriangles().size(), 48u);
            }
        }
        // One hull for each of the three colliders when the mode asks for them, and no change when
        // it does not.
        EXPECT_EQ(GetPhysicsSDK()->getNbCCDSkeletons(), skeletons + (c.hull ? 3u : 0u));
        // Releasing the shapes gives the hulls back.
        Orvun::DestroyGameObjectHierarchy(owner);
        EXPECT_EQ(GetPhysicsSDK()->getNbCCDSkeletons(), skeletons);
    }
}

// With a shape, the queries answer from the unit box at x 100. Without one, they fall back to the
// object's position, and rays miss.
TEST_F(ColliderTest, BoundsClosestPointAndRaycastOfAColliderWithAndWithoutShape)
{
    BoxCollider* box = MakeCollider<BoxCollider>("Box", Vector3f(100, 0, 0));
    ASSERT_NE(box->GetShape(), nullptr);
    const AABB bounds = box->GetWorldBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(100, 0, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f, 0.5f, 0.5f));
    Vector3f point;
    float sqrDistance = 0.0f;
    // The point is clamped to the bounds: y 3 becomes 0.5, a distance of 2.5, and 2.5 * 2.5 =
    // 6.25.
    box->ClosestPointOnBounds(Vector3f(100, 3, 0), point, sqrDistance);
    EXPECT_EQ(point, Vector3f(100, 0.5f, 0));
    EXPECT_FLOAT_EQ(sqrDistance, 6.25f);

    // A shape at any finite distance is in reach of an infinite ray.
    RaycastHit hit;
    // An infinite length has to work from a start as far off as 1e30 as well.
    EXPECT_TRUE(box->Raycast(Ray(Vector3f(-1e30f, 0, 0), Vector3f(1, 0, 0)), kInfinity, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_TRUE(box->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), kInfinity, hit));
    // Distance to the near face, 100 - 0.5. A ray of length 50, tried next, ends before it.
    EXPECT_FLOAT_EQ(hit.distance, 99.5f);
    EXPECT_FALSE(box->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), 50.0f, hit));
    // A NaN in the origin or in the length counts as a miss.
    EXPECT_FALSE(box->Raycast(Ray(Vector3f(std::nanf(""), 0, 0), Vector3f(1, 0, 0)), kInfinity, hit));
    EXPECT_FALSE(box->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), std::nanf(""), hit));

    box->SetEnabled(false);
    // Without a shape the bounds shrink to the transform's position with zero extent, so the
    // closest point is (100, 0, 0) and the squared distance 3 * 3 = 9.
    const AABB none = box->GetWorldBounds();
    EXPECT_EQ(none.m_Center, Vector3f(100, 0, 0));
    EXPECT_EQ(none.m_Extent, Vector3f());
    box->ClosestPointOnBounds(Vector3f(100, 3, 0), point, sqrDistance);
    EXPECT_EQ(point, Vector3f(100, 0, 0));
    EXPECT_FLOAT_EQ(sqrDistance, 9.0f);
    // A fresh hit, so that the null collider checked below shows that a miss writes none into it.
    RaycastHit untouched;
    EXPECT_FALSE(box->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), kInfinity, untouched));
    EXPECT_EQ(untouched.collider, nullptr);
}

TEST_F(ColliderTest, ANotFinitePoseAgainstTheBodyLeavesNoShape)
{
    LogCapture log;
    Orvun::GameObject& owner = Make("Body", Vector3f());
    Rigidbody* body = Add<Rigidbody>(owner);
    ASSERT_NE(body, nullptr);
    Orvun::GameObject& child = Make("Far", Vector3f());
    child.GetTransform()->SetParent(owner.GetTransform());
    SphereCollider* sphere = Add<SphereCollider>(child);
    // The shape has to exist first, because the test is about what happens to it when the centre
    // goes bad.
    ASSERT_NE(sphere->GetShape(), nullptr);
    // The infinite centre is stored in the collider although the live shape cannot follow it,
    // which is why the rebuild below meets it again.
    sphere->SetCenter(Vector3f(kInfinity, 0, 0));
    // The shape keeps its old local pose; a rebuild finds no pose and leaves none.
    EXPECT_TRUE(log.Contains("Invalid parameter because it was infinity or nan."));
    sphere->ForceRecreate();
    EXPECT_EQ(sphere->GetShape(), nullptr);
}

TEST_F(ColliderTest, ARefusedActorIsReportedAndLeavesNoShape)
{
    LogCapture log;
    // Makes the kit refuse new actors until it is switched back. The switch belongs to the kit,
    // not to this collider, so it surrounds just the creation.
    NxSetActorCreationFailureForTesting(true);
    BoxCollider* box = MakeCollider<BoxCollider>("Box", Vector3f());
    NxSetActorCreationFailureForTesting(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_TRUE(log.Contains("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?"));
    // The failure is not remembered: once the kit makes actors again, a rebuild gives the collider
    // its shape.
    box->ForceRecreate();
    EXPECT_NE(box->GetShape(), nullptr);
}

TEST_F(ColliderTest, LayersAndCollisionMessagesReachTheShapeAndStaticActor)
{
    // The third argument is the layer, which becomes the shape's group.
    BoxCollider* box = MakeCollider<BoxCollider>("Box", Vector3f(), 5);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetShape()->getGroup(), 5);
    box->GetGameObject()->SetLayer(9);
    EXPECT_EQ(box->GetShape()->getGroup(), 9);
    // The supported messages go to the group of the actor, not of the shape: 2 gives group 1, 3
    // gives group 2 and 0 gives group 0.
    box->SupportedMessagesChanged(2);
    EXPECT_EQ(box->GetShape()->getActor().getGroup(), 1);
    box->SupportedMessagesChanged(3);
    EXPECT_EQ(box->GetShape()->getActor().getGroup(), 2);
    box->SupportedMessagesChanged(0);
    EXPECT_EQ(box->GetShape()->getActor().getGroup(), 0);
}

// A collider without a body follows its transform at once, with no physics step in between, unless
// the manager has transform messages switched off.
TEST_F(ColliderTest, StaticShapesFollowTheirTransformAndScale)
{
    BoxCollider* box = MakeCollider<BoxCollider>("Box", Vector3f());
    box->SetCenter(Vector3f(0, 1, 0));
    Transform& transform = *box->GetGameObject()->GetTransform();
    transform.SetPosition(Vector3f(3, 0, 0));
    // The object's (3, 0, 0) plus the centre (0, 1, 0).
    ExpectNear(box->GetShape()->getGlobalPose().position, Vector3f(3, 1, 0));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    ExpectNear(box->GetShape()->getDimensions(), Vector3f(1, 1, 1));
    // The centre is scaled along with the size, so its y of 1 becomes 2 while the object stays at
    // (3, 0, 0).
    ExpectNear(box->GetShape()->getGlobalPose().position, Vector3f(3, 2, 0));
    // Poses written back by the simulation arrive with the switch off and are left alone.
    m_Manager->SetColliderTransformMessages(false);
    transform.SetPosition(Vector3f(-3, 0, 0));
    // Switched on again before the check, and also because the capsule below depends on following
    // its transform.
    m_Manager->SetColliderTransformMessages(true);
    ExpectNear(box->GetShape()->getGlobalPose().position, Vector3f(3, 2, 0));

    CapsuleCollider* capsule = MakeCollider<CapsuleCollider>("Capsule", Vector3f(0, 0, 7));
    capsule->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 4, 7));
    ExpectNear(capsule->GetShape()->getActor().getGlobalPosition(), Vector3f(0, 4, 7));
    const AABB bounds = capsule->GetWorldBounds();
    // A default capsule of height 1 and radius 0.5 is practically a sphere. The minimum cylinder
    // adds half of 0.00001 to the y extent, which the tolerance covers.
    EXPECT_NEAR(bounds.m_Extent.y, 0.5f, 1e-4f);
    EXPECT_NEAR(bounds.m_Extent.x, 0.5f, 1e-4f);
}

// Writes a changed collider, reads it into a fresh one of the same type and compares the settings,
// then looks at the field names and types in the stored layout.
TEST_F(ColliderTest, StoredFormsRoundTrip)
{
    BoxCollider* box = MakeCollider<BoxCollider>("Box", Vector3f());
    box->SetSize(Vector3f(1, 2, 3));
    box->SetCenter(Vector3f(4, 5, 6));
    box->SetIsTrigger(true);
    BoxCollider* boxCopy = MakeCollider<BoxCollider>("Copy", Vector3f());
    ASSERT_TRUE(CopyThroughStoredForm(*box, *boxCopy));
    EXPECT_EQ(boxCopy->GetSize(), Vector3f(1, 2, 3));
    EXPECT_EQ(boxCopy->GetCenter(), Vector3f(4, 5, 6));
    EXPECT_TRUE(boxCopy->GetIsTrigger());

    CapsuleCollider* capsule = MakeCollider<CapsuleCollider>("Capsule", Vector3f());
    capsule->SetRadius(0.25f);
    capsule->SetHeight(4.0f);
    capsule->SetDirection(2);
    // Disabled before copying, to show that the enabled state is part of the stored form.
    capsule->SetEnabled(false);
    CapsuleCollider* capsuleCopy = MakeCollider<CapsuleCollider>("Copy", Vector3f());
    ASSERT_TRUE(CopyThroughStoredForm(*capsule, *capsuleCopy));
    EXPECT_EQ(capsuleCopy->GetRadius(), 0.25f);
    EXPECT_EQ(capsuleCopy->GetHeight(), 4.0f);
    EXPECT_EQ(capsuleCopy->GetDirection(), 2);
    EXPECT_FALSE(capsuleCopy->GetEnabled());

    RaycastCollider* ray = MakeCollider<RaycastCollider>("Ray", Vector3f());
    ray->SetLength(7.0f);
    RaycastCollider* rayCopy = MakeCollider<RaycastCollider>("Copy", Vector3f());
    ASSERT_TRUE(CopyThroughStoredForm(*ray, *rayCopy));
    EXPECT_EQ(rayCopy->GetLength(), 7.0f);

    const std::vector<std::string> tree = DescribeTypeTreeNode(BuildTypeTreeOf(*box), "");
    // A minimum rather than an exact number, so further fields would not fail the test.
    ASSERT_GE(tree.size(), 6u);
    // Joined into one string, so each field is a simple search and a failure prints the whole
    // tree.
    const std::string all = testing::PrintToString(tree);
    for (const char* field : {"m_Material: PPtr<PhysicMaterial>", "m_IsTrigger: bool", "m_Enabled: bool",
                              "m_Size: Vector3f", "m_Center: Vector3f"})
        EXPECT_NE(all.find(field), std::string::npos) << field << " in " << all;
}

// Stored values never passed a live shape's checks, so the build on activation has to cope with
// them: an infinite size gives no shape, while a negative radius or an unknown direction gets a
// fallback.
TEST_F(ColliderTest, DamagedStoredSizesLeaveNoShapeOrTheSmallestOne)
{
    LogCapture log;
    // Written from a collider without a shape, read into one whose game object wakes up later.
    Orvun::GameObject& sourceObject = Make("Source");
    // Inactive, so setting the bad size builds nothing and logs nothing; the single message
    // counted below comes from the loaded collider.
    sourceObject.SetActive(false);
    BoxCollider* source = Add<BoxCollider>(sourceObject);
    source->SetSize(Vector3f(kInfinity, 1, 1));
    Orvun::GameObject& loadedObject = Make("Loaded");
    loadedObject.SetActive(false);
    BoxCollider* loaded = Add<BoxCollider>(loadedObject);
    ASSERT_TRUE(CopyThroughStoredForm(*source, *loaded));
    // The first build takes place here, with the values that were read.
    loadedObject.SetActive(true);
    EXPECT_EQ(loaded->GetShape(), nullptr);
    EXPECT_EQ(log.Count(kIllegal), 1);

    // A negative radius is lifted to the smallest one; an unknown direction lies along y.
    CapsuleCollider* capsuleSource = Add<CapsuleCollider>(sourceObject);
    capsuleSource->SetRadius(-2.0f);
    capsuleSource->SetDirection(7);
    Orvun::GameObject& capsuleObject = Make("Capsule");
    // Kept inactive until the values are read, so that the shape is built from them and not from
    // the defaults.
    capsuleObject.SetActive(false);
    CapsuleCollider* capsule = Add<CapsuleCollider>(capsuleObject);
    ASSERT_TRUE(CopyThroughStoredForm(*capsuleSource, *capsule));
    capsuleObject.SetActive(true);
    ASSERT_NE(capsule->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getRadius(), 0.00001f);
    const NxQuat q = capsule->GetShape()->getGlobalPose().rotation;
    const Vector3f axis = RotateVectorByQuat(Quaternionf(q.x, q.y, q.z, q.w), Vector3f(0, 1, 0));
    // The kit capsule's own axis is y, so an unturned shape is the fallback for direction 7.
    EXPECT_NEAR(std::fabs(axis.y), 1.0f, 1e-5f);
}

// Moving the centre and scaling the child both have to update the shape's pose within the body;
// the first also renews the inertia and the second the hull.
TEST_F(ColliderTest, ABoxOnABodysChildMovesAndResizesWithinTheBody)
{
    Orvun::GameObject& owner = Make("Body", Vector3f(0, 3, 0));
    Rigidbody* body = Add<Rigidbody>(owner);
    // Mode 1 gives the box a hull, which the scaling part below needs.
    body->SetCollisionDetectionMode(1);
    Orvun::GameObject& child = Make("Child", Vector3f(0, 3, 0));
    child.GetTransform()->SetParent(owner.GetTransform());
    BoxCollider* box = Add<BoxCollider>(child);
    ASSERT_EQ(box->GetAttachedRigidbody(), static_cast<PhysicsBody*>(body));

    // A moved centre recomputes the distribution, so an inertia set by hand gives way.
    ASSERT_TRUE(body->GetActor()->setMassSpaceInertiaTensor(NxVec3{5, 5, 5}));
    box->SetCenter(Vector3f(0, 0, 2));
    // Child and body are at the same point, so the local pose is the centre itself.
    ExpectNear(box->GetShape()->getLocalPose().position, Vector3f(0, 0, 2));
    // A unit box of mass 1 gives 1 * (1 + 1) / 12 = 1/6 about its own centre, and the 5 set by
    // hand is gone.
    EXPECT_NEAR(body->GetActor()->getMassSpaceInertiaTensor().x, 1.0f / 6.0f, 1e-4f);

    NxCCDSkeleton* hull = box->GetShape()->getCCDSkeleton();
    ASSERT_NE(hull, nullptr);
    const uint32_t skeletons = GetPhysicsSDK()->getNbCCDSkeletons();
    // Doubles everything measured below: half sizes from 0.5 to 1, the centre from z 2 to 4 and
    // the hull's corner from 0.25 to 0.5.
    child.GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    ExpectNear(box->GetShape()->getDimensions(), Vector3f(1, 1, 1));
    ExpectNear(box->GetShape()->getLocalPose().position, Vector3f(0, 0, 4));
    // The hull is fetched from the shape again, because resizing replaced the one seen before;
    // that pointer must not be used any more.
    ASSERT_NE(box->GetShape()->getCCDSkeleton(), nullptr);
    EXPECT_FLOAT_EQ(box->GetShape()->getCCDSkeleton()->getVertices()[0].x, 0.5f);
    EXPECT_EQ(GetPhysicsSDK()->getNbCCDSkeletons(), skeletons);  // the old hull went
}
