#include <algorithm>
#include <cmath>
#include <sstream>

#include "KitFixture.h"

namespace
{
struct ContactEvent
{
    uint32_t events;
    NxContactPair pair;
};

class ContactRecorder : public NxUserContactReport
{
public:
    void onContactNotify(const NxContactPair& pair, uint32_t events) override { seen.push_back({events, pair}); }
    std::vector<ContactEvent> seen;
};

struct TriggerEvent
{
    NxShape* trigger;
    NxShape* other;
    uint32_t status;
};

class TriggerRecorder : public NxUserTriggerReport
{
public:
    void onTrigger(NxShape& trigger, NxShape& other, uint32_t status) override
    {
        seen.push_back({&trigger, &other, status});
    }
    std::vector<TriggerEvent> seen;
};
}  // namespace

TEST_F(KitTest, BoxDroppedOnStaticBoxComesToRestAndSleeps)
{
    StaticActor(BoxShape({5.0f, 0.5f, 5.0f}), {0.0f, -0.5f, 0.0f});
    NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 3.0f, 0.0f});
    ASSERT_NE(box, nullptr);
    Step(30);
    EXPECT_LT(box->getGlobalPosition().y, 3.0f) << "gravity pulls it down";
    EXPECT_FALSE(box->isSleeping());
    Step(270);
    EXPECT_NEAR(box->getGlobalPosition().y, 0.5f, 0.02f) << "it rests on the ground's top face";
    EXPECT_NEAR(box->getGlobalPosition().x, 0.0f, 0.01f);
    EXPECT_TRUE(box->isSleeping());

    box->wakeUp(0.4f);
    EXPECT_FALSE(box->isSleeping());
    // Still at rest, it falls asleep again once the wake counter has run out (0.4 s = 24 steps).
    Step(20);
    EXPECT_FALSE(box->isSleeping());
    Step(10);
    EXPECT_TRUE(box->isSleeping());
}

TEST_F(KitTest, TheActiveTransformsAreTheAwakeBodiesWithTheirPoses)
{
    StaticActor(BoxShape({5.0f, 0.5f, 5.0f}), {0.0f, -0.5f, 0.0f});
    NxActor* resting = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {-2.0f, 3.0f, 0.0f});
    NxActor* falling = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {2.0f, 3.0f, 0.0f});
    ASSERT_TRUE(resting && falling);
    // A mass frame off the origin: the pose given is the actor's, not the Bullet body's.
    ASSERT_TRUE(falling->setCMassOffsetLocalPosition({0.25f, 0.0f, 0.0f}));
    int userData = 0;
    falling->setUserData(&userData);
    const auto active = [&] {
        uint32_t count = 0;
        const NxActiveTransform* transforms = scene->getActiveTransforms(count);
        return std::vector<NxActiveTransform>(transforms, transforms + count);
    };
    Step(1);
    std::vector<NxActiveTransform> awake = active();
    ASSERT_EQ(awake.size(), 2u) << "the static actor is never listed";
    EXPECT_EQ(awake[0].actor, resting);
    EXPECT_EQ(awake[1].actor, falling);
    EXPECT_EQ(awake[1].userData, &userData);
    const NxPose pose = falling->getGlobalPose();
    EXPECT_EQ(awake[1].actor2World.position.x, pose.position.x);
    EXPECT_EQ(awake[1].actor2World.position.y, pose.position.y);
    EXPECT_LT(pose.position.y, 3.0f);

    resting->putToSleep();
    Step(1);
    awake = active();
    ASSERT_EQ(awake.size(), 1u) << "a sleeping body is left out";
    EXPECT_EQ(awake[0].actor, falling);
    scene->releaseActor(*falling);
    EXPECT_TRUE(active().empty()) << "a released actor leaves the list at once";
}

