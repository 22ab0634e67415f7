/*
 * Runs single particle modules on small hand-built buffers, with no particle system, renderer or
 * clock behind them. Particles makes the buffer, SetLine gives a curve two keys, and a module then
 * works on the particles from the first index up to but not including the second. Apply fills an
 * array the test owns and leaves the buffer as it was, while Update writes velocities or
 * rotational speeds into the buffer itself. Settings and play state, where needed, are the test's
 * own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/ExternalForcesModule.h"
#include "Runtime/Particles/ForceModule.h"
#include "Runtime/Particles/ParticleModuleParameters.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/SizeModules.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModule.h"

namespace
{
// A curve from a at 0 to b at 1, its slopes the line's.
void SetLine(MinMaxCurve& curve, float a, float b)
{
    const float slope = b - a;
    Keyframe keys[2] = {Keyframe(0.0f, a), Keyframe(1.0f, b)};
    // With both tangents equal to the slope between the keys, the cubic becomes a straight line:
    // from 1 to 0.2 the slope is -0.8, and the curve gives 0.6 at 0.5.
    keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = slope;
    curve.maxCurve.Assign(keys, keys + 2);
    curve.minMaxState = kMMCCurve;
    curve.scalar = 1.0f;
    // Comes last because it works from the keys and the mode set above; changing either later
    // needs another call.
    curve.isOptimized = curve.BuildOptimized();
}

// Particles of the given ages (normalized), velocities and seeds, size 2 and mid grey.
ParticleBuffer Particles(std::initializer_list<float> ages, Vector3f velocity = Vector3f(0, 0, 0), uint32_t seed = 7)
{
    ParticleBuffer buffer;
    for (float age : ages)
    {
        ParticleRecord record = {};
        record.startLifetime = 4.0f;
        // The lifetime counts down: age 0.1 leaves 3.6 of the 4 seconds, and age 1 leaves none.
        record.lifetime = 4.0f * (1.0f - age);
        record.velocity = velocity;
        record.size = 2.0f;
        record.color = ColorRGBABytes(128, 64, 255, 200);
        record.randomSeed = seed;
        buffer.AddParticle(record);
    }
    buffer.SetUsesRotationalSpeed();
    return buffer;
}

TEST(ParticleModuleTest, LifetimeModulesReadTheCurveAtBirthAndDeathAndAStartLifetimeOfZeroAsDeath)
{
    SizeModule size;
    SetLine(size.curve, 1.0f, 0.2f);
    ParticleBuffer p = Particles({0.0f, 0.999f});
    // No start lifetime: no age to divide, taken as dying.
    p.startLifetime[1] = 0.0f;
    // With both at zero a plain division would be 0 / 0. Read as age 1, the curve gives 0.2 and
    // the size of 2 becomes 0.4.
    p.lifetime[1] = 0.0f;
    float sizes[2] = {2.0f, 2.0f};
    size.Apply(p, sizes, 0, 2);
    EXPECT_NEAR(2.0f, sizes[0], 1e-5f);
    EXPECT_NEAR(0.4f, sizes[1], 1e-5f);
    EXPECT_FALSE(std::isnan(sizes[1]));
}

// The curve is -1 throughout, so 2 × -1 = -2 has to stop at 0. The result goes into sizes alone.
TEST(ParticleModuleTest, ASizeCurveBelowZeroGivesNoSizeAndLeavesTheParticlesOwn)
{
    SizeModule size;
    SetLine(size.curve, -1.0f, -1.0f);
    const ParticleBuffer p = Particles({0.5f});
    float sizes[1] = {2.0f};
    size.Apply(p, sizes, 0, 1);
    EXPECT_EQ(0.0f, sizes[0]);
    EXPECT_EQ(2.0f, p.size[0]);
}

// Neither range is set, so the default ranges must end at or below the speed of 5 used here. The
// size of 1 is multiplied by its curve's last value, 3; the rotational speed comes out as 2.
TEST(ParticleModuleTest, BySpeedModulesPastTheirRangeUseTheCurvesEnd)
{
    SizeBySpeedModule size;
    SetLine(size.curve, 1.0f, 3.0f);
    RotationBySpeedModule rotation;
    SetLine(rotation.curve, 0.0f, 2.0f);
    ParticleBuffer p = Particles({0.5f}, Vector3f(0, 5, 0));
    float sizes[1] = {1.0f};
    size.Apply(p, sizes, 0, 1);
    rotation.Update(p, 0, 1);
    EXPECT_NEAR(3.0f, sizes[0], 1e-5f);
    EXPECT_NEAR(2.0f, p.rotationalSpeed[0], 1e-5f);
}

// The limit is 2, and dampen is the share of the excess that one update takes away. Halfway: speed
// 6 is 4 over, half of that goes, and 4 is left. The measured speed includes the animated
// velocity, so in the last case -3 and +3 cancel and the particle's own -3 stays, though it is
// past the limit alone.
TEST(ParticleModuleTest, ClampVelocityDampensTowardTheLimitAndStopsAParticleAtRest)
{
    struct Case
    {
        const char* name;
        float dampen;
        Vector3f velocity;
        Vector3f animated;
        Vector3f expected;
    };
    const Case cases[] = {
        {"dampen 1 to the limit", 1.0f, Vector3f(0, 10, 0), Vector3f(0, 0, 0), Vector3f(0, 2, 0)},
        {"dampen 0 leaves it", 0.0f, Vector3f(0, 10, 0), Vector3f(0, 0, 0), Vector3f(0, 10, 0)},
        {"halfway", 0.5f, Vector3f(6, 0, 0), Vector3f(0, 0, 0), Vector3f(4, 0, 0)},
        {"below the limit", 1.0f, Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0)},
        {"at rest", 1.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
        {"animated only", 1.0f, Vector3f(0, -3, 0), Vector3f(0, 3, 0), Vector3f(0, -3, 0)},
    };
    ParticleSystemSettings settings;
    ParticleSystemPlayState state;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClampVelocityModule clamp;
        clamp.magnitude.scalar = 2.0f;
        clamp.dampen = c.dampen;
        ParticleBuffer p = Particles({0.5f}, c.velocity);
        p.animatedVelocity[0] = c.animated;
        clamp.Update(settings, state, p, 0, 1);
        EXPECT_NEAR(c.expected.x, p.velocity[0].x, 1e-5f);
        EXPECT_NEAR(c.expected.y, p.velocity[0].y, 1e-5f);
    }
    // Per axis, each axis keeps its sign.
    ClampVelocityModule axes;
    // Each axis has its own limit: -5 against 1 becomes -1, and 3 is under 100. dampen is not set,
    // so its default has to be 1 for x to land exactly on the limit.
    axes.separateAxis = true;
    axes.x.scalar = 1.0f;
    axes.y.scalar = 100.0f;
    ParticleBuffer p = Particles({0.5f}, Vector3f(-5, 3, 0));
    axes.Update(settings, state, p, 0, 1);
    EXPECT_FLOAT_EQ(-1.0f, p.velocity[0].x);
    EXPECT_FLOAT_EQ(3.0f, p.velocity[0].y);
}

// A random value depends on the particle's seed and the axis, not on its index or on how often the
// module has run.
TEST(ParticleModuleTest, EqualSeedsGetEqualValuesAndAnotherSeedChangesOnlyItsParticle)
{
    VelocityModule velocity;
    for (MinMaxCurve* curve : {&velocity.x, &velocity.y, &velocity.z})
    {
        curve->minMaxState = kMMCTwoConstants;
        curve->scalar = 4.0f;
        curve->isOptimized = curve->BuildOptimized();
    }
    ParticleSystemSettings settings;
    ParticleSystemPlayState state;
    ParticleBuffer p = Particles({0.1f, 0.1f, 0.1f});
    p.randomSeed[2] = 99;
    velocity.Update(settings, state, p, 0, 3);
    EXPECT_EQ(p.animatedVelocity[0], p.animatedVelocity[1]);
    EXPECT_NE(p.animatedVelocity[0], p.animatedVelocity[2]);
    // The three axes take three different draws.
    EXPECT_NE(p.animatedVelocity[0].x, p.animatedVelocity[0].y);
    // Again over a sub-range: the same values.
    const Vector3f before = p.animatedVelocity[1];
    // Cleared so that the old value cannot satisfy the comparison; before is not zero itself, as
    // its x and y differ.
    p.animatedVelocity[1] = Vector3f(0, 0, 0);
    velocity.Update(settings, state, p, 1, 2);
    EXPECT_EQ(before, p.animatedVelocity[1]);
}

TEST(ParticleModuleTest, ModuleVectorsInTheOtherSpaceTurnWithTheEmitter)
{
    ForceModule force;
    force.x.scalar = 1.0f;
    force.y.scalar = force.z.scalar = 0.0f;
    force.inWorldSpace = true;
    ParticleSystemSettings settings;
    ParticleSystemPlayState state;
    // The emitter turned a quarter about y: its local x is world -z.
    state.localToWorld.SetIdentity();
    // Get takes the row, then the column. World to local uses the transpose, so world +x becomes
    // row 0, (0, 0, 1), and half a second at force 1 gives 0.5. Turned the wrong way, z would come
    // out as -0.5.
    state.localToWorld.Get(0, 0) = 0.0f;
    state.localToWorld.Get(2, 0) = -1.0f;
    state.localToWorld.Get(0, 2) = 1.0f;
    state.localToWorld.Get(2, 2) = 0.0f;
    ParticleBuffer p = Particles({0.2f});
    force.Update(settings, state, p, 0, 1, 0.5f);
    // A world +x force in the local space of the system: local +z.
    EXPECT_NEAR(0.0f, p.velocity[0].x, 1e-6f);
    EXPECT_NEAR(0.5f, p.velocity[0].z, 1e-6f);
}

// White has to leave every channel exact, so 128 × 255 / 256 = 127 would fail. Half red gives 128
// × 127 / 255 = 63.75, expected as 64, so cutting off the fraction fails too.
TEST(ParticleModuleTest, WhiteGradientsKeepColoursAndBlackOnesClearThem)
{
    struct Case
    {
        const char* name;
        ColorRGBABytes tint;
        ColorRGBABytes expected;
    };
    const Case cases[] = {
        {"white", ColorRGBABytes(255, 255, 255, 255), ColorRGBABytes(128, 64, 255, 200)},
        {"black", ColorRGBABytes(0, 0, 0, 0), ColorRGBABytes(0, 0, 0, 0)},
        {"half red", ColorRGBABytes(127, 255, 255, 255), ColorRGBABytes(64, 64, 255, 200)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ColorModule color;
        color.gradient.maxColor = c.tint;
        const ParticleBuffer p = Particles({0.5f});
        ColorRGBABytes colors[1] = {p.color[0]};
        color.Apply(p, colors, 0, 1);
        EXPECT_EQ(c.expected.r, colors[0].r);
        EXPECT_EQ(c.expected.g, colors[0].g);
        EXPECT_EQ(c.expected.b, colors[0].b);
        EXPECT_EQ(c.expected.a, colors[0].a);
    }
}

// The particle stands at the origin, 3 from the first zone, so the pull is 2 × 0.4375 × 0.5 =
// 0.4375. The last two zones lie inside the bounds, so only a check of the radius stops them: 0
// cannot be divided by, and -2 squared would look like a real radius.
TEST(ParticleModuleTest, SphericalWindPullsInsideTheBoundsOnlyAndZonesWithoutARadiusDoNothing)
{
    struct Case
    {
        const char* name;
        Vector3f zone;
        float radius;
        bool pulls;
    };
    const Case cases[] = {
        {"reaches the bounds", Vector3f(3, 0, 0), 4.0f, true},
        {"misses the bounds", Vector3f(30, 0, 0), 4.0f, false},
        {"no radius", Vector3f(0.5f, 0, 0), 0.0f, false},
        {"negative radius", Vector3f(0.5f, 0, 0), -2.0f, false},
    };
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemPlayState state;
        state.boundsMin = Vector3f(-1, -1, -1);
        state.boundsMax = Vector3f(1, 1, 1);
        state.windRecords.push_back({c.zone, Vector3f(0, 0, 1), 1, c.radius, 2.0f, 0.0f});
        ExternalForcesModule wind;
        ParticleBuffer p = Particles({0.5f});
        wind.Update(settings, state, p, 0, 1, 0.5f);
        if (c.pulls)
        {
            // Toward the centre, fading with (1 - (3/4)^2).
            EXPECT_NEAR(2.0f * (1.0f - 0.5625f) * 0.5f, p.velocity[0].x, 1e-5f);
        }
        else
        {
            EXPECT_EQ(Vector3f(0, 0, 0), p.velocity[0]);
        }
        EXPECT_FALSE(std::isnan(p.velocity[0].x));
    }
    // A directional zone pushes every particle along its axis, whatever the bounds.
    ParticleSystemPlayState state;
    state.windRecords.push_back({Vector3f(100, 0, 0), Vector3f(0, 0, 1), 0, 0.0f, 2.0f, 0.0f});
    ExternalForcesModule wind;
    wind.multiplier = 3.0f;
    ParticleBuffer p = Particles({0.5f});
    wind.Update(settings, state, p, 0, 1, 0.5f);
    EXPECT_FLOAT_EQ(3.0f, p.velocity[0].z);
}

TEST(ParticleModuleTest, TheSheetCheckTakesWholeCyclesAndARowOnTheSheet)
{
    UVModule uv;
    uv.cycles = 2.7f;
    uv.tilesY = 4;
    uv.rowIndex = 9;
    uv.animationType = UVModule::kSingleRow;
    uv.randomRow = false;
    uv.CheckConsistency();
    EXPECT_EQ(2.0f, uv.cycles);
    EXPECT_EQ(3, uv.rowIndex);
    // The frame curve rises from 0 to 1 over the life; at age 0.1 two cycles are 20% through.
    SetLine(uv.frameOverTime, 0.0f, 1.0f);
    const ParticleBuffer p = Particles({0.1f});
    float positions[1] = {-1.0f};
    uv.Apply(p, positions, 0, 1);
    // Row 3 of 4 starts at 0.75 and is 0.25 high.
    EXPECT_NEAR(0.75f + 0.2f * 0.25f, positions[0], 1e-5f);

    UVModule sheet;
    SetLine(sheet.frameOverTime, 0.0f, 1.0f);
    // A module left at its defaults plays one cycle over the whole sheet, so age 0.1 is position
    // 0.1.
    sheet.Apply(p, positions, 0, 1);
    EXPECT_NEAR(0.1f, positions[0], 1e-5f);
}

// The two modules mend a reversed range from opposite ends: size lowers x to 1 - 0.001, rotation
// raises y to 3 + 0.001. Either way the range keeps a width above zero.
TEST(ParticleModuleTest, TheRangesOfTheBySpeedModulesKeepTheirOrder)
{
    SizeBySpeedModule size;
    size.range = Vector2f(3.0f, 1.0f);
    size.CheckConsistency();
    EXPECT_FLOAT_EQ(0.999f, size.range.x);
    RotationBySpeedModule rotation;
    rotation.range = Vector2f(3.0f, 1.0f);
    rotation.CheckConsistency();
    EXPECT_FLOAT_EQ(3.001f, rotation.range.y);
    ClampVelocityModule clamp;
    clamp.dampen = 4.0f;
    clamp.CheckConsistency();
    EXPECT_EQ(1.0f, clamp.dampen);
}
}  // namespace
