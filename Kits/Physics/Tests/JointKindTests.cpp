/*
 * Checks each kind of joint by what a body does on it: a joint ties one body to a fixed world
 * point, the scene is stepped, and the body's pose or the joint's own reading is compared with the
 * expected motion. Tables run the same setup with different flags or motions, so a difference in
 * outcome comes from that setting. Rows release the joint before its actor, because an actor takes
 * its joints with it. The last tests cover refused descriptors, breaking, and the order of release
 * notices.
 */
#include <cmath>

#include "KitFixture.h"

#include "Kits/Physics/NxJoint.h"

namespace
{
constexpr float kPi = 3.1415927f;

float Length(const NxVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
NxVec3 Minus(const NxVec3& a, const NxVec3& b) { return NxVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// A joint to the world at the actor's origin, axis x, normal y, both frames in place.
template <class Desc>
Desc ToWorld(NxActor* actor, NxVec3 worldAnchor)
{
    // actor[1] keeps its default, which ties the joint to the world, so localAnchor[1] is a world
    // position. The first anchor is a plain difference and holds only for an actor that is not
    // turned: a body at (1, 5, 0) with its anchor at (0, 5, 0) gets (-1, 0, 0).
    Desc desc;
    desc.actor[0] = actor;
    const NxVec3 position = actor->getGlobalPosition();
    desc.localAnchor[0] = Minus(worldAnchor, position);
    desc.localAnchor[1] = worldAnchor;
    return desc;
}

// Keeps the joints announced through onJointRelease, in order. The pointers serve for comparing
// only, since the joints themselves are gone soon after. Returning true from onJointBreak lets a
// broken joint be released.
struct ReleaseRecorder : NxUserNotify
{
    bool onJointBreak(float, NxJoint&) override { return true; }
    void onJointRelease(NxJoint& joint) override { released.push_back(&joint); }
    void onWake(NxActor**, uint32_t) override {}
    void onSleep(NxActor**, uint32_t) override {}
    std::vector<NxJoint*> released;
};
}  // namespace

TEST_F(KitTest, ARevoluteJointTurnsOnlyAboutItsAxisAndMeasuresItsAngle)
{
    // Without gravity the given spin is the only thing that moves the wheel.
    scene->setGravity(NxVec3{});
    NxActor* wheel = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 2.0f, 0.0f}, 1.0f);
    NxRevoluteJointDesc desc = ToWorld<NxRevoluteJointDesc>(wheel, {0.0f, 2.0f, 0.0f});
    NxRevoluteJoint* hinge = scene->createJoint(desc);
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->getType(), kNxJointRevolute);
    EXPECT_EQ(hinge->getState(), kNxJointSimulating);
    EXPECT_NEAR(hinge->getAngle(), 0.0f, 1e-5f);

    // A quarter turn about the axis, and a push across it that the hinge must refuse.
    wheel->setAngularVelocity(NxVec3{kPi / 2.0f, 3.0f, 0.0f});
    // One second at 60 steps a second, so pi / 2 radians a second should end at a quarter turn.
    Step(60);
    EXPECT_NEAR(hinge->getAngle(), kPi / 2.0f, 0.1f) << "turned a quarter about x";
    EXPECT_NEAR(hinge->getVelocity(), kPi / 2.0f, 0.1f);
    const NxVec3 spin = wheel->getAngularVelocity();
    EXPECT_NEAR(spin.y, 0.0f, 0.05f) << "no turn across the axis";
    EXPECT_NEAR(Length(Minus(wheel->getGlobalPosition(), {0.0f, 2.0f, 0.0f})), 0.0f, 0.01f) << "anchor held";
}