TEST_F(KitTest, ContactEventsStartTouchThenTouchThenEnd)
{
    ContactRecorder recorder;
    scene->setUserContactReport(&recorder);
    scene->setGravity({0, 0, 0});
    NxActor* left = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {-1.0f, 0.0f, 0.0f});
    NxActor* right = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {1.0f, 0.0f, 0.0f});
    left->setLinearVelocity({1.0f, 0, 0});
    right->setLinearVelocity({-1.0f, 0, 0});
    std::vector<uint32_t> events;
    for (int i = 0; i < 120 && events.size() < 2; ++i)
    {
        recorder.seen.clear();
        Step(1);
        for (const ContactEvent& e : recorder.seen)
            events.push_back(e.events);
        if (!recorder.seen.empty() && recorder.seen[0].events == kNxNotifyOnStartTouch)
        {
            const NxContactPair& pair = recorder.seen[0].pair;
            EXPECT_EQ(pair.actors[0], left) << "pairs come in creation order";
            EXPECT_EQ(pair.actors[1], right);
            ASSERT_EQ(pair.stream.size(), 1u);
            EXPECT_EQ(pair.stream[0].shapes[0], left->getShapes()[0]);
            EXPECT_EQ(pair.stream[0].shapes[1], right->getShapes()[0]);
            ASSERT_FALSE(pair.stream[0].patches.empty());
            const NxContactPatch& patch = pair.stream[0].patches[0];
            EXPECT_NEAR(patch.normal.x, -1.0f, 1e-4f) << "from the second actor towards the first";
            ASSERT_FALSE(patch.points.empty());
            EXPECT_NEAR(patch.points[0].point.x, 0.0f, 0.05f);
        }
    }
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], kNxNotifyOnStartTouch);
    EXPECT_EQ(events[1], kNxNotifyOnTouch);

    // Pull them apart: the touch ends once.
    left->setLinearVelocity({-3.0f, 0, 0});
    right->setLinearVelocity({3.0f, 0, 0});
    std::vector<uint32_t> later;
    for (int i = 0; i < 30; ++i)
    {
        recorder.seen.clear();
        Step(1);
        for (const ContactEvent& e : recorder.seen)
            later.push_back(e.events);
    }
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.back(), kNxNotifyOnEndTouch);
    EXPECT_EQ(std::count(later.begin(), later.end(), kNxNotifyOnEndTouch), 1);
    EXPECT_EQ(std::count(later.begin(), later.end(), kNxNotifyOnStartTouch), 0);
}

// A box thrown at one asleep: every report carries the velocities both began that step with, not
// the ones the step left them with (the sleeper's was none and is some after the hit).
TEST_F(KitTest, ContactsCarryTheVelocitiesTheirActorsBeganTheStepWith)
{
    ContactRecorder recorder;
    scene->setUserContactReport(&recorder);
    scene->setGravity({0, 0, 0});
    NxActor* thrown = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {-2.0f, 0.0f, 0.0f});
    NxActor* sleeper = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {1.0f, 0.0f, 0.0f});
    thrown->setLinearVelocity({3.0f, 0, 0});
    sleeper->putToSleep();
    int checked = 0;
    bool sawTheSleeperHit = false;
    for (int i = 0; i < 60; ++i)
    {
        const NxVec3 before[2] = {thrown->getLinearVelocity(), sleeper->getLinearVelocity()};
        recorder.seen.clear();
        Step(1);
        for (const ContactEvent& e : recorder.seen)
        {
            SCOPED_TRACE(i);
            ASSERT_EQ(e.pair.actors[0], thrown);
            for (int a = 0; a < 2; ++a)
            {
                EXPECT_EQ(before[a].x, e.pair.velocitiesBeforeStep[a].x);
                EXPECT_EQ(before[a].y, e.pair.velocitiesBeforeStep[a].y);
                EXPECT_EQ(before[a].z, e.pair.velocitiesBeforeStep[a].z);
            }
            if (e.events == kNxNotifyOnStartTouch)
                sawTheSleeperHit = before[1].x == 0.0f && sleeper->getLinearVelocity().x > 0.1f;
            ++checked;
        }
    }
    EXPECT_TRUE(sawTheSleeperHit);
    EXPECT_GE(checked, 2);
}

