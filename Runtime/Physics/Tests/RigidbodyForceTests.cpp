// Forces, explosions, closest points, sweeps and mass properties of rigid bodies.

#include <cmath>

#include "PhysicsSceneFixture.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsConversions.h"

namespace
{
// The expectations for modes 0 and 5 are scaled by this step, so the first test asserts that the
// time manager really uses it before comparing any velocity.
constexpr float kStep = 0.02f;

// Compares each axis on its own, so a failure shows which one is off.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

// With gravity switched off, the velocity read after a step comes from what the test itself
// applied, less any damping.
class RigidbodyForceTest : public PhysicsSceneTest
{
protected:
    // A weightless unit box of mass 2 at the position.
    Rigidbody* FloatingBody(const Vector3f& position = Vector3f())
    {
        Orvun::GameObject& gameObject = Make("Body", position);
        Rigidbody* body = Add<Rigidbody>(gameObject);
        Add<BoxCollider>(gameObject);
        // A mass other than 1 separates the force modes that divide by the mass from those that do
        // not: 4 becomes 2 in the first kind and stays 4 in the second.
        body->SetMass(2.0f);
        body->SetUseGravity(false);
        return body;
    }
    void Step() { m_Manager->FixedUpdate(); }
};

TEST_F(RigidbodyForceTest, ForceModesChangeTheVelocityAsWorkedOutByHand)
{
    // An assertion, because every number below would be wrong for another step length.
    ASSERT_FLOAT_EQ(GetTimeManager().GetFixedDeltaTime(), kStep);
    struct Case
    {
        int mode;
        float expected;
    };
    // (4, 0, 0) on mass 2: force/m·dt, force/m, the vector, the vector·dt.
    const Case cases[] = {{0, 2.0f * kStep}, {1, 2.0f}, {2, 4.0f}, {5, 4.0f * kStep}};
    // Traced for mass 2 and a step of 0.02: mode 0 gives 4 / 2 * 0.02 = 0.04, mode 1 gives 4 / 2 =
    // 2, mode 2 gives 4 and mode 5 gives 4 * 0.02 = 0.08.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Rigidbody* body = FloatingBody();
        body->AddForce(Vector3f(4, 0, 0), c.mode);
        Step();
        ExpectNear(body->GetVelocity(), Vector3f(c.expected, 0, 0));
        // The next case puts its body at the same spot, so this one has to go first or the two
        // boxes would overlap and push each other.
        Orvun::DestroyObjectWithChecks(body->GetGameObject());
    }
}

