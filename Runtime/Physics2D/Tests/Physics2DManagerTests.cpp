/*
 * Tests how body poses get from the Box2D world to the transforms. Frame() advances the clock and
 * calls the module's player loop entries: the reset before a frame's first fixed step, the steps,
 * then the interpolation, which runs even when no step did. Frames shorter than the fixed step are
 * therefore used to watch interpolation alone. A body's interpolation record holds its pose before
 * the last step and a skip flag that keeps interpolation off it until the next one.
 */
#include <gtest/gtest.h>

#include "Physics2DFixture.h"

namespace
{
class Physics2DManagerTest : public Physics2DTest
{
protected:
    Rigidbody2D* MakeBall(const char* name, const Vector3f& position, uint8_t interpolation)
    {
        Orvun::GameObject& gameObject = Make(name, position);
        Rigidbody2D* body = Add<Rigidbody2D>(gameObject);
        Add<CircleCollider2D>(gameObject);
        body->SetInterpolation(interpolation);
        return body;
    }
    // Read from the clock as it stands now, so it has to be taken after the frame it is compared
    // with.
    float Fraction() const
    {
        return InterpolationFraction(m_Time->GetCurTime(), m_Time->GetFixedTime(), m_Time->GetFixedDeltaTime());
    }
};

TEST_F(Physics2DManagerTest, TheModuleFillsItsEntriesAndItsWorld)
{
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    EXPECT_NE(nullptr, loop[kPhysics2DFixedStep]);
    EXPECT_NE(nullptr, loop[kPhysics2DInterpolation]);
    EXPECT_NE(nullptr, loop[kPhysics2DResetInterpolation]);
    EXPECT_EQ(static_cast<IPhysics2D*>(GetPhysics2DManager()), GetPhysics2DInterface());
    b2Body* ground = GetPhysics2DGroundBody();
    ASSERT_NE(nullptr, ground);
    EXPECT_EQ(b2_staticBody, ground->GetType());
    EXPECT_EQ(b2Vec2(0, 0), ground->GetPosition());
    // No component stands behind the ground body, so its user data is zero.
    EXPECT_EQ(0u, ground->GetUserData().pointer);
    EXPECT_TRUE(GetPhysics2DManager()->GetTransformMessagesEnabled());
}

TEST_F(Physics2DManagerTest, AStepWritesAwakeBodiesBackAndLeavesSleepersAlone)
{
    Rigidbody2D* falling = MakeCrate("Falling", Vector3f(0, 5, 0));
    Rigidbody2D* sleeper = MakeCrate("Sleeper", Vector3f(4, 5, 0));
    sleeper->SetSleeping(true);
    // Unnoticed by the body: only a write-back would undo it.
    sleeper->GetGameObject()->GetTransform()->SetPositionWithoutNotify(Vector3f(4, 7, 0));
    RunFrames(10);
    EXPECT_LT(PositionOf(*falling).y, 5.0f);
    EXPECT_FLOAT_EQ(falling->GetBody()->GetPosition().y, PositionOf(*falling).y);
    // The transform keeps 7 while the body stays at 5: the steps wrote nothing back for the
    // sleeper.
    EXPECT_EQ(Vector3f(4, 7, 0), PositionOf(*sleeper));
    EXPECT_FLOAT_EQ(5.0f, sleeper->GetBody()->GetPosition().y);
}

// Box2D knows x, y and the angle about z. The write-back has to keep the depth and the tilt about
// x and y from the transform, or the child would be flattened onto the plane.
TEST_F(Physics2DManagerTest, AChildBodyKeepsItsWorldDepthAndItsTiltAroundXAndY)
{
    Orvun::GameObject& parent = Make("Parent", Vector3f(0, 0, 0));
    Orvun::GameObject& child = Make("Child", Vector3f(1, 4, 3));
    child.GetTransform()->SetParent(parent.GetTransform());
    child.GetTransform()->SetLocalEulerAngles(Vector3f(10, 20, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(child);
    Add<BoxCollider2D>(child);
    body->SetAngularVelocity(90.0f);
    RunFrames(5);
    const Vector3f position = PositionOf(*body);
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().x, position.x);
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().y, position.y);
    EXPECT_FLOAT_EQ(3.0f, position.z);
    const Vector3f euler = child.GetTransform()->GetLocalEulerAngles();
    EXPECT_NEAR(10.0f, euler.x, 1e-3f);
    EXPECT_NEAR(20.0f, euler.y, 1e-3f);
    // GetAngle() is in radians, the transform's angles in degrees.
    EXPECT_NEAR(body->GetBody()->GetAngle() * 57.29578f, euler.z, 1e-2f);
}

TEST_F(Physics2DManagerTest, InterpolationBlendsEvenInAFrameWithoutAFixedStep)
{
    Rigidbody2D* ball = MakeBall("Ball", Vector3f(0, 10, 0), Rigidbody2D::kInterpolate);
    RunFrames(5);
    const InterpolationRecord* record = ball->GetInterpolationRecord();
    ASSERT_NE(nullptr, record);
    const float previousY = record->previousPosition.y;
    const float currentY = ball->GetBody()->GetPosition().y;
    // If the two poses were equal, a transform that did not blend would pass as well.
    ASSERT_LT(currentY, previousY);
    // A short frame runs no fixed step, yet the fraction moves on.
    const float before = PositionOf(*ball).y;
    ASSERT_EQ(0, Frame(0.007));
    // With the clock 7 ms into a 20 ms step this is 0.35, and the ball is drawn 35% of the way
    // from the pose before the last step to the present one.
    const float f = Fraction();
    EXPECT_GT(f, 0.0f);
    EXPECT_NEAR(previousY * (1.0f - f) + currentY * f, PositionOf(*ball).y, 1e-4f);
    EXPECT_NE(before, PositionOf(*ball).y);
}

TEST_F(Physics2DManagerTest, ANewBodyAndAHandMovedOneAreLeftAloneUntilTheNextStep)
{
    Rigidbody2D* ball = MakeBall("Ball", Vector3f(0, 10, 0), Rigidbody2D::kInterpolate);
    ASSERT_NE(nullptr, ball->GetInterpolationRecord());
    EXPECT_EQ(1, ball->GetInterpolationRecord()->skip);
    // No step yet: the interpolation leaves the transform where it was made.
    ASSERT_EQ(0, Frame(0.005));
    EXPECT_EQ(Vector3f(0, 10, 0), PositionOf(*ball));

    RunFrames(3);
    EXPECT_EQ(0, ball->GetInterpolationRecord()->skip);
    ball->GetGameObject()->GetTransform()->SetPosition(Vector3f(2, 20, 0));
    // A notified move carries the body along at once and sets skip. Otherwise the next frame would
    // blend from the pose before the move and draw the ball between its old and new places.
    EXPECT_EQ(1, ball->GetInterpolationRecord()->skip);
    EXPECT_EQ(b2Vec2(2, 20), ball->GetBody()->GetPosition());
    ASSERT_EQ(0, Frame(0.005));
    EXPECT_EQ(Vector3f(2, 20, 0), PositionOf(*ball));
    // After a step it blends again, between the teleported pose and the next one.
    ASSERT_GE(Frame(0.02), 1);
    EXPECT_EQ(0, ball->GetInterpolationRecord()->skip);
    EXPECT_LT(PositionOf(*ball).y, 20.0f);
}

TEST_F(Physics2DManagerTest, ExtrapolationRunsAheadAndTurnsByTheAngularVelocity)
{
    // Without gravity the velocities stay constant, so nothing but the time ahead decides the
    // drawn pose.
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    Rigidbody2D* still = MakeBall("Still", Vector3f(0, 0, 0), Rigidbody2D::kExtrapolate);
    Rigidbody2D* spinning = MakeBall("Spinning", Vector3f(5, 0, 0), Rigidbody2D::kExtrapolate);
    still->SetVelocity(Vector2f(3.0f, 0.0f));
    spinning->SetAngularVelocity(90.0f);
    RunFrames(3);
    ASSERT_EQ(0, Frame(0.008));
    // Seconds since the last fixed step. At 0.008 the 3 units a second put the drawn ball 0.024
    // ahead of its body.
    const float e = static_cast<float>(m_Time->GetCurTime() - m_Time->GetFixedTime());
    ASSERT_GT(e, 0.0f);
    EXPECT_NEAR(still->GetBody()->GetPosition().x + 3.0f * e, PositionOf(*still).x, 1e-4f);
    const Quaternionf unturned = EulerToQuaternion(Vector3f(0, 0, still->GetBody()->GetAngle()));
    const Quaternionf stillRotation = still->GetGameObject()->GetTransform()->GetRotation();
    // q and -q are the same rotation, so the absolute dot product is 1 when they agree.
    EXPECT_NEAR(1.0f, std::fabs(Dot(unturned, stillRotation)), 1e-6f);
    const float expectedAngle = spinning->GetBody()->GetAngle() + spinning->GetBody()->GetAngularVelocity() * e;
    const Quaternionf expected = EulerToQuaternion(Vector3f(0, 0, expectedAngle));
    EXPECT_NEAR(1.0f, std::fabs(Dot(expected, spinning->GetGameObject()->GetTransform()->GetRotation())), 1e-6f);
}

TEST_F(Physics2DManagerTest, ResetInterpolationShowsTheBodyPoseBeforeTheFixedSteps)
{
    Rigidbody2D* ball = MakeBall("Ball", Vector3f(0, 10, 0), Rigidbody2D::kInterpolate);
    RunFrames(4);
    // Interpolation draws the ball away from its body; were they level already, the reset would
    // have nothing to show.
    ASSERT_NE(ball->GetBody()->GetPosition().y, PositionOf(*ball).y);
    GetPlayerLoopCallbacks()[kPhysics2DResetInterpolation]();
    EXPECT_FLOAT_EQ(ball->GetBody()->GetPosition().y, PositionOf(*ball).y);
}

TEST(Physics2DInterpolationFraction, IsClampedAndKeepsItsPrecisionInLongRuns)
{
    struct Case
    {
        double now, fixed;
        float expected;
    };
    // The difference has to be taken in double and narrowed afterwards: 1000000.013 rounds to
    // 1000000 as a float and would give 0 instead of 0.013 / 0.02 = 0.65.
    const Case cases[] = {
        {0.5, 1.0, 0.0f},                      // behind the last fixed step
        {1.5, 1.0, 1.0f},                      // more than a step ahead
        {1.01, 1.0, 0.5f},                     // half way
        {1000000.013, 1000000.0, 0.65f},       // single precision holds 1e6 in steps of 1/16
        {4000000.0051, 4000000.0, 0.255f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.now);
        EXPECT_NEAR(c.expected, InterpolationFraction(c.now, c.fixed, 0.02f), 1e-4f);
    }
}
}  // namespace