// Letting a kinematic body go files it anew in Bullet's world, which drops its pairs' manifolds:
// the box resting on it goes on touching it, with no end and no second start, and its touch of the
// ground it stands on goes on too (or starts, once), with no end.
TEST_F(KitTest, AKinematicBodyLetGoKeepsItsTouchesWithoutAnEndOrASecondStart)
{
    ContactRecorder recorder;
    scene->setUserContactReport(&recorder);
    NxActor* ground = StaticActor(BoxShape({5.0f, 0.5f, 5.0f}), {0.0f, -0.5f, 0.0f});
    NxBodyDesc kinematic;
    kinematic.flags = kNxBodyKinematic;
    NxActorDesc platformDesc;
    platformDesc.globalPose.position = NxVec3{0.0f, 0.5f, 0.0f};
    platformDesc.shapes.push_back(BoxShape({2.0f, 0.5f, 2.0f}));
    platformDesc.body = &kinematic;
    NxActor* platform = scene->createActor(platformDesc);
    NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 1.5f, 0.0f});
    ASSERT_TRUE(ground && platform && box);
    // Each step's events of the box on the platform and of the platform on the ground.
    std::vector<uint32_t> boxOnPlatform, platformOnGround;
    const auto step = [&](int steps) {
        boxOnPlatform.clear();
        platformOnGround.clear();
        for (int i = 0; i < steps; ++i)
        {
            recorder.seen.clear();
            Step(1);
            for (const ContactEvent& e : recorder.seen)
            {
                const NxActor* other = e.pair.actors[0] == platform ? e.pair.actors[1] : e.pair.actors[0];
                (other == box ? boxOnPlatform : platformOnGround).push_back(e.events);
            }
        }
    };
    step(10);
    ASSERT_FALSE(boxOnPlatform.empty());
    EXPECT_EQ(kNxNotifyOnStartTouch, boxOnPlatform.front());
    EXPECT_EQ(kNxNotifyOnTouch, boxOnPlatform.back()) << "the box rests on the held platform";

    ASSERT_TRUE(platform->clearBodyFlag(kNxBodyKinematic));
    step(20);
    EXPECT_EQ(std::vector<uint32_t>(20, kNxNotifyOnTouch), boxOnPlatform) << "one touch going on";
    ASSERT_FALSE(platformOnGround.empty());
    EXPECT_EQ(kNxNotifyOnTouch, platformOnGround.back()) << "the let-go platform stands on the ground";
    EXPECT_LE(std::count(platformOnGround.begin(), platformOnGround.end(), kNxNotifyOnStartTouch), 1);
    EXPECT_EQ(0, std::count(platformOnGround.begin(), platformOnGround.end(), kNxNotifyOnEndTouch));
    EXPECT_NEAR(platform->getGlobalPosition().y, 0.5f, 0.02f);
}

// The scene keeps a touching pair's report flags while nothing changes: a new group for an actor
// or new flags for a group pair must still reach the next step's reports.
TEST_F(KitTest, ATouchingPairsReportsFollowItsActorsGroupAndTheGroupPairsFlags)
{
    ContactRecorder recorder;
    scene->setUserContactReport(&recorder);
    scene->setActorGroupPairFlags(0, 1, 0);
    scene->setActorGroupPairFlags(0, 2, kNxNotifyOnStartTouch | kNxNotifyOnEndTouch | kNxNotifyOnTouch);
    StaticActor(BoxShape({5.0f, 0.5f, 5.0f}), {0.0f, -0.5f, 0.0f});
    NxBodyDesc body;
    NxActorDesc desc;
    desc.globalPose.position = {0.0f, 0.5f, 0.0f};
    desc.shapes.push_back(BoxShape({0.5f, 0.5f, 0.5f}));
    desc.body = &body;
    desc.group = 1;
    NxActor* box = scene->createActor(desc);
    ASSERT_NE(box, nullptr);
    box->wakeUp(1e6f);  // awake, so its touch goes on being reported while its groups ask for it
    const auto reported = [&](int steps) {
        std::vector<uint32_t> events;
        for (int i = 0; i < steps; ++i)
        {
            recorder.seen.clear();
            Step(1);
            for (const ContactEvent& e : recorder.seen)
                events.push_back(e.events);
        }
        return events;
    };
    EXPECT_TRUE(reported(10).empty()) << "group 1 asks for no reports";

    box->setGroup(2);
    EXPECT_EQ(reported(3), std::vector<uint32_t>(3, kNxNotifyOnTouch)) << "the touch was tracked all along";

    scene->setActorGroupPairFlags(0, 2, kNxNotifyOnStartTouch | kNxNotifyOnEndTouch);
    EXPECT_TRUE(reported(3).empty()) << "the group pair no longer asks for continued touches";

    scene->setActorGroupPairFlags(0, 2, kNxNotifyOnTouch);
    EXPECT_EQ(reported(2), std::vector<uint32_t>(2, kNxNotifyOnTouch));
    box->setGroup(1);
    EXPECT_TRUE(reported(2).empty());
}

TEST_F(KitTest, RestingContactReportsTheWeightAsNormalForce)
{
    ContactRecorder recorder;
    scene->setUserContactReport(&recorder);
    StaticActor(BoxShape({5.0f, 0.5f, 5.0f}), {0.0f, -0.5f, 0.0f});
    NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 0.5f, 0.0f}, 2.0f);
    Step(60);
    box->wakeUp();
    recorder.seen.clear();
    Step(1);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].events, kNxNotifyOnTouch);
    // The ground (created first) is actor 0; it pushes the box up, so the force on it points down.
    EXPECT_NEAR(std::fabs(recorder.seen[0].pair.sumNormalForce.y), 2.0f * 9.81f, 2.0f);
}

