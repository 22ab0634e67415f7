// The closed-form path: which systems may take it, the particles it rebuilds beside a stepped twin,
// the bounds it gives, and the culling and fast-forward it allows.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleSystemFixture.h"

namespace
{
// Sets the keys only. The mode, scalar and optimized form of a MinMaxCurve around this curve are
// left to the caller. Equal start and end give a constant.
void SetLine(AnimationCurve& curve, float start, float end)
{
    Keyframe keys[2] = {Keyframe(0.0f, start), Keyframe(1.0f, end)};
    for (Keyframe& key : keys)
        key.inSlope = key.outSlope = end - start;
    curve.Assign(keys, keys + 2);
}

// Upper curve from a to b, lower constant c, blended by the particle's random.
void SetRandomCurves(MinMaxCurve& curve, float a, float b, float c)
{
    curve.minMaxState = kMMCTwoCurves;
    curve.scalar = 1.0f;
    SetLine(curve.maxCurve, a, b);
    SetLine(curve.minCurve, c, c);
    curve.isOptimized = curve.BuildOptimized();
}

// Moving gives a system whose modules all allow the closed forms. A test can then break one
// condition, or compare the system with another of the same seed, and CanCull tells whether the
// closed forms apply.
class ParticleProceduralTest : public ParticleSystemTest
{
protected:
    // A looping sphere emitter of 20 a second living 3 s, with rotation, velocity and force curves
    // of every mode.
    ParticleSystem& Moving(const char* name, uint32_t seed)
    {
        ParticleSystem& system = Make(name);
        Seed(system, seed);
        system.GetSettings().lengthInSec = 5.0f;
        // Looping keeps the emitter going past its 5 seconds. With 20 a second living 3 seconds,
        // the count levels off near 60.
        system.GetSettings().looping = true;
        system.SetEmissionRate(20.0f);
        system.SetStartLifetime(3.0f);
        system.SetStartSpeed(1.0f);
        ShapeModule& shape = system.GetShapeModule();
        shape.enabled = true;
        shape.type = kShapeSphereVolume;
        shape.radius = 1.0f;
        RotationModule& rotation = system.GetRotationModule();
        rotation.enabled = true;
        SetRandomCurves(rotation.curve, 1.0f, 2.0f, -1.0f);
        VelocityModule& velocity = system.GetVelocityModule();
        velocity.enabled = true;
        SetRandomCurves(velocity.x, 0.0f, 0.5f, -0.5f);
        velocity.y.scalar = 0.5f;
        // This velocity changes sign at half the life, so the displacement peaks there, at 3 ×
        // 0.125 = 0.375, and is back at 0 by death. Bounds taken from the two ends of the life
        // alone would miss the peak.
        velocity.z.minMaxState = kMMCCurve;
        SetLine(velocity.z.maxCurve, 0.5f, -0.5f);
        velocity.z.isOptimized = velocity.z.BuildOptimized();
        ForceModule& force = system.GetForceModule();
        force.enabled = true;
        force.x.scalar = 0.1f;
        SetRandomCurves(force.y, -0.2f, 0.2f, 0.1f);
        force.z.minMaxState = kMMCTwoConstants;
        SetLine(force.z.maxCurve, 0.3f, 0.3f);
        SetLine(force.z.minCurve, -0.3f, -0.3f);
        return system;
    }

