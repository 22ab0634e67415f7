/*
 * Checks the component that owns a Box2D body. Settings go in through the component and are read
 * back from the b2Body itself, so a test sees what the simulation receives, including unit changes
 * such as degrees to radians. The body takes its pose from the transform when it is made;
 * afterwards moving the transform moves the body, and running frames moves the transform.
 * Deactivating the object takes the body away, so a b2Body reference must not be kept across that.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Physics2DFixture.h"
#include "Runtime/Objects/Messages.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class Rigidbody2DTest : public Physics2DTest
{
protected:
    // The message carries the address of motion as an integer, so the handler works on the
    // caller's object and its writes, such as applied, can be read afterwards.
    void SendRootMotion(Rigidbody2D& body, RootMotionData& motion)
    {
        MessageData data(kMessageAnimatorMoveParameter, reinterpret_cast<intptr_t>(&motion));
        body.GetGameObject()->SendMessage(kOnAnimatorMoveBuiltinMessage, data);
    }
};

TEST_F(Rigidbody2DTest, ABodyTakesItsStoredSettingsAndTheTransformsPose)
{
    Orvun::GameObject& gameObject = Make("Body", Vector3f(2, 3, 0));
    // The pose is set before the component is added, since that is when the body is made. The 90
    // degrees must arrive as 1.5707964 radians.
    gameObject.GetTransform()->SetLocalEulerAngles(Vector3f(0, 0, 90));
    Rigidbody2D* body = Add<Rigidbody2D>(gameObject);
    ASSERT_NE(nullptr, body->GetBody());
    b2Body& b = *body->GetBody();
    EXPECT_EQ(b2_dynamicBody, b.GetType());
    EXPECT_EQ(body, Physics2DKit::GetUserData(b));
    EXPECT_EQ(b2Vec2(2, 3), b.GetPosition());
    EXPECT_NEAR(1.5707964f, b.GetAngle(), 1e-5f);
    EXPECT_FLOAT_EQ(0.05f, b.GetAngularDamping());
    EXPECT_FLOAT_EQ(1.0f, b.GetMass());
    EXPECT_TRUE(b.IsSleepingAllowed());
    EXPECT_FALSE(b.IsBullet());
    body->SetCollisionDetectionMode(1);
    EXPECT_TRUE(b.IsBullet());
}

TEST_F(Rigidbody2DTest, MassIsTheStoredMassWhateverTheShapes)
{
    struct Case
    {
        float set, stored;
    };
    // Stored masses lie between 0.0001 and 1e6. A NaN has no nearest limit and takes 1.
    const Case cases[] = {{0.0f, 0.0001f}, {5e6f, 1e6f}, {kNaN, 1.0f}, {3.0f, 3.0f}};
    Rigidbody2D* crate = MakeCrate("Crate", Vector3f(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        crate->SetMass(c.set);
        EXPECT_FLOAT_EQ(c.stored, crate->GetMass());
        EXPECT_FLOAT_EQ(c.stored, crate->GetBody()->GetMass());
        // A unit square of density 1 has inertia 1/6 about its centre, scaled to the mass.
        EXPECT_NEAR(c.stored / 6.0f, crate->GetBody()->GetInertia(), c.stored * 1e-5f);
    }
}

TEST_F(Rigidbody2DTest, ABodyWithoutCollidersHasTenTimesItsMassAsInertia)
{
    Rigidbody2D* body = Add<Rigidbody2D>(Make("Body"));
    body->SetMass(2.5f);
    EXPECT_FLOAT_EQ(2.5f, body->GetBody()->GetMass());
    // With no shapes there is nothing to work an inertia out from, so it follows the mass: 2.5 *
    // 10 = 25.
    EXPECT_FLOAT_EQ(25.0f, body->GetBody()->GetInertia());
}

// Far from the body's origin the library's float shift from origin to centre cancels a small
// shape's inertia to nothing, which it asserts against.
TEST_F(Rigidbody2DTest, AShapeFarFromTheOriginKeepsAPositiveInertia)
{
    Orvun::GameObject& owner = Make("Owner");
    Rigidbody2D* body = Add<Rigidbody2D>(owner);
    // Squared, 30000 is 9e8, where neighbouring floats lie 64 apart, while a 0.05 square of mass 1
    // has an inertia of about 0.0004 about its own centre. Adding the first and subtracting it
    // again loses the second.
    Orvun::GameObject& far = Make("Far", Vector3f(30000, 0, 0));
    far.GetTransform()->SetParent(owner.GetTransform());
    LogCapture log;
    BoxCollider2D* box = Add<BoxCollider2D>(far);
    box->SetSize(Vector2f(0.05f, 0.05f));
    EXPECT_EQ("", log.AllText());
    ASSERT_EQ(1u, box->GetShapes().size());
    EXPECT_EQ(body, box->GetAttachedRigidbody());
    EXPECT_FLOAT_EQ(1.0f, body->GetBody()->GetMass());
    EXPECT_NEAR(30000.0f, body->GetBody()->GetLocalCenter().x, 0.01f);
    RunFrames(5);
    EXPECT_LT(body->GetBody()->GetPosition().y, 0.0f);
}

TEST_F(Rigidbody2DTest, KinematicStopsTheBodyAndDynamicDoesNotRestartIt)
{
    Rigidbody2D* body = MakeCrate("Crate", Vector3f(0, 10, 0));
    body->SetVelocity(Vector2f(4, 1));
    body->SetAngularVelocity(45);
    // Box2D moves a kinematic body by its velocity, so the speeds have to be cleared or the crate
    // would drift during the three frames. Gravity does not act on it, which is why its position
    // can be compared exactly.
    body->SetIsKinematic(true);
    EXPECT_EQ(b2_kinematicBody, body->GetBody()->GetType());
    EXPECT_EQ(Vector2f(0, 0), body->GetVelocity());
    EXPECT_EQ(0.0f, body->GetAngularVelocity());
    RunFrames(3);
    EXPECT_EQ(Vector3f(0, 10, 0), PositionOf(*body));
    body->SetIsKinematic(false);
    EXPECT_EQ(Vector2f(0, 0), body->GetVelocity());
    // Box2D gives a kinematic body no mass, so the stored mass has to be applied again on the way
    // back.
    EXPECT_FLOAT_EQ(1.0f, body->GetBody()->GetMass());
}

TEST_F(Rigidbody2DTest, SleepModes)
{
    MakeGround();
    Rigidbody2D* restless = MakeCrate("Restless", Vector3f(0, 0.5f, 0));
    Rigidbody2D* sleepy = MakeCrate("Sleepy", Vector3f(3, 0.5f, 0));
    // Put to sleep first, so that the change of mode has to wake it.
    restless->SetSleeping(true);
    restless->SetSleepMode(Rigidbody2D::kNeverSleep);
    EXPECT_FALSE(restless->IsSleeping());
    RunFrames(200);
    EXPECT_FALSE(restless->IsSleeping());
    EXPECT_TRUE(sleepy->IsSleeping());

    // A body made on demand (as a joint makes its connected body's) on an inactive object starts
    // asleep when told to.
    Orvun::GameObject& inactive = Make("Inactive");
    inactive.SetActive(false);
    Rigidbody2D* asleep = Add<Rigidbody2D>(inactive);
    EXPECT_EQ(nullptr, asleep->GetBody());
    // The mode has to be set before CreateBody, because it decides the state in which the body
    // starts.
    asleep->SetSleepMode(Rigidbody2D::kStartAsleep);
    ASSERT_NE(nullptr, asleep->CreateBody());
    EXPECT_TRUE(asleep->IsSleeping());
    EXPECT_EQ(b2Vec2(0, 0), asleep->GetBody()->GetPosition());
}

TEST_F(Rigidbody2DTest, AngularVelocityIsInDegreesForTheEngineAndRadiansForTheWorld)
{
    Rigidbody2D* body = MakeCrate("Spinner", Vector3f(0, 0, 0));
    body->SetAngularVelocity(90.0f);
    EXPECT_FLOAT_EQ(1.5707963f, body->GetBody()->GetAngularVelocity());
    EXPECT_NEAR(90.0f, body->GetAngularVelocity(), 1e-4f);
}

TEST_F(Rigidbody2DTest, AHeavierPushMovesFartherAndAKinematicBodyIgnoresForces)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    // The crates have equal mass, and "Heavy" is the one pushed harder. They stand 5 apart and so
    // do not touch. Displacement is proportional to force, so 40 against 10 gives four times the
    // distance.
    Rigidbody2D* light = MakeCrate("Light", Vector3f(0, 0, 0));
    Rigidbody2D* heavy = MakeCrate("Heavy", Vector3f(0, 5, 0));
    Rigidbody2D* kinematic = MakeCrate("Kinematic", Vector3f(0, 10, 0));
    kinematic->SetIsKinematic(true);
    light->AddForce(Vector2f(10, 0));
    heavy->AddForce(Vector2f(40, 0));
    kinematic->AddForce(Vector2f(40, 0));
    kinematic->AddTorque(10);
    RunFrames(10);
    EXPECT_GT(PositionOf(*light).x, 0.0f);
    EXPECT_NEAR(4.0f * PositionOf(*light).x, PositionOf(*heavy).x, 1e-4f);
    EXPECT_EQ(Vector3f(0, 10, 0), PositionOf(*kinematic));
    EXPECT_EQ(0.0f, kinematic->GetAngularVelocity());
}

TEST_F(Rigidbody2DTest, AForceOffTheCentreAlsoTurnsTheBody)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    Rigidbody2D* body = MakeCrate("Crate", Vector3f(0, 0, 0));
    // The arm (0.5, 0) and the force (0, 10) give a torque of 0.5 * 10 = 5, which is positive and
    // so counterclockwise.
    body->AddForceAtPosition(Vector2f(0, 10), Vector2f(0.5f, 0));
    RunFrames(1);
    EXPECT_GT(body->GetAngularVelocity(), 0.0f);
    EXPECT_GT(body->GetVelocity().y, 0.0f);
}

TEST_F(Rigidbody2DTest, ATeleportedSleeperWakesAndIsNotInterpolatedThatFrame)
{
    Rigidbody2D* body = MakeCrate("Crate", Vector3f(0, 5, 0));
    body->SetInterpolation(Rigidbody2D::kInterpolate);
    // These frames leave the interpolation with poses near the old place. If the teleport kept
    // them in use, the next frame would put the object somewhere between there and (7, 8).
    RunFrames(2);
    body->SetSleeping(true);
    ASSERT_TRUE(body->IsSleeping());
    body->GetGameObject()->GetTransform()->SetPosition(Vector3f(7, 8, 0));
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_EQ(b2Vec2(7, 8), body->GetBody()->GetPosition());
    ASSERT_EQ(0, Frame(0.005));
    EXPECT_EQ(Vector3f(7, 8, 0), PositionOf(*body));
}

TEST_F(Rigidbody2DTest, RootMotionKeepsOrReplacesTheVerticalSpeedByGravityWeight)
{
    struct Case
    {
        float gravityWeight;
        float expectedY;    // the body's velocity after the handler
        bool compensation;  // a force against gravity was added
    };
    for (const Case& c : {Case{1.0f, -3.0f, false}, Case{0.0f, 2.0f, true}})
    {
        SCOPED_TRACE(c.gravityWeight);
        Rigidbody2D* body = Add<Rigidbody2D>(Make("Body", Vector3f(0, 50, 0)));
        body->SetVelocity(Vector2f(0, -3));
        RootMotionData motion;
        const float inverseDelta = m_Time->GetInvDeltaTime();
        ASSERT_GT(inverseDelta, 0.0f);
        // This is the movement in one frame at a velocity of (1, 2); the handler must turn it back
        // into that velocity. At weight 1 the vertical part is ignored and -3 stays, at weight 0
        // it becomes 2.
        motion.deltaPosition = Vector3f(1, 2, 0) / inverseDelta;
        // Radians here, unlike SetLocalEulerAngles: the 0.5 is expected unchanged as the body's
        // angle.
        motion.targetRotation = EulerToQuaternion(Vector3f(0, 0, 0.5f));
        motion.gravityWeight = c.gravityWeight;
        SendRootMotion(*body, motion);
        EXPECT_EQ(1, motion.applied);
        EXPECT_NEAR(1.0f, body->GetVelocity().x, 1e-3f);
        EXPECT_NEAR(c.expectedY, body->GetVelocity().y, 1e-3f);
        EXPECT_NEAR(0.5f, body->GetBody()->GetAngle(), 1e-5f);
        const float before = body->GetVelocity().y;
        RunFrames(1);
        const float change = body->GetVelocity().y - before;
        // At weight 0 the added force cancels gravity in the next step, so the vertical speed
        // holds. At weight 1 the step adds the usual -9.81 times the fixed delta.
        if (c.compensation)
            EXPECT_NEAR(0.0f, change, 1e-4f);
        else
            EXPECT_NEAR(-9.81f * m_Time->GetFixedDeltaTime(), change, 1e-4f);
        // A second handler finds the motion taken.
        const Vector2f velocity = body->GetVelocity();
        SendRootMotion(*body, motion);
        EXPECT_EQ(velocity, body->GetVelocity());
    }
}

TEST_F(Rigidbody2DTest, AKinematicBodyFollowsRootMotionAndTurns)
{
    Rigidbody2D* body = Add<Rigidbody2D>(Make("Body", Vector3f(1, 1, 0)));
    body->SetIsKinematic(true);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.5f, -0.25f, 0);
    motion.targetRotation = EulerToQuaternion(Vector3f(0, 0, 1.0f));
    SendRootMotion(*body, motion);
    EXPECT_EQ(1, motion.applied);
    // The pose is moved at once, with no frame run: 1 + 0.5 and 1 - 0.25. These values are exact
    // in binary, so equality can be asked for.
    EXPECT_EQ(b2Vec2(1.5f, 0.75f), body->GetBody()->GetPosition());
    EXPECT_NEAR(1.0f, body->GetBody()->GetAngle(), 1e-5f);
}

TEST_F(Rigidbody2DTest, ValuesTheWorldWouldAbortOnAreRefusedWithTheObjectNamed)
{
    LogCapture log;
    Orvun::GameObject& lost = Make("Lost");
    // The NaN has to be in the transform before the component is added, because it is the making
    // of the body that is refused.
    lost.GetTransform()->SetPosition(Vector3f(kNaN, 0, 0));
    Rigidbody2D* unmade = Add<Rigidbody2D>(lost);
    EXPECT_EQ(nullptr, unmade->GetBody());
    EXPECT_GE(log.Count("Rigidbody2D on 'Lost': the position (nan, 0) is not finite."), 1);

    Rigidbody2D* body = MakeCrate("Crate", Vector3f(0, 0, 0));
    body->SetVelocity(Vector2f(1, 2));
    log.Clear();
    body->SetVelocity(Vector2f(INFINITY, 0));
    body->SetAngularVelocity(kNaN);
    body->AddForce(Vector2f(0, kNaN));
    EXPECT_EQ(1, log.Count("Rigidbody2D on 'Crate': the velocity (inf, 0) is not finite."));
    EXPECT_EQ(1, log.Count("Rigidbody2D on 'Crate': the angular velocity nan is not finite."));
    EXPECT_EQ(1, log.Count("Rigidbody2D on 'Crate': the force (0, nan) is not finite."));
    // A refused value leaves the last good velocity in place.
    EXPECT_EQ(Vector2f(1, 2), body->GetVelocity());
    // Damping through the clamps: a NaN takes the default.
    body->SetDrag(kNaN);
    body->SetAngularDrag(kNaN);
    body->SetGravityScale(kNaN);
    EXPECT_FLOAT_EQ(0.0f, body->GetBody()->GetLinearDamping());
    EXPECT_FLOAT_EQ(0.05f, body->GetBody()->GetAngularDamping());
    EXPECT_FLOAT_EQ(1.0f, body->GetBody()->GetGravityScale());
    RunFrames(2);
    EXPECT_TRUE(std::isfinite(PositionOf(*body).x));
}

TEST_F(Rigidbody2DTest, StoredSettingsAreBroughtIntoRange)
{
    Rigidbody2D* source = Add<Rigidbody2D>(Make("Source"));
    // These numbers are outside the valid settings. They fall back to fixed defaults and not to
    // the nearest valid value: collision detection mode 4 becomes 0, although 1 is valid too.
    source->SetInterpolation(7);
    source->SetSleepMode(9);
    source->SetCollisionDetectionMode(4);
    Rigidbody2D* read = Add<Rigidbody2D>(Make("Read"));
    ASSERT_TRUE(CopyThroughStoredForm(*source, *read));
    read->CheckConsistency();
    EXPECT_EQ(Rigidbody2D::kNone, read->GetInterpolation());
    EXPECT_EQ(Rigidbody2D::kStartAwake, read->GetSleepMode());
    EXPECT_EQ(0, read->GetCollisionDetectionMode());
}

TEST_F(Rigidbody2DTest, DeactivationTakesTheBodyAndItsCollidersShapesAway)
{
    Rigidbody2D* body = MakeCrate("Crate", Vector3f(0, 3, 0));
    // Gives the body an interpolation record, so that finding none after deactivation means
    // something.
    body->SetInterpolation(Rigidbody2D::kInterpolate);
    BoxCollider2D* box = static_cast<BoxCollider2D*>(body->GetGameObject()->GetComponent(BoxCollider2D::kClassID));
    const int bodies = GetPhysics2DWorld()->GetBodyCount();
    body->GetGameObject()->SetActive(false);
    EXPECT_EQ(nullptr, body->GetBody());
    EXPECT_EQ(nullptr, body->GetInterpolationRecord());
    EXPECT_TRUE(box->GetShapes().empty());
    EXPECT_EQ(bodies - 1, GetPhysics2DWorld()->GetBodyCount());
    EXPECT_TRUE(GetPhysics2DManager()->GetInterpolationRecords().IsEmpty());
    body->GetGameObject()->SetActive(true);
    ASSERT_NE(nullptr, body->GetBody());
    // The new body takes its pose from the transform, which kept it while there was no body, and
    // the box gets its shape back on that body.
    EXPECT_EQ(b2Vec2(0, 3), body->GetBody()->GetPosition());
    ASSERT_EQ(1u, box->GetShapes().size());
    EXPECT_EQ(body, box->GetAttachedRigidbody());
}
}  // namespace