TEST_F(RigidbodyForceTest, KinematicBodiesAndValuesThatAreNotFiniteTakeNothing)
{
    Rigidbody* body = FloatingBody();
    body->SetIsKinematic(true);
    // Captures from before the kinematic calls, so the empty list below shows that a kinematic
    // body ignores forces silently, unlike the bad values further down, which are logged.
    LogCapture log;
    body->AddForce(Vector3f(100, 0, 0), 2);
    body->AddTorque(Vector3f(100, 0, 0), 2);
    body->AddExplosionForce(100.0f, Vector3f(-1, 0, 0), 10.0f, 0.0f, 2);
    Step();
    EXPECT_EQ(body->GetVelocity(), Vector3f());
    EXPECT_EQ(body->GetAngularVelocity(), Vector3f());
    EXPECT_TRUE(log.Messages().empty());

    // Dynamic again, so that what is refused from here on is refused for its values and not for
    // the body's state.
    body->SetIsKinematic(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each of the seven calls carries one bad component. AddForceAtPosition has a finite force and
    // a bad position, and the two explosions have a bad force and a bad centre in turn.
    body->AddForce(Vector3f(nan, 0, 0), 0);
    body->AddRelativeForce(Vector3f(0, inf, 0), 0);
    body->AddTorque(Vector3f(0, 0, nan), 0);
    body->AddRelativeTorque(Vector3f(inf, 0, 0), 0);
    body->AddForceAtPosition(Vector3f(1, 0, 0), Vector3f(nan, 0, 0), 0);
    body->AddExplosionForce(inf, Vector3f(), 1.0f, 0.0f, 0);
    body->AddExplosionForce(1.0f, Vector3f(0, nan, 0), 1.0f, 0.0f, 0);
    // One message for each refused call, none dropped and none doubled.
    EXPECT_EQ(log.Count("Invalid parameter because it was infinity or nan."), 7);
    // A nan that had reached the actor would spread into its velocity and pose during this step.
    Step();
    ExpectNear(body->GetVelocity(), Vector3f());
    EXPECT_TRUE(IsFiniteVector(body->GetPosition()));
}

TEST_F(RigidbodyForceTest, RelativeForcesFollowTheBodyAndTorquesTurnIt)
{
    Rigidbody* body = FloatingBody();
    // Half a turn about z in x, y, z, w order: the body's own up becomes the world's down, so a
    // relative push of (0, 1, 0) comes out as (0, -1, 0).
    body->SetRotation(Quaternionf(0, 0, 1, 0));
    body->AddRelativeForce(Vector3f(0, 1, 0), 2);
    Step();
    ExpectNear(body->GetVelocity(), Vector3f(0, -1, 0));
    // Mode 2 changes the spin directly, so the inertia of the box does not enter the expected 0.5.
    body->AddTorque(Vector3f(0, 0.5f, 0), 2);
    // The default drag of 0.05 takes about 0.05 * 0.02 of the spin in this step: 0.5 becomes
    // roughly 0.4995, which the tolerance of 1e-3 allows.
    Step();
    // Less the default angular drag of one step.
    EXPECT_NEAR(body->GetAngularVelocity().y, 0.5f, 1e-3f);
}

TEST_F(RigidbodyForceTest, ExplosionsFallOffWithDistanceAndPushUpFromInside)
{
    // Radius 0 gives the full force: a velocity change of 4 away from the explosion.
    struct Case
    {
        const char* name;
        Vector3f explosion;
        float radius;
        // The force of 4 shrinks by distance over radius, measured to the box and not to its
        // centre: 5 out of 10 leaves 4 * (1 - 0.5) = 2, and 5 lies past a radius of 4. Inside the
        // box there is no direction away from the explosion, and the full push goes up.
        Vector3f expected;
    };
    // The body's box spans -0.5..0.5: an explosion at x = -5.5 is 5 from it.
    const Case cases[] = {
        {"radius 0", Vector3f(-5.5f, 0, 0), 0.0f, Vector3f(4, 0, 0)},
        {"half way out", Vector3f(-5.5f, 0, 0), 10.0f, Vector3f(2, 0, 0)},
        {"beyond the radius", Vector3f(-5.5f, 0, 0), 4.0f, Vector3f(0, 0, 0)},
        {"inside the bounds", Vector3f(0.1f, 0.1f, 0), 10.0f, Vector3f(0, 4, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rigidbody* body = FloatingBody();
        // Mode 2 ignores the mass, and its change shows in the velocity at once, so no step is run
        // before the check.
        body->AddExplosionForce(4.0f, c.explosion, c.radius, 0.0f, 2);
        ExpectNear(body->GetVelocity(), c.expected, 1e-3f);
        Orvun::DestroyObjectWithChecks(body->GetGameObject());
    }
    // The upwards modifier aims from below: the push gains an upward part.
    Rigidbody* body = FloatingBody();
    // The same explosion without the modifier gave no upward part at all, so a y above 0.5 can
    // only come from the modifier.
    body->AddExplosionForce(4.0f, Vector3f(-5.5f, 0, 0), 0.0f, 5.0f, 2);
    EXPECT_GT(body->GetVelocity().y, 0.5f);
    EXPECT_GT(body->GetVelocity().x, 0.5f);
}

TEST_F(RigidbodyForceTest, ClosestPointsComeFromTheShapesOrTheCentreOfMass)
{
    Rigidbody* body = FloatingBody(Vector3f(0, 2, 0));
    Vector3f point;
    float sqrDistance;
    // The box reaches from -0.5 to 0.5 in x, so the nearest point to x = 3 is 0.5. The gap is 2.5
    // and its square 6.25.
    body->ClosestPointOnBounds(Vector3f(3, 2, 0), point, sqrDistance);
    ExpectNear(point, Vector3f(0.5f, 2, 0));
    EXPECT_NEAR(sqrDistance, 6.25f, 1e-4f);
    // A point inside the box is its own closest point, and the distance is exactly zero.
    body->ClosestPointOnBounds(Vector3f(0.1f, 2, 0), point, sqrDistance);
    ExpectNear(point, Vector3f(0.1f, 2, 0));
    EXPECT_EQ(sqrDistance, 0.0f);

    // No collider here, so the answer falls back to the centre of mass at the body's position: 3
    // units below the asked point, 9 squared.
    Rigidbody* bare = Add<Rigidbody>(Make("Bare", Vector3f(4, 0, 0)));
    bare->ClosestPointOnBounds(Vector3f(4, 3, 0), point, sqrDistance);
    ExpectNear(point, Vector3f(4, 0, 0));
    EXPECT_NEAR(sqrDistance, 9.0f, 1e-4f);
}

TEST_F(RigidbodyForceTest, SweepsFindWhatTheBodyWouldHit)
{
    Rigidbody* body = FloatingBody();
    // The near faces lie at 2.5, 5.5 and 8.5, while the body's front face is at 0.5.
    for (int i = 1; i <= 3; ++i)
        MakeCollider<BoxCollider>("Wall", Vector3f(3.0f * i, 0, 0));
    RaycastHit hit;
    // The direction is 5 long but only its heading counts: the distance to the first wall is 2.5 -
    // 0.5 = 2 in world units, not a multiple of the vector.
    ASSERT_TRUE(body->SweepTest(Vector3f(5, 0, 0), 20.0f, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 0.05f);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->GetGameObject()->GetTransform()->GetPosition().x, 3.0f);
    EXPECT_EQ(hit.barycentric, Vector2f(0, 0));
    // A zero direction has no heading to sweep along and reports no hit, and the next line sweeps
    // away from the walls.
    EXPECT_FALSE(body->SweepTest(Vector3f(0, 0, 0), 20.0f, hit));
    EXPECT_FALSE(body->SweepTest(Vector3f(-1, 0, 0), 20.0f, hit));
    // An infinite distance sweeps a million units: the hit lies that far in kit fractions.
    ASSERT_TRUE(body->SweepTest(Vector3f(1, 0, 0), std::numeric_limits<float>::infinity(), hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1.0f);

    // This is a reference and not a copy, so the size and the order are checked before
    // SweepTestAll is called again.
    const std::vector<RaycastHit>& all = body->SweepTestAll(Vector3f(1, 0, 0), 20.0f);
    ASSERT_EQ(all.size(), 3u);
    // The hits come sorted, nearest first, with no two walls at the same distance.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].distance, all[i].distance);
    EXPECT_TRUE(body->SweepTestAll(Vector3f(), 20.0f).empty());
}

TEST_F(RigidbodyForceTest, AllHitSweepsStopAtOneHundredAndTwentyEight)
{
    Rigidbody* body = FloatingBody();
    // The last plate stands at 2 + 0.5 * 139 = 71.5, well within the sweep of 100, so the result
    // is cut by the limit on hits and not by the range. Plates 0.1 thick at a spacing of 0.5 do
    // not overlap.
    for (int i = 0; i < 140; ++i)
        MakeCollider<BoxCollider>("Plate", Vector3f(2.0f + 0.5f * i, 0, 0))->SetSize(Vector3f(0.1f, 1, 1));
    EXPECT_EQ(body->SweepTestAll(Vector3f(1, 0, 0), 100.0f).size(), 128u);
}

TEST_F(RigidbodyForceTest, PointVelocitiesAddTheSpin)
{
    Rigidbody* body = FloatingBody(Vector3f(1, 0, 0));
    body->SetVelocity(Vector3f(0, 1, 0));
    body->SetAngularVelocity(Vector3f(0, 0, 2));
    // The point is 1 to the right of the centre: a spin of 2 about z adds (0, 2, 0) there to the
    // body's own (0, 1, 0).
    ExpectNear(body->GetPointVelocity(Vector3f(2, 0, 0)), Vector3f(0, 3, 0));
    // This point is given in the body's space, 1 above the centre, where the same spin adds (-2,
    // 0, 0).
    ExpectNear(body->GetRelativePointVelocity(Vector3f(0, 1, 0)), Vector3f(-2, 1, 0));
}

TEST_F(RigidbodyForceTest, MassPropertiesSetByHandStayAndBadInertiaIsRefused)
{
    Rigidbody* body = FloatingBody();
    body->SetCenterOfMass(Vector3f(0, 0.25f, 0));
    ExpectNear(body->GetCenterOfMass(), Vector3f(0, 0.25f, 0));
    // The body sits unrotated at the origin, so its local and world centres agree.
    ExpectNear(body->GetWorldCenterOfMass(), Vector3f(0, 0.25f, 0));
    body->SetInertiaTensorRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    EXPECT_NEAR(body->GetInertiaTensorRotation().y, 0.70710677f, 1e-5f);

    // The unit box at mass 2 would give 2 * 2 / 12, about 0.33 an axis, so a tensor of 1 cannot be
    // mistaken for one worked out from the shapes.
    body->SetInertiaTensor(Vector3f(1, 1, 1));
    ExpectNear(body->GetInertiaTensor(), Vector3f(1, 1, 1));
    LogCapture log;
    // One zero axis refuses the whole vector; the two good axes are not taken over either.
    body->SetInertiaTensor(Vector3f(1, 0, 1));
    EXPECT_EQ(log.Count("Inertia tensor must be larger then zero in all coordinates."), 1);
    ExpectNear(body->GetInertiaTensor(), Vector3f(1, 1, 1));
    // The shapes no longer decide: another collider leaves the tensor alone.
    Add<SphereCollider>(*body->GetGameObject());
    ExpectNear(body->GetInertiaTensor(), Vector3f(1, 1, 1));

    // A fresh body, since the first one now has mass properties fixed by hand. Density 3 on a
    // volume of 1 gives mass 3, and a later SetMass overrides it.
    Rigidbody* dense = FloatingBody(Vector3f(5, 0, 0));
    dense->SetDensity(3.0f);
    EXPECT_NEAR(dense->GetMass(), 3.0f, 1e-4f);
    dense->SetMass(2.0f);
    EXPECT_NEAR(dense->GetMass(), 2.0f, 1e-5f);
}

TEST_F(RigidbodyForceTest, SetDensityLeavesTheStoredMass)
{
    Rigidbody* body = FloatingBody();
    // Density 5 on the unit box changes the actor's mass to 5, while the field still holds the 2
    // that FloatingBody set.
    body->SetDensity(5.0f);
    EXPECT_NEAR(body->GetActor()->getMass(), 5.0f, 1e-4f);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*body, bytes, 0);
    Rigidbody* read = Add<Rigidbody>(Make("Read"));
    ASSERT_TRUE(ReadObjectFromMemory(*read, bytes, 0));
    // Hands the fields just read to the actor; the mass that arrives is the stored 2 and not the 5
    // the source's actor had.
    read->OnLoaded(0);
    EXPECT_FLOAT_EQ(read->GetMass(), 2.0f);
}

TEST_F(RigidbodyForceTest, CollisionDetectionAndConeFrictionFollowTheActorFlags)
{
    Rigidbody* body = FloatingBody();
    EXPECT_TRUE(body->GetUseConeFriction());
    EXPECT_TRUE(body->GetDetectCollisions());
    body->SetUseConeFriction(false);
    // The flag runs opposite to the setting: turning cone friction off raises it. The collision
    // flag below is inverted in the same way.
    EXPECT_TRUE(body->GetActor()->readActorFlag(kNxActorForceConeFriction));
    EXPECT_FALSE(body->GetUseConeFriction());
    body->SetUseConeFriction(true);
    EXPECT_FALSE(body->GetActor()->readActorFlag(kNxActorForceConeFriction));
    body->SetDetectCollisions(false);
    EXPECT_TRUE(body->GetActor()->readActorFlag(kNxActorDisableCollision));
    EXPECT_FALSE(body->GetDetectCollisions());
    body->SetDetectCollisions(true);
    EXPECT_TRUE(body->GetDetectCollisions());
}

TEST_F(RigidbodyForceTest, ConstraintsAndFreezeRotationWorkOnTheFlagBits)
{
    Rigidbody* body = FloatingBody();
    body->SetConstraints(Rigidbody::kFreezeAll);
    // The six axis bits 2, 4, 8, 16, 32 and 64 add up to 126: the first three freeze position and
    // the last three, 112 together, rotation.
    EXPECT_EQ(body->GetConstraints(), 126);
    // Velocity changes on all three axes, linear and angular, so one axis left free would show
    // after the step.
    body->AddForce(Vector3f(1, 1, 1), 2);
    body->AddTorque(Vector3f(1, 1, 1), 2);
    Step();
    EXPECT_EQ(body->GetVelocity(), Vector3f());
    EXPECT_EQ(body->GetAngularVelocity(), Vector3f());
    // Rotation freezing adds and removes exactly 112 around the position bits.
    body->SetConstraints(2);
    body->SetConstraints(body->GetConstraints() | 112);
    EXPECT_EQ(body->GetConstraints(), 114);
    body->SetConstraints(body->GetConstraints() & ~112);
    EXPECT_EQ(body->GetConstraints(), 2);
}

TEST_F(RigidbodyForceTest, SleepSolverAndSpeedLimitsReachTheActor)
{
    Rigidbody* body = FloatingBody();
    body->SetSolverIterationCount(9);
    EXPECT_EQ(body->GetSolverIterationCount(), 9);
    // The two thresholds differ, so setters or getters that mixed them up would be noticed.
    body->SetSleepVelocity(0.3f);
    body->SetSleepAngularVelocity(0.4f);
    EXPECT_FLOAT_EQ(body->GetSleepVelocity(), 0.3f);
    EXPECT_FLOAT_EQ(body->GetSleepAngularVelocity(), 0.4f);
    body->SetMaxAngularVelocity(1.5f);
    EXPECT_FLOAT_EQ(body->GetMaxAngularVelocity(), 1.5f);
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
}

TEST_F(RigidbodyForceTest, EveryOperationIsSafeWithoutAnActor)
{
    // A switch outside the body: it stays on until cleared, so it is cleared right after the one
    // Add it is meant for.
    NxSetActorCreationFailureForTesting(true);
    LogCapture log;
    Rigidbody* body = Add<Rigidbody>(Make("Refused"));
    NxSetActorCreationFailureForTesting(false);
    // Stops the test if an actor was made after all, because the calls below would then prove
    // nothing.
    ASSERT_EQ(body->GetActor(), nullptr);
    body->AddForce(Vector3f(1, 0, 0), 0);
    body->AddRelativeForce(Vector3f(1, 0, 0), 0);
    body->AddTorque(Vector3f(1, 0, 0), 0);
    body->AddRelativeTorque(Vector3f(1, 0, 0), 0);
    body->AddForceAtPosition(Vector3f(1, 0, 0), Vector3f(), 0);
    body->AddExplosionForce(1.0f, Vector3f(), 1.0f, 0.0f, 0);
    Vector3f point;
    float sqrDistance;
    // Only the return from the call matters here; the two outputs are not read.
    body->ClosestPointOnBounds(Vector3f(1, 2, 3), point, sqrDistance);
    RaycastHit hit;
    EXPECT_FALSE(body->SweepTest(Vector3f(1, 0, 0), 1.0f, hit));
    EXPECT_TRUE(body->SweepTestAll(Vector3f(1, 0, 0), 1.0f).empty());
    EXPECT_EQ(body->GetPointVelocity(Vector3f()), Vector3f());
    EXPECT_EQ(body->GetRelativePointVelocity(Vector3f()), Vector3f());
    body->SetCenterOfMass(Vector3f(1, 0, 0));
    body->SetInertiaTensorRotation(Quaternionf::identity);
    body->SetInertiaTensor(Vector3f(1, 1, 1));
    body->SetDensity(1.0f);
    // Without an actor to ask, both getters answer true, the same as for a new body.
    EXPECT_TRUE(body->GetDetectCollisions());
    EXPECT_TRUE(body->GetUseConeFriction());
    body->SetDetectCollisions(false);
    body->SetUseConeFriction(false);
    body->SetSolverIterationCount(3);
    body->SetSleepVelocity(1.0f);
    body->SetMaxAngularVelocity(1.0f);
    body->Sleep();
    // The centre and the tensor set above were not kept anywhere: without an actor the getters
    // answer zero.
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f());
    EXPECT_EQ(body->GetInertiaTensor(), Vector3f());
}