TEST_F(KitTest, ARevoluteJointsLimitsMotorAndSpringActOnlyWithTheirFlags)
{
    scene->setGravity(NxVec3{});
    struct Case
    {
        uint32_t flags;
        float expectedAngle;
        float tolerance;
        const char* what;
    };
    // Two seconds per case. A push of 1 rad/s coasts to 2, and the motor's 0.5 rad/s gives 1. With
    // the limit added, the same motor is stopped at 0.5.
    const Case cases[] = {
        {0, 2.0f, 0.1f, "the motor's settings alone drive nothing: the push coasts on"},
        {kNxRevoluteMotorEnabled, 1.0f, 0.15f, "the motor holds its 0.5 rad/s against the push"},
        {kNxRevoluteMotorEnabled | kNxRevoluteLimitEnabled, 0.5f, 0.05f, "the limit stops it at 0.5"},
        {kNxRevoluteSpringEnabled, -0.3f, 0.1f, "the spring pulls to its target"},
    };
    for (const Case& c : cases)
    {
        NxActor* wheel = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 2.0f, 0.0f}, 1.0f);
        NxRevoluteJointDesc desc = ToWorld<NxRevoluteJointDesc>(wheel, {0.0f, 2.0f, 0.0f});
        // Motor, limit and spring are filled in for every case, so the flags alone decide which of
        // them act.
        desc.motor.velTarget = 0.5f;
        desc.motor.maxForce = 1000.0f;
        desc.limit.low.value = -0.5f;
        desc.limit.high.value = 0.5f;
        desc.spring.spring = 200.0f;
        desc.spring.damper = 40.0f;
        desc.spring.targetValue = -0.3f;
        desc.flags = c.flags;
        NxRevoluteJoint* hinge = scene->createJoint(desc);
        ASSERT_NE(hinge, nullptr) << c.what;
        // The spring case starts at rest, so the motion to -0.3 can only come from the spring.
        if (!(c.flags & kNxRevoluteSpringEnabled))
            wheel->setAngularVelocity(NxVec3{1.0f, 0.0f, 0.0f});
        Step(120);
        EXPECT_NEAR(hinge->getAngle(), c.expectedAngle, c.tolerance) << c.what;
        NxRevoluteJointDesc back;
        hinge->saveToDesc(back);
        EXPECT_EQ(back.flags, c.flags) << c.what;
        EXPECT_EQ(back.actor[0], wheel);
        // The joint goes first; releasing the actor would take the joint along and leave hinge
        // pointing at nothing.
        scene->releaseJoint(*hinge);
        scene->releaseActor(*wheel);
    }
}

TEST_F(KitTest, ADistanceJointKeepsTheAnchorsWithinItsRange)
{
    // A ball hanging from a world point 2 below it, allowed up to 1 away: it stops at 1.
    struct Case
    {
        uint32_t flags;
        float spring;
        float low, high;
        const char* what;
    };
    // The range checked is wide where the motion is soft or unbounded. In the last case the ball
    // starts at distance 0, and with no maximum in force 1e9 simply means no upper bound.
    const Case cases[] = {
        {kNxDistanceMaxEnabled, 0.0f, 0.9f, 1.05f, "hard limit"},
        {kNxDistanceMaxEnabled | kNxDistanceSpringEnabled, 500.0f, 0.95f, 1.2f, "spring holds it near the limit"},
        {kNxDistanceMinEnabled, 0.0f, 2.5f, 1e9f, "only a minimum: it falls away"},
    };
    for (const Case& c : cases)
    {
        NxActor* ball = DynamicActor(SphereShape(0.2f), {0.0f, 5.0f, 0.0f}, 1.0f);
        NxDistanceJointDesc desc = ToWorld<NxDistanceJointDesc>(ball, {0.0f, 5.0f, 0.0f});
        desc.localAnchor[0] = NxVec3{};
        desc.localAnchor[1] = NxVec3{0.0f, 5.0f, 0.0f};
        // Both distances are set in every case, and only the flag makes one count. The minimum of
        // 0.5 therefore does not disturb the cases that enable the maximum alone.
        desc.maxDistance = 1.0f;
        desc.minDistance = 0.5f;
        desc.spring.spring = c.spring;
        desc.spring.damper = 20.0f;
        desc.flags = c.flags;
        NxDistanceJoint* line = scene->createJoint(desc);
        ASSERT_NE(line, nullptr) << c.what;
        Step(90);
        const float distance = Length(Minus(ball->getGlobalPosition(), {0.0f, 5.0f, 0.0f}));
        EXPECT_GT(distance, c.low) << c.what;
        EXPECT_LT(distance, c.high) << c.what;
        // The anchor is the ball's centre, so the joint's own measurement must equal the distance
        // worked out from the actor's position.
        EXPECT_NEAR(line->getDistance(), distance, 0.01f) << c.what;
        scene->releaseJoint(*line);
        scene->releaseActor(*ball);
    }
}

