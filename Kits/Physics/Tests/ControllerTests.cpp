// Character controllers moving through scenes of static boxes, checked against the geometry.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Kits/Physics/NxController.h"
#include "Kits/Physics/Tests/KitFixture.h"

namespace
{
constexpr float kRadius = 0.5f;
constexpr float kHeight = 1.0f;  // between the centres of the end spheres
// A controller at rest keeps this gap, so tests expect it to stop kRadius + kSkin = 0.58 from a
// flat face, measured from the capsule's axis.
constexpr float kSkin = 0.08f;
constexpr float kPi = 3.14159265f;

// Handed to controllers through Desc's callback pointer. Shapes and other controllers arrive by
// separate calls, so a test can tell which kind of contact happened as well as how often.
class RecordingHits : public NxUserControllerHitReport
{
public:
    int onShapeHit(const NxControllerShapeHit& hit) override
    {
        shapes.push_back(hit.shape);
        return 0;
    }
    int onControllerHit(const NxControllersHit&) override
    {
        ++controllers;
        return 0;
    }

    // In report order, with repeats kept. Neither SetUp nor TearDown empties it, so entries pile
    // up over moves and over rebuilt scenes until a test clears it.
    std::vector<NxShape*> shapes;
    int controllers = 0;
};

struct TriggerPass
{
    NxShape* trigger;
    uint32_t status;
};

class RecordingTriggers : public NxUserTriggerReport
{
public:
    void onTrigger(NxShape& trigger, NxShape&, uint32_t status) override { seen.push_back(TriggerPass{&trigger, status}); }
    std::vector<TriggerPass> seen;
};

// Quaternions hold the half angle: for 60 degrees, z is sin 30 = 0.5 and w is cos 30 = 0.866.
NxQuat AboutZ(float radians) { return NxQuat{0.0f, 0.0f, std::sin(radians / 2), std::cos(radians / 2)}; }

// Fixture that adds a controller manager to the kit's scene. Tests that loop over cases call
// TearDown and SetUp by hand to get an empty scene, so the two must stay callable in that order in
// the middle of a test.
class ControllerTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        manager = NxCreateControllerManager(&allocator);
        ASSERT_NE(nullptr, manager);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the manager was made with the fixture's allocator, so it goes
        // before the base class tears down.
        NxReleaseControllerManager(manager);
        KitTest::TearDown();
    }

    // Builds a descriptor the manager accepts, which tests then vary in one respect. It points at
    // the fixture's own hits member, so the recorder lives as long as the test does.
    NxCapsuleControllerDesc Desc(NxExtendedVec3 position, float stepOffset = 0.3f, float slopeLimit = 0.70710677f)
    {
        NxCapsuleControllerDesc desc;
        desc.position = position;
        desc.radius = kRadius;
        desc.height = kHeight;
        desc.skinWidth = kSkin;
        desc.stepOffset = stepOffset;
        desc.slopeLimit = slopeLimit;
        desc.callback = &hits;
        return desc;
    }
    // Standing on ground whose top is at y.
    static NxExtendedVec3 StandingAt(double x, double y) { return NxExtendedVec3{x, y + kHeight / 2 + kRadius + kSkin, 0.0}; }
    // Height of the capsule's lowest point, without the skin. For a controller made at
    // StandingAt(0, 0), position y is 1.08 and this gives 0.08, not 0.
    static double Foot(const NxController& controller) { return controller.getPosition().y - kHeight / 2 - kRadius; }

    // No body is set, so the actor is static. The shape is returned, rather than the actor,
    // because that is what hit reports carry and tests compare; it is null if the actor could not
    // be created.
    NxShape* Box(NxVec3 halfExtents, NxVec3 position, NxQuat rotation = NxQuat())
    {
        NxActorDesc desc;
        desc.globalPose.position = position;
        desc.globalPose.rotation = rotation;
        desc.shapes.push_back(BoxShape(halfExtents));
        NxActor* actor = scene->createActor(desc);
        return actor ? actor->getShapes()[0] : nullptr;
    }
    // Half a unit thick either side of y = -0.5, which puts the top at exactly y = 0, the ground
    // level StandingAt(x, 0) assumes.
    NxShape* Floor() { return Box(NxVec3{20.0f, 0.5f, 20.0f}, NxVec3{0.0f, -0.5f, 0.0f}); }

    // Repeats the same motion with all group bits set. The result is what the flags hold after the
    // last call, so with times above 1 it is no record of contacts made along the way.
    uint32_t Move(NxController& controller, NxVec3 motion, int times = 1)
    {
        uint32_t flags = 0;
        for (int i = 0; i < times; ++i)
            controller.move(motion, 0xffffffffu, 0.0f, flags);
        return flags;
    }

    NxControllerManager* manager = nullptr;
    RecordingHits hits;
};