TEST_F(KitTest, GroupsAndPairFlagsStopContact)
{
    struct Case
    {
        const char* name;
        bool groupsCollide;
        bool ignorePair;
        bool falls;
    } cases[] = {{"colliding", true, false, false}, {"groups off", false, false, true}, {"pair ignored", true, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NxShapeDesc groundShape = BoxShape({5.0f, 0.5f, 5.0f});
        groundShape.group = 3;
        NxActor* ground = StaticActor(groundShape, {0.0f, -0.5f, 0.0f});
        NxShapeDesc boxShape = BoxShape({0.5f, 0.5f, 0.5f});
        boxShape.group = 7;
        NxActor* box = DynamicActor(boxShape, {0.0f, 1.0f, 0.0f});
        scene->setGroupCollisionFlag(3, 7, c.groupsCollide);
        if (c.ignorePair)
            scene->setShapePairFlags(*ground->getShapes()[0], *box->getShapes()[0], kNxShapePairIgnore);
        Step(90);
        EXPECT_EQ(box->getGlobalPosition().y < -1.0f, c.falls);
        scene->releaseActor(*box);
        scene->releaseActor(*ground);
        scene->setGroupCollisionFlag(3, 7, true);
    }
}

// A step judges compound children by the groups their Bullet shapes carry: a falling shape given
// a group that does not meet the ground's passes through it.
TEST_F(KitTest, AShapesNewGroupDecidesWhatItMeets)
{
    scene->setGroupCollisionFlag(0, 6, false);
    StaticActor(BoxShape({5.0f, 0.5f, 5.0f}), {0.0f, -0.5f, 0.0f});
    NxActor* kept = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {-2.0f, 3.0f, 0.0f});
    NxActor* moved = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {2.0f, 3.0f, 0.0f});
    ASSERT_TRUE(kept && moved);
    Step(10);
    ASSERT_GT(moved->getGlobalPosition().y, 1.0f) << "still in the air";
    ASSERT_TRUE(moved->getShapes()[0]->setGroup(6));
    Step(60);
    EXPECT_NEAR(kept->getGlobalPosition().y, 0.5f, 0.02f) << "group 0 meets the ground";
    EXPECT_LT(moved->getGlobalPosition().y, -1.0f) << "group 6 passes through it";
}

// A step finds a new contact's materials on the Bullet shapes: a sliding box whose shape is given
// a frictionless material keeps its speed, its twin stops.
TEST_F(KitTest, AShapesNewMaterialGivesItsContactsTheirFriction)
{
    NxMaterialDesc ice;
    ice.frictionCombineMode = 1;  // the smaller friction of a pair: none
    NxMaterial* material = scene->createMaterial(ice);
    ASSERT_NE(material, nullptr);
    StaticActor(BoxShape({10.0f, 0.5f, 10.0f}), {0.0f, -0.5f, 0.0f});
    NxActor* rough = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {-5.0f, 0.5f, -2.0f});
    NxActor* slick = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {-5.0f, 0.5f, 2.0f});
    ASSERT_TRUE(rough && slick);
    slick->getShapes()[0]->setMaterial(material->getMaterialIndex());
    rough->setLinearVelocity({3.0f, 0.0f, 0.0f});
    slick->setLinearVelocity({3.0f, 0.0f, 0.0f});
    Step(60);
    EXPECT_LT(rough->getLinearVelocity().x, 0.5f) << "the standard friction stops it";
    EXPECT_GT(slick->getLinearVelocity().x, 2.5f) << "no friction on the new material";
}