TEST_F(KitTest, ASphericalJointHoldsTheAnchorAndLetsTheBodySwing)
{
    // The bob starts level with the anchor and 1 to its side, so gravity can only swing it down
    // along a sphere of radius 1.
    NxActor* bob = DynamicActor(SphereShape(0.2f), {1.0f, 5.0f, 0.0f}, 1.0f);
    NxSphericalJointDesc desc = ToWorld<NxSphericalJointDesc>(bob, {0.0f, 5.0f, 0.0f});
    NxSphericalJoint* ball = scene->createJoint(desc);
    ASSERT_NE(ball, nullptr);
    Step(30);
    const NxVec3 position = bob->getGlobalPosition();
    EXPECT_LT(position.y, 4.8f) << "it swings down";
    EXPECT_NEAR(Length(Minus(position, {0.0f, 5.0f, 0.0f})), 1.0f, 0.03f) << "on the sphere round the anchor";
    NxSphericalJointDesc bad = desc;
    bad.flags = kNxSphericalSwingLimitEnabled;
    // 4 radians is more than pi, the most a swing limit may be.
    bad.swingLimit.value = 4.0f;
    // Cleared so that the count below belongs to the refused creation alone.
    stream.errors.clear();
    EXPECT_EQ(scene->createJoint(bad), nullptr) << "a swing past half a turn";
    EXPECT_EQ(stream.errors.size(), 1u);
}

TEST_F(KitTest, ASixDegreeJointLocksLimitsOrFreesEachMotion)
{
    struct Case
    {
        NxD6JointMotion linear;
        float fallLow, fallHigh;
        const char* what;
    };
    const Case cases[] = {
        {kNxD6MotionLocked, -0.01f, 0.01f, "locked: held in place"},
        {kNxD6MotionLimited, 0.25f, 0.35f, "limited: stops 0.3 down"},
        {kNxD6MotionFree, 1.0f, 100.0f, "free: falls"},
    };
    for (const Case& c : cases)
    {
        NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 5.0f, 0.0f}, 1.0f);
        NxD6JointDesc desc = ToWorld<NxD6JointDesc>(box, {0.0f, 5.0f, 0.0f});
        // Every motion but the one along y is locked, so the drop along y shows the tested setting
        // and nothing else.
        desc.xMotion = desc.zMotion = kNxD6MotionLocked;
        desc.yMotion = c.linear;
        // Set in all three cases but in force only where the y motion is limited. The fall should
        // then end near 0.3, while the locked and free cases ignore it.
        desc.linearLimit.value = 0.3f;
        desc.swing1Motion = desc.swing2Motion = desc.twistMotion = kNxD6MotionLocked;
        NxD6Joint* joint = scene->createJoint(desc);
        ASSERT_NE(joint, nullptr) << c.what;
        Step(60);
        const float fall = 5.0f - box->getGlobalPosition().y;
        EXPECT_GT(fall, c.fallLow) << c.what;
        EXPECT_LT(fall, c.fallHigh) << c.what;
        scene->releaseJoint(*joint);
        scene->releaseActor(*box);
    }
}

// Swing 1 turns about the normal (y). Past a quarter turn it needs swing 2 to take the middle of
// Bullet's Euler angles, which it does when swing 2 reaches less far.
TEST_F(KitTest, ASixDegreeJointsSwingStopsAtItsLimitAlsoPastAQuarterTurn)
{
    scene->setGravity(NxVec3{});
    struct Case
    {
        float swing1;
        NxD6JointMotion swing2Motion;
    };
    // A quarter turn is about 1.571, so the first limit lies before it and the other two past it.
    // The last also lets swing 2 move by up to 0.3, still less than swing 1.
    for (const Case c : {Case{1.0f, kNxD6MotionLocked}, Case{2.0f, kNxD6MotionLocked}, Case{2.5f, kNxD6MotionLimited}})
    {
        SCOPED_TRACE(c.swing1);
        NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 5.0f, 0.0f}, 1.0f);
        NxD6JointDesc desc = ToWorld<NxD6JointDesc>(box, {0.0f, 5.0f, 0.0f});
        desc.xMotion = desc.yMotion = desc.zMotion = kNxD6MotionLocked;
        desc.twistMotion = kNxD6MotionLocked;
        desc.swing1Motion = kNxD6MotionLimited;
        desc.swing1Limit.value = c.swing1;
        desc.swing2Motion = c.swing2Motion;
        desc.swing2Limit.value = 0.3f;
        NxD6Joint* joint = scene->createJoint(desc);
        ASSERT_NE(joint, nullptr);
        // Three radians a second about y for two seconds: far past every limit.
        box->setAngularVelocity(NxVec3{0.0f, 3.0f, 0.0f});
        // The free turn would be 6 radians, so the box has to be stopped by the limit and held
        // there.
        Step(120);
        const NxQuat turn = box->getGlobalOrientation();
        // For a turn about y alone, y and w are the sine and cosine of half the angle. At 2.0 they
        // are 0.841 and 0.540, and twice the arc tangent gives 2.0 back, also past a quarter turn.
        EXPECT_NEAR(2.0f * std::atan2(turn.y, turn.w), c.swing1, 0.1f);
        EXPECT_NEAR(turn.x, 0.0f, 0.02f) << "no twist";
        EXPECT_NEAR(Length(Minus(box->getGlobalPosition(), {0.0f, 5.0f, 0.0f})), 0.0f, 0.01f) << "anchor held";
        scene->releaseJoint(*joint);
        scene->releaseActor(*box);
    }
}

