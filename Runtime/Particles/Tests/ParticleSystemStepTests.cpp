/*
 * Checks what one update does to the particles: how a frame splits into sub-steps, how many
 * particles rate, distance and bursts emit, how they move, age and die, and which bounds and
 * render attributes result. Playing gives a system with rate 0 and no shape, so particles come
 * only from what a test sets. Tests mostly call Update directly with a chosen time instead of
 * running whole frames, then read the particle buffer and the play state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Particles/Tests/ParticleSystemFixture.h"

namespace
{
class ParticleStepTest : public ParticleSystemTest
{
protected:
    // Playing as a restart leaves it, without going through the scheduler.
    ParticleSystem& Playing(float lifetime = 1.0f)
    {
        // Only the lifetime differs between tests; speed and start size stay at 1, which the
        // expected positions and paddings rely on.
        ParticleSystem& system = Make();
        system.SetStartLifetime(lifetime);
        system.Play();
        return system;
    }
};

// Time too short to simulate is dropped, not saved up: pendingTime stays 0. The same holds for a
// real frame of 0.1 s at speed 0.
TEST_F(ParticleStepTest, AFrameTooShortOrAtSpeedZeroRunsNoParticleCodeNotEvenTheBounds)
{
    ParticleSystem& shortFrames = Playing(5.0f);
    ParticleSystem& still = Playing(5.0f);
    still.GetSettings().speed = 0.0f;
    for (ParticleSystem* system : {&shortFrames, &still})
    {
        system->Emit(1);
        // The mark of 7 shows whether the bounds were touched, since any recomputation for this
        // particle would overwrite it.
        system->GetPlayState().boundsMax = Vector3f(7, 7, 7);
    }
    // 20000 frames a second: a frame of 0.00005 s.
    Frames(1, 20000);
    still.Update(0.1f, false, false, 0);
    for (ParticleSystem* system : {&shortFrames, &still})
    {
        SCOPED_TRACE(system == &still ? "speed 0" : "delta 0.00005");
        EXPECT_EQ(5.0f, system->GetParticles().lifetime[0]);
        EXPECT_EQ(0.0f, system->GetPlayState().pendingTime);
        EXPECT_EQ(Vector3f(7, 7, 7), system->GetPlayState().boundsMax);
    }
}

// A rate of 40 emits one particle per step of 0.025 at the step's end; each later step ages it.
TEST_F(ParticleStepTest, AFrameOfATenthRunsFourStepsOfAQuarterTenth)
{
    // 0.1 s is cut into 4 equal steps, as 3 would exceed the longest step of 0.03 s. At rate 40
    // each step brings 40 * 0.025 = 1 particle. The first one is then aged by three steps to 4.925
    // and the last one keeps its full 5.
    ParticleSystem& system = Playing(5.0f);
    system.SetEmissionRate(40.0f);
    system.Update(0.1f, false, false, 0);
    const ParticleBuffer& p = system.GetParticles();
    ASSERT_EQ(4u, p.array_size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(5.0f - 0.025f * float(3 - i), p.lifetime[i], 1e-5f) << i;
    EXPECT_NEAR(0.1f, system.GetPlayState().cycleTime, 1e-6f);
    EXPECT_NEAR(0.0f, system.GetPlayState().pendingTime, 1e-6f);

    // A frame of 0.03 is one step: one particle, the others one step older.
    system.Update(0.03f, false, false, 0);
    // 40 * 0.03 is 1.2, so one particle is born and the rest is carried on. The reference p still
    // names the system's own buffer and shows the new count. The oldest particle goes from 4.925
    // to 4.895.
    ASSERT_EQ(5u, p.array_size());
    EXPECT_NEAR(5.0f - 0.075f - 0.03f, p.lifetime[0], 1e-5f);
}

// The spacing is set by hand so that exactly one particle falls in the middle of a step of 0.1 s.
// Simulating in world space matters: only there does a particle stay behind when the emitter moves
// on, here by 2 * 0.05 = 0.1 along x.
TEST_F(ParticleStepTest, AParticlePlacedAtHalfAStepIsHalfAStepOlderAndBehindTheEmitter)
{
    ParticleSystem& system = Playing(5.0f);
    system.GetSettings().moveWithTransform = false;
    ParticleSystemPlayState& state = system.GetPlayState();
    state.emitterVelocity = Vector3f(2, 0, 0);
    state.emitSpacing.step = 0.5f;
    state.emitSpacing.remainder = 1.0f;
    system.EmitParticles(system.GetPendingParticles(), 0.0f, 0.1f, 1, 1, 0);
    const ParticleBuffer& p = system.GetPendingParticles();
    ASSERT_EQ(1u, p.array_size());
    EXPECT_FLOAT_EQ(5.0f - 0.05f, p.lifetime[0]);
    // Born 0.05 s before the step's end: the emitter has moved 0.1 since, the particle 0.05 forward.
    EXPECT_FLOAT_EQ(-0.1f, p.position[0].x);
    EXPECT_FLOAT_EQ(0.05f, p.position[0].z);
}

// After 97 particles only 3 of the next 10 fit under the cap of 100. A cap of -5 must leave no
// room at all; converted to an unsigned count it would become a huge one. The setter still keeps
// the value as given, so a script reads back what it wrote.
TEST_F(ParticleStepTest, EmissionStopsAtTheCapAndANegativeCapEmitsNothingButReadsBack)
{
    ParticleSystem& system = Playing(5.0f);
    system.SetMaxParticles(100);
    system.Emit(97);
    system.Emit(10);
    EXPECT_EQ(100u, system.GetParticles().array_size());

    ParticleSystem& capped = Playing(5.0f);
    capped.SetMaxParticles(-5);
    capped.Emit(10);
    EXPECT_EQ(0u, capped.GetParticles().array_size());
    EXPECT_EQ(-5, capped.GetMaxParticles());
}

// A frame at rate 10 is worth a sixth of a particle, so the fraction must be carried from update
// to update or nothing would ever be born. The length of 20 s and the lifetime of 100 s keep
// wrapping and dying out of the count.
TEST_F(ParticleStepTest, ARateOfTenOverTenSecondsEmitsAHundredWithinOne)
{
    ParticleSystem& system = Playing(100.0f);
    system.GetSettings().lengthInSec = 20.0f;
    system.SetEmissionRate(10.0f);
    for (int frame = 0; frame < 600; ++frame)
        system.Update(1.0f / 60.0f, false, false, 0);
    EXPECT_NEAR(10.0f, system.GetPlayState().cycleTime, 1e-3f);
    EXPECT_NEAR(100.0, double(system.GetParticles().array_size()), 1.0);
}

// With rate 0 and a lifetime of 100 s the count is the sum of the bursts fired so far. A burst at
// 5.0 sits exactly on the end of the cycle, where a plain test against the cycle's time could miss
// it or fire it twice.
TEST_F(ParticleStepTest, BurstsFireAtTheCycleStartAndAtItsVeryEndWhenItWraps)
{
    ParticleSystem& system = Playing(100.0f);
    ParticleSystemEmissionData& emission = system.GetEmissionModule().GetData();
    emission.burstCount = 2;
    emission.burstTime[0] = 0.0f;
    emission.burstParticleCount[0] = 30;
    emission.burstTime[1] = 5.0f;
    emission.burstParticleCount[1] = 7;
    system.Update(0.02f, false, false, 0);
    EXPECT_EQ(30u, system.GetParticles().array_size());
    // Together with the first update these make 250 steps of 0.02 s, nominally the full 5 s, and
    // the end burst still has not fired. Two more steps get past the end whatever the rounding: 30
    // + 7 + 30 = 67.
    for (int frame = 0; frame < 249; ++frame)
        system.Update(0.02f, false, false, 0);
    EXPECT_EQ(30u, system.GetParticles().array_size()) << "cycle time " << system.GetPlayState().cycleTime;
    // The step that wraps past 5.0 fires the end burst and the start burst of the next cycle.
    for (int frame = 0; frame < 2; ++frame)
        system.Update(0.02f, false, false, 0);
    EXPECT_EQ(67u, system.GetParticles().array_size());
    EXPECT_EQ(1, system.GetPlayState().cycleCount);
}

// In this mode the rate counts particles per unit travelled, so an emitter at rest emits nothing
// however much time passes. At 2 units a second one second covers 2 units, and 2 * 100 = 200.
TEST_F(ParticleStepTest, DistanceEmissionOfAStillEmitterEmitsNothingNotEvenBursts)
{
    ParticleSystem& system = Playing(5.0f);
    ParticleSystemEmissionData& emission = system.GetEmissionModule().GetData();
    emission.type = kEmissionTypeDistance;
    emission.burstCount = 1;
    system.SetEmissionRate(100.0f);
    for (int frame = 0; frame < 60; ++frame)
        system.Update(1.0f / 60.0f, false, false, 0);
    EXPECT_EQ(0u, system.GetParticles().array_size());

    // Moving in world space at 2 units a second for a second: 200 particles within one.
    system.GetSettings().moveWithTransform = false;
    system.GetPlayState().emitterVelocity = Vector3f(2, 0, 0);
    for (int frame = 0; frame < 60; ++frame)
        system.Update(1.0f / 60.0f, false, false, 0);
    EXPECT_NEAR(200.0, double(system.GetParticles().array_size()), 1.0);
}

// A speed of 4 for 0.25 s moves the particles to z = 1 and leaves 0.25 s of life, so the update of
// 0.3 s outlives them.
TEST_F(ParticleStepTest, ParticlesMoveByTheirVelocityAndDieWhenTheirLifetimeRunsOut)
{
    ParticleSystem& system = Playing(0.5f);
    system.SetStartSpeed(4.0f);
    system.Emit(3);
    system.Update(0.25f, false, false, 0);
    const ParticleBuffer& p = system.GetParticles();
    ASSERT_EQ(3u, p.array_size());
    EXPECT_NEAR(1.0f, p.position[0].z, 1e-5f);
    EXPECT_NEAR(0.25f, p.lifetime[0], 1e-5f);
    // The bounds hold every position, padded by 0.71 of the start size.
    EXPECT_NEAR(1.0f + 0.71f, system.GetPlayState().boundsMax.z, 1e-5f);
    EXPECT_NEAR(1.0f - 0.71f, system.GetPlayState().boundsMin.z, 1e-5f);
    system.Update(0.3f, false, false, 0);
    EXPECT_EQ(0u, p.array_size());
    // Without particles the bounds fall back to zero and are not padded, so no box from the last
    // live particles remains.
    EXPECT_EQ(Vector3f(0, 0, 0), system.GetPlayState().boundsMax);
}

// Keys 1 and -3 under the scalar -1: sizes from -1 to 3, which GetRange gives as (3, -1).
TEST_F(ParticleStepTest, ANegativeScalarPadsTheBoundsByItsRangesLargerEnd)
{
    ParticleSystem& system = Playing(5.0f);
    // Out of the closed form, whose bounds do not follow the particles.
    system.SetSimulationSpace(1);
    MinMaxCurve& size = system.GetInitialModule().startSize;
    size.minMaxState = kMMCTwoConstants;
    const Keyframe low[2] = {Keyframe(0.0f, -3.0f), Keyframe(1.0f, -3.0f)};
    size.minCurve.Assign(low, low + 2);
    system.SetStartSize(-1.0f);
    system.Emit(1);
    system.Update(0.02f, false, false, 0);
    // The particle has moved on by about 0.02, so its position is read back rather than assumed.
    // The larger end of 3 pads by 2.13; the scalar of -1 would give -0.71 and put the upper bound
    // below the particle.
    const float z = system.GetParticles().position[0].z;
    EXPECT_NEAR(z + 0.71f * 3.0f, system.GetPlayState().boundsMax.z, 1e-5f);
}
}  // namespace

namespace
{
// Modules that change the motion write into the particle buffer during the update, while size,
// colour and sheet are worked out for drawing into separate arrays. If the render pass wrote back,
// a size curve of 0.5 would halve the particles again on each pass: 0.5, then 0.25.
TEST_F(ParticleStepTest, EnabledModulesStepTheParticlesAndTheRenderPassLeavesThemAsBorn)
{
    ParticleSystem& system = Playing(2.0f);
    system.GetRotationModule().enabled = true;
    system.GetRotationModule().curve.scalar = 3.0f;
    system.GetVelocityModule().enabled = true;
    system.GetVelocityModule().y.scalar = 1.0f;
    // With no start speed, the only movement left is the one from the velocity module.
    system.SetStartSpeed(0.0f);
    system.Emit(2);
    system.UpdateNow(0.5f, false, false, 0);
    const ParticleBuffer& p = system.GetParticles();
    ASSERT_TRUE(p.usesRotationalSpeed) << "the rotation module needs the array";
    // From the default start rotation of 1 at 3 a second.
    EXPECT_NEAR(1.0f + 1.5f, p.rotation[0], 1e-4f);
    // The animated velocity moves the particle without staying in its velocity.
    EXPECT_NEAR(0.5f, p.position[0].y, 1e-4f);
    EXPECT_EQ(0.0f, p.velocity[0].y);

    SizeModule& size = system.GetSizeModule();
    size.enabled = true;
    size.curve.scalar = 0.5f;
    ColorModule& color = system.GetColorModule();
    color.enabled = true;
    color.gradient.maxColor = ColorRGBABytes(0, 255, 255, 255);
    ParticleRenderArrays arrays;
    // The arrays must hold one entry per particle before the pass fills the range from 0 to the
    // count.
    arrays.Resize(p.array_size());
    system.ComputeRenderAttributes(p, arrays, 0, p.array_size());
    EXPECT_EQ(0.5f, arrays.sizes[1]);
    EXPECT_EQ(0, arrays.colors[1].r);
    EXPECT_EQ(255, arrays.colors[1].g);
    EXPECT_TRUE(arrays.sheetPositions.empty()) << "no sheet without the sheet animation";
    EXPECT_EQ(1.0f, p.size[1]);
    EXPECT_EQ(255, p.color[1].r);

    int x = 0, y = 0;
    system.GetNumTiles(x, y);
    EXPECT_EQ(1, x * y);
    system.GetUVModule().enabled = true;
    system.GetUVModule().tilesX = 4;
    system.GetUVModule().tilesY = 2;
    system.GetNumTiles(x, y);
    EXPECT_EQ(4, x);
    EXPECT_EQ(2, y);
    // The same arrays are used again without a new Resize: with the sheet animation on, the pass
    // itself brings sheetPositions to the particle count.
    system.ComputeRenderAttributes(p, arrays, 0, p.array_size());
    ASSERT_EQ(p.array_size(), arrays.sheetPositions.size());
    // The default frame curve is constant 1: one whole cycle, so position 0.
    EXPECT_EQ(0.0f, arrays.sheetPositions[0]);
}
}  // namespace

namespace
{
// Size over life and size by speed multiply: 3 * 0.5 = 1.5, times 0.71 gives 1.065. An emitted
// size of 4 replaces the padding when it is larger and is taken whole, not times 0.71.
TEST_F(ParticleStepTest, TheBoundsArePaddedByTheLargestDrawnSizeOrTheLargestEmittedOne)
{
    struct Case
    {
        const char* name;
        float sizeCurve;
        float bySpeedCurve;
        float emitted;
        float padding;
    };
    const Case cases[] = {
        {"start size alone", 0.0f, 0.0f, 0.0f, 0.71f},
        {"size over life 3", 3.0f, 0.0f, 0.0f, 0.71f * 3.0f},
        {"and by speed 0.5", 3.0f, 0.5f, 0.0f, 0.71f * 1.5f},
        {"a larger emitted particle", 0.0f, 0.0f, 4.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = Playing(5.0f);
        // A 0 in the table means that the module stays off; switched on with a curve of 0 it would
        // scale the size to nothing.
        system.GetSizeModule().enabled = c.sizeCurve > 0.0f;
        system.GetSizeModule().curve.scalar = c.sizeCurve;
        system.GetSizeBySpeedModule().enabled = c.bySpeedCurve > 0.0f;
        system.GetSizeBySpeedModule().curve.scalar = c.bySpeedCurve;
        ParticleRecord record = {};
        record.size = c.emitted;
        record.lifetime = record.startLifetime = 5.0f;
        system.EmitParticle(record);
        system.Update(0.02f, false, false, 0);
        // The record has no position or velocity, so the particle stays at the origin and the
        // bounds are the padding alone.
        EXPECT_NEAR(c.padding, system.GetPlayState().boundsMax.x, 1e-5f);
        EXPECT_NEAR(-c.padding, system.GetPlayState().boundsMin.y, 1e-5f);
    }
}
}  // namespace

namespace
{
// The step's own pass finds the survivors' box: the bounds must still hold every particle the
// update leaves, those born after the pass too, and none that died in it, wherever they lie in the
// buffer.
TEST_F(ParticleStepTest, TheBoundsHoldEveryParticleLeftAndNoneThatDiedWhereverTheyLie)
{
    struct Case
    {
        const char* name;
        int count;
        int far;
        // -1: none dies.
        int dying;
        float rate;
        float frame;
    };
    // The counts lie on and beside multiples of four, so the far and the dying particle fall both
    // inside a group of four and in the remainder. In the last case 200 * 0.02 = 4 particles are
    // born close to the origin, below all the others, and set the lower bounds.
    const Case cases[] = {
        {"three, the far one first, the last dies", 3, 0, 2, 0.0f, 0.02f},
        {"four, the far one last, the first dies", 4, 3, 0, 0.0f, 0.02f},
        {"nine, the far one past the last four, one in the middle dies", 9, 8, 4, 0.0f, 0.02f},
        {"thirteen in four steps, the far one in the middle, the last dies", 13, 6, 12, 0.0f, 0.1f},
        {"seven and newborns nearer the emitter, none dies", 7, 1, -1, 200.0f, 0.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = Playing(5.0f);
        // Out of the closed form, whose bounds do not follow the particles.
        system.SetSimulationSpace(1);
        system.SetEmissionRate(c.rate);
        std::vector<ParticleRecord> records(size_t(c.count));
        for (int i = 0; i < c.count; ++i)
        {
            ParticleRecord& r = records[size_t(i)];
            r = ParticleRecord();
            // The far particle sets the upper bound in x and z and the lower one in y. The dying
            // one lies far out on the opposite sides, so counting it by mistake would move a bound
            // to 1000 or -1000.
            r.position = i == c.far     ? Vector3f(40, -40, 40)
                         : i == c.dying ? Vector3f(-1000, 1000, -1000)
                                        : Vector3f(5.0f + float(i), 6.0f + float(i % 3), 7.0f + float(i % 2));
            r.velocity = Vector3f(0.5f, -0.25f, float(i % 4));
            // A size of 0.5 stays below the padding of 0.71 from the start size, so the records
            // cannot change it.
            r.size = 0.5f;
            r.startLifetime = 5.0f;
            // 0.01 s is shorter than the first step of either frame length, 0.02 s or 0.025 s, so
            // this particle dies in the first step.
            r.lifetime = i == c.dying ? 0.01f : 5.0f;
        }
        system.SetParticles(records.data(), c.count);
        system.Update(c.frame, false, false, 0);

        const ParticleBuffer& p = system.GetParticles();
        ASSERT_GE(p.array_size(), size_t(c.count - (c.dying >= 0 ? 1 : 0)));
        if (c.rate > 0.0f)
        {
            ASSERT_GT(p.array_size(), size_t(c.count)) << "newborns";
        }
        // The expected box is built from the positions left in the buffer after the update,
        // newborns included, and so does not depend on how the step finds its own. The count
        // asserted above makes reading element 0 valid.
        Vector3f low = p.position[0], high = p.position[0];
        for (size_t i = 0; i < p.array_size(); ++i)
        {
            low = Min(low, p.position[i]);
            high = Max(high, p.position[i]);
        }
        const Vector3f pad(0.71f, 0.71f, 0.71f);
        const ParticleSystemPlayState& state = system.GetPlayState();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(low[axis] - pad[axis], state.boundsMin[axis], 1e-4f) << axis;
            EXPECT_NEAR(high[axis] + pad[axis], state.boundsMax[axis], 1e-4f) << axis;
        }
    }
}
}  // namespace