// A pile at rest is passed over by Bullet's narrow phase and its touches are carried from step to
// step, but not past a change of the groups' filter; once the groups collide again it touches again.
TEST_F(KitTest, ASleepingPairsTouchEndsWhenItsGroupsStopCollidingAndStartsWhenTheyDoAgain)
{
    ContactRecorder recorder;
    scene->setUserContactReport(&recorder);
    StaticActor(BoxShape({5.0f, 0.5f, 5.0f}), {0.0f, -0.5f, 0.0f});
    NxShapeDesc lowerShape = BoxShape({0.5f, 0.5f, 0.5f});
    lowerShape.group = 4;
    NxShapeDesc upperShape = lowerShape;
    upperShape.group = 5;
    NxActor* lower = DynamicActor(lowerShape, {0.0f, 0.5f, 0.0f});
    NxActor* upper = DynamicActor(upperShape, {0.0f, 1.5f, 0.0f});
    Step(300);
    ASSERT_TRUE(lower->isSleeping() && upper->isSleeping());
    const auto boxesEnded = [&] {
        for (const ContactEvent& e : recorder.seen)
            if (e.pair.actors[0] == lower && e.pair.actors[1] == upper && (e.events & kNxNotifyOnEndTouch))
                return true;
        return false;
    };
    recorder.seen.clear();
    Step(3);
    EXPECT_FALSE(boxesEnded()) << "at rest the boxes go on touching";

    scene->setGroupCollisionFlag(4, 5, false);
    recorder.seen.clear();
    Step(1);
    EXPECT_TRUE(lower->isSleeping() && upper->isSleeping());
    EXPECT_TRUE(boxesEnded()) << "the groups no longer collide";

}

TEST_F(KitTest, CompoundChildrenKeepTheirOwnGroups)
{
    // A body of two boxes side by side; only the right one's group collides with the ground.
    scene->setGroupCollisionFlag(1, 2, false);
    NxShapeDesc groundShape = BoxShape({0.5f, 0.5f, 0.5f});
    groundShape.group = 1;
    StaticActor(groundShape, {-2.0f, -0.5f, 0.0f});  // under the left box
    NxShapeDesc leftBox = BoxShape({0.5f, 0.5f, 0.5f}, {-2.0f, 0.0f, 0.0f});
    leftBox.group = 2;
    NxShapeDesc rightBox = BoxShape({0.5f, 0.5f, 0.5f}, {2.0f, 0.0f, 0.0f});
    NxBodyDesc body;
    NxActorDesc desc;
    desc.globalPose.position = {0.0f, 1.0f, 0.0f};
    desc.shapes = {leftBox, rightBox};
    desc.body = &body;
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    Step(90);
    EXPECT_LT(actor->getGlobalPosition().y, -1.0f) << "the left box passes through the ground";
}

TEST_F(KitTest, TriggerReportsEnterStayLeaveAndNeverPushes)
{
    TriggerRecorder recorder;
    scene->setUserTriggerReport(&recorder);
    scene->setGravity({0, 0, 0});
    NxShapeDesc zone = BoxShape({1.0f, 1.0f, 1.0f});
    zone.flags = kNxTriggerEnable;
    NxActor* trigger = StaticActor(zone, {0, 0, 0});
    NxActor* ball = DynamicActor(SphereShape(0.25f), {-3.0f, 0, 0});
    ball->setLinearVelocity({3.0f, 0, 0});
    std::vector<uint32_t> statuses;
    for (int i = 0; i < 150; ++i)
    {
        recorder.seen.clear();
        Step(1);
        for (const TriggerEvent& e : recorder.seen)
        {
            EXPECT_EQ(e.trigger, trigger->getShapes()[0]);
            EXPECT_EQ(e.other, ball->getShapes()[0]);
            if (statuses.empty() || statuses.back() != e.status)
                statuses.push_back(e.status);
        }
    }
    EXPECT_EQ(statuses, (std::vector<uint32_t>{kNxTriggerStatusEnter, kNxTriggerStatusStay, kNxTriggerStatusLeave}));
    EXPECT_NEAR(ball->getLinearVelocity().x, 3.0f, 1e-4f) << "a trigger gives no contact response";
    EXPECT_GT(ball->getGlobalPosition().x, 3.0f);
}

