/*
 * Checks rigid bodies by comparing three views of the same state: what the component answers, what
 * the actor below it holds, and the pose its transform shows. Tests that only need the simulation
 * run bare fixed updates through Step, while the interpolation tests use Frame, which also moves
 * the clock, goes back to the simulated poses before the first step and blends the shown pose at
 * the end. Loading is tested by writing a body to its stored form and reading it into another,
 * where OnLoaded has to follow the read for the values to reach the actor. Expected positions rest
 * on a fixed step of 0.02 and gravity of 9.81.
 */
#include <cmath>
#include <cstring>
#include <functional>

#include "Runtime/Core/Serialize/TransferUtility.h"

#include "PhysicsSceneFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/Messages.h"

namespace
{
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

// Step leaves the clock alone and shows no blended poses; tests that depend on where a frame falls
// between two steps need Frame instead.
class RigidbodyTest : public PhysicsSceneTest
{
protected:
    // A body with a unit box collider on its own game object.
    Rigidbody* MakeBody(const char* name, const Vector3f& position)
    {
        Orvun::GameObject& gameObject = Make(name, position);
        Rigidbody* body = Add<Rigidbody>(gameObject);
        // Added after the body, so the box joins the actor the body already made.
        Add<BoxCollider>(gameObject);
        return body;
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->FixedUpdate();
    }
    // One frame of the player loop's physics: the clock moves, the fixed steps it grants start
    // from the simulated poses and run the script's step first, then the poses are shown.
    void Frame(const std::function<void()>& fixedUpdate)
    {
        TimeManager& time = GetTimeManager();
        time.Update();
        for (bool first = true; time.StepFixedTime(); first = false)
        {
            // Once a frame is enough: after the first step the simulation has not been overlaid
            // with a blended pose again. Without it the script would start from the pose shown in
            // the last frame.
            if (first)
                m_Manager->SyncSimulatedPoses();
            fixedUpdate();
            m_Manager->FixedUpdate();
        }
        // Comes after the loop, so it blends with the poses of the last step the clock granted.
        m_Manager->Interpolate();
    }
};

TEST_F(RigidbodyTest, ANewBodyHasTheDefaultsAndTheMassFloor)
{
    Rigidbody* body = Add<Rigidbody>(Make("Body"));
    // Everything below reads through the actor, so the test stops here if none was made.
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_TRUE(body->IsInPhysicsScene());
    EXPECT_EQ(body->GetMass(), 1.0f);
    EXPECT_EQ(body->GetDrag(), 0.0f);
    EXPECT_FLOAT_EQ(body->GetAngularDrag(), 0.05f);
    // The same setting is read twice, from the component and from the actor, to show that the
    // default was passed on and not only stored.
    EXPECT_FLOAT_EQ(body->GetActor()->getAngularDamping(), 0.05f);
    EXPECT_TRUE(body->GetUseGravity());
    EXPECT_FALSE(body->GetActor()->readBodyFlag(kNxBodyDisableGravity));
    EXPECT_FALSE(body->GetIsKinematic());
    EXPECT_EQ(body->GetConstraints(), 0);
    EXPECT_EQ(body->GetCollisionDetectionMode(), 0);
    EXPECT_EQ(body->GetInterpolation(), 0);
    // The actor keeps the address of the PhysicsBody base. The cast matters because a base can lie
    // at another address than the whole object.
    EXPECT_EQ(body->GetActor()->userData(), static_cast<PhysicsBody*>(body));
    EXPECT_EQ(body->GetActor()->getSolverIterationCount(), 6u);

    // Stored masses not above the floor, patched into the stored form: mass, drag, angular drag
    // lie together as 1, 0, 0.05.
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*body, bytes, 0);
    const float run[3] = {1.0f, 0.0f, 0.05f};
    size_t offset = 0;
    // Walks the bytes one float at a time until the three defaults are found together. If they are
    // not there, offset ends up too close to the end, and the assertion after the loop catches it
    // before anything is patched.
    while (offset + sizeof run <= bytes.size() && std::memcmp(bytes.data() + offset, run, sizeof run) != 0)
        offset += 4;
    ASSERT_LE(offset + sizeof run, bytes.size());
    for (float stored : {0.0f, -1.0f, 1e-8f})
    {
        SCOPED_TRACE(stored);
        // Overwrites the mass alone, the first of the three floats; drag and angular drag keep
        // their values.
        std::memcpy(bytes.data() + offset, &stored, sizeof stored);
        Rigidbody* read = Add<Rigidbody>(Make("Read"));
        ASSERT_TRUE(ReadObjectFromMemory(*read, bytes, 0));
        // The order of a load: read, then CheckConsistency, then OnLoaded, so that the mass seen
        // afterwards has been through both.
        read->CheckConsistency();
        read->OnLoaded(0);
        EXPECT_FLOAT_EQ(read->GetMass(), Rigidbody::kMinimumMass);
    }
}

