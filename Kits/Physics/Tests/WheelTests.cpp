// Wheel shapes on bodies rolling over static ground, checked against the suspension's and the
// tires' own figures.
#include <cmath>
#include <limits>
#include <vector>

#include "Kits/Physics/Tests/KitFixture.h"

namespace
{
constexpr float kRadius = 0.4f;
// Together with the radius this sets how far below its mounting point a wheel can still touch
// ground: 0.5 + 0.4 = 0.9. Start heights and slab heights below are chosen around that reach.
constexpr float kTravel = 0.5f;
constexpr float kSpring = 10000.0f;
constexpr float kMass = 100.0f;
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265f;
// Critical damping of one wheel's quarter of the body.
const float kDamper = 2.0f * std::sqrt(kSpring * kMass / 4.0f);
// The curve peaks at 20000 at slip 1, falls to 10000 at slip 2 and stays there; the last field
// scales the force and is neutral at 1. Extremum slip must stay below asymptote slip for the kit
// to accept it.
const NxTireFunctionDesc kGrip{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};

// Describes a wheel that is valid as it stands, so a test can spoil one field and know that field
// caused a refusal. The group is left at its default, which the ground-filter test relies on.
NxShapeDesc WheelShape(NxVec3 position)
{
    NxShapeDesc desc;
    desc.type = kNxShapeWheel;
    desc.radius = kRadius;
    desc.localPose.position = position;
    desc.wheel.suspensionTravel = kTravel;
    desc.wheel.suspension = NxSpringDesc{kSpring, kDamper, 0.0f};
    desc.wheel.longitudalTireForceFunction = kGrip;
    desc.wheel.lateralTireForceFunction = kGrip;
    desc.wheel.wheelFlags = kNxWheelInputLateralSlipVelocity | kNxWheelInputLongitudinalSlipVelocity;
    return desc;
}

float Speed(const NxVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The body's own z axis, turned by its rotation.
NxVec3 Heading(const NxQuat& q)
{
    // This is the rotation applied to (0, 0, 1) and assumes a unit quaternion. The identity gives
    // (0, 0, 1) and a turn by a about y gives (sin a, 0, cos a), so atan2(x, z) recovers the turn
    // and y shows how far the nose has tipped.
    return NxVec3{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}

// Supplies the floor and builds carts for the tests. The wheel list belongs to the fixture while
// the wheels go with their cart, so a test that builds several carts clears the list before each
// one.
class WheelTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Half extents of 0.5 about y = -0.5 put the floor's top at exactly y = 0, so a body's
        // height can be read directly as its distance from the ground.
        ground = StaticActor(BoxShape(NxVec3{200.0f, 0.5f, 200.0f}), NxVec3{0.0f, -0.5f, 0.0f});
        ASSERT_NE(nullptr, ground);
    }

    // Four wheels, front pair at +z, standing with their springs relaxed.
    NxActor* Cart()
    {
        NxBodyDesc body;
        body.mass = kMass;
        // The inertia is given outright because the cart has no shapes but its wheels.
        body.massSpaceInertia = NxVec3{kMass, kMass, kMass};
        NxActorDesc desc;
        // At 0.9 the fully extended wheels just touch the floor without load, so any later drop of
        // the body equals the springs' compression.
        desc.globalPose.position = NxVec3{0.0f, kRadius + kTravel, 0.0f};
        desc.body = &body;
        // The loop order fixes the indices the tests use: 0 is front at x = -1, 1 is front at x =
        // +1, 2 and 3 are the rear pair in the same x order.
        for (float z : {1.5f, -1.5f})
            for (float x : {-1.0f, 1.0f})
                desc.shapes.push_back(WheelShape(NxVec3{x, 0.0f, z}));
        NxActor* cart = scene->createActor(desc);
        // Wheels are appended in shape order to whatever the list already holds. If creation fails
        // the list is left alone and the caller gets null.
        if (cart)
            for (uint32_t i = 0; i < cart->getNbShapes(); ++i)
                wheels.push_back(cart->getShapes()[i]->isWheel());
        return cart;
    }

    // Settled, then rolling forwards at the speed.
    NxActor* RollingCart(float speed)
    {
        NxActor* cart = Cart();
        // The springs must come to rest first, or the bounce would change the wheel loads while
        // the test measures the rolling.
        Step(240);
        cart->setLinearVelocity(NxVec3{0.0f, 0.0f, speed});
        // A cart that has fallen asleep while settling has to be woken to roll on.
        cart->wakeUp();
        return cart;
    }

    NxActor* ground = nullptr;
    std::vector<NxWheelShape*> wheels;
};

TEST_F(WheelTest, SettlesAtTheCompressionItsSpringsCarry)
{
    // Beyond the base case, the rows vary the spring, the mass and the time step one at a time;
    // the resting compression should follow the first two and not depend on the step.
    struct Case
    {
        float mass, inertia, spring, damper, step;
    };
    const Case cases[] = {
        {kMass, kMass, kSpring, kDamper, 1.0f / 60.0f},
        {kMass, kMass, 2.0f * kSpring, kDamper, 1.0f / 60.0f},
        {40.0f, 40.0f, kSpring, kDamper, 1.0f / 60.0f},
        {kMass, kMass, kSpring, kDamper, 0.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.spring);
        wheels.clear();
        NxActor* cart = Cart();
        ASSERT_NE(nullptr, cart);
        ASSERT_EQ(4u, wheels.size());
        // Mass, inertia and suspension are changed on the finished cart, so this also shows that
        // the setters take effect in the simulation.
        ASSERT_TRUE(cart->setMass(c.mass));
        ASSERT_TRUE(cart->setMassSpaceInertiaTensor(NxVec3{c.inertia, c.inertia, c.inertia}));
        for (NxWheelShape* wheel : wheels)
            ASSERT_TRUE(wheel->setSuspension(NxSpringDesc{c.spring, c.damper, 0.0f}));
        Step(300, c.step);
        // At rest each wheel carries a quarter of the weight. For the first case that is 100 *
        // 9.81 / (4 * 10000) = 0.0245; doubling the spring halves it.
        const float expected = c.mass * kGravity / (4.0f * c.spring);
        const float compression = kRadius + kTravel - cart->getGlobalPosition().y;
        EXPECT_NEAR(expected, compression, 0.02f * expected);
        EXPECT_LT(Speed(cart->getAngularVelocity()), 1e-3f);
        for (NxWheelShape* wheel : wheels)
        {
            NxWheelContactData contact;
            ASSERT_EQ(ground->getShapes()[0], wheel->getContact(contact));
            // The contact position is the suspension length still left, so it falls as the spring
            // is compressed: about 0.5 - 0.0245 = 0.4755 in the first case.
            EXPECT_NEAR(expected, kTravel - contact.contactPosition, 0.02f * expected);
            EXPECT_NEAR(c.mass * kGravity / 4.0f, contact.contactForce, 0.02f * c.mass * kGravity / 4.0f);
            EXPECT_NEAR(1.0f, contact.contactNormal.y, 1e-5f);
            EXPECT_NEAR(1.0f, contact.longitudalDirection.z, 1e-5f);
            EXPECT_NEAR(1.0f, contact.lateralDirection.x, 1e-5f);
        }
        // Each cart starts at the same place, so the old one has to go before the next is built.
        scene->releaseActor(*cart);
    }
}

// Springs and dampers far too stiff for a light body and long steps to be followed explicitly
// (which would throw the body off within a few steps) still carry it.
TEST_F(WheelTest, StiffSuspensionsOnALightBodyStayPut)
{
    // Run once with the spring alone and once with a strong damper, since either can be too stiff
    // for the step. For the spring, sqrt(4 * 100000 / 1) * 0.02 is about 12.6, while a plain
    // explicit step is stable only below 2.
    for (float damper : {0.0f, 5000.0f})
    {
        wheels.clear();
        NxActor* cart = Cart();
        ASSERT_TRUE(cart->setMass(1.0f));
        ASSERT_TRUE(cart->setMassSpaceInertiaTensor(NxVec3{0.1f, 0.1f, 0.1f}));
        for (NxWheelShape* wheel : wheels)
            ASSERT_TRUE(wheel->setSuspension(NxSpringDesc{100000.0f, damper, 0.0f}));
        for (int i = 0; i < 120; ++i)
        {
            Step(1, 0.02f);
            const NxVec3 position = cart->getGlobalPosition();
            // Checked after every step, so a brief jump that later settles still fails. The true
            // compression is only 9.81 / 400000, far inside the tolerance.
            ASSERT_NEAR(kRadius + kTravel, position.y, 0.01f) << damper << " step " << i;
            ASSERT_NEAR(0.0f, Heading(cart->getGlobalOrientation()).y, 0.01f) << damper << " step " << i;
        }
        scene->releaseActor(*cart);
    }
}

TEST_F(WheelTest, FreeWheelsTurnAtTheGroundSpeed)
{
    for (float speed : {2.0f, 6.0f})
    {
        wheels.clear();
        NxActor* cart = RollingCart(speed);
        // The wheels start without spin and need some steps for the tires to bring them up to
        // speed.
        Step(30);
        // Read after the spin-up, because turning the wheels takes some of the body's momentum;
        // comparing with the starting speed would be wrong.
        const float groundSpeed = cart->getLinearVelocity().z;
        EXPECT_GT(groundSpeed, 0.9f * speed);
        for (NxWheelShape* wheel : wheels)
        {
            // The axle speed is in radians per second. At 2 units per second a free wheel turns at
            // 2 / 0.4 = 5 radians per second, about 47.7 turns a minute.
            const float rpm = wheel->getAxleSpeed() / (2.0f * kPi) * 60.0f;
            EXPECT_NEAR(groundSpeed / (2.0f * kPi * kRadius) * 60.0f, rpm, 0.002f * rpm) << speed;
            NxWheelContactData contact;
            ASSERT_NE(nullptr, wheel->getContact(contact));
            EXPECT_NEAR(0.0f, contact.longitudalSlip, 1e-3f);
        }
        scene->releaseActor(*cart);
    }
}

TEST_F(WheelTest, MotorTorqueDrivesTheCartWithoutSlip)
{
    NxActor* cart = Cart();
    Step(240);
    // Only the rear pair is driven. The push is at most 2 * 40 / 0.4 = 200 on a mass of 100, so
    // about 2 units per second after 60 steps; the bound below is deliberately loose.
    for (int rear : {2, 3})
        ASSERT_TRUE(wheels[rear]->setMotorTorque(40.0f));
    cart->wakeUp();
    Step(60);
    const float groundSpeed = cart->getLinearVelocity().z;
    EXPECT_GT(groundSpeed, 0.5f);
    // The undriven front wheels are checked too: they must be turned by the ground at the same
    // rate.
    for (NxWheelShape* wheel : wheels)
        EXPECT_NEAR(groundSpeed / kRadius, wheel->getAxleSpeed(), 0.005f * groundSpeed / kRadius);
}

TEST_F(WheelTest, BrakesStopTheCart)
{
    // The run without brakes is the control: it shows that the cart would otherwise keep rolling,
    // so the stop comes from the brake torque.
    for (float brake : {0.0f, 400.0f})
    {
        wheels.clear();
        NxActor* cart = RollingCart(5.0f);
        for (NxWheelShape* wheel : wheels)
            ASSERT_TRUE(wheel->setBrakeTorque(brake));
        Step(180);
        const float speed = Speed(cart->getLinearVelocity());
        if (brake > 0.0f)
        {
            EXPECT_LT(speed, 0.01f);
            for (NxWheelShape* wheel : wheels)
                EXPECT_NEAR(0.0f, wheel->getAxleSpeed(), 1e-6f);
        }
        else
            EXPECT_GT(speed, 4.5f);
        scene->releaseActor(*cart);
    }
}

// The front wheels steered about a common centre on the rear axle's line (the inner one by 30
// degrees): the cart turns about it, keeping its speed.
TEST_F(WheelTest, SteeredFrontWheelsTurnTheCart)
{
    const float inner = 30.0f / 180.0f * kPi;
    const float wheelbase = 3.0f;
    const float centre = 1.0f + wheelbase / std::tan(inner);  // from the rear axle's middle
    // The outer wheel stands 2 further from the centre than the inner one and needs the smaller
    // angle: centre is about 6.196, giving about 22.6 degrees against 30.
    const float outer = std::atan(wheelbase / (centre + 1.0f));
    // Left, right and straight ahead; with side 0 both angles are zero and the expected turn is
    // zero as well.
    for (float side : {1.0f, -1.0f, 0.0f})
    {
        wheels.clear();
        NxActor* cart = RollingCart(5.0f);
        // A turn towards +x has its inner wheel at +x (wheel 1).
        ASSERT_TRUE(wheels[side > 0.0f ? 1 : 0]->setSteerAngle(side * inner));
        ASSERT_TRUE(wheels[side > 0.0f ? 0 : 1]->setSteerAngle(side * outer));
        EXPECT_EQ(side * inner, wheels[side > 0.0f ? 1 : 0]->getSteerAngle());
        float travelled = 0.0f;
        for (int i = 0; i < 60; ++i)
        {
            Step(1);
            // Distance is summed from the actual speed, which drops a little in the turn; this
            // takes the default step as a sixtieth of a second.
            travelled += Speed(cart->getLinearVelocity()) / 60.0f;
        }
        const NxVec3 heading = Heading(cart->getGlobalOrientation());
        // The expected angle is arc over radius. The body's middle lies 1.5 ahead of the rear
        // axle, so its radius is sqrt(6.196^2 + 1.5^2), about 6.37; some 5 units of travel give
        // about 0.78 radians, well short of where atan2 wraps.
        const float turned = std::atan2(heading.x, heading.z);
        // A positive angle turns the rolling direction from +z towards +x.
        EXPECT_NEAR(side * travelled / std::sqrt(centre * centre + 1.5f * 1.5f), turned, 0.1f * travelled / centre)
            << side;
        EXPECT_GT(Speed(cart->getLinearVelocity()), 4.5f) << side;
        EXPECT_NEAR(0.0f, heading.y, 0.02f) << "the cart stays on its wheels";
        scene->releaseActor(*cart);
    }
}

TEST(TireFunctionTest, FollowsItsCurveByHand)
{
    // The values are tiny and the stiffness factor large, so the expected forces come out right
    // only if the factor multiplies the curve: 0.02 * 1000000 = 20000 at the peak.
    const NxTireFunctionDesc tire{1.0f, 0.02f, 2.0f, 0.01f, 1000000.0f};
    struct Case
    {
        float slip, force;
    };
    const Case cases[] = {
        {0.0f, 0.0f},
        {0.5f, 20000.0f * 0.6875f},   // (3t - t^3) / 2 at t = 0.5
        {1.0f, 20000.0f},              // the extremum
        {1.5f, 15000.0f},              // halfway down the second cubic
        {2.0f, 10000.0f},              // the asymptote
        {7.0f, 10000.0f},              // flat beyond
        {-1.0f, -20000.0f},
        {-9.0f, -10000.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.force, tire.hermiteEval(c.slip), 0.05f) << c.slip;
    NxTireFunctionDesc soft = tire;
    soft.stiffnessFactor = 0.5f;
    EXPECT_NEAR(0.01f, soft.hermiteEval(1.0f), 1e-7f);
}

TEST_F(WheelTest, RefusesIllegalWheels)
{
    NxActor* body = DynamicActor(BoxShape(NxVec3{0.5f, 0.5f, 0.5f}), NxVec3{0.0f, 5.0f, 0.0f});
    ASSERT_NE(nullptr, body);
    const float nan = std::nanf("");
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        // A plain function pointer takes only lambdas without captures, which is why the entries
        // make their own nan and infinity instead of using the locals above.
        void (*spoil)(NxShapeDesc&);
    };
    const Case cases[] = {
        {"extremum past asymptote", [](NxShapeDesc& d) { d.wheel.longitudalTireForceFunction.extremumSlip = 2.0f;
                                                         d.wheel.longitudalTireForceFunction.asymptoteSlip = 1.0f; }},
        {"zero extremum value", [](NxShapeDesc& d) { d.wheel.lateralTireForceFunction.extremumValue = 0.0f; }},
        {"negative stiffness", [](NxShapeDesc& d) { d.wheel.lateralTireForceFunction.stiffnessFactor = -1.0f; }},
        {"negative spring", [](NxShapeDesc& d) { d.wheel.suspension.spring = -1.0f; }},
        {"negative damper", [](NxShapeDesc& d) { d.wheel.suspension.damper = -1.0f; }},
        {"negative travel", [](NxShapeDesc& d) { d.wheel.suspensionTravel = -0.1f; }},
        {"zero inverse mass", [](NxShapeDesc& d) { d.wheel.inverseWheelMass = 0.0f; }},
        {"negative brake", [](NxShapeDesc& d) { d.wheel.brakeTorque = -1.0f; }},
        {"nan motor", [](NxShapeDesc& d) { d.wheel.motorTorque = std::nanf(""); }},
        {"infinite steer", [](NxShapeDesc& d) { d.wheel.steerAngle = std::numeric_limits<float>::infinity(); }},
        {"zero radius", [](NxShapeDesc& d) { d.radius = 0.0f; }},
        {"trigger", [](NxShapeDesc& d) { d.flags |= kNxTriggerEnable; }},
    };
    for (const Case& c : cases)
    {
        // A fresh description per case, checked as valid before it is spoiled, ties each refusal
        // to that single change.
        NxShapeDesc desc = WheelShape(NxVec3{});
        EXPECT_TRUE(desc.isValid()) << c.name;
        c.spoil(desc);
        EXPECT_FALSE(desc.isValid()) << c.name;
        EXPECT_EQ(nullptr, body->createShape(desc)) << c.name;
    }
    EXPECT_TRUE(NxShapeDesc().wheel.isValid()) << "the kit's own defaults";

    NxWheelShape* wheel = body->createShape(WheelShape(NxVec3{}))->isWheel();
    ASSERT_NE(nullptr, wheel);
    // Distinct nonzero values, so the reads after the refused calls can tell a kept value from a
    // reset or overwritten one.
    ASSERT_TRUE(wheel->setMotorTorque(3.0f) && wheel->setBrakeTorque(4.0f) && wheel->setSteerAngle(0.5f));
    EXPECT_FALSE(wheel->setMotorTorque(nan));
    EXPECT_FALSE(wheel->setMotorTorque(infinity));
    EXPECT_FALSE(wheel->setBrakeTorque(nan));
    EXPECT_FALSE(wheel->setBrakeTorque(-1.0f));
    EXPECT_FALSE(wheel->setSteerAngle(-infinity));
    EXPECT_FALSE(wheel->setInverseWheelMass(0.0f));
    EXPECT_FALSE(wheel->setSuspension(NxSpringDesc{-1.0f, 0.0f, 0.0f}));
    NxTireFunctionDesc crossed = kGrip;
    // 3 lies past the asymptote slip of 2, so the curve's two points are out of order.
    crossed.extremumSlip = 3.0f;
    EXPECT_FALSE(wheel->setLongitudalTireForceFunction(crossed));
    EXPECT_EQ(3.0f, wheel->getMotorTorque());
    EXPECT_EQ(4.0f, wheel->getBrakeTorque());
    EXPECT_EQ(0.5f, wheel->getSteerAngle());
    EXPECT_EQ(kGrip.extremumSlip, wheel->getLongitudalTireForceFunction().extremumSlip);
    // The box the body was created with is still shape 0, and asking a shape of another type for
    // its wheel gives null.
    EXPECT_EQ(nullptr, body->getShapes()[0]->isWheel());
}

// The ray leaves out the body's own shapes, triggers and groups the wheel does not collide with,
// and forgets a ground that goes.
TEST_F(WheelTest, StandsOnTheFirstGroundItMayTouch)
{
    // Three slabs lie in the wheel's path with tops at 0.35 (ignored group), 0.25 (trigger) and
    // 0.15 (the one that counts). The unwanted ones are higher, so a ray that failed to skip them
    // would report them first.
    NxShapeDesc ignoredGroup = BoxShape(NxVec3{5.0f, 0.05f, 5.0f});
    ignoredGroup.group = 3;
    ASSERT_NE(nullptr, StaticActor(ignoredGroup, NxVec3{0.0f, 0.3f, 0.0f}));
    NxShapeDesc trigger = BoxShape(NxVec3{5.0f, 0.05f, 5.0f});
    trigger.flags = kNxTriggerEnable;
    ASSERT_NE(nullptr, StaticActor(trigger, NxVec3{0.0f, 0.2f, 0.0f}));
    scene->setGroupCollisionFlag(0, 3, false);
    NxActor* raised = StaticActor(BoxShape(NxVec3{5.0f, 0.05f, 5.0f}), NxVec3{0.0f, 0.1f, 0.0f});

    NxBodyDesc body;
    body.mass = kMass;
    NxActorDesc desc;
    // From y = 1 the wheel reaches down to 0.1: the raised slab's top at 0.15 is within reach and
    // the floor at 0 is not.
    desc.globalPose.position = NxVec3{0.0f, 1.0f, 0.0f};
    desc.body = &body;
    desc.shapes.push_back(WheelShape(NxVec3{}));
    // The body's own box lies in the wheel's ray.
    desc.shapes.push_back(BoxShape(NxVec3{0.1f, 0.1f, 0.1f}, NxVec3{0.0f, -0.6f, 0.0f}));
    NxActor* cart = scene->createActor(desc);
    ASSERT_NE(nullptr, cart);
    NxWheelShape* wheel = cart->getShapes()[0]->isWheel();
    // Contacts are found during a step, so one must run before the wheel can be asked.
    Step(1);
    NxWheelContactData contact;
    EXPECT_EQ(raised->getShapes()[0], wheel->getContact(contact));
    EXPECT_NEAR(0.15f, contact.contactPoint.y, 1e-4f);

    scene->releaseActor(*raised);
    // Asked before the next step on purpose: the release itself must clear the contact, not the
    // next ray.
    EXPECT_EQ(nullptr, wheel->getContact(contact)) << "a ground released keeps no pointer";
    Step(1);
    EXPECT_EQ(nullptr, wheel->getContact(contact)) << "the floor lies beyond the wheel's reach";
    // The ray runs from 1.5 down to 1.1, through the upper part of the wheel but short of the
    // body's own box, whose top is near 0.5, so a hit could only be the wheel.
    EXPECT_FALSE(scene->raycastAnyShape(NxRay{NxVec3{0.0f, 1.5f, 0.0f}, NxVec3{0.0f, -1.0f, 0.0f}}, kNxDynamicShapes,
                                        0xffffffffu, 0.4f))
        << "queries never meet a wheel";
}
}  // namespace