// A contact report that releases an actor takes that actor's manifolds from under the trigger
// reports of the same fetch, which still see the ball that stays in the trigger.
TEST_F(KitTest, TriggerReportsHoldWhenAContactReportReleasesAnActor)
{
    class Releasing : public NxUserContactReport
    {
    public:
        void onContactNotify(const NxContactPair& pair, uint32_t) override
        {
            if (armed && victim && (pair.actors[0] == victim || pair.actors[1] == victim))
            {
                scene->releaseActor(*victim);
                victim = nullptr;
            }
        }
        NxScene* scene = nullptr;
        NxActor* victim = nullptr;
        bool armed = false;
    } releasing;
    releasing.scene = scene;
    scene->setUserContactReport(&releasing);
    TriggerRecorder recorder;
    scene->setUserTriggerReport(&recorder);
    // Boxes kept awake on floors: their manifolds come before the trigger's.
    StaticActor(BoxShape({1.0f, 0.5f, 1.0f}), {10.0f, -0.5f, 0});
    releasing.victim = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {10.0f, 0.5f, 0});
    releasing.victim->wakeUp(1e6f);
    StaticActor(BoxShape({1.0f, 0.5f, 1.0f}), {-10.0f, -0.5f, 0});
    DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {-10.0f, 0.5f, 0})->wakeUp(1e6f);
    NxShapeDesc zone = BoxShape({1.0f, 1.0f, 1.0f});
    zone.flags = kNxTriggerEnable;
    NxActor* trigger = StaticActor(zone, {0, 5.0f, 0});
    NxActor* ball = DynamicActor(SphereShape(0.25f), {-3.0f, 5.0f, 0});
    ASSERT_TRUE(ball->raiseBodyFlag(kNxBodyDisableGravity));
    ball->setLinearVelocity({3.0f, 0, 0});
    std::vector<uint32_t> statuses;
    for (int i = 0; i < 60 && statuses.empty(); ++i)
    {
        Step(1);
        for (const TriggerEvent& e : recorder.seen)
            statuses.push_back(e.status);
    }
    ASSERT_EQ(statuses, std::vector<uint32_t>{kNxTriggerStatusEnter});
    ball->setLinearVelocity({0.0f, 0, 0});
    ball->wakeUp(1e6f);
    releasing.armed = true;
    for (int i = 0; i < 3; ++i)
    {
        recorder.seen.clear();
        Step(1);
        ASSERT_EQ(recorder.seen.size(), 1u);
        EXPECT_EQ(recorder.seen[0].trigger, trigger->getShapes()[0]);
        EXPECT_EQ(recorder.seen[0].other, ball->getShapes()[0]);
        EXPECT_EQ(recorder.seen[0].status, uint32_t(kNxTriggerStatusStay));
    }
    EXPECT_EQ(releasing.victim, nullptr) << "the contact report released the box";
}

// A ball of restitution 0.8 dropped onto a floor of 0.5: the pair's higher combine mode decides
// how much of its speed the ball keeps (Bullet alone would multiply the two).
TEST_F(KitTest, ContactsCombineTheirMaterialsByThePairsHigherMode)
{
    struct Case
    {
        uint32_t ballMode;
        uint32_t floorMode;
        float restitution;
    };
    const Case cases[] = {{0, 0, 0.65f}, {1, 0, 0.5f}, {0, 2, 0.4f}, {3, 1, 0.8f}};
    for (const Case& c : cases)
    {
        NxMaterialDesc floorMaterial;
        floorMaterial.restitution = 0.5f;
        floorMaterial.restitutionCombineMode = c.floorMode;
        NxMaterialDesc ballMaterial;
        ballMaterial.restitution = 0.8f;
        ballMaterial.restitutionCombineMode = c.ballMode;
        NxMaterial* floorKit = scene->createMaterial(floorMaterial);
        NxMaterial* ballKit = scene->createMaterial(ballMaterial);
        ASSERT_TRUE(floorKit && ballKit);
        NxShapeDesc floorShape = BoxShape({5.0f, 0.5f, 5.0f});
        floorShape.materialIndex = floorKit->getMaterialIndex();
        NxShapeDesc ballShape = SphereShape(0.5f);
        ballShape.materialIndex = ballKit->getMaterialIndex();
        NxActor* floor = StaticActor(floorShape, {0.0f, -0.5f, 0.0f});
        NxActor* ball = DynamicActor(ballShape, {0.0f, 2.5f, 0.0f});
        float fastestDown = 0.0f, fastestUp = 0.0f;
        for (int i = 0; i < 90; ++i)
        {
            Step(1, 1.0f / 120.0f);
            const float vy = ball->getLinearVelocity().y;
            if (fastestUp == 0.0f && vy < fastestDown)
                fastestDown = vy;
            if (vy > fastestUp)
                fastestUp = vy;
        }
        ASSERT_LT(fastestDown, -5.0f);
        EXPECT_NEAR(fastestUp / -fastestDown, c.restitution, 0.06f) << c.ballMode << " " << c.floorMode;
        scene->releaseActor(*ball);
        scene->releaseActor(*floor);
        scene->releaseMaterial(*ballKit);
        scene->releaseMaterial(*floorKit);
    }
    NxMaterialDesc unknown;
    unknown.frictionCombineMode = 4;
    EXPECT_FALSE(unknown.isValid()) << "no fifth combine mode";
}