TEST_F(RigidbodyTest, MassesSetAtRunTimeAreFlooredAndNotANumberIsRefused)
{
    LogCapture log;
    Rigidbody* body = Add<Rigidbody>(Make("Body"));
    body->SetMass(3.0f);
    // Zero and negative masses are not refused but raised to the floor, so the 3 set before is
    // lost.
    for (float mass : {0.0f, -1.0f})
    {
        body->SetMass(mass);
        EXPECT_FLOAT_EQ(body->GetMass(), Rigidbody::kMinimumMass);
    }
    // Back to 3, so that a refused value, which leaves the mass as it was, can be told from one
    // raised to the floor.
    body->SetMass(3.0f);
    for (float mass : {NAN, INFINITY})
    {
        body->SetMass(mass);
        EXPECT_EQ(body->GetMass(), 3.0f);
    }
    // One message for nan and one for infinity; the floored masses do not log this text.
    EXPECT_EQ(log.Count("Invalid parameter because it was infinity or nan."), 2);
}

TEST_F(RigidbodyTest, ConstraintsFreezeTheActorAndRemovingOneWakesIt)
{
    // Its top is at -4.5, so the body, starting at 2, never reaches it within the few steps of
    // this test.
    Collider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -5, 0));
    ASSERT_NE(floor->GetShape(), nullptr);
    Rigidbody* body = MakeBody("Body", Vector3f(0, 2, 0));
    // Both velocities are set before the freeze, so the freeze has to hold a body that is already
    // moving, not only one at rest.
    body->SetVelocity(Vector3f(1, 0, 0));
    body->SetAngularVelocity(Vector3f(0, 3, 0));
    // Bits 1 and 128 lie outside the six axis bits and are dropped: 255 goes in and 126 comes out.
    body->SetConstraints(Rigidbody::kFreezeAll | 1 | 128);
    EXPECT_EQ(body->GetConstraints(), 126);
    // Unfrozen, 0.2 seconds would have carried the body about 0.2 sideways and 0.2 down and turned
    // it by about 0.6 radians.
    Step(10);
    ExpectNear(body->GetPosition(), Vector3f(0, 2, 0), 1e-5f);
    const Quaternionf rotation = body->GetRotation();
    EXPECT_NEAR(rotation.w, 1.0f, 1e-5f);

    body->GetActor()->putToSleep();
    ASSERT_TRUE(body->IsSleeping());
    // Lifting the constraints has to wake the body: asleep it would hang in the air, as nothing
    // else touches it.
    body->SetConstraints(0);
    EXPECT_FALSE(body->IsSleeping());
    Step(5);
    EXPECT_LT(body->GetPosition().y, 2.0f);

    // The getter asks the actor, whatever the field holds.
    ASSERT_TRUE(body->GetActor()->raiseBodyFlag(kNxBodyFrozenRotY));
    // The field is 0 since the last SetConstraints; the 32 comes from the flag raised on the actor
    // directly.
    EXPECT_EQ(body->GetConstraints(), 32);
}

TEST_F(RigidbodyTest, ANewCollisionDetectionModeRebuildsEveryShape)
{
    Rigidbody* body = MakeBody("Body", Vector3f());
    Orvun::GameObject& child = Make("Child");
    child.GetTransform()->SetParent(body->GetGameObject()->GetTransform());
    // The sphere sits on a child, so the rebuild has to reach shapes beyond the body's own object.
    Add<SphereCollider>(child);
    ASSERT_EQ(body->GetActor()->getNbShapes(), 2u);
    // The pointer serves as the shape's identity. Setting the mode it already has must not
    // rebuild, and after the real change below the old pointer is no longer used.
    NxShape* first = body->GetActor()->getShapes()[0];
    body->SetCollisionDetectionMode(0);
    EXPECT_EQ(body->GetActor()->getShapes()[0], first);

    body->SetCollisionDetectionMode(2);
    ASSERT_EQ(body->GetActor()->getNbShapes(), 2u);
    // Checks both shapes without relying on their order, which a rebuild may change.
    for (uint32_t i = 0; i < 2; ++i)
    {
        NxShape* shape = body->GetActor()->getShapes()[i];
        EXPECT_NE(shape->getCCDSkeleton(), nullptr);
        EXPECT_TRUE(shape->getFlag(kNxShapeDynamicDynamicCCD));
    }
    EXPECT_EQ(body->GetCollisionDetectionMode(), 2);
}

TEST_F(RigidbodyTest, OnlySolidShapesDistributeTheMass)
{
    Orvun::GameObject& owner = Make("Body");
    Rigidbody* body = Add<Rigidbody>(owner);
    body->SetMass(4.0f);
    Orvun::GameObject& child = Make("Trigger", Vector3f(0, 3, 0));
    // Parented before the collider is added, so the sphere finds the body above it.
    child.GetTransform()->SetParent(owner.GetTransform());
    SphereCollider* trigger = Add<SphereCollider>(child);
    trigger->SetIsTrigger(true);
    // A trigger is the only shape, so there is no volume to spread the mass over: the mass of 4
    // stays and the inertia is 1 on each axis.
    body->UpdateMassDistribution();
    EXPECT_EQ(body->GetMass(), 4.0f);
    const NxVec3 inertia = body->GetActor()->getMassSpaceInertiaTensor();
    EXPECT_EQ(inertia.x, 1.0f);
    EXPECT_EQ(inertia.y, 1.0f);
    EXPECT_EQ(inertia.z, 1.0f);

    // A unit box of mass 4: 4 * 2 / 12.
    Add<BoxCollider>(owner);
    EXPECT_EQ(body->GetMass(), 4.0f);
    // Each axis of a unit box gets m * (1 + 1) / 12, here 8 / 12. The trigger child is still
    // attached and adds nothing.
    EXPECT_NEAR(body->GetActor()->getMassSpaceInertiaTensor().x, 2.0f / 3.0f, 1e-5f);

    // Fixed by a script: the shapes no longer decide.
    body->SetExplicitMassDistribution();
    // Written past the component, straight to the actor. The explicit mark has to come first, or
    // adding the next box would replace the 7 with a tensor worked out from the shapes.
    ASSERT_TRUE(body->GetActor()->setMassSpaceInertiaTensor(NxVec3{7, 7, 7}));
    Orvun::GameObject& more = Make("More");
    more.GetTransform()->SetParent(owner.GetTransform());
    Add<BoxCollider>(more);
    EXPECT_EQ(body->GetActor()->getMassSpaceInertiaTensor().x, 7.0f);
}

