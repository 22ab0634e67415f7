/*
 * Runs fixed joints through a live scene: how they hold, how they break, and which descriptors are
 * refused. A recorder set as the scene's user notify collects each break report, and the answer it
 * returns decides whether the broken joint is released or stays in the scene. Each test builds its
 * actors through the fixture, steps the scene, then compares the recorder, the joint count and the
 * body's height. The recorder lives on the test's stack, so the tests that set one take it off the
 * scene again before it goes.
 */
#include <cmath>

#include "KitFixture.h"

#include "Kits/Physics/NxJoint.h"

namespace
{
struct BreakRecorder : NxUserNotify
{
    bool onJointBreak(float force, NxJoint& joint) override
    {
        breaks.emplace_back(&joint, force);
        return release;
    }
    void onWake(NxActor**, uint32_t) override {}
    void onSleep(NxActor**, uint32_t) override {}

    bool release = true;
    // A joint released on the report's answer leaves its pointer here, so it may be compared as an
    // address but not followed.
    std::vector<std::pair<NxJoint*, float>> breaks;
};
}  // namespace

TEST_F(KitTest, AJointHoldsABodyToTheWorldUntilItsForceLimitIsPassed)
{
    // A 2 kg box held in the air weighs about 19.6 N: a limit of 100 N holds it, 5 N does not.
    struct Case
    {
        float maxForce;
        bool breaks;
    };
    for (const Case c : {Case{100.0f, false}, Case{5.0f, true}})
    {
        BreakRecorder recorder;
        scene->setUserNotify(&recorder);
        NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 5.0f, 0.0f}, 2.0f);
        // The second actor stays unset, which ties the box to the world instead of to another
        // body.
        NxFixedJointDesc desc;
        desc.actors[0] = box;
        desc.maxForce = c.maxForce;
        desc.userData = &recorder;
        NxJoint* joint = scene->createFixedJoint(desc);
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->userData(), &recorder);
        // 30 steps are half a second. A free fall covers about 0.5 * 9.81 * 0.25 = 1.2 units in
        // that time, so a freed box ends near 3.8, under the 4.0 tested below.
        Step(30);
        if (c.breaks)
        {
            // Fatal on purpose: the next lines index breaks[0].
            ASSERT_EQ(recorder.breaks.size(), 1u) << "one report, in the step it broke";
            EXPECT_EQ(recorder.breaks[0].first, joint);
            EXPECT_NEAR(recorder.breaks[0].second, 2.0f * 9.81f, 0.5f) << "the weight it carried, past the limit";
            EXPECT_EQ(scene->getNbJoints(), 0u) << "released on the report's answer";
            EXPECT_LT(box->getGlobalPosition().y, 4.0f) << "the box falls once free";
        }
        else
        {
            EXPECT_TRUE(recorder.breaks.empty());
            EXPECT_EQ(scene->getNbJoints(), 1u);
            EXPECT_NEAR(box->getGlobalPosition().y, 5.0f, 0.05f) << "the joint holds the box where it was";
            // In the breaking case the joint is already gone by now, so this branch alone releases
            // it.
            scene->releaseJoint(*joint);
        }
        scene->releaseActor(*box);
        scene->setUserNotify(nullptr);
    }
}

TEST_F(KitTest, AJointKeptAfterItsBreakIsReportedOnceAndGoesWithItsActor)
{
    BreakRecorder recorder;
    recorder.release = false;
    scene->setUserNotify(&recorder);
    NxActor* anchor = StaticActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 6.0f, 0.0f});
    NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 5.0f, 0.0f}, 2.0f);
    NxFixedJointDesc desc;
    desc.actors[0] = box;
    desc.actors[1] = anchor;
    NxJoint* joint = scene->createFixedJoint(desc);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getActor(0), box);
    EXPECT_EQ(joint->getActor(1), anchor);
    // The limit is lowered after creation to 1 N, far below the 19.6 N the box weighs, so the
    // joint breaks under the weight alone.
    ASSERT_TRUE(joint->setBreakable(1.0f, 1.0f));
    Step(20);
    ASSERT_EQ(recorder.breaks.size(), 1u);
    EXPECT_TRUE(joint->isBroken());
    EXPECT_EQ(scene->getNbJoints(), 1u);
    // From here on the joint pointer is dead as well as the box, so neither is touched again.
    scene->releaseActor(*box);
    EXPECT_EQ(scene->getNbJoints(), 0u) << "the body's joint goes with it";
    Step(2);
    EXPECT_EQ(recorder.breaks.size(), 1u);
    scene->setUserNotify(nullptr);
}

TEST_F(KitTest, InvalidJointsAndLimitsAreRefused)
{
    NxActor* ground = StaticActor(BoxShape({5.0f, 0.5f, 5.0f}), {0.0f, -0.5f, 0.0f});
    NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 5.0f, 0.0f});
    struct Case
    {
        NxActor* first;
        NxActor* second;
        float maxForce;
        const char* why;
    };
    // Each row has a single fault, so its refusal can be put down to that fault.
    const Case cases[] = {
        {ground, nullptr, 10.0f, "nothing dynamic"},
        {box, box, 10.0f, "an actor to itself"},
        {box, nullptr, 0.0f, "a limit of 0"},
        {box, nullptr, std::nanf(""), "a limit that is not a number"},
    };
    for (const Case& c : cases)
    {
        NxFixedJointDesc desc;
        desc.actors[0] = c.first;
        desc.actors[1] = c.second;
        desc.maxForce = c.maxForce;
        stream.errors.clear();
        EXPECT_EQ(scene->createFixedJoint(desc), nullptr) << c.why;
        // The leading "1" is the report code, which RecordingStream puts before the message.
        EXPECT_EQ(stream.errors, std::vector<std::string>{"1 NxScene::createFixedJoint: invalid joint descriptor"})
            << c.why;
    }
    NxFixedJointDesc desc;
    desc.actors[0] = box;
    NxJoint* joint = scene->createFixedJoint(desc);
    ASSERT_NE(joint, nullptr);
    stream.errors.clear();
    // One bad limit refuses the pair: the torque of 5 is valid, yet the call fails and the force
    // keeps its default.
    EXPECT_FALSE(joint->setBreakable(-1.0f, 5.0f));
    float force = 0.0f, torque = 0.0f;
    joint->getBreakable(force, torque);
    EXPECT_EQ(force, 3.4e38f) << "unchanged";
    EXPECT_EQ(stream.errors.size(), 1u);
}