    // Removes the whole object, so the systems of earlier cases or seeds do not run on in later
    // frames. The reference is dead afterwards.
    static void Destroy(ParticleSystem& system) { Orvun::DestroyGameObjectHierarchy(*system.GetGameObject()); }
};

// The first case is the baseline; each of the others breaks one condition. A force drawn every
// frame, for one, makes the path depend on how the frames fell, which no formula in age and seed
// can give back.
TEST_F(ParticleProceduralTest, OnlyLocalSystemsWithClosedFormsAndNoRunTimeChangesCanBeCulled)
{
    struct Case
    {
        const char* name;
        void (*change)(ParticleSystem&);
        bool cullable;
    };
    const Case cases[] = {
        {"plain", [](ParticleSystem&) {}, true},
        {"stretched renderer", [](ParticleSystem& s) { RendererOf(s)->SetRenderMode(kRenderStretchedBillboard); },
         false},
        {"world space", [](ParticleSystem& s) { s.SetSimulationSpace(1); }, false},
        {"a rate set by a script", [](ParticleSystem& s) { s.SetEmissionRate(3.0f); }, false},
        {"wind", [](ParticleSystem& s) { s.GetExternalForcesModule().enabled = true; }, false},
        {"a speed limit", [](ParticleSystem& s) { s.GetClampVelocityModule().enabled = true; }, false},
        {"a force drawn every frame", [](ParticleSystem& s) { s.GetForceModule().randomizePerFrame = true; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = Moving(c.name, 1);
        system.Play();
        // The change has to come after Play. Moving calls SetEmissionRate too, yet the plain case
        // stays cullable, so a rate counts as a run-time change only once the system plays.
        c.change(system);
        Frames(1);
        EXPECT_EQ(c.cullable, system.CanCull());
        Destroy(system);
    }
}

TEST_F(ParticleProceduralTest, TheClosedFormsMatchASteppedTwinAfterTwoSeconds)
{
    // Fine fixed steps keep the twin's integration error below the tolerance, and not so fine that
    // its lifetimes, counted down in floats, drift.
    m_Time->SetFixedDeltaTime(0.001f);
    for (uint32_t seed = 1; seed <= 100; ++seed)
    {
        SCOPED_TRACE(seed);
        ParticleSystem& closed = Moving("closed", seed);
        ParticleSystem& stepped = Moving("stepped", seed);
        // The render mode is here only because it rules out the closed forms, as in the table
        // above. This twin then goes through 2 / 0.001 = 2000 steps.
        RendererOf(stepped)->SetRenderMode(kRenderStretchedBillboard);
        closed.Simulate(2.0f, true);
        stepped.Simulate(2.0f, true);
        ASSERT_TRUE(closed.CanCull());
        ASSERT_FALSE(stepped.CanCull());
        // The first kept its emissions and rebuilt its particles from them.
        ASSERT_FALSE(closed.GetPlayState().proceduralEmissions.empty());
        ASSERT_TRUE(stepped.GetPlayState().proceduralEmissions.empty());
        const ParticleBuffer& a = closed.GetParticles();
        const ParticleBuffer& b = stepped.GetParticles();
        // The loop below reads both buffers by one index, so the sizes must agree first. About 40
        // particles are emitted in 2 seconds and none reaches its 3 seconds, so no death disturbs
        // the order.
        ASSERT_EQ(b.array_size(), a.array_size());
        ASSERT_GT(a.array_size(), 30u);
        for (size_t i = 0; i < a.array_size(); ++i)
        {
            for (int k = 0; k < 3; ++k)
            {
                ASSERT_NEAR(b.position[i][k], a.position[i][k], 1e-3f) << i << " axis " << k;
                ASSERT_NEAR(b.velocity[i][k], a.velocity[i][k], 1e-3f) << i << " axis " << k;
            }
            ASSERT_NEAR(b.rotation[i], a.rotation[i], 1e-3f) << i;
        }
        Destroy(closed);
        Destroy(stepped);
    }
}

// The box has to hold for any random draw, which the hundred seeds sample. The frames run past the
// 3 second life, so deaths are covered as well as births.
TEST_F(ParticleProceduralTest, ClosedFormBoundsHoldEverySteppedParticleForFiveSeconds)
{
    for (uint32_t seed = 1; seed <= 100; ++seed)
    {
        SCOPED_TRACE(seed);
        ParticleSystem& system = Moving("system", seed);
        // A cone of random speeds and a random start size.
        ShapeModule& shape = system.GetShapeModule();
        shape.type = kShapeConeBase;
        shape.angle = 30.0f;
        MinMaxCurve& speed = system.GetInitialModule().startSpeed;
        speed.minMaxState = kMMCTwoConstants;
        SetLine(speed.maxCurve, 3.0f, 3.0f);
        SetLine(speed.minCurve, 0.5f, 0.5f);
        speed.scalar = 1.0f;
        system.Play();
        // Without this the box could come from stepped particles, and the checks below would say
        // nothing about the closed forms.
        ASSERT_TRUE(system.CanCull());
        for (int frame = 0; frame < 300; ++frame)
        {
            Frames(1);
            const ParticleBuffer& p = system.GetParticles();
            const ParticleSystemPlayState& state = system.GetPlayState();
            for (size_t i = 0; i < p.array_size(); ++i)
                for (int k = 0; k < 3; ++k)
                {
                    ASSERT_LE(state.boundsMin[k], p.position[i][k]) << "frame " << frame << " particle " << i;
                    ASSERT_GE(state.boundsMax[k], p.position[i][k]) << "frame " << frame << " particle " << i;
                }
        }
        Destroy(system);
    }
}

TEST_F(ParticleProceduralTest, StretchedParticlesBoundTheirTails)
{
    ParticleSystem& system = Make();
    ParticleSystemRenderer& renderer = *RendererOf(system);
    renderer.SetRenderMode(kRenderStretchedBillboard);
    renderer.SetVelocityScale(0.5f);
    renderer.SetLengthScale(2.0f);
    // A start size of 0 leaves the record's size of 1 as the source of the padding expected below.
    system.SetStartSize(0.0f);
    ParticleRecord record = {};
    record.velocity = Vector3f(0, 0, 2);
    record.size = 1.0f;
    record.lifetime = record.startLifetime = 1.0f;
    // No frame runs here, so SetParticles itself has to bring the bounds up to date. At speed 2
    // the factor is 0.5 + 2 × 1 / 2 = 1.5, which puts the tail's end at z = -3 and the padded side
    // at -4; the particle at 0 gives +1 on the other side.
    system.SetParticles(&record, 1);
    // The tail lies at -v × (0.5 + 2 × size / |v|), then the box is padded by the size.
    EXPECT_NEAR(-3.0f - 1.0f, system.GetPlayState().boundsMin.z, 1e-5f);
    EXPECT_NEAR(1.0f, system.GetPlayState().boundsMax.z, 1e-5f);
    renderer.SetRenderMode(kRenderBillboard);
    // Placing the particle again works out the bounds for the new mode: a billboard has no tail,
    // which leaves 0 - 1.
    system.SetParticles(&record, 1);
    EXPECT_NEAR(-1.0f, system.GetPlayState().boundsMin.z, 1e-5f);
}

TEST_F(ParticleProceduralTest, AnInvisibleSystemLeavesTheUpdateAndReturnsFastForwarded)
{
    ParticleSystem& culled = Moving("culled", 4);
    ParticleSystem& seen = Moving("seen", 4);
    culled.Play();
    seen.Play();
    Frames(60);
    ParticleSystemRenderer& renderer = *RendererOf(culled);
    // Culling drops the particles at once and takes the system off the schedule, so the next 90
    // frames do not step it.
    renderer.NotifyBecameInvisible();
    EXPECT_TRUE(culled.GetPlayState().culled);
    EXPECT_FALSE(IsScheduled(culled));
    EXPECT_EQ(0u, culled.GetParticles().array_size());
    Frames(90);
    // Coming back has to make up the missed frames. The twin of the same seed ran through them and
    // shows what count and time are due; the count may be one off where an emission falls on the
    // edge of a step.
    renderer.NotifyBecameVisible();
    EXPECT_FALSE(culled.GetPlayState().culled);
    EXPECT_TRUE(IsScheduled(culled));
    EXPECT_TRUE(culled.GetPlayState().playing);
    EXPECT_NEAR(double(seen.GetParticles().array_size()), double(culled.GetParticles().array_size()), 1.0);
    EXPECT_NEAR(seen.GetTime(), culled.GetTime(), 1e-3f);
}
}  // namespace

namespace
{
TEST_F(ParticleProceduralTest, WorldSpaceCurvesBoundParticlesWhereverTheEmitterStands)
{
    // A velocity along the world's +x from an emitter far from the origin and turned about y: the
    // displacement turns into the system's space but does not move with the emitter.
    ParticleSystem& system = Make();
    Transform& transform = *system.GetGameObject()->GetTransform();
    transform.SetPosition(Vector3f(100, 0, 0));
    transform.SetRotation(EulerToQuaternion(Vector3f(0, 1, 0)));
    system.SetEmissionRate(20.0f);
    system.SetStartLifetime(2.0f);
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.enabled = true;
    velocity.inWorldSpace = true;
    // Over a life of 2 seconds this carries a particle up to 6 units. Treated as a point instead
    // of a direction, it would also pick up the emitter's 100 and throw the box far off.
    velocity.x.scalar = 3.0f;
    system.Play();
    ASSERT_TRUE(system.CanCull());
    for (int frame = 0; frame < 90; ++frame)
    {
        Frames(1);
        const ParticleBuffer& p = system.GetParticles();
        const ParticleSystemPlayState& state = system.GetPlayState();
        for (size_t i = 0; i < p.array_size(); ++i)
            for (int k = 0; k < 3; ++k)
            {
                ASSERT_LE(state.boundsMin[k], p.position[i][k]) << "frame " << frame << " particle " << i;
                ASSERT_GE(state.boundsMax[k], p.position[i][k]) << "frame " << frame << " particle " << i;
            }
    }
    // The loops above also pass on an empty buffer, so this shows that there were particles to
    // check.
    EXPECT_GT(system.GetParticles().array_size(), 20u);
}
}  // namespace
