/*
 * Drives the joint functions in a world without gravity and judges them mainly by where the bodies
 * end up. The fixture holds the world and a static ground body without fixtures, so boxes can be
 * jointed to it but cannot collide with it. The motion tests joint a Box to the ground, give it a
 * velocity or an offset, step, and compare position, angle or frequency with values worked out by
 * hand. The last test checks refusals by null or false results, words in the problem text and the
 * joint count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Kits/Physics2D/Joints2D.h"
#include "Kits/Physics2D/Physics2DKit.h"

namespace
{
// 240 steps make one second, so a 2 Hz swing is sampled 120 times per period.
constexpr float kStep = 1.0f / 240.0f;

class Joints2DTest : public testing::Test
{
protected:
    Joints2DTest() : m_World(b2Vec2(0.0f, 0.0f))
    {
        b2BodyDef def;
        m_Ground = m_World.CreateBody(&def);
    }
    // A dynamic unit box of the mass at the position.
    b2Body* Box(const b2Vec2& position, float mass = 1.0f)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = position;
        b2Body* body = m_World.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        body->CreateFixture(&shape, 1.0f);
        // Comes after CreateFixture, which recomputes the mass from the density and would
        // overwrite it.
        SetMass(*body, mass);
        return body;
    }
    static void SetMass(b2Body& body, float mass)
    {
        b2MassData data;
        data.mass = mass;
        data.center.SetZero();
        // A square of side 1 has inertia mass x (1 + 1) / 12 about its centre; mass 4 gives 0.667.
        data.I = mass / 6.0f;
        body.SetMassData(&data);
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            m_World.Step(kStep, 8, 3);
    }
    // The oscillation frequency of the body's x about the rest position, from its crossings.
    double MeasureFrequency(b2Body& body, float rest, float seconds)
    {
        std::vector<double> crossings;
        float previous = body.GetPosition().x - rest;
        const int steps = static_cast<int>(seconds / kStep);
        for (int i = 1; i <= steps; ++i)
        {
            Step(1);
            const float now = body.GetPosition().x - rest;
            // A change of sign lies between two steps, and a straight line between them places it:
            // from 0.02 to -0.01 the crossing is 0.02 / 0.03, two thirds into the step.
            if ((previous < 0.0f) != (now < 0.0f))
                crossings.push_back((i - 1 + previous / (previous - now)) * kStep);
            previous = now;
        }
        EXPECT_GE(crossings.size(), 4u);
        // Neighbouring crossings are half a period apart. At 2 Hz over 3 s there are about 12,
        // spanning 2.75 s: 11 / (2 x 2.75) = 2.
        return (crossings.size() - 1) / (2.0 * (crossings.back() - crossings.front()));
    }

    b2World m_World;
    b2Body* m_Ground;
};
}  // namespace

TEST_F(Joints2DTest, ARopeLetsTheAnchorsComeCloserButNotFartherAndASpringPullsBack)
{
    b2Body* roped = Box(b2Vec2(2, 0));
    b2Body* sprung = Box(b2Vec2(2, 5));
    std::string problem;
    ASSERT_NE(Physics2DKit::CreateRope(m_World, *m_Ground, *roped, b2Vec2(0, 0), b2Vec2(2, 0), 2.0f, false, problem),
              nullptr)
        << problem;
    ASSERT_NE(Physics2DKit::CreateSpring(m_World, *m_Ground, *sprung, b2Vec2(0, 5), b2Vec2(2, 5), 2.0f, 2.0f, 0.5f,
                                         false, problem),
              nullptr)
        << problem;
    // Both pushed towards their anchors: the rope goes slack, the spring gives and comes back.
    roped->SetLinearVelocity(b2Vec2(-2, 0));
    sprung->SetLinearVelocity(b2Vec2(-2, 0));
    float closestSpring = 2.0f;
    // 540 steps are 2.25 s. At speed 2 the roped box would travel 4.5, so it passes its anchor and
    // runs out of rope on the far side, near x = -2; the damped spring has time to settle.
    for (int i = 0; i < 540; ++i)
    {
        Step(1);
        closestSpring = std::min(closestSpring, sprung->GetPosition().x);
    }
    EXPECT_LT(roped->GetPosition().x, 1.0f);
    EXPECT_LT(closestSpring, 1.95f);
    EXPECT_NEAR(sprung->GetPosition().x, 2.0f, 0.02f);
    // Pulled away, the rope holds at its length.
    roped->SetLinearVelocity(b2Vec2(5, 0));
    // From about x = -2 the box needs 0.8 s at speed 5 to reach the rope's length on the right,
    // within this one second.
    Step(240);
    EXPECT_NEAR(b2Distance(roped->GetPosition(), b2Vec2(0, 0)), 2.0f, 0.02f);
}

TEST_F(Joints2DTest, ASpringKeepsItsFrequencyWhenAMassChangesAndIsUpdated)
{
    const float frequency = 2.0f;
    for (bool update : {true, false})
    {
        // Starts 0.5 beyond the rest length, with the joint anchored at the body's centre so that
        // the swing brings no rotation.
        b2Body* body = Box(b2Vec2(2.5f, 10.0f * update));
        std::string problem;
        b2DistanceJoint* joint = Physics2DKit::CreateSpring(m_World, *m_Ground, *body, b2Vec2(0, 10.0f * update),
                                                            body->GetPosition(), 2.0f, frequency, 0.0f, false, problem);
        ASSERT_NE(joint, nullptr) << problem;
        EXPECT_NEAR(MeasureFrequency(*body, 2.0f, 3.0f), frequency, 0.02 * frequency);
        // Frequency goes with the square root of stiffness over mass, so 2 Hz falls to 1 Hz here
        // unless UpdateSpring fits the stiffness to the new mass.
        SetMass(*body, 4.0f);
        if (update)
            Physics2DKit::UpdateSpring(*joint, frequency, 0.0f);
        const double after = MeasureFrequency(*body, 2.0f, 3.0f);
        if (update)
            EXPECT_NEAR(after, frequency, 0.02 * frequency);
        else  // four times the mass, half the frequency
            EXPECT_NEAR(after, frequency / 2.0, 0.02 * frequency);
        // The library destroys an attached joint with its body, so the next pass starts with the
        // ground alone.
        m_World.DestroyBody(body);
    }
}

TEST_F(Joints2DTest, ASpringOfFrequencyZeroHoldsItsLength)
{
    b2Body* body = Box(b2Vec2(3, 0));
    std::string problem;
    ASSERT_NE(Physics2DKit::CreateSpring(m_World, *m_Ground, *body, b2Vec2(0, 0), b2Vec2(3, 0), 3.0f, 0.0f, 0.0f, false,
                                         problem),
              nullptr);
    // Pushed inward and outward, since a rope would resist only the outward push. A free box would
    // move 2 in this half second.
    for (float push : {-4.0f, 4.0f})
    {
        body->SetLinearVelocity(b2Vec2(push, 0));
        Step(120);
        EXPECT_NEAR(b2Distance(body->GetPosition(), b2Vec2(0, 0)), 3.0f, 0.02f) << push;
    }
}

TEST_F(Joints2DTest, HingeAndSliderLimitsReachTheLibraryOrdered)
{
    b2Body* wheel = Box(b2Vec2(0, 0));
    b2Body* carriage = Box(b2Vec2(0, 3));
    b2RevoluteJointDef hinge;
    hinge.Initialize(m_Ground, wheel, b2Vec2(0, 0));
    hinge.enableLimit = true;
    hinge.lowerAngle = 30.0f * b2_pi / 180.0f;
    hinge.upperAngle = -30.0f * b2_pi / 180.0f;
    std::string problem;
    b2RevoluteJoint* revolute = Physics2DKit::CreateRevolute(m_World, hinge, problem);
    ASSERT_NE(revolute, nullptr) << problem;
    EXPECT_FLOAT_EQ(revolute->GetLowerLimit(), -30.0f * b2_pi / 180.0f);
    EXPECT_FLOAT_EQ(revolute->GetUpperLimit(), 30.0f * b2_pi / 180.0f);
    ASSERT_TRUE(Physics2DKit::SetLimits(*revolute, 0.5f, -0.2f, problem));
    EXPECT_FLOAT_EQ(revolute->GetLowerLimit(), -0.2f);
    EXPECT_FLOAT_EQ(revolute->GetUpperLimit(), 0.5f);
    // Spun hard, the wheel stops at the upper limit rather than shaking between crossed ones.
    wheel->SetAngularVelocity(10.0f);
    // Free, the wheel would turn 5 rad in this half second, far past the limit.
    Step(120);
    EXPECT_NEAR(wheel->GetAngle(), 0.5f, 0.02f);

    b2PrismaticJointDef slider;
    // The axis is given with length 3. The joint has to hold it at length 1, or translations and
    // limits would be scaled by it.
    slider.Initialize(m_Ground, carriage, b2Vec2(0, 3), b2Vec2(3, 0));
    slider.enableLimit = true;
    slider.lowerTranslation = 2.0f;
    slider.upperTranslation = -1.0f;
    b2PrismaticJoint* prismatic = Physics2DKit::CreatePrismatic(m_World, slider, problem);
    ASSERT_NE(prismatic, nullptr) << problem;
    EXPECT_FLOAT_EQ(prismatic->GetLowerLimit(), -1.0f);
    EXPECT_FLOAT_EQ(prismatic->GetUpperLimit(), 2.0f);
    EXPECT_NEAR(prismatic->GetLocalAxisA().Length(), 1.0f, 1e-6f);
    carriage->SetLinearVelocity(b2Vec2(5, 0));
    Step(240);
    // Translation is 0 at x = 0, so the upper limit of 2 lies at x = 2; free motion would reach 5.
    EXPECT_NEAR(carriage->GetPosition().x, 2.0f, 0.02f);
}

TEST_F(Joints2DTest, WhatTheLibraryWouldAssertOnIsRefused)
{
    b2Body* body = Box(b2Vec2(1, 0));
    std::string problem;
    EXPECT_EQ(Physics2DKit::CreateRope(m_World, *body, *body, b2Vec2(0, 0), b2Vec2(1, 0), 1.0f, false, problem),
              nullptr);
    EXPECT_NE(problem.find("itself"), std::string::npos) << problem;
    EXPECT_EQ(Physics2DKit::CreateSpring(m_World, *m_Ground, *body, b2Vec2(NAN, 0), b2Vec2(1, 0), 1.0f, 1.0f, 0.0f,
                                         false, problem),
              nullptr);
    EXPECT_NE(problem.find("anchor"), std::string::npos) << problem;
    b2PrismaticJointDef slider;
    slider.Initialize(m_Ground, body, b2Vec2(0, 0), b2Vec2(1, 0));
    // Cleared after Initialize, which fills the axis in.
    slider.localAxisA.SetZero();
    EXPECT_EQ(Physics2DKit::CreatePrismatic(m_World, slider, problem), nullptr);
    EXPECT_NE(problem.find("axis"), std::string::npos) << problem;
    b2RevoluteJointDef hinge;
    hinge.Initialize(m_Ground, body, b2Vec2(0, 0));
    // A valid joint gives SetLimits something to act on. It is also the only one counted below,
    // which shows that the refused calls above left none behind.
    b2RevoluteJoint* revolute = Physics2DKit::CreateRevolute(m_World, hinge, problem);
    ASSERT_NE(revolute, nullptr);
    EXPECT_FALSE(Physics2DKit::SetLimits(*revolute, NAN, 1.0f, problem));
    EXPECT_EQ(m_World.GetJointCount(), 1);
    EXPECT_TRUE(Physics2DKit::DestroyJoint(m_World, *revolute, problem));
    EXPECT_EQ(m_World.GetJointCount(), 0);
}
