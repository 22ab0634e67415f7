/*
 * Drives the 2D joint components against a live Box2D world. Body makes a crate and Join puts a
 * joint component on it; a test then casts GetJoint() to the Box2D type to read what arrived
 * there, or runs frames and measures the transforms. SetUp turns gravity off, so motion comes from
 * joints, motors and given velocities unless a test sets gravity again. Some setters remake the
 * Box2D joint, so a pointer from GetJoint() has to be fetched again after them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>

#include "Physics2DFixture.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Physics2D/Joint2D.h"

namespace
{
// Pi / 180: the components take angles in degrees, Box2D keeps them in radians.
constexpr float kRadians = 0.017453292f;

class Joint2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        // The base installs m_Settings, so it has to run before the gravity call.
        Physics2DTest::SetUp();
        m_Settings->SetGravity(Vector2f(0, 0));
    }
    // A dynamic body with a unit box at the position.
    Rigidbody2D* Body(const char* name, const Vector3f& position) { return MakeCrate(name, position); }
    // The component is added first and connected afterwards; with a null connected body the
    // reference stays unset and the joint ties the body to the ground.
    template <class T>
    T* Join(Rigidbody2D& own, Rigidbody2D* connected)
    {
        T* joint = Add<T>(*own.GetGameObject());
        if (connected)
            joint->SetConnectedBody(PPtr<Rigidbody2D>(connected));
        return joint;
    }
    static float Distance(Rigidbody2D& a, Rigidbody2D& b)
    {
        return Magnitude(PositionOf(a) - PositionOf(b));
    }
    // The body's x oscillation frequency about the rest x, from its crossings, one fixed step a frame.
    double MeasureFrequency(Rigidbody2D& body, float rest, int frames)
    {
        std::vector<double> crossings;
        float previous = body.GetBody()->GetPosition().x - rest;
        for (int i = 1; i <= frames; ++i)
        {
            RunFrames(1);
            const float now = body.GetBody()->GetPosition().x - rest;
            // A sign change means the two values differ, so the division is never by zero. The
            // straight line between them places the crossing within the frame: 0.03 then -0.01
            // gives 0.03 / 0.04 = 0.75 of a frame past i - 1.
            if ((previous < 0.0f) != (now < 0.0f))
                crossings.push_back(i - 1 + previous / (previous - now));
            previous = now;
        }
        // Three crossings span one full period; with fewer there is no measurement.
        if (crossings.size() < 3)
            return 0.0;
        // n crossings bound n - 1 half periods. 25 frames per half at a 0.02 s step give 1 / (2 *
        // 25 * 0.02) = 1 Hz.
        const double frames_per_half = (crossings.back() - crossings.front()) / double(crossings.size() - 1);
        return 1.0 / (2.0 * frames_per_half * m_Time->GetFixedDeltaTime());
    }
};

// Both pairs start 1 apart with a length of 2. The rope is just an upper bound and leaves its pair
// at 1; the spring drives its pair out to 2.
TEST_F(Joint2DTest, ARopeLetsTheAnchorsComeCloserAndASpringPullsThemBack)
{
    Rigidbody2D* ropeA = Body("Rope A", Vector3f(0, 0, 0));
    Rigidbody2D* ropeB = Body("Rope B", Vector3f(1, 0, 0));
    DistanceJoint2D* rope = Join<DistanceJoint2D>(*ropeA, ropeB);
    rope->SetDistance(2.0f);
    Rigidbody2D* springA = Body("Spring A", Vector3f(0, 10, 0));
    Rigidbody2D* springB = Body("Spring B", Vector3f(1, 10, 0));
    SpringJoint2D* spring = Join<SpringJoint2D>(*springA, springB);
    spring->SetDistance(2.0f);
    spring->SetFrequency(2.0f);
    spring->SetDampingRatio(1.0f);
    ASSERT_NE(nullptr, rope->GetJoint());
    ASSERT_NE(nullptr, spring->GetJoint());
    RunFrames(100);
    EXPECT_NEAR(1.0f, Distance(*ropeA, *ropeB), 1e-3f);
    EXPECT_NEAR(2.0f, Distance(*springA, *springB), 0.02f);
    // Pulled apart, the rope stops them at its length.
    ropeB->SetVelocity(Vector2f(20, 0));
    // At 20 units a second the 1 unit of slack is gone in 0.05 s, so the rope is taut long before
    // these frames end.
    RunFrames(50);
    EXPECT_LT(Distance(*ropeA, *ropeB), 2.01f);
    EXPECT_GT(Distance(*ropeA, *ropeB), 1.9f);
    // Live changes reach the joints.
    rope->SetDistance(3.0f);
    EXPECT_FLOAT_EQ(3.0f, static_cast<b2DistanceJoint*>(rope->GetJoint())->GetMaxLength());
    spring->SetDistance(0.0f);
    // A zero length is not stored; the setter raises it to 0.005.
    EXPECT_FLOAT_EQ(0.005f, spring->GetDistance());
}

// The anchor is local to the bob: (2, 3) + (-2, 0) = (0, 3), the same point as the connected
// anchor, which is in world space as no body is connected. The joint starts satisfied and the bob
// swings on a radius of 2.
TEST_F(Joint2DTest, AHingeWithoutABodyPivotsAboutTheWorldConnectedAnchor)
{
    m_Settings->SetGravity(Vector2f(0, -9.81f));
    Rigidbody2D* bob = Body("Bob", Vector3f(2, 3, 0));
    HingeJoint2D* hinge = Join<HingeJoint2D>(*bob, nullptr);
    hinge->SetAnchor(Vector2f(-2, 0));
    hinge->SetConnectedAnchor(Vector2f(0, 3));
    ASSERT_NE(nullptr, hinge->GetJoint());
    for (int i = 0; i < 6; ++i)
    {
        RunFrames(10);
        EXPECT_NEAR(2.0f, Magnitude(PositionOf(*bob) - Vector3f(0, 3, 0)), 0.02f) << i;
    }
    EXPECT_LT(PositionOf(*bob).y, 2.0f);
}

// The component keeps the limits as given, while Box2D gets them sorted, since its joints assert
// that lower <= upper. So 30 and -30 read back unchanged here but arrive as -30 and 30 degrees.
TEST_F(Joint2DTest, LimitsReachTheWorldOrderedAndAreKeptAsGiven)
{
    Rigidbody2D* a = Body("A", Vector3f(0, 0, 0));
    Rigidbody2D* b = Body("B", Vector3f(0, 5, 0));
    HingeJoint2D* hinge = Join<HingeJoint2D>(*a, nullptr);
    JointAngleLimit2D limits;
    limits.m_LowerAngle = 30;
    limits.m_UpperAngle = -30;
    hinge->SetLimits(limits);
    EXPECT_TRUE(hinge->GetUseLimits());
    EXPECT_FLOAT_EQ(30.0f, hinge->GetLimits().m_LowerAngle);
    b2RevoluteJoint* live = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    EXPECT_NEAR(-30 * kRadians, live->GetLowerLimit(), 1e-6f);
    EXPECT_NEAR(30 * kRadians, live->GetUpperLimit(), 1e-6f);
    EXPECT_TRUE(live->IsLimitEnabled());
    // At creation too.
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(b));
    // The new connection remakes the joint, so the earlier pointer must not be used again.
    live = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    EXPECT_NEAR(-30 * kRadians, live->GetLowerLimit(), 1e-6f);
    EXPECT_NEAR(30 * kRadians, live->GetUpperLimit(), 1e-6f);
    limits.m_LowerAngle = -720;
    limits.m_UpperAngle = 720;
    hinge->SetLimits(limits);
    // Hinge angles are clamped short of a full turn, and unlike the sorting this shows in the
    // component's own value.
    EXPECT_FLOAT_EQ(-359.9999f, hinge->GetLimits().m_LowerAngle);
    EXPECT_FLOAT_EQ(359.9999f, hinge->GetLimits().m_UpperAngle);

    SliderJoint2D* slider = Join<SliderJoint2D>(*b, nullptr);
    JointTranslationLimits2D translations;
    translations.m_LowerTranslation = 2;
    translations.m_UpperTranslation = -1;
    slider->SetLimits(translations);
    b2PrismaticJoint* prismatic = static_cast<b2PrismaticJoint*>(slider->GetJoint());
    EXPECT_FLOAT_EQ(-1.0f, prismatic->GetLowerLimit());
    EXPECT_FLOAT_EQ(2.0f, prismatic->GetUpperLimit());
    EXPECT_FLOAT_EQ(2.0f, slider->GetLimits().m_LowerTranslation);
}

TEST_F(Joint2DTest, AJointConnectedToItsOwnBodyWarnsAndMakesNothing)
{
    Rigidbody2D* body = Body("Lonely", Vector3f());
    LogCapture log;
    HingeJoint2D* hinge = Join<HingeJoint2D>(*body, body);
    EXPECT_EQ(nullptr, hinge->GetJoint());
    EXPECT_EQ(1, log.Count("Cannot create 2D joint on 'Lonely' as it connects to itself."));
    // Another class in the reference counts as none: the ground body.
    PPtr<Rigidbody2D> collider;
    // The reference is typed for a body but holds the instance ID of a box collider.
    collider.SetInstanceID(body->GetGameObject()->GetComponent(BoxCollider2D::kClassID)->GetInstanceID());
    hinge->SetConnectedBody(collider);
    ASSERT_NE(nullptr, hinge->GetJoint());
    EXPECT_EQ(GetPhysics2DGroundBody(), hinge->GetJoint()->GetBodyB());
}

// The reference angle is B's angle minus A's at creation, the zero from which the joint angle and
// its limits are measured. A rebuild caused by a property has to carry it over, or editing an
// anchor would shift that zero.
TEST_F(Joint2DTest, ARebuiltHingeKeepsTheRelativeAngleItHad)
{
    Rigidbody2D* a = Body("A", Vector3f(0, 0, 0));
    Rigidbody2D* b = Body("B", Vector3f(1, 0, 0));
    HingeJoint2D* hinge = Join<HingeJoint2D>(*a, b);
    hinge->SetAnchor(Vector2f(0.5f, 0));
    hinge->SetConnectedAnchor(Vector2f(-0.5f, 0));
    EXPECT_NEAR(0.0f, static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle(), 1e-6f);
    b->GetGameObject()->GetTransform()->SetLocalEulerAngles(Vector3f(0, 0, 45));
    // B now stands at 45 degrees; a rebuild that read the poses again would give 0.785 below.
    hinge->SetAnchor(Vector2f(0.6f, 0));
    EXPECT_NEAR(0.0f, static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle(), 1e-6f);
    // Made afresh (disabled and enabled), it takes the angle the bodies have now.
    hinge->SetEnabled(false);
    EXPECT_EQ(nullptr, hinge->GetJoint());
    hinge->SetEnabled(true);
    EXPECT_NEAR(45 * kRadians, static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle(), 1e-5f);
}

TEST_F(Joint2DTest, TheSliderRunsAlongItsAngleDrivenByItsMotor)
{
    Rigidbody2D* platform = Body("Platform", Vector3f(0, 0, 0));
    SliderJoint2D* slider = Join<SliderJoint2D>(*platform, nullptr);
    // Angles are clamped into 0 to 359.9999 and not wrapped: 400 does not become 40, nor -10
    // become 350.
    slider->SetAngle(400);
    EXPECT_FLOAT_EQ(359.9999f, slider->GetAngle());
    slider->SetAngle(-10);
    EXPECT_FLOAT_EQ(0.0f, slider->GetAngle());
    slider->SetAngle(90);
    const b2Vec2 axis = static_cast<b2PrismaticJoint*>(slider->GetJoint())->GetLocalAxisA();
    EXPECT_NEAR(1.0f, axis.x, 1e-6f);
    EXPECT_NEAR(0.0f, axis.y, 1e-6f);
    JointMotor2D motor;
    motor.m_MotorSpeed = 57.29578f;  // one unit a second through the degree factor
    motor.m_MaximumMotorForce = 1000;
    slider->SetMotor(motor);
    EXPECT_TRUE(slider->GetUseMotor());
    RunFrames(50);
    // The translation is the ground's along the platform's axis: the platform itself runs back.
    EXPECT_NEAR(-1.0f, PositionOf(*platform).x, 0.05f);
    EXPECT_NEAR(0.0f, PositionOf(*platform).y, 1e-3f);
    JointTranslationLimits2D limits;
    limits.m_UpperTranslation = 1.5f;
    slider->SetLimits(limits);
    // Two more seconds at one unit a second would carry the platform to -3; the motor keeps
    // pushing and the upper limit of 1.5 holds it at -1.5.
    RunFrames(100);
    EXPECT_NEAR(-1.5f, PositionOf(*platform).x, 0.02f);
}

// Box2D bodies have no scale, so the transform's is multiplied into the anchor: (1, 1) on A
// becomes (2, 3), while the unscaled B keeps (1, 1).
TEST_F(Joint2DTest, AnchorsAreScaledByTheirBodysTransform)
{
    Rigidbody2D* a = Body("A", Vector3f(0, 0, 0));
    a->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(2, 3, 1));
    Rigidbody2D* b = Body("B", Vector3f(5, 0, 0));
    HingeJoint2D* hinge = Join<HingeJoint2D>(*a, b);
    hinge->SetAnchor(Vector2f(1, 1));
    hinge->SetConnectedAnchor(Vector2f(1, 1));
    b2RevoluteJoint* live = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    EXPECT_EQ(b2Vec2(2, 3), live->GetLocalAnchorA());
    EXPECT_EQ(b2Vec2(1, 1), live->GetLocalAnchorB());
    // A scale change of the connected body remakes the joint with its anchor.
    b->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(2, 2, 1));
    live = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    EXPECT_EQ(b2Vec2(2, 2), live->GetLocalAnchorB());
}

// Box2D's distance joint stores a stiffness, not a frequency. Frequency goes with the square root
// of stiffness over mass, so a stiffness kept from the old mass would change the measured value;
// it has to be worked out again when the mass changes.
TEST_F(Joint2DTest, ASpringKeepsItsFrequencyAfterAMassChange)
{
    Rigidbody2D* body = Body("Bob", Vector3f(1.5f, 0, 0));
    // Without rotation the body moves like a point mass, so its mass alone counts.
    body->SetFixedAngle(true);
    SpringJoint2D* spring = Join<SpringJoint2D>(*body, nullptr);
    spring->SetDistance(1.0f);
    spring->SetFrequency(1.0f);
    // The bob starts 0.5 beyond the rest length of 1. 300 frames are 6 s, about 12 crossings at 1
    // Hz.
    const double before = MeasureFrequency(*body, 1.0f, 300);
    EXPECT_NEAR(1.0, before, 0.05);
    body->SetMass(4.0f);
    const double after = MeasureFrequency(*body, 1.0f, 300);
    EXPECT_NEAR(before, after, 0.02 * before);
}

// A joint whose body goes loses its library joint first; the world's end leaves none dangling.
TEST_F(Joint2DTest, ABodyGoingTakesItsJointsAlong)
{
    Rigidbody2D* a = Body("A", Vector3f(0, 0, 0));
    Rigidbody2D* b = Body("B", Vector3f(2, 0, 0));
    DistanceJoint2D* rope = Join<DistanceJoint2D>(*a, b);
    ASSERT_NE(nullptr, rope->GetJoint());
    // Box2D deletes a body's joints along with the body, so the component has to let go first or
    // GetJoint() would return a dangling pointer. B is the connected body; A, further down,
    // carries the joint itself.
    b->GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(nullptr, rope->GetJoint());
    EXPECT_EQ(0, GetPhysics2DWorld()->GetJointCount());
    b->GetGameObject()->Activate();
    rope->SetConnectedBody(PPtr<Rigidbody2D>(b));
    ASSERT_NE(nullptr, rope->GetJoint());
    a->GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(nullptr, rope->GetJoint());
    EXPECT_EQ(0, GetPhysics2DWorld()->GetJointCount());
    a->GetGameObject()->Activate();
    // The joint's own object is back, and the joint is made again from the reference it still
    // holds.
    EXPECT_NE(nullptr, rope->GetJoint());
}

TEST_F(Joint2DTest, StoredFieldsFollowTheTableAndAreClampedOnRead)
{
    Rigidbody2D* body = Body("A", Vector3f());
    HingeJoint2D* hinge = Join<HingeJoint2D>(*body, nullptr);
    std::string text;
    for (const std::string& line : DescribeTypeTree(BuildTypeTreeOf(*hinge)))
        text += line + "\n";
    const char* fields[] = {"m_CollideConnected: bool", "m_ConnectedRigidBody: PPtr<Rigidbody2D>",
                            "m_Anchor: Vector2f size=8 flags=0x200000", "m_ConnectedAnchor: Vector2f",
                            "m_UseMotor: bool",         "m_Motor: JointMotor2D",
                            "m_MotorSpeed: float",      "m_MaximumMotorForce: float",
                            "m_UseLimits: bool",        "m_AngleLimits: JointAngleLimit2D",
                            "m_LowerAngle: float",      "m_UpperAngle: float"};
    size_t at = 0;
    // Each search starts at the last hit, so the fields must come in this order; other lines may
    // lie between them.
    for (const char* field : fields)
    {
        const size_t found = text.find(field, at);
        ASSERT_NE(std::string::npos, found) << field << "\n" << text;
        at = found;
    }
    JointMotor2D motor;
    motor.m_MotorSpeed = 5e6f;
    motor.m_MaximumMotorForce = -1;
    hinge->SetMotor(motor);
    EXPECT_FLOAT_EQ(1e6f, hinge->GetMotor().m_MotorSpeed);
    EXPECT_FLOAT_EQ(0.0f, hinge->GetMotor().m_MaximumMotorForce);

    SpringJoint2D* spring = Join<SpringJoint2D>(*body, nullptr);
    spring->SetDampingRatio(2.0f);
    EXPECT_FLOAT_EQ(1.0f, spring->GetDampingRatio());
    spring->SetAnchor(Vector2f(std::nanf(""), 1));
    // One NaN component refuses the whole vector: the valid 1 is not taken either.
    EXPECT_EQ(Vector2f(0, 0), spring->GetAnchor());
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*spring, bytes, 0);
    SpringJoint2D* read = Create<SpringJoint2D>();
    ASSERT_TRUE(ReadObjectFromMemory(*read, bytes, 0));
    EXPECT_FLOAT_EQ(1.0f, read->GetDampingRatio());
    EXPECT_FLOAT_EQ(10.0f, read->GetFrequency());
}
}  // namespace
