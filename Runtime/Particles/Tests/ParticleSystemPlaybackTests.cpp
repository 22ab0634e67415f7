/*
 * Drives a particle system through play, pause, stop, prewarm, simulation and emission by script,
 * then reads back its flags, clock, particle count and log. Tests but the last build their system
 * with Emitter, whose rate of 10 and lifetime of 2 s settle at 20 live particles. Time then moves
 * in one of two ways: Frames runs the scheduler's begin and end for whole frames, while Simulate
 * advances one system by itself. A system outside the scheduled list stands still under Frames, so
 * its place in that list is checked together with its flags.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleSystemFixture.h"

namespace
{
class ParticlePlaybackTest : public ParticleSystemTest
{
protected:
    // The flags only tell a state when read together. Playing with stopped still set means started
    // from the beginning; playing alone means resumed after a pause. All four false means paused.
    // Stopped and emissionStopped without playing means at rest, and all four true means that live
    // particles run out while the system emits nothing.
    struct Flags
    {
        bool playing, stopped, emissionStopped, scheduled;
    };
    static Flags FlagsOf(ParticleSystem& system)
    {
        const ParticleSystemPlayState& s = system.GetPlayState();
        return {s.playing, s.stopped, s.emissionStopped, IsScheduled(system)};
    }
    // The expectations are not fatal, so one wrong flag still lets the other three be compared and
    // reported.
    static void ExpectFlags(ParticleSystem& system, Flags expected)
    {
        const Flags f = FlagsOf(system);
        EXPECT_EQ(expected.playing, f.playing);
        EXPECT_EQ(expected.stopped, f.stopped);
        EXPECT_EQ(expected.emissionStopped, f.emissionStopped);
        EXPECT_EQ(expected.scheduled, f.scheduled);
    }

    // Rate 10, lifetime 2, a 5 s loop.
    ParticleSystem& Emitter()
    {
        // Both setters below also set proceduralInvalid, so a test that watches that flag has to
        // clear it after calling this.
        ParticleSystem& system = Make();
        system.SetEmissionRate(10.0f);
        system.SetStartLifetime(2.0f);
        return system;
    }
};

// One system passes through all states in a row, and each part starts from what the part before
// left behind. Moving a block changes the cycle time, the delay and the particles that later
// blocks count on.
TEST_F(ParticlePlaybackTest, PlayPauseStopAndSimulateMoveThroughTheirStates)
{
    ParticleSystem& system = Emitter();
    system.GetSettings().startDelay = 0.5f;
    ExpectFlags(system, {false, true, true, false});

    system.Play();
    // Stopped stays true after a start from rest. That is what makes a further Play restart the
    // cycle instead of resuming it; Pause clears the flag and so turns the next Play into a
    // resume.
    ExpectFlags(system, {true, true, false, true});
    EXPECT_EQ(0.5f, system.GetPlayState().delayRemaining);
    // 60 frames are 1 s: 0.5 s go to the delay and 0.5 s to the cycle. The tolerance of 0.02
    // covers one frame of 1/60 s.
    Frames(60);
    // The delay took the first half second.
    EXPECT_NEAR(0.5f, system.GetPlayState().cycleTime, 0.02f);
    EXPECT_TRUE(system.IsAlive());

    system.Pause();
    ExpectFlags(system, {false, false, false, false});
    const float pausedAt = system.GetPlayState().cycleTime;
    // Pausing took the system off the list, so half a second of frames must leave its cycle time
    // exactly equal, not merely near.
    Frames(30);
    EXPECT_EQ(pausedAt, system.GetPlayState().cycleTime);
    EXPECT_TRUE(system.IsAlive());

    // Play on a paused system resumes where it was, without the delay.
    system.Play();
    ExpectFlags(system, {true, false, false, true});
    EXPECT_EQ(pausedAt, system.GetPlayState().cycleTime);
    EXPECT_EQ(0.0f, system.GetPlayState().delayRemaining);

    // A second play after a restart restarts again.
    system.Stop();
    // Stop with particles alive ends emission but keeps playing and the place in the list, since
    // the particles still need updates to age and die.
    ExpectFlags(system, {true, true, true, true});
    system.Play();
    EXPECT_EQ(0.0f, system.GetPlayState().cycleTime);
    EXPECT_EQ(0.5f, system.GetPlayState().delayRemaining);

    // Stop keeps the particles moving until they die, then the system drops out of the list.
    Frames(120);
    // 120 frames are 2 s, of which 0.5 s were delay, so about 15 particles exist here and the
    // youngest has nearly its full 2 s to live. After 60 frames some remain; after 130 frames,
    // about 2.17 s, none can.
    system.Stop();
    const size_t alive = system.GetParticles().array_size();
    ASSERT_GT(alive, 0u);
    Frames(60);
    EXPECT_TRUE(system.IsAlive());
    EXPECT_TRUE(IsScheduled(system));
    Frames(70);
    EXPECT_EQ(0u, system.GetParticles().array_size());
    EXPECT_FALSE(system.IsAlive());
    ExpectFlags(system, {false, true, true, false});

    // Simulate without restart advances in fixed steps and leaves the system paused.
    system.GetSettings().startDelay = 0.0f;
    // The delay is cleared before Play because a restart copies it into delayRemaining. Without it
    // the 2 s of simulation all count: cycle time 2 and 10 * 2 = 20 particles, the oldest just
    // within its lifetime.
    system.Play();
    system.Simulate(2.0f, false);
    ExpectFlags(system, {false, false, false, false});
    EXPECT_NEAR(2.0f, system.GetPlayState().cycleTime, 1e-4f);
    EXPECT_NEAR(20.0, double(system.GetParticles().array_size()), 1.0);
}

// Prewarm applies to looping systems only, and asking for it cancels the start delay in both
// cases. The looping system has its 20 particles at once with the clock at 0; the other starts
// empty and at once, despite its delay of 1 s.
TEST_F(ParticlePlaybackTest, PrewarmStartsLoopingSystemsFullAtTimeZeroAndOthersPlainly)
{
    ParticleSystem& warm = Emitter();
    warm.GetSettings().prewarm = true;
    warm.GetSettings().startDelay = 1.0f;
    warm.Play();
    // Rate 10 times lifetime 2.
    EXPECT_NEAR(20.0, double(warm.GetParticles().array_size()), 1.0);
    EXPECT_EQ(0.0f, warm.GetPlayState().cycleTime);
    EXPECT_EQ(0.0f, warm.GetPlayState().delayRemaining);
    EXPECT_TRUE(IsScheduled(warm));

    ParticleSystem& once = Emitter();
    once.GetSettings().prewarm = true;
    once.GetSettings().looping = false;
    once.GetSettings().startDelay = 1.0f;
    once.Play();
    EXPECT_EQ(0u, once.GetParticles().array_size());
    // Neither prewarmed nor delayed.
    EXPECT_EQ(0.0f, once.GetPlayState().delayRemaining);
    ExpectFlags(once, {true, true, false, true});
}

// At 1e7 neighbouring floats lie 1 s apart, so sub-steps of a fraction of a second cannot be told
// apart. At 1e9 they lie 64 s apart, and adding the duration of 1 s changes nothing. In the first
// case the prewarm must give up with one message and no particles; in the second the message must
// still come.
TEST_F(ParticlePlaybackTest, AStartLifetimeTooLargeForFloatsLogsThePrecisionMessageAndStaysEmpty)
{
    ParticleSystem& system = Emitter();
    system.GetSettings().prewarm = true;
    system.GetSettings().lengthInSec = 1.0f;
    system.SetStartLifetime(1e7f);
    LogCapture log;
    system.Play();
    EXPECT_EQ(1, log.Count("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is "
                           "likely a too large value."))
        << log.AllText();
    EXPECT_EQ(0u, system.GetParticles().array_size());

    // Far past float precision the wrap of the start stops moving; the check still refuses.
    log.Clear();
    system.Stop();
    system.SetStartLifetime(1e9f);
    system.Play();
    EXPECT_EQ(1, log.Count("Precision issue while prewarming particle system")) << log.AllText();
}

// The last particle is born at 1 s and dies at 3 s, so 3.5 s is past everything and the system
// ends stopped. At 2.5 s the particles born in the second half of the cycle still live: 10 * 0.5 =
// 5, and the system ends paused like any other simulated one.
TEST_F(ParticlePlaybackTest, SimulatingANonLoopingSystemPastItsLastParticleLeavesItEmptyAndStopped)
{
    ParticleSystem& system = Emitter();
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 1.0f;
    system.Play();
    system.Simulate(3.5f, true);
    EXPECT_EQ(0u, system.GetParticles().array_size());
    EXPECT_TRUE(system.GetPlayState().emissionStopped);
    EXPECT_TRUE(system.GetPlayState().stopped) << "stopped, not paused";
    EXPECT_FALSE(system.GetPlayState().playing);
    EXPECT_FALSE(IsScheduled(system));

    // Within duration plus lifetime the fast-forward shows the particles still alive.
    system.Simulate(2.5f, true);
    EXPECT_NEAR(5.0, double(system.GetParticles().array_size()), 1.0);
    EXPECT_FALSE(system.GetPlayState().stopped || system.GetPlayState().playing) << "paused";
}

// Lifetimes from -1 to 3 (keys 1 and -3 under the scalar -1), which GetRange gives as (3, -1).
TEST_F(ParticlePlaybackTest, ANegativeLifetimeScalarFastForwardsByItsRangesLargerEnd)
{
    // Taking the -1 end instead of 3 would put the end of everything at 1 - 1 = 0 s, and a time of
    // 3.5 s would count as past the last particle.
    ParticleSystem& system = Emitter();
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 1.0f;
    MinMaxCurve& lifetime = system.GetInitialModule().startLifetime;
    lifetime.minMaxState = kMMCTwoConstants;
    const Keyframe low[2] = {Keyframe(0.0f, -3.0f), Keyframe(1.0f, -3.0f)};
    lifetime.minCurve.Assign(low, low + 2);
    system.SetStartLifetime(-1.0f);
    system.Play();
    system.Simulate(3.5f, true);
    // 3.5 s lies within duration 1 plus lifetime 3: the fast-forward ran to the cycle's end.
    EXPECT_EQ(1.0f, system.GetTime());
}

// The call with NaN asks for a restart. An unchanged time and count show that the refusal comes
// before the restart could clear anything. Each refused call logs its own message with the value
// in it, and a finite time is accepted afterwards.
TEST_F(ParticlePlaybackTest, SimulateAndTimeRefuseTimesThatAreNoNumbers)
{
    ParticleSystem& system = Emitter();
    system.Play();
    system.Simulate(0.5f, false);
    const float at = system.GetTime();
    const size_t count = system.GetParticles().array_size();
    LogCapture log;
    system.Simulate(std::numeric_limits<float>::quiet_NaN(), true);
    system.Simulate(std::numeric_limits<float>::infinity(), false);
    system.SetTime(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(1, log.Count("Particle system 'Sparks' cannot simulate a time of nan seconds")) << log.AllText();
    EXPECT_EQ(1, log.Count("Particle system 'Sparks' cannot simulate a time of inf seconds")) << log.AllText();
    EXPECT_EQ(1, log.Count("Particle system 'Sparks' cannot move to the time -inf")) << log.AllText();
    EXPECT_EQ(at, system.GetTime());
    EXPECT_EQ(count, system.GetParticles().array_size());
    system.SetTime(1.25f);
    EXPECT_EQ(1.25f, system.GetTime());
}

TEST_F(ParticlePlaybackTest, AnExtremeSpeedTakesBoundedSubStepsSimulatesTheWholeTimeAndSaysSoOnce)
{
    // 100000 times a frame of 1/60 s is 1667 s: 55556 sub-steps of 0.03 s unbounded. Particles
    // that live longer than that leave none of the time unseen.
    ParticleSystem& system = Emitter();
    system.SetStartLifetime(2000.0f);
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 1000.0f;
    system.Play();
    // Speed is raised after Play, so only the update measured here runs at it. Spread over at most
    // 5000 sub-steps, 1666.67 s give steps of 0.333333 s. The cycle of 1000 s is shorter than
    // that, so it must end within the frame.
    system.GetSettings().speed = 100000.0f;
    // Rounding of the longer steps may leave the last one short.
    const int steps = system.ForecastUpdate(1.0f / 60.0f, false).steps;
    EXPECT_LE(steps, ParticleSystem::kMaxSubStepsPerUpdate);
    EXPECT_GE(steps, ParticleSystem::kMaxSubStepsPerUpdate - 1);
    LogCapture log;
    Frames(1);
    EXPECT_EQ(1, log.Count("Particle system 'Sparks' would take 55556 sub-steps in one update")) << log.AllText();
    EXPECT_EQ(1, log.Count("an update takes at most 5000, so its sub-steps grow to 0.333333 seconds")) << log.AllText();
    EXPECT_TRUE(system.GetPlayState().emissionStopped) << "the whole cycle of 1000 s ran in the one frame";
    // Once per system.
    system.Play();
    // This update again exceeds the bound, yet the count stays at 1: the system remembers that it
    // has logged the message.
    Frames(1);
    EXPECT_EQ(1, log.Count("sub-steps in one update")) << log.AllText();
    // Below the bound nothing changes: a frame of 0.1 s at speed 1 takes 4 steps of 0.025 s.
    system.GetSettings().speed = 1.0f;
    system.Play();
    // 0.1 / 0.03 is 3.33, rounded up to 4 steps, which are then shortened to 0.025 s so that they
    // fill the frame exactly.
    EXPECT_EQ(4, system.ForecastUpdate(0.1f, false).steps);
}

// Speeds a script may set, each for three frames of 1/60 s, then speed 1: the time a frame cannot
// show is passed over, the cycle stays within its length and the system emits again.
TEST_F(ParticlePlaybackTest, ExtremeSpeedsPassOverUnseenTimeAndKeepTheCycleSoTheSystemEmitsAtSpeedOne)
{
    struct Case
    {
        float speed;
        bool looping;
    };
    // A speed of 1e8 makes a frame 1.67 million seconds long, or about 333333 cycles of 5 s.
    // 3.4e38 lies just under the largest float and gives more cycles than any integer type can
    // count.
    for (const Case c : {Case{1e8f, true}, Case{3.4e38f, true}, Case{1e8f, false}})
    {
        ParticleSystem& system = Emitter();
        system.GetSettings().looping = c.looping;
        system.Play();
        Frames(30);
        system.GetSettings().speed = c.speed;
        // Three frames of 1/60 s unseen but the last lifetime of 2 s: its 67 steps of 0.03 s.
        system.GetPlayState().updatingInJob = true;
        // The update is opened by hand so that the forecast can be read between PreUpdate and
        // FinishUpdate. 2 s of lifetime over 0.03 s is 66.7, rounded up to 67.
        system.PreUpdate(1.0f / 60.0f, false);
        EXPECT_NEAR(67, system.ForecastUpdate(1.0f / 60.0f, false).steps, 1) << c.speed;
        system.FinishUpdate();
        Frames(3);
        const ParticleSystemPlayState& state = system.GetPlayState();
        EXPECT_GE(state.cycleTime, 0.0f) << c.speed;
        EXPECT_LE(state.cycleTime, system.GetSettings().lengthInSec) << c.speed;
        // Less than one sub-step may stay pending; a larger rest would have to be worked off by
        // later frames.
        EXPECT_LT(state.pendingTime, 0.03f) << c.speed;
        if (!c.looping)
        {
            EXPECT_TRUE(state.emissionStopped) << "a cycle of 5 s is over";
            continue;
        }
        // Rate 10 over the last 2 s: the particles of one lifetime, no more.
        EXPECT_NEAR(20.0, double(system.GetParticles().array_size()), 1.0) << c.speed;
        // Cycles passed over unseen still count, and the count must stay positive even where the
        // true number does not fit.
        EXPECT_GT(state.cycleCount, 1000) << c.speed;
        system.GetSettings().speed = 1.0f;
        const float before = state.cycleTime;
        // 60 frames at speed 1 add 1 s, wrapped at the cycle's 5 s: from 4.5 the clock comes to
        // 0.5.
        Frames(60);
        // Within a sub-step: the pending time the fast frames left over.
        EXPECT_NEAR(std::fmod(before + 1.0f, 5.0f), state.cycleTime, 0.03f) << c.speed;
        EXPECT_NEAR(20.0, double(system.GetParticles().array_size()), 1.0) << "still emitting at speed 1, " << c.speed;
    }
}

// Emit(0) must not wake the system. Emit(10) wakes it with emissionStopped still set, so the rate
// of 10 adds nothing. The lifetime of 2 s is 120 frames; the 121st makes sure that rounding leaves
// no particle alive.
TEST_F(ParticlePlaybackTest, EmitOnAStoppedSystemPlaysItUntilTheEmittedParticlesDie)
{
    ParticleSystem& system = Emitter();
    system.Emit(0);
    ExpectFlags(system, {false, true, true, false});
    system.Emit(10);
    ExpectFlags(system, {true, true, true, true});
    EXPECT_EQ(10u, system.GetParticles().array_size());
    Frames(60);
    EXPECT_EQ(10u, system.GetParticles().array_size()) << "the system itself emits nothing";
    Frames(61);
    EXPECT_EQ(0u, system.GetParticles().array_size());
    ExpectFlags(system, {false, true, true, false});
}

TEST_F(ParticlePlaybackTest, EmitParticleKeepsTheLifetimeWithinTheStartLifetimeAndIgnoresTheDead)
{
    // The record asks for 5 s of life out of a start lifetime of 3 and gets 3. Its size of 4 is
    // kept as the largest emitted one because the bounds must also cover particles bigger than the
    // start size.
    ParticleSystem& system = Emitter();
    ParticleRecord record = {};
    record.size = 4.0f;
    record.startLifetime = 3.0f;
    record.lifetime = 5.0f;
    record.position = Vector3f(1, 2, 3);
    system.EmitParticle(record);
    ASSERT_EQ(1u, system.GetParticles().array_size());
    EXPECT_EQ(3.0f, system.GetParticles().lifetime[0]);
    EXPECT_EQ(4.0f, system.GetPlayState().maxEmittedSize);
    EXPECT_TRUE(system.GetPlayState().proceduralInvalid);
    ExpectFlags(system, {true, true, true, true});

    // A lifetime of 0 counts as dead already, so the same record now adds nothing.
    record.lifetime = 0.0f;
    system.EmitParticle(record);
    EXPECT_EQ(1u, system.GetParticles().array_size());
}

TEST_F(ParticlePlaybackTest, SetParticlesDropsRecordsWithANegativeLifetimeAndReadsBackTheRest)
{
    ParticleSystem& system = Emitter();
    ParticleRecord records[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        records[i].position = Vector3f(float(i), 0, 0);
        records[i].startLifetime = 2.0f;
        records[i].lifetime = i == 1 ? -1.0f : 1.0f;
        records[i].axisOfRotation = Vector3f(0, 0, 1);
        records[i].emitAccumulator[1] = 0.25f;
    }
    // Record 1 is dropped and record 2 moves into its slot, so indices into the records no longer
    // match indices into the system. The records leave size at 0, so the padding checked at the
    // end comes from the start size of 1.
    system.SetParticles(records, 3);
    ParticleRecord back[3];
    ASSERT_EQ(2, system.GetParticles(back, 3));
    EXPECT_EQ(0.0f, back[0].position.x);
    EXPECT_EQ(2.0f, back[1].position.x) << "the last record took the dead one's place";
    EXPECT_EQ(0.25f, back[1].emitAccumulator[1]);
    EXPECT_EQ(Vector3f(0, 0, 1), back[1].axisOfRotation);
    EXPECT_FALSE(system.GetPlayState().playing) << "setting particles does not wake the system";
    // Padded by 0.71 of the start size.
    EXPECT_FLOAT_EQ(2.71f, system.GetPlayState().boundsMax.x);
}

// Size and rotation change how a particle looks but not its path, so they leave the flag alone.
// The other setters change where particles are, or how many there are.
TEST_F(ParticlePlaybackTest, ScriptSettersMarkWhatChangesWhereParticlesGo)
{
    struct Case
    {
        const char* name;
        void (*set)(ParticleSystem&);
        bool invalidates;
    };
    const Case cases[] = {
        {"start size", [](ParticleSystem& s) { s.SetStartSize(2.0f); }, false},
        {"start rotation", [](ParticleSystem& s) { s.SetStartRotation(1.0f); }, false},
        {"start speed", [](ParticleSystem& s) { s.SetStartSpeed(2.0f); }, true},
        {"start lifetime", [](ParticleSystem& s) { s.SetStartLifetime(2.0f); }, true},
        {"gravity modifier", [](ParticleSystem& s) { s.SetGravityModifier(2.0f); }, true},
        {"emission rate", [](ParticleSystem& s) { s.SetEmissionRate(2.0f); }, true},
        {"emission switch", [](ParticleSystem& s) { s.SetEnableEmission(false); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = Emitter();
        // Emitter itself has just set the rate and lifetime, which raises the flag; without this
        // reset the first two cases would fail.
        system.GetPlayState().proceduralInvalid = false;
        c.set(system);
        EXPECT_EQ(c.invalidates, system.GetPlayState().proceduralInvalid);
    }
    ParticleSystem& system = Emitter();
    system.SetSimulationSpace(1);
    EXPECT_FALSE(system.GetSettings().moveWithTransform);
    system.SetSimulationSpace(7);
    // 7 is no valid space, and the system still reads 1 after it.
    EXPECT_EQ(1, system.GetSimulationSpace());
    system.SetSimulationSpace(0);
    EXPECT_TRUE(system.GetSettings().moveWithTransform);
}

TEST_F(ParticlePlaybackTest, ASystemDestroyedWhileScheduledLeavesTheListAndInactiveOnesAreDropped)
{
    ParticleSystem& first = Emitter();
    ParticleSystem& second = Emitter();
    ParticleSystem& third = Emitter();
    for (ParticleSystem* system : {&first, &second, &third})
        system->Play();
    ASSERT_EQ(3u, GetScheduledParticleSystems().size());
    Frames(1);
    // Straight to destruction, without deactivation.
    const int id = second.GetInstanceID();
    // The id was copied while the system lived; from here on the reference second must not be
    // used.
    Orvun::DestroyObjectsByInstanceId(&id, 1);
    ASSERT_EQ(2u, GetScheduledParticleSystems().size());
    // Third moved from index 2 to 1. A system must know its current place, or its own later
    // removal would hit the wrong entry.
    EXPECT_EQ(1, third.scheduledIndex);
    // 12 frames are 0.2 s, enough at rate 10 for particles to appear if third is still being
    // updated.
    Frames(12);
    EXPECT_GT(third.GetParticles().array_size(), 0u);

    // Deactivation takes the system off the list at once, without waiting for the next frame.
    first.GetGameObject()->Deactivate(0);
    EXPECT_FALSE(IsScheduled(first));
    EXPECT_TRUE(first.GetPlayState().playing) << "deactivation leaves the flags";
}

TEST_F(ParticlePlaybackTest, AddingASystemByCodeAddsItsRendererOnce)
{
    LogCapture log;
    ParticleSystem& system = Make("Sparks");
    EXPECT_EQ("", log.AllText());
    Orvun::GameObject& gameObject = *system.GetGameObject();
    ASSERT_NE(nullptr, RendererOf(system));
    // A second system's reset finds the renderer there.
    system.Reset();
    int renderers = 0;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        renderers += gameObject.GetComponentClassIDAtIndex(i) == ParticleSystemRenderer::kClassID ? 1 : 0;
    EXPECT_EQ(1, renderers);
}
}  // namespace