TEST_F(KitTest, ASixDegreeJointsDrivesPullTowardsTheirTargets)
{
    scene->setGravity(NxVec3{});
    NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 5.0f, 0.0f}, 1.0f);
    NxD6JointDesc desc = ToWorld<NxD6JointDesc>(box, {0.0f, 5.0f, 0.0f});
    // xMotion keeps its default, free, so the drive has one direction in which it can move the
    // box.
    desc.yMotion = desc.zMotion = kNxD6MotionLocked;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = kNxD6MotionLocked;
    desc.xDrive.driveType = kNxD6DrivePosition;
    desc.xDrive.spring = 100.0f;
    desc.xDrive.damping = 20.0f;
    NxD6Joint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    // The target is still the starting point, so a drive that pulls without need would show here
    // before the target is moved.
    Step(30);
    EXPECT_NEAR(box->getGlobalPosition().x, 0.0f, 0.01f) << "at its target already";
    joint->setDrivePosition(NxVec3{0.5f, 0.0f, 0.0f});
    Step(180);
    // Only the distance is checked; the sign of the movement is left open.
    EXPECT_NEAR(std::fabs(box->getGlobalPosition().x), 0.5f, 0.05f) << "pulled half a unit along x";
    NxD6JointDesc back;
    joint->saveToDesc(back);
    // Exact comparison is meant: the values are stored and handed back without arithmetic.
    EXPECT_EQ(back.drivePosition.x, 0.5f);
    EXPECT_EQ(back.xDrive.spring, 100.0f);
}