TEST_F(ControllerTest, RefusesDescriptorsThePhysicsCannotUse)
{
    struct Case
    {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*spoil)(NxCapsuleControllerDesc&);
    };
    const Case cases[] = {
        {"negative slope limit", [](NxCapsuleControllerDesc& d) { d.slopeLimit = -0.1f; }},
        {"negative skin width", [](NxCapsuleControllerDesc& d) { d.skinWidth = -0.01f; }},
        {"negative step offset", [](NxCapsuleControllerDesc& d) { d.stepOffset = -0.3f; }},
        {"zero radius", [](NxCapsuleControllerDesc& d) { d.radius = 0.0f; }},
        {"zero height", [](NxCapsuleControllerDesc& d) { d.height = 0.0f; }},
        {"infinite position", [](NxCapsuleControllerDesc& d) { d.position.x = INFINITY; }},
        {"another up axis", [](NxCapsuleControllerDesc& d) { d.upDirection = 2; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NxCapsuleControllerDesc desc = Desc(StandingAt(0, 0));
        c.spoil(desc);
        EXPECT_EQ(nullptr, manager->createController(scene, desc));
    }
    // This switch outlasts the call, so it must be turned off again before the creation that is
    // expected to succeed.
    NxSetActorCreationFailureForTesting(true);
    EXPECT_EQ(nullptr, manager->createController(scene, Desc(StandingAt(0, 0))));
    NxSetActorCreationFailureForTesting(false);
    // A refused creation must leave nothing behind: neither a counted controller nor a stray actor
    // in the scene.
    EXPECT_EQ(0u, manager->getNbControllers());
    EXPECT_EQ(0u, scene->getNbActors());
    // The same descriptor unspoiled is accepted, which shows that the refusals above came from the
    // one changed field.
    NxController* controller = manager->createController(scene, Desc(StandingAt(0, 0)));
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(1u, scene->getNbActors());
    EXPECT_EQ(kNxShapeCapsule, controller->getActor()->getShapes()[0]->getType());
}

// The default slope limit, 0.70710677, equals the cosine of 45 degrees. It lies between cos 30 =
// 0.866, which must be climbed, and cos 60 = 0.5, which must not.
TEST_F(ControllerTest, ClimbsAWalkableSlopeAndStopsAtASteepOne)
{
    struct Case
    {
        float degrees;
        bool climbs;
    };
    for (const Case c : {Case{30.0f, true}, Case{60.0f, false}})
    {
        SCOPED_TRACE(c.degrees);
        // SetUp has already run once for the test, so that first scene is dropped too. Without the
        // rebuild, the 30 degree board would still stand beside the 60 degree one.
        TearDown();
        SetUp();
        Floor();
        // A long thin board rising along +x from about x = 0.
        const float angle = c.degrees * kPi / 180.0f;
        // The centre lies 4 units, its half length, up the incline, which puts the middle of the
        // low end at the origin. At 30 degrees the centre is about (3.46, 2).
        NxShape* ramp = Box(NxVec3{4.0f, 0.05f, 3.0f}, NxVec3{4.0f * std::cos(angle), 4.0f * std::sin(angle), 0.0f},
                            AboutZ(angle));
        NxController* controller = manager->createController(scene, Desc(StandingAt(-1.5, 0)));
        ASSERT_NE(nullptr, controller);
        Move(*controller, NxVec3{0.0f, -0.01f, 0.0f});
        // Asks for 80 x 0.05 = 4 units along x, enough to pass the foot of the board from x =
        // -1.5. The small downward part keeps the capsule pressed to the ground.
        Move(*controller, NxVec3{0.05f, -0.01f, 0.0f}, 80);
        if (c.climbs)
        {
            // Standing on the board: its surface under the capsule's lowest point.
            const double x = controller->getPosition().x;
            EXPECT_GT(Foot(*controller), 1.0);
            // Height of the board's upper face at x: the mid plane rises by tan(angle) per unit,
            // and half the thickness, 0.05, measured vertically is 0.05 / cos(angle).
            const double surface = std::tan(angle) * x + 0.05 / std::cos(angle);
            // The round end touches a slope beside its lowest point. Its centre is 0.58 from the
            // face at right angles, so 0.58 / cos(angle) above it vertically, and the foot is
            // kRadius lower. At 30 degrees that leaves 0.17 under the foot; on flat ground it
            // would be 0.08.
            EXPECT_NEAR(surface + (kRadius + kSkin) / std::cos(angle) - kRadius, Foot(*controller), 0.02);
        }
        else
        {
            EXPECT_LT(Foot(*controller), 0.3);
            EXPECT_LT(controller->getPosition().x, 0.5);
        }
        EXPECT_NE(hits.shapes.end(), std::find(hits.shapes.begin(), hits.shapes.end(), ramp));
    }
}

TEST_F(ControllerTest, ClimbsAStepNoHigherThanItsStepOffset)
{
    // The step is 0.25 high, so one offset lies just above it and the other just below.
    for (float offset : {0.3f, 0.2f})
    {
        SCOPED_TRACE(offset);
        TearDown();
        SetUp();
        Floor();
        Box(NxVec3{2.0f, 0.125f, 5.0f}, NxVec3{3.0f, 0.125f, 0.0f});  // top at 0.25, front at x = 1
        NxController* controller = manager->createController(scene, Desc(StandingAt(0, 0), offset));
        ASSERT_NE(nullptr, controller);
        const uint32_t flags = Move(*controller, NxVec3{0.05f, -0.01f, 0.0f}, 60);
        EXPECT_TRUE(flags & kNxControllerCollisionDown);
        if (offset > 0.25f)
        {
            EXPECT_NEAR(0.25 + kSkin, Foot(*controller), 0.01);
            EXPECT_GT(controller->getPosition().x, 2.0);
        }
        else
        {
            EXPECT_NEAR(kSkin, Foot(*controller), 0.01);
            // Blocked by the front at x = 1, the capsule's axis should halt near 1 - 0.58 = 0.42.
            EXPECT_LT(controller->getPosition().x, 0.6);
        }
    }
}

// The capsule spans 0.5 to each side and 1 up and down. The wall, floor and ceiling boxes each
// start 1 unit from its surface, so a move of 1 must stop at the skin, 0.92 along.
TEST_F(ControllerTest, FlagsTheSideTheCapsuleTouched)
{
    struct Case
    {
        const char* name;
        NxVec3 boxPosition;
        NxVec3 motion;
        uint32_t flags;
    };
    // The capsule floats at the origin; each box lies a little way off one side.
    const Case cases[] = {
        {"wall", NxVec3{2.0f, 0.0f, 0.0f}, NxVec3{1.0f, 0.0f, 0.0f}, kNxControllerCollisionSides},
        {"floor", NxVec3{0.0f, -2.5f, 0.0f}, NxVec3{0.0f, -1.0f, 0.0f}, kNxControllerCollisionDown},
        {"ceiling", NxVec3{0.0f, 2.5f, 0.0f}, NxVec3{0.0f, 1.0f, 0.0f}, kNxControllerCollisionUp},
        {"nothing", NxVec3{0.0f, 9.0f, 0.0f}, NxVec3{0.0f, -1.0f, 0.0f}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The rebuilt scene does not reset the recorder, and the count below must cover this
        // case's move alone.
        hits.shapes.clear();
        Box(NxVec3{0.5f, 0.5f, 0.5f}, c.boxPosition);
        NxController* controller = manager->createController(scene, Desc(NxExtendedVec3{}));
        ASSERT_NE(nullptr, controller);
        // Compared for equality rather than tested bit by bit, so an extra side flagged by mistake
        // fails too.
        EXPECT_EQ(c.flags, Move(*controller, c.motion));
        EXPECT_EQ(c.flags ? 1u : 0u, hits.shapes.size());
    }
}

TEST_F(ControllerTest, ReportsEachTouchedShapeOncePerMoveInTouchOrder)
{
    NxShape* floor = Floor();
    // The near face is at x = 1.5 and the side box's at z = 1, so the axis can reach x = 0.92 and
    // z = 0.42. The slanted move meets the wall at z = 0.23, and the z motion left over, 0.27, is
    // more than the 0.19 still free, so it reaches the side box.
    NxShape* wall = Box(NxVec3{0.5f, 2.0f, 5.0f}, NxVec3{2.0f, 2.0f, 0.0f});
    NxShape* side = Box(NxVec3{5.0f, 2.0f, 0.5f}, NxVec3{0.0f, 2.0f, 1.5f});
    NxController* controller = manager->createController(scene, Desc(StandingAt(0, 0)));
    ASSERT_NE(nullptr, controller);
    // Into the wall at a slant: the side pass slides from the wall into the side box, then the
    // down pass lands on the floor.
    const uint32_t flags = Move(*controller, NxVec3{2.0f, -0.05f, 0.5f});
    EXPECT_EQ(kNxControllerCollisionSides | kNxControllerCollisionDown, flags);
    EXPECT_EQ((std::vector<NxShape*>{wall, side, floor}), hits.shapes);
    // Pressed into the corner, both boxes are touched again and again, and reported once.
    hits.shapes.clear();
    Move(*controller, NxVec3{0.5f, -0.05f, 0.5f});
    // Order is not checked for this move, so both lists are sorted by address. A shape reported
    // twice would still make the lengths differ.
    std::sort(hits.shapes.begin(), hits.shapes.end());
    std::vector<NxShape*> all{wall, side, floor};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, hits.shapes);
}

// Pushed against a box from many directions, the capsule never comes nearer than its skin. The
// gap is measured to the box as Bullet holds it: its edges rounded by the 0.04 collision margin.
TEST_F(ControllerTest, KeepsItsSkinWidthFromWhatItPushesAgainst)
{
    constexpr double kMargin = 0.04;
    Box(NxVec3{0.5f, 1.0f, 1.0f}, NxVec3{2.0f, 0.0f, 0.0f});
    NxController* controller = manager->createController(scene, Desc(NxExtendedVec3{}, 0.0f));
    ASSERT_NE(nullptr, controller);
    double nearest = 1e9;
    for (int i = 0; i < 1000; ++i)
    {
        // Turns the push a little each time. The x part stays between 0.1 and 0.3, so the capsule
        // keeps being driven towards the box while y and z swing it over faces, edges and corners.
        const float turn = 0.37f * float(i);
        Move(*controller, NxVec3{0.2f + 0.1f * std::cos(turn), 0.15f * std::sin(1.3f * turn), 0.3f * std::sin(turn)});
        const NxExtendedVec3& p = controller->getPosition();
        // The gap between the capsule's segment and the box's core [1.54, 2.46] x [-0.96, 0.96] x
        // [-0.96, 0.96], less the margin.
        const double dx = std::max({0.0, 1.5 + kMargin - p.x, p.x - 2.5 + kMargin});
        // Uses the segment's lower end against the top of the box and its upper end against the
        // bottom, since the capsule's core is a vertical line and not a point.
        const double dy = std::max({0.0, (p.y - kHeight / 2) - 1.0 + kMargin, -1.0 + kMargin - (p.y + kHeight / 2)});
        const double dz = std::max({0.0, std::fabs(p.z) - 1.0 + kMargin});
        nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy + dz * dz) - kMargin - kRadius);
        // Once the capsule has slid well clear of the box it starts again from the origin, so that
        // later moves press on the box again.
        if (std::fabs(p.z) > 3.0 || std::fabs(p.y) > 3.0)
            controller->setPosition(NxExtendedVec3{0.0, 0.0, 0.0});
    }
    EXPECT_GE(nearest, kSkin - 1e-4);
    // The upper bound proves that contact really took place; a capsule that never reached the box
    // would satisfy the lower bound alone.
    EXPECT_LT(nearest, kSkin + 0.01);
}