// A box whose material has friction 0.8 and a second friction of 0.05 along its x axis, pushed
// across a frictionless floor (the box's maximum mode decides the pair): it brakes by the second
// friction when sliding along its x axis, turned with the box, and by the first across it.
TEST_F(KitTest, AnAnisotropicMaterialBrakesByItsSecondFrictionAlongItsDirection)
{
    NxMaterialDesc floorMaterial;
    NxMaterialDesc boxMaterial;
    boxMaterial.dynamicFriction = boxMaterial.staticFriction = 0.8f;
    boxMaterial.dynamicFrictionV = boxMaterial.staticFrictionV = 0.05f;
    boxMaterial.dirOfAnisotropy = NxVec3{1.0f, 0.0f, 0.0f};
    boxMaterial.flags = kNxMaterialAnisotropic;
    boxMaterial.frictionCombineMode = 3;
    NxMaterial* floorKit = scene->createMaterial(floorMaterial);
    NxMaterial* boxKit = scene->createMaterial(boxMaterial);
    ASSERT_TRUE(floorKit && boxKit);
    NxShapeDesc floorShape = BoxShape({30.0f, 0.5f, 30.0f});
    floorShape.materialIndex = floorKit->getMaterialIndex();
    StaticActor(floorShape, {0.0f, -0.5f, 0.0f});

    struct Case
    {
        const char* name;
        float turn;  // about the vertical, degrees
        NxVec3 push;
        float friction;
    };
    const Case cases[] = {
        {"along", 0.0f, {4.0f, 0.0f, 0.0f}, 0.05f},
        {"across", 0.0f, {0.0f, 0.0f, 4.0f}, 0.8f},
        {"along, turned with the box", 90.0f, {0.0f, 0.0f, 4.0f}, 0.05f},
        {"against the direction", 0.0f, {-4.0f, 0.0f, 0.0f}, 0.05f},
    };
    for (const Case& c : cases)
    {
        NxShapeDesc boxShape = BoxShape({0.5f, 0.5f, 0.5f});
        boxShape.materialIndex = boxKit->getMaterialIndex();
        NxActor* box = DynamicActor(boxShape, {0.0f, 0.5f, 0.0f});
        ASSERT_NE(box, nullptr);
        const float half = c.turn * 3.14159265f / 360.0f;
        ASSERT_TRUE(box->setGlobalOrientationQuat(NxQuat{0.0f, std::sin(half), 0.0f, std::cos(half)}));
        Step(10);
        ASSERT_TRUE(box->setLinearVelocity(c.push));
        // A third of a second: the rough side has not stopped it yet.
        Step(20);
        const NxVec3 velocity = box->getLinearVelocity();
        const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        const float braking = (4.0f - speed) / (20.0f / 60.0f);
        EXPECT_NEAR(braking / 9.81f, c.friction, 0.03f) << c.name;
        EXPECT_GT(velocity.x * c.push.x + velocity.z * c.push.z, 0.0f) << c.name << ": still sliding the same way";
        scene->releaseActor(*box);
    }

    // The scene's last anisotropic material made plain: a box that slid on it brakes by the first
    // friction along the direction too.
    NxShapeDesc boxShape = BoxShape({0.5f, 0.5f, 0.5f});
    boxShape.materialIndex = boxKit->getMaterialIndex();
    NxActor* box = DynamicActor(boxShape, {0.0f, 0.5f, 0.0f});
    ASSERT_NE(box, nullptr);
    Step(10);
    NxMaterialDesc plain = boxMaterial;
    plain.flags = 0;
    ASSERT_TRUE(boxKit->loadFromDesc(plain));
    ASSERT_TRUE(box->setLinearVelocity(NxVec3{4.0f, 0.0f, 0.0f}));
    Step(20);
    // Nowhere near the second friction's 0.05, and as it brakes across the direction.
    const float braking = (4.0f - box->getLinearVelocity().x) / (20.0f / 60.0f);
    EXPECT_NEAR(braking / 9.81f, 0.8f, 0.05f);
}

namespace
{
constexpr float kDegree = 3.14159265f / 180.0f;

// A long static box tilted about z, rising towards +x, and a unit box on it.
class SlopeTest : public KitTest
{
protected:
    void MakeSlope(float degrees, float slopeFriction)
    {
        angle = degrees * kDegree;
        NxMaterialDesc material;
        material.dynamicFriction = material.staticFriction = slopeFriction;
        NxShapeDesc shape = BoxShape({40.0f, 0.5f, 5.0f});
        shape.materialIndex = scene->createMaterial(material)->getMaterialIndex();
        NxActorDesc desc;
        desc.globalPose.rotation = Tilt();
        desc.shapes.push_back(shape);
        ASSERT_NE(scene->createActor(desc), nullptr);
    }