TEST_F(KitTest, InvalidJointDescriptorsAreRefusedAndReloadsLeaveTheJointAsItWas)
{
    NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 5.0f, 0.0f});
    NxActor* ground = StaticActor(BoxShape({5.0f, 0.5f, 5.0f}), {0.0f, -0.5f, 0.0f});
    NxD6JointDesc good = ToWorld<NxD6JointDesc>(box, {0.0f, 5.0f, 0.0f});
    struct Case
    {
        // The ground comes in as an argument because a lambda that captures nothing can be turned
        // into a plain function pointer.
        void (*damage)(NxD6JointDesc&, NxActor* ground);
        const char* why;
    };
    // Each entry breaks one rule of a descriptor that is otherwise good. Some limits depend on
    // other members: a swing limit of 2.0 is past a quarter turn and is refused here because the
    // other swing is free.
    const Case cases[] = {
        {[](NxD6JointDesc& d, NxActor* g) { d.actor[0] = g; }, "nothing dynamic"},
        {[](NxD6JointDesc& d, NxActor*) { d.maxForce = 0.0f; }, "a break force of 0"},
        {[](NxD6JointDesc& d, NxActor*) { d.localAxis[0] = NxVec3{2.0f, 0.0f, 0.0f}; }, "an axis not of unit length"},
        {[](NxD6JointDesc& d, NxActor*) { d.localNormal[0] = NxVec3{1.0f, 0.0f, 0.0f}; }, "a normal along the axis"},
        {[](NxD6JointDesc& d, NxActor*) { d.localAnchor[1].x = std::nanf(""); }, "an anchor that is not a number"},
        {[](NxD6JointDesc& d, NxActor*) {
             d.swing1Motion = kNxD6MotionLimited;
             d.swing1Limit.value = 4.0f;
         },
         "a swing limit past half a turn"},
        {[](NxD6JointDesc& d, NxActor*) {
             d.twistMotion = kNxD6MotionLimited;
             d.twistLimit.low.value = -4.0f;
         },
         "a twist below half a turn back"},
        {[](NxD6JointDesc& d, NxActor*) {
             d.swing1Motion = kNxD6MotionLimited;
             d.swing1Limit.value = 2.0f;
             d.swing2Motion = kNxD6MotionFree;
         },
         "a swing past a quarter with the other free"},
        {[](NxD6JointDesc& d, NxActor*) {
             d.flags = kNxD6SlerpDrive;
             d.twistMotion = kNxD6MotionLocked;
         },
         "the slerp drive with a locked angle"},
        {[](NxD6JointDesc& d, NxActor*) { d.xDrive.spring = -1.0f; }, "a negative drive spring"},
        {[](NxD6JointDesc& d, NxActor*) { d.xMotion = static_cast<NxD6JointMotion>(7); }, "no such motion"},
    };
    NxD6Joint* joint = scene->createJoint(good);
    ASSERT_NE(joint, nullptr);
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so the damage of one does not add to the next.
        NxD6JointDesc bad = good;
        c.damage(bad, ground);
        // Cleared before each call, so creation and reload must each report exactly one error of
        // their own.
        stream.errors.clear();
        EXPECT_EQ(scene->createJoint(bad), nullptr) << c.why;
        EXPECT_EQ(stream.errors, std::vector<std::string>{"1 NxScene::createJoint: invalid D6 joint descriptor"})
            << c.why;
        stream.errors.clear();
        EXPECT_FALSE(joint->loadFromDesc(bad)) << c.why;
        EXPECT_EQ(stream.errors.size(), 1u) << c.why;
    }
    NxD6JointDesc back;
    // Read only after all refused reloads, so a single one that had written part of its descriptor
    // would show here.
    joint->saveToDesc(back);
    EXPECT_EQ(back.actor[0], box) << "the refused reloads changed nothing";
    EXPECT_EQ(back.xMotion, kNxD6MotionFree);
    // Just the good joint is left, so no refused creation stayed behind in the scene.
    EXPECT_EQ(scene->getNbJoints(), 1u);
}

TEST_F(KitTest, BreakLimitsOfTheJointKindsReachBulletAndGoWithTheActor)
{
    ReleaseRecorder recorder;
    scene->setUserNotify(&recorder);
    NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 5.0f, 0.0f}, 2.0f);
    NxD6JointDesc desc = ToWorld<NxD6JointDesc>(box, {0.0f, 5.0f, 0.0f});
    desc.xMotion = desc.yMotion = desc.zMotion = kNxD6MotionLocked;
    // Small enough that the box's own weight breaks the joint once the scene runs. No torque limit
    // is given, and it reads back as the largest float.
    desc.maxForce = 5.0f;
    NxD6Joint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    float force = 0.0f, torque = 0.0f;
    joint->getBreakable(force, torque);
    EXPECT_EQ(force, 5.0f);
    EXPECT_EQ(torque, 3.4028235e38f);
    Step(30);
    // The joint pointer is dead from here on, because the break has released the joint.
    EXPECT_EQ(scene->getNbJoints(), 0u) << "a 2 kg box breaks a 5 N joint and the report releases it";
    EXPECT_TRUE(recorder.released.empty()) << "a break is not a release with an actor";

    NxActor* other = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 8.0f, 0.0f}, 2.0f);
    // All motions stay free and no break force is set, so this joint ends only through its actor.
    NxD6Joint* held = scene->createJoint(ToWorld<NxD6JointDesc>(other, {0.0f, 8.0f, 0.0f}));
    ASSERT_NE(held, nullptr);
    scene->releaseActor(*other);
    EXPECT_EQ(recorder.released, std::vector<NxJoint*>{held}) << "told before it goes with its actor";
    EXPECT_EQ(scene->getNbJoints(), 0u);
    // The recorder lives on the stack, so the scene must let go of it before the test returns.
    scene->setUserNotify(nullptr);
}