// The centre of mass lies where the solid shapes' volume does; a trigger adds none.
TEST_F(RigidbodyTest, TheSolidShapesPlaceTheCentreOfMass)
{
    Orvun::GameObject& owner = Make("Body", Vector3f(0, 10, 0));
    Rigidbody* body = Add<Rigidbody>(owner);
    Add<BoxCollider>(owner);
    ExpectNear(body->GetCenterOfMass(), Vector3f(), 1e-5f);
    // Given in world space before parenting, which keeps the world pose, so this box ends up at
    // (2, 0, 0) in the body's space. Two equal boxes at 0 and 2 put the centre at 1.
    Orvun::GameObject& side = Make("Side", Vector3f(2, 10, 0));
    side.GetTransform()->SetParent(owner.GetTransform());
    Add<BoxCollider>(side);
    ExpectNear(body->GetCenterOfMass(), Vector3f(1, 0, 0), 1e-4f);
    ExpectNear(body->GetWorldCenterOfMass(), Vector3f(1, 10, 0), 1e-4f);
    // Moving the centre of mass does not move the body: its position is still that of the owner's
    // transform.
    ExpectNear(body->GetPosition(), Vector3f(0, 10, 0), 1e-5f);
    // Two unit boxes of half the mass each, a unit either side of the centre: about the long axis
    // 2 * 0.5 * 2 / 12, across it that plus 2 * 0.5 * 1.
    const Vector3f inertia = body->GetInertiaTensor();
    EXPECT_NEAR(inertia.x, 1.0f / 6.0f, 1e-4f);
    EXPECT_NEAR(inertia.y, 1.0f / 6.0f + 1.0f, 1e-4f);
    EXPECT_NEAR(inertia.z, 1.0f / 6.0f + 1.0f, 1e-4f);
    Orvun::GameObject& sensor = Make("Sensor", Vector3f(0, 10, 5));
    sensor.GetTransform()->SetParent(owner.GetTransform());
    // Made a trigger 5 away along z, where it would pull the centre off the x axis if it were
    // counted.
    Add<SphereCollider>(sensor)->SetIsTrigger(true);
    ExpectNear(body->GetCenterOfMass(), Vector3f(1, 0, 0), 1e-4f);
    // The body spins about that centre.
    body->SetUseGravity(false);
    body->SetAngularVelocity(Vector3f(0, 1, 0));
    // One second at about one radian a second. Turning about the body's position instead would
    // swing the centre, one unit out, by nearly a full unit.
    Step(50);
    ExpectNear(body->GetWorldCenterOfMass(), Vector3f(1, 10, 0), 1e-3f);
}

TEST_F(RigidbodyTest, ABodyFallsOntoAStaticBoxRestsAndSleeps)
{
    Collider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, 0, 0));
    ASSERT_NE(floor->GetShape(), nullptr);
    Rigidbody* body = MakeBody("Body", Vector3f(0, 3, 0));
    Transform& transform = *body->GetGameObject()->GetTransform();
    // Half a second of fall covers about 1.3 units, from 3 to roughly 1.7, so the body is still in
    // the air above its resting height of 1.
    Step(25);
    EXPECT_LT(transform.GetPosition().y, 3.0f);  // written back while falling
    int steps = 0;
    // The cap of 1000 steps, 20 seconds, turns a body that never sleeps into a failure at the
    // assertion below rather than an endless loop.
    while (!body->IsSleeping() && steps < 1000)
    {
        Step(1);
        ++steps;
    }
    ASSERT_TRUE(body->IsSleeping());
    // The floor's top is at 0.5 and the body's half height is 0.5, so its centre rests at 1.
    EXPECT_NEAR(transform.GetPosition().y, 1.0f, 0.05f);
    EXPECT_NEAR(transform.GetPosition().x, 0.0f, 1e-3f);
}

