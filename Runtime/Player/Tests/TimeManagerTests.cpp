/*
 * Drives a TimeManager with a real clock moved by hand and checks the game time, fixed steps,
 * smoothing and settings that come out. A test frame adds seconds to s_Realtime, calls Update and
 * then asks StepFixedTime until it refuses. A reset arms two special frames, one that stands still
 * and one of nominal length, so tests of measured time run these first. The last tests cover the
 * stored form and the repair of stored values outside their ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
class TimeManagerTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        m_Time = &Install<TimeManager>(kTimeManagerSlot);
    }

    // The zero-time frame and the nominal frame that follow every reset, each with its fixed steps.
    void RunFramesAfterReset()
    {
        // Neither frame uses the measured time, so zero real seconds do. At scale 1 the first runs
        // the extra fixed step at time 0; the second moves game time to 0.02 and runs one step,
        // which leaves both clocks at 0.02.
        Frame(0.0);
        Frame(0.0);
    }

    // One frame that took the given real seconds; answers how many fixed steps it ran.
    int Frame(double realSeconds)
    {
        // Real time has to move before Update, which measures it. The loop must run until the
        // refusal, because that call makes the frame clock active again; afterwards the getters
        // report the frame and not the last fixed step.
        s_Realtime += realSeconds;
        m_Time->Update();
        int steps = 0;
        while (m_Time->StepFixedTime())
            ++steps;
        return steps;
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(TimeManagerTest, AfterAResetTheFirstFrameStandsStillAndTheNextIsNominal)
{
    m_Time->SetTimeScale(2.0f);
    m_Time->Update();
    EXPECT_EQ(0.0, m_Time->GetCurTime());
    EXPECT_EQ(1, m_Time->GetFrameCount());
    // One extra step runs at time 0 without advancing the fixed clock.
    EXPECT_TRUE(m_Time->StepFixedTime());
    EXPECT_EQ(0.0, m_Time->GetFixedTime());
    EXPECT_TRUE(m_Time->IsUsingFixedTimeStep());
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_FALSE(m_Time->IsUsingFixedTimeStep());

    // The nominal frame ignores these 5 s: its length is 0.02 times the scale of 2. Measured time
    // would have been cut to a third of a second and scaled to 0.67.
    s_Realtime += 5.0;
    m_Time->Update();
    EXPECT_FLOAT_EQ(0.04f, m_Time->GetDeltaTime());
    EXPECT_EQ(2, m_Time->GetRenderedFrameCount());
    // 0.04 s of game time hold two fixed steps of 0.02.
    EXPECT_TRUE(m_Time->StepFixedTime());
    EXPECT_FLOAT_EQ(0.02f, static_cast<float>(m_Time->GetFixedTime()));
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetDeltaTime());
    EXPECT_TRUE(m_Time->StepFixedTime());
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_FLOAT_EQ(0.04f, m_Time->GetDeltaTime());
}

struct FrameCase
{
    const char* name;
    float timeScale;
    double realSeconds;
    float expectedDelta;
};

const FrameCase kFrameCases[] = {
    {"scale 1 follows real time", 1.0f, 0.05, 0.05f},
    {"a frame longer than the maximum step advances by the maximum", 1.0f, 2.0, 0.33333334f},
    {"the maximum step is scaled too", 0.5f, 1.0, 0.16666667f},
    {"scale 2 doubles the measured time", 2.0f, 0.1, 0.2f},
    {"scale 0 stops game time", 0.0f, 0.1, 0.0f},
    {"a frame without real time still advances by the minimum", 1.0f, 0.0, 0.00001f},
    {"the minimum is scaled", 3.0f, 0.0, 0.00003f},
};

TEST_F(TimeManagerTest, FramesAdvanceByMeasuredTimeWithinTheMaximumStep)
{
    for (const FrameCase& c : kFrameCases)
    {
        SCOPED_TRACE(c.name);
        // ResetTime arms the two special frames again but keeps the time scale, so a row has to
        // set its own.
        m_Time->ResetTime();
        m_Time->SetTimeScale(c.timeScale);
        RunFramesAfterReset();
        const double before = m_Time->GetCurTime();
        Frame(c.realSeconds);
        // The tolerance is a tenth of the smallest nonzero step expected, 0.00001, so a frame that
        // stood still would fail there.
        EXPECT_NEAR(c.expectedDelta, m_Time->GetDeltaTime(), 1e-6f);
        EXPECT_NEAR(c.expectedDelta, m_Time->GetCurTime() - before, 1e-6);
    }
}

TEST_F(TimeManagerTest, ALongFrameRunsTheFixedStepsThatFitIntoTheGameTime)
{
    RunFramesAfterReset();
    EXPECT_FLOAT_EQ(0.02f, static_cast<float>(m_Time->GetFixedTime()));
    // 0.3333 s of game time after the fixed clock stood at 0.02 hold 16 steps; the remainder
    // makes the next long frame run 17.
    EXPECT_EQ(16, Frame(2.0));
    // The first long frame took game time from 0.02 to 0.3533 and the fixed clock to 0.34. This
    // one ends at 0.6867, which is 0.3467 ahead of the fixed clock and holds 17 steps.
    EXPECT_EQ(17, Frame(2.0));
    EXPECT_LE(m_Time->GetFixedTime(), m_Time->GetCurTime());
    EXPECT_GT(m_Time->GetFixedTime() + m_Time->GetFixedDeltaTime(), m_Time->GetCurTime());
}

TEST_F(TimeManagerTest, ACaptureRateMakesEveryFrameTheSameLength)
{
    RunFramesAfterReset();
    m_Time->SetCaptureFramerate(25);
    // A capture rate bypasses the measurement, so neither the maximum for 1.0 s nor the minimum
    // for 0.0 s applies; 1 / 25 gives 0.04.
    for (double realSeconds : {1.0, 0.0, 0.01})
    {
        SCOPED_TRACE(realSeconds);
        Frame(realSeconds);
        EXPECT_EQ(0.04f, m_Time->GetDeltaTime());
    }
    m_Time->SetTimeScale(0.5f);
    Frame(3.0);
    EXPECT_EQ(0.02f, m_Time->GetDeltaTime());
}

TEST_F(TimeManagerTest, SmoothingStartsAfreshAfterTheNominalFrame)
{
    RunFramesAfterReset();
    EXPECT_EQ(0.0f, m_Time->GetActiveTime().smoothingWeight);
    Frame(0.05);
    // From weight 0 the new weight is 0.2 and the share of the new delta 0.2 / 0.2 = 1.
    EXPECT_FLOAT_EQ(0.05f, m_Time->GetSmoothDeltaTime());
    Frame(0.1);
    // Weight 0.36, so the new delta counts with 0.2 / 0.36.
    const float k = 0.2f / 0.36f;
    // 0.1 * 0.5556 + 0.4444 * 0.05 is about 0.0778. The inverse checked next belongs to the raw
    // delta of 0.1.
    EXPECT_NEAR(0.1f * k + (1.0f - k) * 0.05f, m_Time->GetSmoothDeltaTime(), 1e-6f);
    EXPECT_NEAR(10.0f, m_Time->GetInvDeltaTime(), 1e-3f);
}

struct ScaleCase
{
    const char* name;
    float scale;
    bool accepted;
};

const ScaleCase kScaleCases[] = {
    {"100", 100.0f, true},
    {"0", 0.0f, true},
    {"0.5", 0.5f, true},
    {"100.0001", 100.0001f, false},
    {"-0.0001", -0.0001f, false},
    {"NaN", std::numeric_limits<float>::quiet_NaN(), false},
    {"infinity", std::numeric_limits<float>::infinity(), false},
};

TEST_F(TimeManagerTest, TimeScaleOutsideItsRangeIsRefusedWithAMessage)
{
    for (const ScaleCase& c : kScaleCases)
    {
        SCOPED_TRACE(c.name);
        // A start value that no row uses shows whether the setter changed the scale.
        m_Time->SetTimeScale(3.0f);
        LogCapture capture;
        m_Time->SetTimeScale(c.scale);
        if (c.accepted)
        {
            EXPECT_EQ(c.scale, m_Time->GetTimeScale());
            EXPECT_TRUE(capture.Messages().empty());
        }
        else
        {
            EXPECT_EQ(3.0f, m_Time->GetTimeScale());
            EXPECT_EQ(std::vector<std::string>{"Time.timeScale is out of range. Needs to be between 0 and 100."},
                      capture.Messages());
        }
    }
}

TEST_F(TimeManagerTest, FixedAndMaximumStepsAreClamped)
{
    m_Time->SetFixedDeltaTime(0.0f);
    EXPECT_EQ(0.0001f, m_Time->GetFixedDeltaTime());
    EXPECT_EQ(1.0f / 0.0001f, m_Time->GetFixedTimeHolder().invDeltaTime);

    m_Time->SetFixedDeltaTime(50.0f);
    EXPECT_EQ(10.0f, m_Time->GetFixedDeltaTime());
    EXPECT_EQ(10.0f, m_Time->GetFixedTimeHolder().smoothDeltaTime);
    EXPECT_EQ(10.0f, m_Time->GetMaximumDeltaTime());

    m_Time->SetFixedDeltaTime(0.02f);
    // Lowering the fixed step left the maximum at 10, so the 0.02 expected next comes from this
    // call's clamp.
    m_Time->SetMaximumDeltaTime(0.001f);
    EXPECT_EQ(0.02f, m_Time->GetMaximumDeltaTime());
    m_Time->SetMaximumDeltaTime(0.5f);
    EXPECT_EQ(0.5f, m_Time->GetMaximumDeltaTime());

    // A NaN step becomes the largest step; a NaN maximum the fixed step.
    m_Time->SetFixedDeltaTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(10.0f, m_Time->GetFixedDeltaTime());
    m_Time->SetMaximumDeltaTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(10.0f, m_Time->GetMaximumDeltaTime());
}

TEST_F(TimeManagerTest, ALoadedLevelGetsAStillFrameThenANominalOne)
{
    RunFramesAfterReset();
    Frame(1.0);
    const double loadedAt = m_Time->GetCurTime();
    m_Time->DidLoadLevel();
    // The first of the two 7 s frames adds nothing, the second the nominal 0.02; measured time
    // would have added a third of a second.
    Frame(7.0);
    EXPECT_EQ(loadedAt, m_Time->GetCurTime());
    EXPECT_EQ(0.0, m_Time->GetTimeSinceLevelLoad());
    Frame(7.0);
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetDeltaTime());
    EXPECT_NEAR(0.02, m_Time->GetTimeSinceLevelLoad(), 1e-7);
}

TEST_F(TimeManagerTest, RealTimeCountsThroughAPauseWhileGameTimeTakesOneNominalStep)
{
    m_Time->SetTimeScale(0.5f);
    RunFramesAfterReset();
    Frame(0.1);
    const double gameTime = m_Time->GetCurTime();
    const double realTime = m_Time->GetRealtime();
    // Paused for 30 s; resuming makes the next frame nominal.
    s_Realtime += 30.0;
    // Arms the nominal frame without a still one before it, so the very next frame moves time, by
    // 0.02 * 0.5 = 0.01.
    m_Time->NominalStepNextFrame();
    Frame(0.0);
    EXPECT_NEAR(realTime + 30.0, m_Time->GetRealtime(), 1e-9);
    EXPECT_NEAR(gameTime + 0.01, m_Time->GetCurTime(), 1e-7);
    // The clock then continues from there, not from the paused real time.
    Frame(0.1);
    // 0.1 s at scale 0.5. Had the nominal frame not moved the zero time, over 30 s would seem to
    // have passed and the delta would be 0.3333 * 0.5 = 0.1667.
    EXPECT_NEAR(0.05f, m_Time->GetDeltaTime(), 1e-6f);
}

TEST_F(TimeManagerTest, ResetStartsEveryClockAgain)
{
    RunFramesAfterReset();
    m_Time->SetCaptureFramerate(30);
    Frame(1.0);
    s_Realtime += 4.0;
    m_Time->ResetTime();
    EXPECT_EQ(0.0, m_Time->GetCurTime());
    EXPECT_EQ(0.0, m_Time->GetFixedTime());
    EXPECT_EQ(0.02f, m_Time->GetDeltaTime());
    EXPECT_EQ(50.0f, m_Time->GetInvDeltaTime());
    EXPECT_EQ(0.0f, m_Time->GetSmoothDeltaTime());
    EXPECT_EQ(0, m_Time->GetFrameCount());
    EXPECT_EQ(0, m_Time->GetCaptureFramerate());
    EXPECT_EQ(0.0, m_Time->GetRealtime());
}

TEST_F(TimeManagerTest, StoredFormIsTheThreeSettings)
{
    const std::vector<std::string> expected = {
        "Base: TimeManager size=12",
        "  Fixed Timestep: float size=4 flags=0x800",
        "  Maximum Allowed Timestep: float size=4 flags=0x800",
        "  m_TimeScale: float size=4 flags=0x800",
    };
    EXPECT_EQ(expected, DescribeTypeTree(BuildTypeTreeOf(*m_Time)));

    // The defaults as stored: 0.02, one third and 1.
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*m_Time, bytes, 0);
    const UInt32 expectedWords[] = {0x3CA3D70A, 0x3EAAAAAB, 0x3F800000};
    // Has to end the test on a mismatch, because memcmp takes its length from bytes and could
    // otherwise read past expectedWords.
    ASSERT_EQ(sizeof(expectedWords), bytes.size());
    EXPECT_EQ(0, memcmp(expectedWords, bytes.data(), bytes.size()));
}

TEST_F(TimeManagerTest, StoredSettingsReadBack)
{
    m_Time->SetFixedDeltaTime(0.05f);
    m_Time->SetMaximumDeltaTime(0.5f);
    m_Time->SetTimeScale(2.0f);
    TimeManager* loaded = Create<TimeManager>();
    ASSERT_NE(nullptr, loaded);
    ASSERT_TRUE(CopyThroughStoredForm(*m_Time, *loaded));
    // Reading fills the three settings; the inverse and the smoothed fixed step keep the
    // constructor's 50 and 0.02 until OnLoaded derives them again.
    loaded->OnLoaded(1);
    EXPECT_EQ(0.05f, loaded->GetFixedDeltaTime());
    EXPECT_EQ(0.05f, loaded->GetFixedTimeHolder().smoothDeltaTime);
    EXPECT_EQ(1.0f / 0.05f, loaded->GetFixedTimeHolder().invDeltaTime);
    EXPECT_EQ(0.5f, loaded->GetMaximumDeltaTime());
    EXPECT_EQ(2.0f, loaded->GetTimeScale());
}

struct StoredCase
{
    const char* name;
    float fixedStep, maximumStep, timeScale;
    float expectedFixedStep, expectedMaximumStep, expectedTimeScale;
};

const StoredCase kStoredCases[] = {
    {"in range", 0.01f, 0.1f, 0.5f, 0.01f, 0.1f, 0.5f},
    {"a zero step", 0.0f, 0.1f, 1.0f, 0.0001f, 0.1f, 1.0f},
    {"a huge step raises the maximum", 20.0f, 0.1f, 1.0f, 10.0f, 10.0f, 1.0f},
    {"a maximum below the step", 0.02f, 0.001f, 1.0f, 0.02f, 0.02f, 1.0f},
    {"a scale above 100", 0.02f, 0.1f, 1000.0f, 0.02f, 0.1f, 100.0f},
    {"a negative scale", 0.02f, 0.1f, -4.0f, 0.02f, 0.1f, 0.0f},
    {"NaN everywhere", std::nanf(""), std::nanf(""), std::nanf(""), 10.0f, 10.0f, 1.0f},
};

TEST_F(TimeManagerTest, LoadingRepairsStoredSettingsTheSettersWouldRefuse)
{
    for (const StoredCase& c : kStoredCases)
    {
        SCOPED_TRACE(c.name);
        // The order has to match Transfer: fixed step, maximum, scale. Raw bytes get values in
        // that the setters would clamp or refuse.
        const float stored[] = {c.fixedStep, c.maximumStep, c.timeScale};
        dynamic_array<UInt8> bytes(kMemSerialization);
        bytes.assign(reinterpret_cast<const UInt8*>(stored), reinterpret_cast<const UInt8*>(stored + 3));
        TimeManager* loaded = Create<TimeManager>();
        ASSERT_TRUE(ReadObjectFromMemory(*loaded, bytes, 0));
        loaded->OnLoaded(1);
        EXPECT_EQ(c.expectedFixedStep, loaded->GetFixedDeltaTime());
        EXPECT_EQ(1.0f / c.expectedFixedStep, loaded->GetFixedTimeHolder().invDeltaTime);
        EXPECT_EQ(c.expectedMaximumStep, loaded->GetMaximumDeltaTime());
        EXPECT_EQ(c.expectedTimeScale, loaded->GetTimeScale());
    }
}
}  // namespace
