/*
 * Checks how many particles a step gives birth to, from a rate over time, a rate over distance and
 * timed bursts. EmissionCount takes a window of cycle time and writes a total and the rate's own
 * share, while ParticleEmitSpacing carries the fraction of a particle left over into the next
 * call. CycleDriver keeps that spacing and the cycle time between steps; the tests without it pass
 * their own windows. The clamping of stored values and the burst lookup are checked on
 * EmissionModule directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Particles/EmissionModule.h"

namespace
{
// Drives the count as a looping cycle would: sub-steps of dt, the cycle time wrapping at L.
struct CycleDriver
{
    ParticleSystemEmissionData data;
    ParticleEmitSpacing spacing;
    float cycleTime = 0.0f;
    float length = 5.0f;

    // Returns all births of the step and, on request, the rate's share without bursts. The spacing
    // member must live as long as the driver, since a fresh one each step would drop the fraction:
    // at 10 per second and 0.02 s a step earns only 0.2 of a particle.
    int Step(float dt, int* rateCount = nullptr)
    {
        const float before = cycleTime;
        // On the step that crosses the end the new time is smaller than the old one, as in 4.99 to
        // 0.01, and EmissionCount has to read that as a wrap.
        cycleTime = std::fmod(cycleTime + dt, length);
        int total = 0, rate = 0;
        EmissionCount(spacing, total, rate, data, Vector3f(0, 0, 0), before, cycleTime, dt, length);
        if (rateCount)
            *rateCount = rate;
        return total;
    }
};

TEST(EmissionCountTest, RateTimesCycleTimeWithinOneParticle)
{
    struct Case
    {
        const char* name;
        float rate, dt, seconds;
    } cases[] = {
        {"10 per second in sub-steps of 0.02", 10.0f, 0.02f, 10.0f},
        {"10 per second in sub-steps of 1/60", 10.0f, 1.0f / 60.0f, 10.0f},
        {"37 per second in sub-steps of 0.025", 37.0f, 0.025f, 7.0f},
        {"0.5 per second", 0.5f, 0.02f, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CycleDriver driver;
        driver.data.rate.scalar = c.rate;
        int total = 0, silentSteps = 0;
        // Rounded, because the float quotient may land just below the whole number and a plain
        // cast would then lose a step.
        const int steps = int(std::lround(c.seconds / c.dt));
        for (int i = 0; i < steps; ++i)
        {
            const int born = driver.Step(c.dt);
            // A step may give its own share rounded up plus one from the carried fraction: 37 per
            // second over 0.025 s is 0.925, so at most 2.
            EXPECT_LE(born, int(std::ceil(c.rate * c.dt)) + 1);
            total += born;
            silentSteps += born == 0;
        }
        EXPECT_NEAR(c.rate * c.seconds, total, 1.0);
        // With less than one particle per step some steps must stay empty: 37 per second gives
        // about 259 births in 280 steps.
        if (c.rate * c.dt < 1.0f)
        {
            EXPECT_GT(silentSteps, 0);
        }
    }
}

TEST(EmissionCountTest, SpacingIsTheReciprocalOfTheAmountOrOne)
{
    ParticleSystemEmissionData data;
    data.rate.scalar = 50.0f;
    ParticleEmitSpacing spacing;
    int total, rate;
    EmissionCount(spacing, total, rate, data, Vector3f(0, 0, 0), 0.0f, 0.1f, 0.1f, 5.0f);
    EXPECT_EQ(5, total);
    // 50 per second over 0.1 s is 5 particles, so they lie 1/5 of the step apart.
    EXPECT_FLOAT_EQ(0.2f, spacing.step);
    data.rate.scalar = 0.0f;
    EmissionCount(spacing, total, rate, data, Vector3f(0, 0, 0), 0.1f, 0.2f, 0.1f, 5.0f);
    EXPECT_EQ(0, total);
    // With nothing to emit there is no reciprocal to take, and the step falls back to 1.
    EXPECT_EQ(1.0f, spacing.step);
    // A negative rate emits nothing and takes nothing from the carried fraction.
    spacing.remainder = 0.5f;
    data.rate.scalar = -20.0f;
    EmissionCount(spacing, total, rate, data, Vector3f(0, 0, 0), 0.2f, 0.3f, 0.1f, 5.0f);
    EXPECT_EQ(0, total);
    EXPECT_EQ(0.5f, spacing.remainder);
}

TEST(EmissionCountTest, BurstsFireOncePerCycleIncludingAtTheStartAndTheVeryEnd)
{
    // The 30s are the default particle count of a burst, which this test leaves unset.
    struct Case
    {
        const char* name;
        float burstTime;
        int firstStepCount;
        int atWrap;
        // Over one cycle and the first step of the next.
        int total;
    } cases[] = {
        {"burst at 0 fires on the first step", 0.0f, 30, 30, 60},
        {"burst at 2.5 fires mid-cycle", 2.5f, 0, 0, 30},
        {"burst at exactly the cycle length fires on the wrap", 5.0f, 0, 30, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CycleDriver driver;
        driver.data.rate.scalar = 0.0f;
        driver.data.burstCount = 1;
        driver.data.burstTime[0] = c.burstTime;
        EXPECT_EQ(c.firstStepCount, driver.Step(0.02f));
        int total = c.firstStepCount;
        // Up to just before the wrap, then across it from 4.99 to 0.01.
        while (driver.cycleTime + 0.02f < 4.99f)
            total += driver.Step(0.02f);
        // A shortened step lands on 4.99 whatever rounding the loop gathered, so that the next one
        // is sure to cross the wrap.
        total += driver.Step(4.99f - driver.cycleTime);
        const int atWrap = driver.Step(0.02f);
        total += atWrap;
        EXPECT_NEAR(0.01f, driver.cycleTime, 1e-4f);
        EXPECT_EQ(c.total, total);
        EXPECT_EQ(c.atWrap, atWrap);
    }
}

TEST(EmissionCountTest, BurstsCountOnlyThoseInUse)
{
    ParticleSystemEmissionData data;
    data.burstCount = 2;
    data.burstParticleCount[0] = 5;
    data.burstParticleCount[1] = 7;
    data.burstParticleCount[2] = 11;
    data.burstTime[0] = 1.0f;
    data.burstTime[1] = 1.5f;
    data.burstTime[2] = 1.2f;
    // The window includes its start and excludes its end: 1.0 and 1.5 both fall in 1 to 2 and give
    // 5 + 7. The burst at 1.2 lies in the window too, but its index is beyond burstCount.
    EXPECT_EQ(12, EmissionModule::CountBursts(data, 1.0f, 2.0f));
    // The burst at 1.5 sits on the excluded end, so adjoining windows never count it twice.
    EXPECT_EQ(5, EmissionModule::CountBursts(data, 0.0f, 1.5f));
    EXPECT_EQ(0, EmissionModule::CountBursts(data, 1.6f, 5.0f));
}

TEST(EmissionCountTest, DistanceModeFollowsTheEmitterAndNeverFiresBursts)
{
    ParticleSystemEmissionData data;
    data.type = kEmissionTypeDistance;
    data.rate.scalar = 5.0f;
    data.burstCount = 1;
    data.burstTime[0] = 0.0f;
    ParticleEmitSpacing spacing;
    int total = 0, rate = 0, born = 0;
    for (int i = 0; i < 60; ++i)
    {
        // Each call's window starts at 0, where the burst is due, so in time mode it would fire
        // every time.
        EmissionCount(spacing, total, rate, data, Vector3f(0, 0, 0), 0.0f, 0.5f, 1.0f / 60.0f, 5.0f);
        born += total;
    }
    EXPECT_EQ(0, born);
    // Two units per second for one second at five per unit.
    for (int i = 0; i < 60; ++i)
    {
        // One call moves the emitter 2/60 of a unit, worth 1/6 of a particle, so births come only
        // through the carried remainder.
        EmissionCount(spacing, total, rate, data, Vector3f(0, 2, 0), 0.0f, 0.5f, 1.0f / 60.0f, 5.0f);
        EXPECT_EQ(rate, total);
        born += total;
    }
    EXPECT_NEAR(10, born, 1);
}

TEST(EmissionModuleTest, CheckClampsTheRateTheBurstTimesAndTheBurstCount)
{
    EmissionModule module;
    ParticleSystemEmissionData& data = module.GetData();
    data.rate.scalar = -3.0f;
    data.burstCount = 9;
    data.burstTime[0] = -1.0f;
    // The last slot is set as well, to show that clamping reaches beyond the first burst.
    data.burstTime[3] = -2.0f;
    LogCapture log;
    module.CheckConsistency("Sparks", 0);
    EXPECT_EQ(1, log.Count("Particle system 'Sparks' names 9 bursts; only 4 exist, so 4 are used."));
    EXPECT_EQ(4, data.burstCount);
    EXPECT_EQ(0.0f, data.rate.scalar);
    EXPECT_EQ(0.0f, data.burstTime[0]);
    EXPECT_EQ(0.0f, data.burstTime[3]);
    EXPECT_TRUE(data.rate.isOptimized);

    // Emptied so that the second check is judged by its own output: a count within the limit must
    // pass without a message.
    log.Clear();
    data.burstCount = 2;
    module.CheckConsistency("Sparks", 0);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(2, data.burstCount);
}
}  // namespace

namespace
{
// Stored rates a damaged file may hold: the count stays an int, a rate that is no number emits
// nothing, and the spacing pair stays usable for the next step.
TEST(EmissionCountTest, RatesBeyondWhatAnIntCountsOrNoNumbersGiveBoundedCounts)
{
    struct Case
    {
        const char* name;
        float rate;
        int expected;
    } cases[] = {
        {"infinite", INFINITY, 1 << 30},
        {"1e30", 1e30f, 1 << 30},
        {"not a number", NAN, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CycleDriver driver;
        driver.data.rate.scalar = c.rate;
        // Four bursts of 30 come on top of the capped rate. The cap of 1 << 30 leaves room for
        // those 120 within an int.
        driver.data.burstCount = 4;
        for (int i = 0; i < 4; ++i)
            driver.data.burstTime[i] = 0.0f;
        int rate = -1;
        const int total = driver.Step(0.02f, &rate);
        EXPECT_EQ(c.expected, rate);
        EXPECT_EQ(c.expected + 4 * 30, total);
        // Both comparisons are false for NaN, so this also catches a remainder spoilt by the
        // infinite or NaN rate.
        EXPECT_TRUE(driver.spacing.remainder >= 0.0f && driver.spacing.remainder < 1.0f);
    }
}
}  // namespace