// Without a solid shape a body keeps its mass and unit inertia: it falls, takes velocities and
// forces, and meets nothing. The raycast collider's capsule is solid, so it falls beside the floor.
TEST_F(RigidbodyTest, ABodyWithoutASolidColliderFallsAndTakesVelocitiesAndForces)
{
    Collider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(50, 8, 0));
    // Stretched, the floor covers x from -50 to 150, z from -5 to 5 and y from 7.5 to 8.5: below
    // each case at z = 0 and clear of the one at z = 20.
    floor->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(200, 1, 10));
    struct Case
    {
        const char* name;
        float z;
        std::function<void(Orvun::GameObject&)> equip;
    };
    const Case cases[] = {
        {"no collider", 0.0f, [](Orvun::GameObject&) {}},
        {"a trigger only", 0.0f, [this](Orvun::GameObject& owner) { Add<SphereCollider>(owner)->SetIsTrigger(true); }},
        {"a raycast collider only", 20.0f, [this](Orvun::GameObject& owner) { Add<RaycastCollider>(owner); }},
        {"a box turned trigger", 0.0f,
         [this](Orvun::GameObject& owner)
         {
             BoxCollider* box = Add<BoxCollider>(owner);
             // Two steps as a solid box first, so the body starts the check already falling and
             // with the inertia of a box, which the switch to a trigger has to reset.
             Step(2);
             box->SetIsTrigger(true);
         }},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The bodies are not destroyed between cases, so each gets its own place 20 further along.
        x += 20.0f;
        Orvun::GameObject& owner = Make(c.name, Vector3f(x, 10, c.z));
        Rigidbody* body = Add<Rigidbody>(owner);
        body->SetMass(2.0f);
        c.equip(owner);
        ASSERT_NE(body->GetActor(), nullptr);
        // Read after equip, since the last case has already fallen for two steps by then.
        const float startY = body->GetPosition().y;
        const float startSpeed = body->GetVelocity().y;
        // From rest at 10 the centre comes down to about 8.7, while a solid unit box would have
        // stopped at 9. The tolerance of 0.1 covers the small difference between stepping and the
        // exact formula.
        Step(25);
        // Half a second of fall, on through the floor's top at 8.5.
        EXPECT_NEAR(body->GetPosition().y, startY + startSpeed * 0.5f - 0.5f * 9.81f * 0.25f, 0.1f);
        EXPECT_NEAR(owner.GetTransform()->GetPosition().y, body->GetPosition().y, 1e-4f) << "written back";
        // A box of mass 2 would have 1/3 here; the 1 shows that no shape decides.
        EXPECT_EQ(body->GetActor()->getMassSpaceInertiaTensor().x, 1.0f);
        // Gravity is off from here on, so the velocities and forces below act alone. Ten steps at
        // 3 units a second make 3 * 0.2 = 0.6.
        body->SetUseGravity(false);
        body->SetVelocity(Vector3f(3, 0, 0));
        Step(10);
        EXPECT_NEAR(body->GetPosition().x, x + 0.6f, 1e-3f);
        // Two newton-seconds on two kilograms.
        body->AddForce(Vector3f(0, 0, 2), 1);
        Step(1);
        EXPECT_NEAR(body->GetVelocity().z, 1.0f, 1e-4f);
        // An impulse of 0.5 on an inertia of 1 gives a spin of 0.5, less a little drag. With the
        // inertia of a box it would be three times as much.
        body->AddTorque(Vector3f(0, 0.5f, 0), 1);
        Step(1);
        EXPECT_NEAR(body->GetAngularVelocity().y, 0.5f, 0.01f) << "unit inertia";
    }
}

TEST_F(RigidbodyTest, MovingATransformTeleportsTheActor)
{
    Rigidbody* body = MakeBody("Body", Vector3f(0, 10, 0));
    // With interpolation on, a teleport has a blend to skip; otherwise the body would be drawn
    // sliding from the old place to the new one.
    body->SetInterpolation(PhysicsBodyNode::kInterpolate);
    Transform& transform = *body->GetGameObject()->GetTransform();
    Step(1);
    // The flag is clear after a step, so the value seen after the move comes from the move.
    EXPECT_FALSE(body->GetNode().skipInterpolation);
    // Outside the write-back an awake body is teleported and skips its next blend.
    transform.SetPosition(Vector3f(5, 10, 0));
    ExpectNear(body->GetPosition(), Vector3f(5, 10, 0), 1e-5f);
    EXPECT_TRUE(body->GetNode().skipInterpolation);

    // During the write-back only a sleeping body follows its transform.
    m_Manager->SetColliderTransformMessages(false);
    transform.SetPosition(Vector3f(6, 10, 0));
    ExpectNear(body->GetPosition(), Vector3f(5, 10, 0), 1e-5f);
    // The same kind of move now goes through: the actor jumps from 5 straight to 7, as the move to
    // 6 was ignored while it was awake.
    body->GetActor()->putToSleep();
    transform.SetPosition(Vector3f(7, 10, 0));
    // Switched on again, or ordinary transform moves would stay ignored for awake bodies.
    m_Manager->SetColliderTransformMessages(true);
    ExpectNear(body->GetPosition(), Vector3f(7, 10, 0), 1e-5f);
}

