// Forces, torques and their modes against velocity changes worked out by hand, point velocities,
// the mass frame, per-actor limits and flags, and sweeps of an actor's shapes.

#include <cmath>

#include "KitFixture.h"

namespace
{
constexpr float kStep = 1.0f / 60.0f;

void ExpectNear(const NxVec3& actual, const NxVec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

class ActorForceTest : public KitTest
{
protected:
    // A free body of mass 2 with inertia (2, 4, 8), no gravity and no damping.
    NxActor* FreeBody(NxVec3 position = {})
    {
        NxBodyDesc body;
        body.mass = 2.0f;
        body.massSpaceInertia = NxVec3{2, 4, 8};
        body.angularDamping = 0.0f;
        body.flags = kNxBodyDisableGravity;
        NxActorDesc desc;
        desc.globalPose.position = position;
        desc.shapes.push_back(BoxShape({0.5f, 0.5f, 0.5f}));
        desc.body = &body;
        NxActor* actor = scene->createActor(desc);
        EXPECT_NE(actor, nullptr);
        actor->setMassSpaceInertiaTensor(NxVec3{2, 4, 8});
        return actor;
    }
};

TEST_F(ActorForceTest, ModesChangeVelocitiesAsWorkedOutByHand)
{
    // Linear: force/m·dt, force/m at once, the vector at once, the vector·dt. Angular about x
    // (inertia 2): torque/I·dt, torque/I, the vector, the vector·dt.
    struct Case
    {
        int mode;
        float linear;
        float angular;
    };
    const Case cases[] = {
        {kNxForce, 6.0f / 2.0f * kStep, 6.0f / 2.0f * kStep},
        {kNxImpulse, 6.0f / 2.0f, 6.0f / 2.0f},
        {kNxVelocityChange, 6.0f, 6.0f},
        {kNxAcceleration, 6.0f * kStep, 6.0f * kStep},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        NxActor* body = FreeBody();
        ASSERT_TRUE(body->addForce(NxVec3{6, 0, 0}, c.mode, true));
        ASSERT_TRUE(body->addTorque(NxVec3{6, 0, 0}, c.mode, true));
        Step(1);
        ExpectNear(body->getLinearVelocity(), NxVec3{c.linear, 0, 0});
        ExpectNear(body->getAngularVelocity(), NxVec3{c.angular, 0, 0});
        scene->releaseActor(*body);
    }
    NxActor* body = FreeBody();
    stream.errors.clear();
    EXPECT_FALSE(body->addForce(NxVec3{1, 0, 0}, 3, true));
    EXPECT_FALSE(body->addTorque(NxVec3{NAN, 0, 0}, kNxForce, true));
    EXPECT_EQ(stream.errors.size(), 2u);
}

TEST_F(ActorForceTest, LocalForcesFollowTheActorsRotation)
{
    NxActor* body = FreeBody();
    // Upside down about z: local +x points to world -x, local +y to world -y.
    body->setGlobalOrientationQuat(NxQuat{0, 0, 1, 0});
    body->addLocalForce(NxVec3{2, 0, 0}, kNxVelocityChange, true);
    body->addLocalTorque(NxVec3{0, 3, 0}, kNxVelocityChange, true);
    Step(1);
    ExpectNear(body->getLinearVelocity(), NxVec3{-2, 0, 0});
    ExpectNear(body->getAngularVelocity(), NxVec3{0, -3, 0});
}

TEST_F(ActorForceTest, AForceOffTheCentreAlsoTurnsAndPointsMoveWithTheSpin)
{
    NxActor* body = FreeBody();
    // An impulse (0, 4, 0) at (1, 0, 0): linear 4/2 up, angular (r × J)/I_z = (0,0,4)/8.
    ASSERT_TRUE(body->addForceAtPos(NxVec3{0, 4, 0}, NxVec3{1, 0, 0}, kNxImpulse, true));
    ExpectNear(body->getLinearVelocity(), NxVec3{0, 2, 0});
    ExpectNear(body->getAngularVelocity(), NxVec3{0, 0, 0.5f});
    // v + ω × r at (1, 0, 0): (0, 2, 0) + (0, 0.5, 0).
    ExpectNear(body->getPointVelocity(NxVec3{1, 0, 0}), NxVec3{0, 2.5f, 0});
    ExpectNear(body->getLocalPointVelocity(NxVec3{-1, 0, 0}), NxVec3{0, 1.5f, 0});
}

TEST_F(ActorForceTest, AKinematicOrStaticActorTakesNoForce)
{
    NxActor* body = FreeBody();
    body->raiseBodyFlag(kNxBodyKinematic);
    EXPECT_TRUE(body->addForce(NxVec3{5, 0, 0}, kNxImpulse, true));
    EXPECT_TRUE(body->addTorque(NxVec3{5, 0, 0}, kNxImpulse, true));
    ExpectNear(body->getLinearVelocity(), NxVec3{});
    NxActor* ground = StaticActor(BoxShape({1, 1, 1}), {0, -5, 0});
    EXPECT_FALSE(ground->addForce(NxVec3{1, 0, 0}, kNxForce, true));
}

TEST_F(ActorForceTest, TheMassFrameMovesTheCentreNotTheActor)
{
    NxActor* body = FreeBody({1, 2, 3});
    ASSERT_TRUE(body->setCMassOffsetLocalPosition(NxVec3{0, 1, 0}));
    ExpectNear(body->getGlobalPosition(), NxVec3{1, 2, 3});
    ExpectNear(body->getCMassLocalPosition(), NxVec3{0, 1, 0});
    ExpectNear(body->getCMassGlobalPosition(), NxVec3{1, 3, 3});
    const NxQuat quarter{0, 0.70710677f, 0, 0.70710677f};
    ASSERT_TRUE(body->setCMassOffsetLocalOrientation(quarter));
    EXPECT_NEAR(body->getCMassLocalOrientation().y, quarter.y, 1e-5f);
    ExpectNear(body->getGlobalPosition(), NxVec3{1, 2, 3});
    // The shape stays where it was in the world.
    NxBounds3 bounds;
    body->getShapes()[0]->getWorldBounds(bounds);
    ExpectNear(bounds.min, NxVec3{0.5f, 1.5f, 2.5f});
    // A spin about the centre of mass carries the actor's origin around it.
    body->setAngularVelocity(NxVec3{0, 0, 1});
    ExpectNear(body->getPointVelocity(body->getGlobalPosition()), NxVec3{1, 0, 0});
    EXPECT_FALSE(body->setCMassOffsetLocalPosition(NxVec3{NAN, 0, 0}));
}

TEST_F(ActorForceTest, DensityGivesTheMassOfTheSolidVolume)
{
    NxActor* body = FreeBody();
    ASSERT_TRUE(body->updateMassFromShapes(3.0f, 0.0f));
    EXPECT_NEAR(body->getMass(), 3.0f, 1e-5f);  // a unit box
    EXPECT_FALSE(body->updateMassFromShapes(1.0f, 1.0f));
    EXPECT_FALSE(body->updateMassFromShapes(0.0f, 0.0f));
}

TEST_F(ActorForceTest, SleepThresholdsAndAngularLimitsArePerActor)
{
    NxActor* body = FreeBody();
    EXPECT_NEAR(body->getSleepLinearVelocity(), 0.15f, 1e-6f);
    EXPECT_NEAR(body->getSleepAngularVelocity(), 0.14f, 1e-6f);
    ASSERT_TRUE(body->setSleepLinearVelocity(0.5f));
    ASSERT_TRUE(body->setSleepAngularVelocity(0.25f));
    EXPECT_FLOAT_EQ(body->getSleepLinearVelocity(), 0.5f);
    EXPECT_FLOAT_EQ(body->getSleepAngularVelocity(), 0.25f);
    body->setSleepLinearVelocity(-1.0f);
    EXPECT_NEAR(body->getSleepLinearVelocity(), 0.15f, 1e-6f);

    EXPECT_FLOAT_EQ(body->getMaxAngularVelocity(), 7.0f);
    ASSERT_TRUE(body->setMaxAngularVelocity(2.0f));
    body->setAngularVelocity(NxVec3{0, 10, 0});
    Step(1);
    EXPECT_NEAR(body->getAngularVelocity().y, 2.0f, 1e-4f);
    EXPECT_EQ(body->getSolverIterationCount(), 4u);
    EXPECT_TRUE(body->setSolverIterationCount(12));
    EXPECT_EQ(body->getSolverIterationCount(), 12u);
}

TEST_F(ActorForceTest, WithoutCollisionTheActorFallsThroughButQueriesStillSeeIt)
{
    StaticActor(BoxShape({5, 0.5f, 5}), {0, -0.5f, 0});
    NxActor* faller = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0, 0.6f, 0});
    faller->raiseActorFlag(kNxActorDisableCollision);
    EXPECT_TRUE(faller->readActorFlag(kNxActorDisableCollision));
    faller->raiseActorFlag(kNxActorForceConeFriction);
    EXPECT_TRUE(faller->readActorFlag(kNxActorForceConeFriction));
    NxRaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(NxRay{{0, 5, 0}, {0, -1, 0}}, kNxDynamicShapes, hit), faller->getShapes()[0]);
    Step(60);
    EXPECT_LT(faller->getGlobalPosition().y, -1.0f);
    faller->clearActorFlag(kNxActorDisableCollision);
    EXPECT_FALSE(faller->readActorFlag(kNxActorDisableCollision));
}