TEST_F(ControllerTest, LeavesAShapeItWasPlacedInside)
{
    Box(NxVec3{0.5f, 0.5f, 0.5f}, NxVec3{1.0f, 0.0f, 0.0f});
    NxController* controller = manager->createController(scene, Desc(NxExtendedVec3{0.2, 0.0, 0.0}));
    ASSERT_NE(nullptr, controller);
    // An empty displacement still has to resolve overlap. The box starts at x = 0.5 and the
    // capsule reaches 0.7, so it is pushed back along x to -0.08, with the skin restored and y
    // unchanged.
    Move(*controller, NxVec3{});
    EXPECT_NEAR(0.5 - kRadius - kSkin, controller->getPosition().x, 1e-3);
    EXPECT_NEAR(0.0, controller->getPosition().y, 1e-3);
}

TEST_F(ControllerTest, MovesThroughEverythingWithCollisionOff)
{
    Box(NxVec3{0.5f, 2.0f, 2.0f}, NxVec3{2.0f, 0.0f, 0.0f});
    NxController* controller = manager->createController(scene, Desc(NxExtendedVec3{}));
    ASSERT_NE(nullptr, controller);
    controller->setCollision(false);
    EXPECT_EQ(0u, Move(*controller, NxVec3{4.0f, 0.0f, 0.0f}));
    EXPECT_DOUBLE_EQ(4.0, controller->getPosition().x);
    controller->setCollision(true);
    // Coming back from x = 4 meets the far face at 2.5, which also shows that collision works
    // again after being switched off.
    EXPECT_EQ(kNxControllerCollisionSides, Move(*controller, NxVec3{-4.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(2.5 + kRadius + kSkin, controller->getPosition().x, 3e-3);
}

// A finite move too long for the sweeps' floats would also turn the position into NaN.
TEST_F(ControllerTest, RefusesADisplacementThatIsNotFiniteOrTooLong)
{
    StaticActor(BoxShape(NxVec3{50.0f, 0.5f, 50.0f}), NxVec3{0.0f, -0.5f, 0.0f});
    NxController* controller = manager->createController(scene, Desc(NxExtendedVec3{1.0, 2.0, 3.0}));
    ASSERT_NE(nullptr, controller);
    stream.errors.clear();
    EXPECT_EQ(0u, Move(*controller, NxVec3{NAN, 0.0f, 0.0f}));
    EXPECT_EQ(0u, Move(*controller, NxVec3{0.0f, INFINITY, 0.0f}));
    // Squared, this is about 4e58, past the largest float, near 3.4e38. The next value's square,
    // 9e18, does fit, yet that move must be refused as well.
    EXPECT_EQ(0u, Move(*controller, NxVec3{0.0f, -2e29f, 0.0f}));
    EXPECT_EQ(0u, Move(*controller, NxVec3{3e9f, 0.0f, 0.0f}));
    // One error for each refused move; the stream was cleared above so that setup messages do not
    // count.
    EXPECT_EQ(4u, stream.errors.size());
    EXPECT_DOUBLE_EQ(1.0, controller->getPosition().x);
    EXPECT_DOUBLE_EQ(2.0, controller->getPosition().y);
    // The actor is checked as well as the controller, because the two hold separate positions that
    // must agree.
    EXPECT_FLOAT_EQ(2.0f, controller->getActor()->getGlobalPosition().y);
}

TEST_F(ControllerTest, AnotherControllerIsReportedAsAController)
{
    NxController* first = manager->createController(scene, Desc(NxExtendedVec3{}));
    NxController* second = manager->createController(scene, Desc(NxExtendedVec3{3.0, 0.0, 0.0}));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(kNxControllerCollisionSides, Move(*first, NxVec3{3.0f, 0.0f, 0.0f}));
    EXPECT_EQ(1, hits.controllers);
    EXPECT_TRUE(hits.shapes.empty());
    // Two radii and a single skin separate the axes: 3 - 1 - 0.08 = 1.92.
    EXPECT_NEAR(3.0 - 2 * kRadius - kSkin, first->getPosition().x, 3e-3);
    manager->releaseController(*second);
    // Releasing a controller also removes the actor it created, leaving only the first one's.
    EXPECT_EQ(1u, scene->getNbActors());
}
// Walked along +x through a trigger sphere on a static actor, a trigger box on a kinematic body
// and one on a group the controller's groups leave out: the capsule goes straight through all
// three, touching nothing, and the steps between its moves see it enter, stay in and leave the
// first two, and never the third.
TEST_F(ControllerTest, WalksThroughTriggersWhichSeeItEnterStayAndLeave)
{
    NxShape* floor = Floor();
    RecordingTriggers triggers;
    scene->setUserTriggerReport(&triggers);
    NxShapeDesc sphere = SphereShape(0.5f);
    sphere.flags |= kNxTriggerEnable | kNxTriggerOnEnter | kNxTriggerOnStay | kNxTriggerOnLeave;
    NxShape* onStatic = StaticActor(sphere, NxVec3{2.0f, 1.0f, 0.0f})->getShapes()[0];
    NxShapeDesc box = BoxShape(NxVec3{0.5f, 0.5f, 0.5f});
    box.flags = sphere.flags;
    NxBodyDesc body;
    body.flags = kNxBodyKinematic;
    NxActorDesc kinematic;
    kinematic.globalPose.position = NxVec3{5.0f, 1.0f, 0.0f};
    kinematic.shapes.push_back(box);
    // The descriptor keeps a pointer, so body must stay alive until createActor has run.
    kinematic.body = &body;
    NxShape* onKinematic = scene->createActor(kinematic)->getShapes()[0];
    NxShapeDesc ignored = box;
    ignored.group = 3;
    NxShape* leftOut = StaticActor(ignored, NxVec3{8.0f, 1.0f, 0.0f})->getShapes()[0];
    // Keeps groups 0 and 3 apart in the scene itself. The mask given to move is a separate filter,
    // covering only that move, so both are set.
    scene->setGroupCollisionFlag(0, 3, false);
    NxController* controller = manager->createController(scene, Desc(StandingAt(0, 0)));
    ASSERT_NE(nullptr, controller);
    for (int i = 0; i < 100; ++i)
    {
        uint32_t flags = 0;
        // The mask clears bit 3 and leaves the other groups in. A hundred moves of 0.1 carry the
        // capsule to x = 10, beyond the last trigger at 8.
        controller->move(NxVec3{0.1f, -0.01f, 0.0f}, 0xffffffffu & ~(1u << 3), 0.0f, flags);
        EXPECT_EQ(kNxControllerCollisionDown, flags) << "move " << i;
        // Stepping after each move lets the triggers see the capsule at every 0.1. The sphere
        // spans x = 1.5 to 2.5, so the overlap lasts for many steps and gives stay reports between
        // enter and leave.
        Step(1);
    }
    EXPECT_NEAR(10.0, controller->getPosition().x, 1e-3) << "nothing held it back";
    EXPECT_EQ(std::vector<NxShape*>(100, floor), hits.shapes) << "each move touched the floor alone";
    for (NxShape* trigger : {onStatic, onKinematic})
    {
        SCOPED_TRACE(trigger == onStatic ? "on the static actor" : "on the kinematic body");
        std::vector<uint32_t> statuses;
        for (const TriggerPass& pass : triggers.seen)
            if (pass.trigger == trigger)
                statuses.push_back(pass.status);
        // Also guards the arithmetic below, where the first and last entries are cut off and
        // size() - 2 must not wrap round.
        ASSERT_GT(statuses.size(), 3u);
        EXPECT_EQ(kNxTriggerStatusEnter, statuses.front());
        EXPECT_EQ(kNxTriggerStatusLeave, statuses.back());
        EXPECT_EQ(std::vector<uint32_t>(statuses.size() - 2, kNxTriggerStatusStay),
                  std::vector<uint32_t>(statuses.begin() + 1, statuses.end() - 1));
    }
    for (const TriggerPass& pass : triggers.seen)
        EXPECT_NE(leftOut, pass.trigger) << "its group does not meet the controller's";
    // The recorder is a local of this test, while the scene lives on until TearDown, so the
    // pointer is withdrawn first.
    scene->setUserTriggerReport(nullptr);
}
}  // namespace