TEST_F(RigidbodyTest, AKinematicBodyAnimatedInTheStepPushesItsNeighbour)
{
    Rigidbody* pusher = MakeBody("Pusher", Vector3f(0, 0, 0));
    pusher->SetIsKinematic(true);
    // Its near face is at 0.55 and the pusher's at 0.5, so they start 0.05 apart and touch only
    // once the pusher moves.
    Rigidbody* neighbour = MakeBody("Neighbour", Vector3f(1.05f, 0, 0));
    neighbour->SetUseGravity(false);
    Transform& transform = *pusher->GetGameObject()->GetTransform();
    // Moved without a notification, so that the message can be sent by hand with an extra bit set
    // beside kPositionChanged.
    transform.SetPositionAndRotationWithoutNotify(Vector3f(0.5f, 0, 0), Quaternionf(0, 0, 0, 1));
    MessageData data = MessageData::FromInt(kPositionChanged | 0x10);
    pusher->GetGameObject()->SendMessage(kOnTransformChangedMessage, data);
    // No teleport: the target is reached during the step.
    ExpectNear(pusher->GetPosition(), Vector3f(0, 0, 0), 1e-6f);
    // Records that the transform is now ahead of the actor, which still stands at its old place
    // until the next step.
    EXPECT_TRUE(pusher->GetTransformLeads());
    Step(1);
    // The whole 0.5 is covered in one step. The pusher's face gets to 1, past the neighbour's at
    // 0.55, so the neighbour is driven off, which a teleport would not do with a proper speed.
    ExpectNear(pusher->GetPosition(), Vector3f(0.5f, 0, 0), 1e-5f);
    EXPECT_GT(neighbour->GetVelocity().x, 0.5f);
    // The transform leads: the write-back left it alone.
    ExpectNear(transform.GetPosition(), Vector3f(0.5f, 0, 0), 1e-6f);
}

TEST_F(RigidbodyTest, RootMotionOnADynamicBody)
{
    struct Case
    {
        float gravityWeight;
        float expectedY;       // the body's velocity after the handler
        bool compensation;     // a force against gravity was added
    };
    // With weight 1 the body keeps its own fall of -3 and takes only the sideways motion. With
    // weight 0 the animation's 2 replaces the fall.
    for (const Case& c : {Case{1.0f, -3.0f, false}, Case{0.0f, 2.0f, true}})
    {
        SCOPED_TRACE(c.gravityWeight);
        Rigidbody* body = MakeBody("Body", Vector3f(0, 50, 0));
        body->SetVelocity(Vector3f(0, -3, 0));
        RootMotionData motion;
        const float inverseDelta = GetTimeManager().GetInvDeltaTime();
        // The next line divides by it.
        ASSERT_GT(inverseDelta, 0.0f);
        // A displacement for one frame: times the inverse frame time it becomes the velocity (1,
        // 2, 0).
        motion.deltaPosition = Vector3f(1, 2, 0) / inverseDelta;
        motion.targetRotation = Quaternionf(0, 0, 0, 1);
        motion.gravityWeight = c.gravityWeight;
        // The message carries the address of the local data, so the mark the handler leaves in
        // applied can be read right after sending.
        MessageData data(kMessageAnimatorMoveParameter, reinterpret_cast<intptr_t>(&motion));
        body->GetGameObject()->SendMessage(kOnAnimatorMoveBuiltinMessage, data);
        EXPECT_EQ(motion.applied, 1);
        ExpectNear(body->GetVelocity(), Vector3f(1, c.expectedY, 0), 1e-4f);
        // Over one step gravity changes the vertical speed unless the force cancels it.
        const float before = body->GetVelocity().y;
        // One step of gravity is -9.81 * 0.02, about -0.196. With weight 0 the force the handler
        // added cancels it and the speed holds.
        Step(1);
        const float change = body->GetVelocity().y - before;
        if (c.compensation)
            EXPECT_NEAR(change, 0.0f, 1e-4f);
        else
            EXPECT_NEAR(change, -9.81f * GetTimeManager().GetFixedDeltaTime(), 1e-3f);
        // Consumed data is left alone by a second handler.
        body->SetVelocity(Vector3f());
        // Called directly with applied already 1. The velocity was just zeroed, so motion taken a
        // second time would show.
        body->ApplyRootMotion(motion);
        ExpectNear(body->GetVelocity(), Vector3f(), 1e-6f);
    }
}

TEST_F(RigidbodyTest, DeactivationKeepsTheBodyStateAndReactivationReattachesTheColliders)
{
    Rigidbody* body = MakeBody("Body", Vector3f(0, 20, 0));
    Orvun::GameObject& child = Make("Child", Vector3f(0, 21, 0));
    child.GetTransform()->SetParent(body->GetGameObject()->GetTransform());
    SphereCollider* sphere = Add<SphereCollider>(child);
    body->SetMass(3.0f);
    body->SetVelocity(Vector3f(2, 0, 1));
    ASSERT_EQ(body->GetActor()->getNbShapes(), 2u);
    // Counted with the body in the scene, so that leaving it shows as exactly one actor less.
    const uint32_t actors = GetPhysicsScene()->getNbActors();

    body->GetGameObject()->SetActive(false);
    // Deactivation takes the actor out of the scene and strips its shapes, but the actor itself
    // stays, and the checks after reactivation find its velocity and mass.
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_FALSE(body->IsInPhysicsScene());
    EXPECT_EQ(body->GetActor()->getNbShapes(), 0u);
    // The collider on the child loses its shape too, since it hung on the same actor.
    EXPECT_EQ(sphere->GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->getNbActors(), actors - 1);
    // The list behind depthNode holds only bodies in the scene; the node goes back in on
    // reactivation.
    EXPECT_FALSE(body->GetNode().depthNode.IsInList());

    body->GetGameObject()->SetActive(true);
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_TRUE(body->IsInPhysicsScene());
    EXPECT_EQ(body->GetActor()->getNbShapes(), 2u);
    ASSERT_NE(sphere->GetShape(), nullptr);
    // The sphere has found the body above it again and did not end up on an actor of its own.
    EXPECT_EQ(sphere->GetAttachedRigidbody(), static_cast<PhysicsBody*>(body));
    // No step is run in this test, so gravity has not touched the velocity and it must match as
    // set.
    ExpectNear(body->GetVelocity(), Vector3f(2, 0, 1), 1e-5f);
    EXPECT_FLOAT_EQ(body->GetMass(), 3.0f);
    EXPECT_TRUE(body->GetNode().depthNode.IsInList());
}