TEST_F(ActorForceTest, SweepsOfAllShapesFindTheSceneNearestFirst)
{
    // Walls at x = 3, 6, 9 ... in the body's way, and its own second shape beside it.
    for (int i = 0; i < 5; ++i)
        StaticActor(BoxShape({0.5f, 2, 2}), {3.0f * (i + 1), 0, 0});
    NxActor* body = FreeBody();
    body->createShape(BoxShape({0.5f, 0.5f, 0.5f}, {0, 0, 1.5f}));
    NxSweepQueryHit hits[8];
    ASSERT_EQ(body->linearSweep(NxVec3{20, 0, 0}, kNxSweepStatics | kNxSweepDynamics, 8, hits), 1u);
    // The box's face at 0.5 meets the first wall's at 2.5: 2 of the 20 units.
    EXPECT_NEAR(hits[0].t, 0.1f, 0.01f);
    EXPECT_EQ(body->linearSweep(NxVec3{20, 0, 0}, kNxSweepStatics | kNxSweepAllHits, 8, hits), 5u);
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(hits[i - 1].t, hits[i].t);
    EXPECT_EQ(body->linearSweep(NxVec3{20, 0, 0}, kNxSweepStatics | kNxSweepAllHits, 3, hits), 3u);
    EXPECT_EQ(body->linearSweep(NxVec3{-20, 0, 0}, kNxSweepStatics | kNxSweepAllHits, 8, hits), 0u);
    EXPECT_EQ(body->linearSweep(NxVec3{20, 0, 0}, kNxSweepDynamics | kNxSweepAllHits, 8, hits), 0u);
}

// Bullet keeps a body it was given without mass among its static objects; an actor made kinematic
// and let go must fall all the same, whether it started kinematic or became so.
TEST_F(ActorForceTest, AnActorLetGoFromKinematicFalls)
{
    for (bool startsKinematic : {true, false})
    {
        SCOPED_TRACE(startsKinematic);
        NxBodyDesc body;
        body.flags = startsKinematic ? kNxBodyKinematic : 0;
        NxActorDesc desc;
        desc.globalPose.position = NxVec3{startsKinematic ? 5.0f : -5.0f, 10, 0};
        desc.shapes.push_back(BoxShape({0.5f, 0.5f, 0.5f}));
        desc.body = &body;
        NxActor* actor = scene->createActor(desc);
        ASSERT_NE(actor, nullptr);
        if (!startsKinematic)
            actor->raiseBodyFlag(kNxBodyKinematic);
        Step(10);
        EXPECT_NEAR(actor->getGlobalPosition().y, 10.0f, 1e-6f) << "held while kinematic";
        actor->clearBodyFlag(kNxBodyKinematic);
        Step(30);
        EXPECT_LT(actor->getGlobalPosition().y, 9.0f) << "let go, it falls";
    }
}
