/*
 * Checks the values a particle is born with and the bounds put on stored settings. Births bundles
 * the settings, play state, module and buffer that InitialModule works on, and its Emit grows the
 * buffer and has the module fill the new tail. Random start values depend on the module's seed
 * state, so ResetSeed has to run after randomSeed is set and before the first Emit. The bounds
 * tests first send values through the stored form and then call CheckConsistency on what was read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Objects/IPhysics.h"
#include "Runtime/Particles/InitialModule.h"
#include "StoredFormCopy.h"

namespace
{
TEST(ParticleSystemSettingsTest, StoredValuesAreKeptWithinTheirBounds)
{
    // Each row gives the stored values and then what remains after the check. NaN must end at the
    // lower bound, 0.1 for the length and 0 for the others, which a clamp gets right only if its
    // comparisons are ordered for it.
    struct Case
    {
        const char* name;
        float length, delay, speed;
        float wantLength, wantDelay, wantSpeed;
    } cases[] = {
        {"length 0", 0.0f, 0.0f, 1.0f, 0.1f, 0.0f, 1.0f},
        {"length 1e9", 1e9f, 0.0f, 1.0f, 100000.0f, 0.0f, 1.0f},
        {"negative speed and delay", 5.0f, -2.0f, -1.0f, 5.0f, 0.0f, 0.0f},
        {"NaN", std::nanf(""), std::nanf(""), std::nanf(""), 0.1f, 0.0f, 0.0f},
        {"in range", 2.5f, 0.5f, 3.0f, 2.5f, 0.5f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemSettings stored;
        stored.lengthInSec = c.length;
        stored.startDelay = c.delay;
        stored.speed = c.speed;
        // Seed and looping differ from what a row tests and have no bounds here, so they must come
        // through the check unchanged.
        stored.randomSeed = 77;
        stored.looping = false;
        ParticleSystemSettings read;
        ASSERT_TRUE(CopyValueThroughStoredForm(stored, read));
        read.CheckConsistency();
        EXPECT_EQ(c.wantLength, read.lengthInSec);
        EXPECT_EQ(c.wantDelay, read.startDelay);
        EXPECT_EQ(c.wantSpeed, read.speed);
        EXPECT_EQ(77u, read.randomSeed);
        EXPECT_FALSE(read.looping);
        EXPECT_TRUE(read.playOnAwake);
    }
}

struct Births
{
    ParticleSystemSettings settings;
    ParticleSystemPlayState state;
    InitialModule module;
    ParticleBuffer buffer;

    // Appends the particles: the old size is taken before the resize, because it is the index from
    // which Start has to initialise. Optional arrays must be switched on in the buffer before this
    // call if the test wants to read their start values.
    void Emit(size_t count, float time, const Matrix4x4f& emitter)
    {
        const size_t first = buffer.array_size();
        buffer.array_resize(first + count);
        module.Start(settings, state, buffer, emitter, first, time);
    }
    void Emit(size_t count, float time = 0.0f)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        Emit(count, time, identity);
    }
};

// Two random ranges and a random colour, so that every start value depends on the draws.
void MakeRandom(InitialModule& module)
{
    // Lifetime runs from 2 to 6. For size only the scalar is set, so it runs from 0 to 0.5, and
    // red runs from 0 to 255 because the maximum colour keeps its default.
    module.startLifetime.minMaxState = kMMCTwoConstants;
    module.startLifetime.minCurve.GetKey(0).value = 2.0f;
    module.startLifetime.maxCurve.GetKey(0).value = 6.0f;
    module.startSize.minMaxState = kMMCTwoConstants;
    module.startSize.scalar = 0.5f;
    module.startColor.minMaxState = kMMGRandomBetweenTwoColors;
    module.startColor.minColor = ColorRGBABytes(0, 0, 0, 255);
}

// Compares lifetime, size, colour and random seed bit for bit, without tolerance; position and
// velocity are not looked at.
bool SameParticles(const ParticleBuffer& a, const ParticleBuffer& b)
{
    // Has to come first, since the comparisons below read as many elements from b as a holds.
    if (a.array_size() != b.array_size())
        return false;
    const size_t n = a.array_size();
    return std::memcmp(a.lifetime.data(), b.lifetime.data(), n * sizeof(float)) == 0 &&
           std::memcmp(a.size.data(), b.size.data(), n * sizeof(float)) == 0 &&
           std::memcmp(a.color.data(), b.color.data(), n * sizeof(ColorRGBABytes)) == 0 &&
           std::memcmp(a.randomSeed.data(), b.randomSeed.data(), n * sizeof(uint32_t)) == 0;
}

TEST(InitialModuleTest, TheSameSeedGivesTheSameParticlesAndAnotherSeedOthers)
{
    Births first, second, third;
    for (Births* births : {&first, &second, &third})
    {
        MakeRandom(births->module);
        births->settings.randomSeed = births == &third ? 8 : 7;
        // Setting randomSeed alone is not enough; the module takes it up here, ahead of the
        // births.
        births->module.ResetSeed(births->settings);
        births->Emit(50, 1.0f);
    }
    EXPECT_TRUE(SameParticles(first.buffer, second.buffer));
    EXPECT_FALSE(SameParticles(first.buffer, third.buffer));
    // One draw feeds lifetime, size and colour: the ranges move together.
    for (size_t i = 0; i < first.buffer.array_size(); ++i)
    {
        // Undoes the 2 to 6 range to recover the draw: a lifetime of 3 means r = 0.25, which asks
        // for a size of 0.125 and a red near 64.
        const float r = (first.buffer.lifetime[i] - 2.0f) / 4.0f;
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        EXPECT_NEAR(0.5f * r, first.buffer.size[i], 1e-5f);
        EXPECT_EQ(first.buffer.lifetime[i], first.buffer.startLifetime[i]);
        // The 8-bit random is the top byte of the same 23 bits, blended with a floor.
        EXPECT_NEAR(255.0f * r, first.buffer.color[i].r, 2.5f);
    }
    // A restart reseeds.
    first.buffer.array_resize(0);
    // Takes the module back to the start of the sequence for seed 7, so the next 50 births must
    // equal those of the second set.
    first.module.ResetSeed(first.settings);
    first.Emit(50, 1.0f);
    EXPECT_TRUE(SameParticles(first.buffer, second.buffer));
}

TEST(InitialModuleTest, ParticlesStartAtTheEmitterAlongItsForwardAxis)
{
    Births births;
    // These arrays are optional, and the checks below index them, so they are enabled before the
    // particles are made.
    births.buffer.SetUsesRotationalSpeed();
    births.buffer.SetUsesAxisOfRotation();
    births.buffer.SetEmitAccumulatorCount(1);
    Matrix4x4f emitter;
    // A quarter turn about y: forward becomes +x.
    emitter.SetTR(Vector3f(1, 2, 3), Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    births.Emit(2, 0.0f, emitter);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Vector3f(1, 2, 3), births.buffer.position[i]);
        // The default speed is 1 along the emitter's forward axis, so after the turn all of it
        // lies in x.
        EXPECT_NEAR(1.0f, births.buffer.velocity[i].x, 1e-6f);
        EXPECT_NEAR(0.0f, births.buffer.velocity[i].z, 1e-6f);
        EXPECT_EQ(0.0f, births.buffer.rotationalSpeed[i]);
        EXPECT_EQ(1.0f, births.buffer.axisOfRotation[i].z);
        EXPECT_EQ(0.0f, births.buffer.emitAccumulator[0][i]);
        // The default start values.
        EXPECT_EQ(1.0f, births.buffer.lifetime[i]);
        EXPECT_EQ(1.0f, births.buffer.size[i]);
    }
    // Particles of one batch must still get seeds of their own.
    EXPECT_NE(births.buffer.randomSeed[0], births.buffer.randomSeed[1]);
}

TEST(InitialModuleTest, NegativeStartValuesGiveZeroLifetimeAndSize)
{
    Births births;
    births.module.startLifetime.scalar = -3.0f;
    births.module.startSize.scalar = -1.0f;
    // CheckConsistency is not called here, so the zeros come from Start itself. The check would
    // raise a lifetime to 0.05 instead.
    births.Emit(3);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0.0f, births.buffer.lifetime[i]);
        EXPECT_EQ(0.0f, births.buffer.size[i]);
    }
}

TEST(InitialModuleTest, WithoutAPhysicsModuleGravityIsZeroAndTheStepOnlyResets)
{
    // A precondition: with a physics module registered, the zero gravity expected below would not
    // hold.
    ASSERT_EQ(nullptr, GetPhysicsInterface());
    Births births;
    // Not zero, so that the zero gravity can only come from the absent physics module.
    births.module.gravityModifier = 3.0f;
    births.buffer.SetUsesRotationalSpeed();
    births.Emit(4);
    EXPECT_EQ(Vector3f(0, 0, 0), births.module.GetGravity(births.settings, births.state));
    for (size_t i = 0; i < 4; ++i)
    {
        // Values that a reset visibly changes, written to all four particles, although the update
        // covers only some of them.
        births.buffer.animatedVelocity[i] = Vector3f(5, 5, 5);
        births.buffer.rotationalSpeed[i] = 2.0f;
    }
    // The range is from 1 up to but not including 3, so particles 1 and 2 are reset while 0 and 3
    // keep their values.
    births.module.Update(births.settings, births.state, births.buffer, 1, 3, 0.02f);
    // The start velocity survives the step; only the animated part is cleared.
    EXPECT_EQ(Vector3f(0, 0, 1), births.buffer.velocity[1]);
    EXPECT_EQ(Vector3f(0, 0, 0), births.buffer.animatedVelocity[1]);
    EXPECT_EQ(0.0f, births.buffer.rotationalSpeed[2]);
    // Outside the range nothing changes.
    EXPECT_EQ(Vector3f(5, 5, 5), births.buffer.animatedVelocity[0]);
    EXPECT_EQ(2.0f, births.buffer.rotationalSpeed[3]);
}

TEST(InitialModuleTest, ChecksClampTheStoredValuesAndTheFlagIsStoredAsTrue)
{
    struct Case
    {
        const char* name;
        float lifetime, size;
        int maxParticles;
        float wantLifetime, wantSize;
        int wantMax;
    } cases[] = {
        {"lifetime 0", 0.0f, 1.0f, 10, 0.05f, 1.0f, 10},
        {"lifetime 200000", 200000.0f, 1.0f, 10, 100000.0f, 1.0f, 10},
        {"negative size and cap", 3.0f, -2.0f, -5, 3.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InitialModule stored;
        stored.enabled = false;
        stored.startLifetime.scalar = c.lifetime;
        stored.startSize.scalar = c.size;
        stored.maxNumParticles = c.maxParticles;
        stored.gravityModifier = 0.25f;
        InitialModule read;
        // Switched off on both sides, so the true expected below must come from reading or
        // checking and not from a default.
        read.enabled = false;
        ASSERT_TRUE(CopyValueThroughStoredForm(stored, read));
        read.CheckConsistency();
        EXPECT_TRUE(read.enabled);
        EXPECT_EQ(c.wantLifetime, read.startLifetime.scalar);
        EXPECT_EQ(c.wantSize, read.startSize.scalar);
        EXPECT_EQ(c.wantMax, read.maxNumParticles);
        EXPECT_EQ(0.25f, read.gravityModifier);
        // Evaluation has to agree with the clamped scalar, not with the value that was stored.
        EXPECT_EQ(c.wantLifetime, read.startLifetime.Evaluate(0.5f, 0.5f));
    }
}
}  // namespace