TEST_F(RigidbodyTest, ABodyWithoutAnActorAnswersItsStoredValues)
{
    // Left on only for the one Add, so that just this body goes without an actor.
    NxSetActorCreationFailureForTesting(true);
    Orvun::GameObject& owner = Make("Body");
    Rigidbody* body = Add<Rigidbody>(owner);
    NxSetActorCreationFailureForTesting(false);
    ASSERT_EQ(body->GetActor(), nullptr);
    body->SetMass(2.0f);
    // Settings live in the component's own fields and are answered from there.
    EXPECT_EQ(body->GetMass(), 2.0f);
    body->SetConstraints(126);
    EXPECT_EQ(body->GetConstraints(), 126);
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    body->SetCollisionDetectionMode(1);
    body->SetInterpolation(1);
    body->SetVelocity(Vector3f(1, 1, 1));
    body->SetPosition(Vector3f(1, 2, 3));
    body->MoveRotation(Quaternionf(0, 0, 0, 1));
    body->UpdateMassDistribution();
    RootMotionData motion;
    body->ApplyRootMotion(motion);
    // The motion is not marked as used, because there was nothing to apply it to.
    EXPECT_EQ(motion.applied, 0);
    // A velocity has no field of its own: the one set above is gone and the answer is zero.
    EXPECT_EQ(body->GetVelocity(), Vector3f());
    EXPECT_FALSE(body->IsSleeping());
    // Interpolation was switched on, yet a body without an actor has no poses to blend and stays
    // out of the list.
    EXPECT_FALSE(body->GetNode().interpolationNode.IsInList());
    owner.GetTransform()->SetPosition(Vector3f(4, 0, 0));
    // With no actor to hold a pose, the position is that of the transform, not the (1, 2, 3) set
    // earlier.
    EXPECT_EQ(body->GetPosition(), Vector3f(4, 0, 0));
    // The manager must get through its steps with such a body about.
    Step(2);
}

TEST_F(RigidbodyTest, ABodyWithManyCollidersReleasesThemAll)
{
    // More colliders than the stack scratch holds.
    Orvun::GameObject& owner = Make("Body");
    Rigidbody* body = Add<Rigidbody>(owner);
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 300; ++i)
        boxes.push_back(Add<BoxCollider>(owner));
    ASSERT_EQ(body->GetActor()->getNbShapes(), 300u);
    // Removes the body alone; the owner and its 300 boxes live on and have to be moved off the
    // dying actor.
    Orvun::DestroyObjectWithChecks(body);
    // Each collider found its own static actor again.
    for (BoxCollider* box : boxes)
    {
        ASSERT_NE(box->GetShape(), nullptr);
        EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    }
}

TEST_F(RigidbodyTest, InterpolationBlendsAndExtrapolationRunsAhead)
{
    TimeManager& time = GetTimeManager();
    // 60 frames a second over fixed steps of 0.02: most frames end between two steps.
    time.SetCaptureFramerate(60);
    Rigidbody* blended = MakeBody("Blended", Vector3f(0, 10, 0));
    blended->SetInterpolation(PhysicsBodyNode::kInterpolate);
    Rigidbody* ahead = MakeBody("Ahead", Vector3f(5, 10, 0));
    ahead->SetInterpolation(PhysicsBodyNode::kExtrapolate);
    int checked = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame([] {});
        // Subtracted in full precision first and narrowed afterwards, so the small difference does
        // not lose digits to large times.
        const float elapsed = static_cast<float>(time.GetCurTime() - time.GetFixedTime());
        const float t = PhysicsManager::InterpolationFactor(time.GetCurTime(), time.GetFixedTime(),
                                                            time.GetFixedDeltaTime());
        // Skips the first frames, before both bodies have settled into falling, and moments close
        // to a step, where the shown pose almost equals a simulated one and the strict comparisons
        // below could fail.
        if (frame < 5 || !(t > 0.1f && t < 0.9f))
            continue;
        ++checked;
        const float previousY = blended->GetNode().previousPosition.y;
        const float currentY = blended->GetPosition().y;
        ASSERT_LT(currentY, previousY) << "falling";
        const float shownY = blended->GetGameObject()->GetTransform()->GetPosition().y;
        // At t = 0.25 the shown height is three quarters of the previous step's and one quarter of
        // the current one.
        EXPECT_NEAR(shownY, previousY * (1 - t) + currentY * t, 1e-4f);
        EXPECT_GT(shownY, currentY + 1e-4f) << "between the last two steps, behind the simulation";
        const float aheadY = ahead->GetGameObject()->GetTransform()->GetPosition().y;
        // The extrapolated body continues from its last simulated pose at its current speed for
        // the time since that step.
        EXPECT_NEAR(aheadY, ahead->GetPosition().y + ahead->GetVelocity().y * elapsed, 1e-4f);
        // Both bodies fall, so lower means ahead; for the blended one, higher means behind.
        EXPECT_LT(aheadY, ahead->GetPosition().y - 1e-4f) << "ahead of the simulation";
    }
    // Guards against a loop that skipped each frame and so checked nothing.
    EXPECT_GT(checked, 5);
}