    // The box's centre starts `lift` above where it would rest on the slope; travel is from there.
    NxActor* MakeBox(float boxFriction, bool alongTheSlope, float lift = 0.0f)
    {
        NxMaterialDesc material;
        material.dynamicFriction = material.staticFriction = boxFriction;
        NxShapeDesc shape = BoxShape({0.5f, 0.5f, 0.5f});
        shape.materialIndex = scene->createMaterial(material)->getMaterialIndex();
        start = {-std::sin(angle), std::cos(angle), 0.0f};
        NxActor* box = DynamicActor(shape, {start.x, start.y + lift, start.z});
        if (box && alongTheSlope)
            box->setGlobalOrientationQuat(Tilt());
        return box;
    }

    float Travel(const NxActor& box) const
    {
        const NxVec3 at = box.getGlobalPosition();
        return std::hypot(at.x - start.x, at.y - start.y);
    }

    NxQuat Tilt() const { return {0.0f, 0.0f, std::sin(angle / 2.0f), std::cos(angle / 2.0f)}; }

    float angle = 0.0f;
    NxVec3 start;
};
}  // namespace

// Bullet has one friction for sticking and sliding: a box set down on a slope holds while the
// pair's friction is above the slope's tangent and otherwise slides at g (sin - friction cos).
TEST_F(SlopeTest, ABoxHoldsBelowItsFrictionAndSlidesAboveIt)
{
    struct Case
    {
        float degrees;
        float boxFriction, slopeFriction;  // averaged, the default mode
        bool slides;
    };
    const Case cases[] = {
        {10.0f, 0.5f, 0.5f, false}, {14.0f, 0.5f, 0.5f, false}, {30.0f, 0.5f, 0.5f, true},
        {14.0f, 0.5f, 0.1f, false}, {20.0f, 0.5f, 0.1f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        SCOPED_TRACE(c.slopeFriction);
        TearDown();
        SetUp();
        MakeSlope(c.degrees, c.slopeFriction);
        NxActor* box = MakeBox(c.boxFriction, true);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->updateMassFromShapes(0.0f, 1.0f));
        Step(120);
        const float friction = 0.5f * (c.boxFriction + c.slopeFriction);
        if (c.slides)
        {
            const float expected = 9.81f * (std::sin(angle) - friction * std::cos(angle));
            const NxVec3 v = box->getLinearVelocity();
            EXPECT_NEAR(std::hypot(v.x, v.y) / 2.0f, expected, 0.1f * expected);
            EXPECT_LT(v.x, 0.0f) << "downhill";
        }
        else
        {
            EXPECT_LT(Travel(*box), 0.01f);
            Step(300);
            EXPECT_LT(Travel(*box), 0.01f) << "no creep";
        }
    }
}

// A box dropped level onto a 14 degree slope lands on its upper edge and turns onto its face. With
// the inertia of its shape it stays there; with the default body inertia of 1, six times that of a
// unit cube of 1 kg, each landing keeps two thirds of its spin and it rolls down over its edges.
TEST_F(SlopeTest, ABoxDroppedOnASlopeStaysUnlessItsInertiaIsFarTooLarge)
{
    for (const bool shapeInertia : {true, false})
    {
        SCOPED_TRACE(shapeInertia);
        TearDown();
        SetUp();
        MakeSlope(14.0f, 0.5f);
        NxActor* box = MakeBox(0.5f, false, 1.0f);
        ASSERT_NE(box, nullptr);
        if (shapeInertia)
        {
            ASSERT_TRUE(box->updateMassFromShapes(0.0f, 1.0f));
        }
        Step(360);
        if (shapeInertia)
        {
            const NxQuat q = box->getGlobalOrientation();
            EXPECT_NEAR(2.0f * std::atan2(q.z, q.w) / kDegree, 14.0f, 1.0f) << "on its face";
            EXPECT_LT(Travel(*box), 0.5f) << "turning onto its face moves it less than its half size";
            EXPECT_TRUE(box->isSleeping());
        }
        else
        {
            EXPECT_GT(Travel(*box), 3.0f) << "over its edges";
            EXPECT_GT(std::fabs(box->getAngularVelocity().z), 0.5f) << "still turning";
        }
    }
}