// A script's mover: kinematic bodies moved by their own speed each fixed step cover the same
// distance whatever the pose shown between the steps.
TEST_F(RigidbodyTest, AKinematicMoverCoversTheSameDistanceInEveryInterpolationMode)
{
    TimeManager& time = GetTimeManager();
    time.SetCaptureFramerate(60);
    const uint8_t modes[] = {PhysicsBodyNode::kNone, PhysicsBodyNode::kInterpolate, PhysicsBodyNode::kExtrapolate};
    std::vector<Rigidbody*> movers;
    for (uint8_t mode : modes)
    {
        // The mode also spaces the movers along z, so they do not touch each other.
        Rigidbody* mover = MakeBody("Mover", Vector3f(0, 0, 5.0f * mode));
        mover->SetIsKinematic(true);
        mover->SetInterpolation(mode);
        movers.push_back(mover);
    }
    const Vector3f speed(3, 0, 0);
    int steps = 0;
    for (int frame = 0; frame < 120; ++frame)
        Frame([&] {
            ++steps;
            // Each move starts from the body's own position, which must be the simulated one here.
            // Starting from a blended or extrapolated pose would lose or gain part of a step, and
            // the three modes would drift apart.
            for (Rigidbody* mover : movers)
                mover->MovePosition(mover->GetPosition() + speed * time.GetFixedDeltaTime());
        });
    // Uses the steps that were really run: two seconds make about 100, so about 6 units.
    const float expected = 3.0f * time.GetFixedDeltaTime() * static_cast<float>(steps);
    ASSERT_GT(expected, 5.0f);
    for (size_t i = 0; i < movers.size(); ++i)
    {
        SCOPED_TRACE(static_cast<int>(modes[i]));
        // One percent is about 0.06, the travel of a single step.
        EXPECT_NEAR(movers[i]->GetPosition().x, expected, expected * 0.01f);
    }
}

TEST_F(RigidbodyTest, NestedBodiesAreWrittenBackParentFirst)
{
    // Bodies made parent first, and child first, so the kit's actor order is not the hierarchy's.
    for (const bool childFirst : {false, true})
    {
        SCOPED_TRACE(childFirst ? "child first" : "parent first");
        Orvun::GameObject* objects[3];
        Transform* parent = nullptr;
        for (int depth = 0; depth < 3; ++depth)
        {
            // The second group stands 10 to the side, since the bodies of the first are still in
            // the scene.
            objects[depth] = &Make("Body", Vector3f(childFirst ? 10.0f : 0.0f, 10.0f + 3.0f * depth, 0));
            if (parent)
                objects[depth]->GetTransform()->SetParent(parent);
            parent = objects[depth]->GetTransform();
        }
        Rigidbody* bodies[3];
        for (int i = 0; i < 3; ++i)
        {
            // Child first runs through depths 2, 1, 0, so the deepest body's actor is made before
            // its parents'.
            const int depth = childFirst ? 2 - i : i;
            bodies[depth] = Add<Rigidbody>(*objects[depth]);
            Add<SphereCollider>(*objects[depth]);
        }
        // Five steps lower each body by about 0.06, enough to pass the 0.01 asked for below.
        Step(5);
        // Written parent first, every child's world pose is its own actor's, not one its parent
        // dragged along afterwards.
        for (int depth = 0; depth < 3; ++depth)
        {
            EXPECT_LT(bodies[depth]->GetPosition().y, 9.99f + 3.0f * float(depth));
            // Writing a child before its parent would leave it lower than its own actor by the
            // distance the parent then moves.
            EXPECT_NEAR(objects[depth]->GetTransform()->GetPosition().y, bodies[depth]->GetPosition().y, 1e-4f);
        }
    }
}

// A body asleep below a falling one is carried along by its parent's write-back: its actor goes
// where its transform went, while a body without children is written back as before.
TEST_F(RigidbodyTest, ASleepingBodyBelowAFallingOneFollowsItsParent)
{
    Orvun::GameObject& parent = Make("Parent", Vector3f(0, 10, 0));
    Add<Rigidbody>(parent);
    Add<SphereCollider>(parent);
    Orvun::GameObject& child = Make("Child", Vector3f(5, 10, 0));
    child.GetTransform()->SetParent(parent.GetTransform());
    Rigidbody* sleeper = Add<Rigidbody>(child);
    // Nothing of its own moves this body, so any change in its height comes from the parent.
    sleeper->SetUseGravity(false);
    Add<SphereCollider>(child);
    Orvun::GameObject& loner = Make("Loner", Vector3f(-5, 10, 0));
    Rigidbody* falling = Add<Rigidbody>(loner);
    Add<SphereCollider>(loner);
    Step(1);
    sleeper->GetActor()->putToSleep();
    // The gap as it stands when the child falls asleep; it must be the same after ten more steps.
    const float below = child.GetTransform()->GetPosition().y - parent.GetTransform()->GetPosition().y;
    Step(10);
    ASSERT_LT(parent.GetTransform()->GetPosition().y, 9.9f);
    // Following the parent must not wake the child, otherwise this would no longer test a sleeping
    // body.
    ASSERT_TRUE(sleeper->GetActor()->isSleeping());
    EXPECT_NEAR(child.GetTransform()->GetPosition().y - parent.GetTransform()->GetPosition().y, below, 1e-4f);
    // Read from the actor directly: the transform moves with its parent anyway, so only the actor
    // can show whether it was taken along.
    EXPECT_NEAR(sleeper->GetActor()->getGlobalPose().position.y, child.GetTransform()->GetPosition().y, 1e-4f);
    // The body without children is the counterpart: it fell on its own, and its transform follows
    // its actor.
    EXPECT_NEAR(loner.GetTransform()->GetPosition().y, falling->GetPosition().y, 1e-4f);
    EXPECT_LT(loner.GetTransform()->GetPosition().y, 9.9f);
}

TEST_F(RigidbodyTest, TheStoredFormKeepsEverySetting)
{
    Rigidbody* source = Add<Rigidbody>(Make("Source"));
    // Each value differs from that of a new body, so a setting missing from the stored form would
    // come back as its default and be caught.
    source->SetMass(2.5f);
    source->SetDrag(0.3f);
    source->SetAngularDrag(0.7f);
    source->SetUseGravity(false);
    source->SetIsKinematic(true);
    source->SetInterpolation(PhysicsBodyNode::kExtrapolate);
    source->SetConstraints(112);
    source->SetCollisionDetectionMode(1);
    Rigidbody* copy = Add<Rigidbody>(Make("Copy"));
    ASSERT_TRUE(CopyThroughStoredForm(*source, *copy));
    // The read fills only the fields; the actor checks below depend on this call.
    copy->OnLoaded(0);
    EXPECT_FLOAT_EQ(copy->GetMass(), 2.5f);
    EXPECT_FLOAT_EQ(copy->GetActor()->getLinearDamping(), 0.3f);
    EXPECT_FLOAT_EQ(copy->GetActor()->getAngularDamping(), 0.7f);
    EXPECT_TRUE(copy->GetActor()->readBodyFlag(kNxBodyDisableGravity));
    EXPECT_TRUE(copy->GetActor()->readBodyFlag(kNxBodyKinematic));
    EXPECT_EQ(copy->GetInterpolation(), PhysicsBodyNode::kExtrapolate);
    EXPECT_EQ(copy->GetConstraints(), 112);
    EXPECT_EQ(copy->GetCollisionDetectionMode(), 1);
    const std::vector<std::string> tree = DescribeTypeTree(BuildTypeTreeOf(*copy));
    ASSERT_FALSE(tree.empty());
    EXPECT_NE(tree[0].find("Base: Rigidbody"), std::string::npos);
    // Pins the version written at the root of the stored form, so a change to it cannot go
    // unnoticed.
    EXPECT_NE(tree[0].find("version=2"), std::string::npos);
}

// The sample's crate: dropped turned and tilted onto a flat floor box, it settles and sleeps, and
// turning the floor under it about its own axis neither wakes nor moves it.
TEST_F(RigidbodyTest, ATiltedCrateSettlesOnAFlatFloorAndSleepsThroughTheFloorTurning)
{
    Orvun::GameObject& floor = Make("Floor");
    floor.GetTransform()->SetLocalScale(Vector3f(8, 1, 8));
    // A size of 0 in y makes the floor a plate without thickness at y = 0, reaching 4 units each
    // way. The crate's centre therefore rests at half its height, 0.5.
    Add<BoxCollider>(floor)->SetSize(Vector3f(1, 0, 1));
    Orvun::GameObject& crate = Make("Crate", Vector3f(2, 3.5f, -1));
    crate.GetTransform()->SetRotation(Quaternionf(0.0421331f, 0.2585728f, -0.0112898f, 0.9650057f));
    Rigidbody* body = Add<Rigidbody>(crate);
    body->SetMass(2);
    Add<BoxCollider>(crate);
    int asleep = 0;
    // asleep is 0 until the crate sleeps and then holds the step it happened in, which also ends
    // the loop. After 200 steps, four seconds, the test gives up.
    for (int i = 1; i <= 200 && !asleep; ++i)
    {
        Step(1);
        asleep = body->GetActor()->isSleeping() ? i : 0;
    }
    ASSERT_GT(asleep, 0) << "it comes to rest";
    const Vector3f rest = crate.GetTransform()->GetPosition();
    // Resting on an edge or a corner would leave the centre higher than 0.5.
    EXPECT_NEAR(rest.y, 0.5f, 0.01f) << "flat on a face";
    EXPECT_NEAR(rest.x, 2.0f, 0.3f);
    EXPECT_NEAR(rest.z, -1.0f, 0.3f);
    // A quarter turn about y maps the square plate onto itself, so the support under the crate
    // does not change.
    floor.GetTransform()->SetRotation(Quaternionf(0, 0.7071068f, 0, 0.7071068f));
    Step(50);
    EXPECT_TRUE(body->GetActor()->isSleeping());
    // Compared exactly: a sleeping crate is not simulated at all, so even a tiny shift would mean
    // it had been touched.
    EXPECT_EQ(crate.GetTransform()->GetPosition(), rest);
}
