/*
 * Checks the mixer by playing generated tones and square waves, then reading back channel
 * positions, handle results and the mixed samples. MixerTest builds on KitFixture, which starts a
 * new system for each test on a clock that stands still between calls to Frames. One step of
 * Frames mixes 44100 / 60 = 735 stereo frames, so positions and sample offsets can be asserted
 * exactly. Tests that look at samples call Record before their first Frames, which makes recorder
 * index 2 * f the left side of frame f and 2 * f + 1 the right. The reverb preset and error text
 * tests need no system.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "KitTestSupport.h"
#include "Kits/Audio/Reverb.h"

using namespace AudioKit;
using KitTest::KitFixture;

namespace
{
// Most helpers return a Sound or Channel ready for use and report a failure with EXPECT, so a test
// goes on after a failed fixture and may then hold a null sound.
class MixerTest : public KitFixture
{
protected:
    // Makes a mono 16-bit sine of amplitude 0.5 with sox and loads it in the given mode.
    Sound* Tone(double seconds, int rate = 44100, int hz = 440, uint32_t mode = kSoftware | kMode2D)
    {
        // Length, rate and pitch are part of the name, so two different tones in one test get two
        // files. The mode is left out because it changes how the file is loaded, not what is in
        // it.
        const std::string name = "tone-" + std::to_string(seconds) + "-" + std::to_string(rate) + "-" +
                                 std::to_string(hz) + ".wav";
        EXPECT_TRUE(m_Folder.Tone(name, "-r " + std::to_string(rate) + " -c 1 -b 16", seconds, hz));
        return Load(m_Folder / name, mode);
    }

    // A 1 Hz square wave: a steady level of 0.5 for the first half second.
    Sound* Square(uint32_t mode = kSoftware | kMode2D)
    {
        // The level holds for 22050 frames, or 30 updates, so a test that stays below that can
        // compare single samples from different updates without caring about the wave's phase.
        const std::string command =
            "sox -q -n -r 44100 -c 1 -b 16 '" + (m_Folder / "sq.wav") + "' synth 2 square 1 vol 0.5";
        EXPECT_EQ(0, std::system(command.c_str()));
        return Load(m_Folder / "sq.wav", mode);
    }

    // Plays on whichever voice the system picks. Pass paused as true when delays, 3D placement or
    // sends must be set before the first sample is mixed.
    Channel Play(Sound* sound, bool paused = false)
    {
        Channel channel;
        EXPECT_EQ(kOK, m_System->PlaySound(kChannelFree, sound, paused, &channel));
        return channel;
    }

    // Root mean square of the left channel over the recorded frames [from, to).
    double Rms(size_t from, size_t to) const
    {
        // The range must not be empty, since the sum is divided by its length, and must lie inside
        // what was recorded, since the samples are indexed without a check. A full sine of
        // amplitude 0.5 gives 0.5 / sqrt(2), about 0.354.
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += m_Recorder.samples[i * 2] * m_Recorder.samples[i * 2];
        return std::sqrt(sum / static_cast<double>(to - from));
    }
};

// The DSP clock counts mixed frames: 1 update gives 735, and 60 updates give exactly 44100 with no
// rounding drift.
TEST_F(MixerTest, EachFrameMixesItsSixtiethOfASecond)
{
    Frames(1);
    EXPECT_EQ(735u, Clock());
    Frames(59);
    EXPECT_EQ(44100u, Clock());
}

TEST_F(MixerTest, ChannelOfAHalfSecondSoundEndsOnTime)
{
    Sound* sound = Tone(0.5);
    Channel channel = Play(sound);
    // Half a second is 22050 frames, which is 30 updates of 735. After 29 updates 21315 frames
    // have played and the channel is alive; the 30th uses up the last 735 and frees the voice.
    Frames(29);
    bool playing = false;
    EXPECT_EQ(kOK, channel.IsPlaying(&playing));
    EXPECT_TRUE(playing);
    Frames(1);
    EXPECT_EQ(kErrInvalidHandle, channel.IsPlaying(&playing));
    // An ended channel fails the call but still writes false, so a caller that ignores the result
    // does not take it for a playing one.
    EXPECT_FALSE(playing);
    bool paused = false;
    EXPECT_EQ(kErrInvalidHandle, channel.GetPaused(&paused));
}

TEST_F(MixerTest, PositionFollowsTheFrequency)
{
    Sound* sound = Tone(3.0);
    Channel normal = Play(sound);
    Channel fast = Play(sound);
    // Twice the file's rate of 44100, so one second of mixing moves this channel two seconds into
    // the sound. The tone lasts three seconds, so neither channel ends before it is asked.
    ASSERT_EQ(kOK, fast.SetFrequency(88200.0f));
    Frames(60);
    unsigned int ms = 0;
    ASSERT_EQ(kOK, normal.GetPosition(&ms, kTimeUnitMs));
    EXPECT_EQ(1000u, ms);
    ASSERT_EQ(kOK, fast.GetPosition(&ms, kTimeUnitMs));
    EXPECT_EQ(2000u, ms);
}

// A script's pitch reaches the channel unclamped: however high, the mixer reads inside the sound.
TEST_F(MixerTest, HugeFrequenciesPlayWithinTheSound)
{
    Sound* sound = Tone(1.0);
    // Even the smallest value steps past the whole sound in one update: 4.0e6 / 60 is about 66667
    // frames, and the sound has 44100. The largest is close to the top of the float range, where a
    // step kept in an integer would overflow.
    for (float frequency : {4.0e6f, 1.0e12f, 1.0e20f, 3.0e38f})
    {
        SCOPED_TRACE(frequency);
        Channel once = Play(sound);
        Channel looping = Play(sound);
        ASSERT_EQ(kOK, looping.SetMode(kLoopNormal));
        ASSERT_EQ(kOK, once.SetFrequency(frequency));
        ASSERT_EQ(kOK, looping.SetFrequency(frequency));
        Frames(2);
        bool playing = true;
        EXPECT_EQ(kErrInvalidHandle, once.IsPlaying(&playing));
        EXPECT_EQ(kOK, looping.IsPlaying(&playing));
        // Starts at a value that fails the check below, so a position that was not written cannot
        // pass for a good one.
        unsigned int frame = UINT32_MAX;
        ASSERT_EQ(kOK, looping.GetPosition(&frame, kTimeUnitPCM));
        EXPECT_LT(frame, 44100u);
        // The looping channel would otherwise play on into the next frequency's round.
        looping.Stop();
    }
}

TEST_F(MixerTest, PausedChannelHoldsItsPosition)
{
    Sound* sound = Tone(2.0);
    Channel channel = Play(sound);
    Frames(10);
    // Ten updates have been mixed by now, so the position held is 10 * 735 = 7350. The next ten
    // must add nothing, and the one after the pause exactly 735.
    ASSERT_EQ(kOK, channel.SetPaused(true));
    unsigned int before = 0, after = 0;
    channel.GetPosition(&before, kTimeUnitPCM);
    Frames(10);
    channel.GetPosition(&after, kTimeUnitPCM);
    EXPECT_EQ(7350u, before);
    EXPECT_EQ(before, after);
    channel.SetPaused(false);
    Frames(1);
    channel.GetPosition(&after, kTimeUnitPCM);
    EXPECT_EQ(before + 735u, after);
}

// A delayed start must fall on its exact frame and not on the edge of an update. Frame 1000 lies
// 265 frames into the second update, which covers 735 to 1469.
TEST_F(MixerTest, StartDelayIsSampleAccurate)
{
    Record();
    Sound* sound = Square();
    // Started paused so that the delay is in place before anything is mixed.
    Channel channel = Play(sound, true);
    const uint64_t start = 1000;
    ASSERT_EQ(kOK, channel.SetDelay(kDelayDspClockStart, 0, static_cast<unsigned int>(start)));
    channel.SetPaused(false);
    Frames(2);
    size_t first = 0;
    // The square wave is at full level from its first sample, so the first left sample that is not
    // zero marks the start. If nothing was heard the loop stops at the end of the recording, at
    // 1470, and the check below fails.
    while (first * 2 < m_Recorder.samples.size() && m_Recorder.samples[first * 2] == 0.0f)
        ++first;
    EXPECT_EQ(start, first);
}

TEST_F(MixerTest, EndDelayStopsTheChannel)
{
    Sound* sound = Tone(2.0);
    Channel channel = Play(sound);
    // Frame 1500 falls in the third update, which covers 1470 to 2204. The tone itself would last
    // 88200 frames, so only the delay can have ended the channel.
    ASSERT_EQ(kOK, channel.SetDelay(kDelayDspClockEnd, 0, 1500));
    Frames(3);
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, channel.IsPlaying(&playing));
}

TEST_F(MixerTest, LoopingSoundKeepsPlaying)
{
    Sound* sound = Tone(0.25);
    Channel channel = Play(sound);
    ASSERT_EQ(kOK, channel.SetMode(kLoopNormal));
    Frames(60);
    bool playing = false;
    ASSERT_EQ(kOK, channel.IsPlaying(&playing));
    EXPECT_TRUE(playing);
    unsigned int frame = 0;
    channel.GetPosition(&frame, kTimeUnitPCM);
    // The sound has 11025 frames and has been played exactly four times, so the position must have
    // wrapped to 0 and not stand at 11025, one past the last frame.
    EXPECT_EQ(44100u % 11025u, frame);
}

// Runs the same checks on a WAV and an Ogg stream of 22050 frames, so a decoder that loses or adds
// frames at the loop point shows up in the position.
TEST_F(MixerTest, StreamsLoopAndEndLikeSamples)
{
    ASSERT_TRUE(m_Folder.Tone("s.wav", "-r 44100 -c 2 -b 16", 0.5));
    ASSERT_TRUE(m_Folder.Ogg("s.ogg", "s.wav"));
    for (const char* name : {"s.wav", "s.ogg"})
    {
        SCOPED_TRACE(name);
        Sound* sound = Load(m_Folder / name, kCreateStream);
        ASSERT_NE(nullptr, sound);
        Channel channel = Play(sound);
        // 30 updates are the stream's whole length, so the channel that does not loop has just
        // ended.
        Frames(30);
        bool playing = true;
        EXPECT_EQ(kErrInvalidHandle, channel.IsPlaying(&playing));
        // Playing the ended stream again has to start from its beginning. 45 updates are then
        // 33075 frames, one full pass and 11025 frames of the second.
        channel = Play(sound);
        channel.SetMode(kLoopNormal);
        Frames(45);
        EXPECT_EQ(kOK, channel.IsPlaying(&playing));
        unsigned int frame = 0;
        channel.GetPosition(&frame, kTimeUnitPCM);
        EXPECT_EQ((45u * 735u) % 22050u, frame);
        sound->Release();
    }
}

// A stream feeds one channel at a time: a second play takes it over and the first handle goes
// invalid at once, before any update. A sample can play on several channels together, as the
// frequency test does.
TEST_F(MixerTest, SecondPlayOfAStreamTakesItFromTheFirstChannel)
{
    ASSERT_TRUE(m_Folder.Tone("s.wav", "-r 44100 -c 1 -b 16", 1.0));
    Sound* sound = Load(m_Folder / "s.wav", kCreateStream);
    Channel first = Play(sound);
    Channel second = Play(sound);
    bool playing = false;
    EXPECT_EQ(kErrInvalidHandle, first.IsPlaying(&playing));
    EXPECT_EQ(kOK, second.IsPlaying(&playing));
}

TEST_F(MixerTest, StaleHandlesNeverReachALaterVoice)
{
    Sound* sound = Tone(1.0);
    Channel first = Play(sound);
    ASSERT_EQ(kOK, first.Stop());
    // The stopped handle must not steer the sound that plays after it, even if the new channel is
    // given the same voice. The handles therefore have to compare as different, and a call through
    // the old one must fail.
    Channel second = Play(sound);
    EXPECT_NE(first, second);
    EXPECT_EQ(kErrInvalidHandle, first.SetVolume(0.5f));
    EXPECT_EQ(kOK, second.SetVolume(0.5f));
    // A default Channel refers to no voice and fails in the same way as a stale one.
    EXPECT_EQ(kErrInvalidHandle, Channel().Stop());
}

TEST_F(MixerTest, EveryVoiceBusyRefusesAnotherPlayUnlessOneMattersLess)
{
    // The fixture starts its system with 100 voices. This test needs one with only two, so it
    // replaces m_System, which TearDown then releases. The output settings stay in force, so the
    // new system still runs on the test clock, set back to zero here.
    m_System->Release();
    KitTest::s_Now = 0.0;
    ASSERT_EQ(kOK, System::Create(&m_System));
    ASSERT_EQ(kOK, m_System->Init(2, 0, nullptr));
    Sound* sound = Tone(1.0);
    Channel first = Play(sound);
    Channel second = Play(sound);
    Channel third;
    // Voices of equal priority do not displace each other, so the third play is refused and its
    // handle stays null.
    EXPECT_EQ(kErrChannelAlloc, m_System->PlaySound(kChannelFree, sound, false, &third));
    EXPECT_TRUE(third.IsNull());
    // A voice that matters less than the new one gives way to it.
    second.SetPriority(200);
    // A higher number means less important. The new sound has the default priority, which ranks
    // ahead of 200, so it takes the voice of the second channel and leaves the first alone.
    ASSERT_EQ(kOK, m_System->PlaySound(kChannelFree, sound, false, &third));
    bool playing = false;
    EXPECT_EQ(kOK, first.IsPlaying(&playing));
    EXPECT_EQ(kErrInvalidHandle, second.IsPlaying(&playing));
    EXPECT_EQ(kOK, third.IsPlaying(&playing));
}

TEST_F(MixerTest, GroupsScaleAndDisconnect)
{
    Record();
    Sound* sound = Square();
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kOK, m_System->CreateChannelGroup("g", &group));
    Channel channel = Play(sound);
    ASSERT_EQ(kOK, channel.SetChannelGroup(group));
    Frames(1);
    // Index 200 is the left side of frame 100. Each update adds 735 * 2 floats, so the same spot
    // in later updates is 735 * 2 + 200, 735 * 4 + 200 and so on, all inside the square wave's
    // steady half.
    const float full = m_Recorder.samples[200];
    EXPECT_NEAR(0.5f, std::fabs(full), 0.01f);
    group->SetVolume(0.5f);
    Frames(1);
    EXPECT_NEAR(full * 0.5f, m_Recorder.samples[735 * 2 + 200], 0.005f);
    // Cuts the group off from its parent, so its channels fall silent in the mix. Adding it to the
    // master group again brings them back.
    group->DisconnectHeadOutputs();
    Frames(1);
    EXPECT_EQ(0.0f, m_Recorder.samples[735 * 4 + 200]);
    ChannelGroup* master = nullptr;
    m_System->GetMasterChannelGroup(&master);
    master->AddGroup(group);
    Frames(1);
    EXPECT_NE(0.0f, m_Recorder.samples[735 * 6 + 200]);
}

// Closing takes the master group away; a group that still holds another can be released after.
TEST_F(MixerTest, GroupsOutliveTheClose)
{
    ChannelGroup* outer = nullptr;
    ChannelGroup* inner = nullptr;
    ASSERT_EQ(kOK, m_System->CreateChannelGroup("outer", &outer));
    ASSERT_EQ(kOK, m_System->CreateChannelGroup("inner", &inner));
    ASSERT_EQ(kOK, outer->AddGroup(inner));
    // TearDown still releases the closed system, so m_System is left set.
    ASSERT_EQ(kOK, m_System->Close());
    EXPECT_EQ(kOK, outer->Release());
    // Seeded with a group that is not null, so the check shows that the call wrote null. Releasing
    // the outer group detaches the inner one but does not destroy it, so the inner group needs its
    // own release.
    ChannelGroup* parent = outer;
    ASSERT_EQ(kOK, inner->GetParentGroup(&parent));
    EXPECT_EQ(nullptr, parent);
    EXPECT_EQ(kOK, inner->Release());
}

TEST_F(MixerTest, PanMovesTheSoundBetweenSides)
{
    Record();
    Sound* sound = Square();
    Channel channel = Play(sound);
    channel.SetPan(-1.0f);
    Frames(1);
    // 200 and 201 are the two sides of frame 100. A pan of -1 puts everything on the left and
    // leaves exactly zero on the right.
    EXPECT_NE(0.0f, m_Recorder.samples[200]);
    EXPECT_EQ(0.0f, m_Recorder.samples[201]);
}

// Plays three sections of 30 updates, 22050 frames each: 5 kHz filtered, 5 kHz direct and 100 Hz
// filtered. Only the second half of each is measured, so what happens while the filter settles
// does not count.
TEST_F(MixerTest, LowPassCutsAToneAboveItsCutoff)
{
    Record();
    Sound* high = Tone(1.0, 44100, 5000);
    Sound* low = Tone(1.0, 44100, 100);
    DSP* filter = nullptr;
    ASSERT_EQ(kOK, m_System->CreateDSPByType(kDSPTypeLowPass, &filter));
    // Parameter 0 of the low-pass is its cutoff in Hz.
    ASSERT_EQ(kOK, filter->SetParameter(0, 500.0f));
    ChannelGroup* group = nullptr;
    m_System->CreateChannelGroup("filtered", &group);
    group->AddDSP(filter);
    Channel channel = Play(high);
    channel.SetChannelGroup(group);
    Frames(30);
    const double filtered = Rms(11025, 22050);
    // The one-second tone is only half played here and would overlap the next section.
    channel.Stop();
    channel = Play(high);
    Frames(30);
    const double plain = Rms(22050 + 11025, 44100);
    const double cut = 20.0 * std::log10(filtered / plain);
    // -30 dB is a ratio of about 0.032, so less than a thirtieth of the 5 kHz level may be left.
    EXPECT_LT(cut, -30.0) << "a 500 Hz low-pass lowers 5 kHz by " << cut << " dB";
    channel.Stop();
    channel = Play(low);
    channel.SetChannelGroup(group);
    Frames(30);
    // Compares with the level of an untouched sine of amplitude 0.5. A tone well under the cutoff
    // must come through within 5 percent, so a filter that simply mutes everything fails.
    const double passed = Rms(44100 + 11025, 66150) / (0.5 / std::sqrt(2.0));
    EXPECT_NEAR(1.0, passed, 0.05);
}

TEST_F(MixerTest, EveryEffectKeepsTheMixFinite)
{
    Record();
    Sound* sound = Tone(1.0, 44100, 440);
    ChannelGroup* group = nullptr;
    m_System->CreateChannelGroup("fx", &group);
    // The units go into one group and so work on each other's output, which also shows a value
    // that only grows out of hand further down the chain.
    for (DSPType type : {kDSPTypeLowPass, kDSPTypeHighPass, kDSPTypeEcho, kDSPTypeDistortion, kDSPTypeChorus,
                         kDSPTypeSfxReverb})
    {
        DSP* dsp = nullptr;
        ASSERT_EQ(kOK, m_System->CreateDSPByType(type, &dsp));
        group->AddDSP(dsp);
    }
    Channel channel = Play(sound);
    channel.SetChannelGroup(group);
    Frames(20);
    // The sine peaks at 0.5, so a limit of 8 leaves room for gain and resonance but catches
    // feedback that runs away.
    for (float v : m_Recorder.samples)
        ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 8.0f);
}

TEST_F(MixerTest, ParametersAreClampedToTheirRange)
{
    DSP* echo = nullptr;
    ASSERT_EQ(kOK, m_System->CreateDSPByType(kDSPTypeEcho, &echo));
    float value = 0;
    ASSERT_EQ(kOK, echo->GetParameter(0, &value));
    // Echo parameter 0 starts at 500 and goes no lower than 1, so setting 0.5 succeeds and reads
    // back as 1.
    EXPECT_EQ(500.0f, value);
    echo->SetParameter(0, 0.5f);
    echo->GetParameter(0, &value);
    EXPECT_EQ(1.0f, value);
    EXPECT_EQ(kErrInvalidParam, echo->SetParameter(5, 1.0f));
    // NaN compares false with both ends of a range, so clamping cannot place it and the call has
    // to refuse it.
    EXPECT_EQ(kErrInvalidParam, echo->SetParameter(0, NAN));
}

TEST_F(MixerTest, BypassedUnitPassesTheSoundThrough)
{
    Record();
    Sound* sound = Square();
    DSP* distortion = nullptr;
    m_System->CreateDSPByType(kDSPTypeDistortion, &distortion);
    distortion->SetBypass(true);
    ChannelGroup* group = nullptr;
    m_System->CreateChannelGroup("fx", &group);
    group->AddDSP(distortion);
    Channel channel = Play(sound);
    channel.SetChannelGroup(group);
    Frames(1);
    // Distortion would reshape the wave, so finding the plain 0.5 shows that the bypassed unit
    // left it alone.
    EXPECT_NEAR(0.5f, std::fabs(m_Recorder.samples[200]), 0.01f);
}

// The custom rolloff sees the distance and decides the gain of a 3D channel.
float s_LastDistance = -1.0f;
// The distance starts at -1, which no real distance can be, so the test can tell that the mixer
// called this.
float HalfGain(Channel, float distance)
{
    s_LastDistance = distance;
    return 0.5f;
}

// With the listener at the origin the source is 4 units away. The square's 0.5 times the
// callback's 0.5 gives 0.25.
TEST_F(MixerTest, CustomRolloffDecidesThe3DGain)
{
    Record();
    m_System->Set3DRolloffCallback(&HalfGain);
    // The sound's mode has to ask for the custom rolloff as well as the callback being set on the
    // system.
    Sound* sound = Square(kSoftware | kMode3D | kCustomRolloff3D);
    Channel channel = Play(sound);
    Vector position{0.0f, 0.0f, 4.0f};
    channel.Set3DAttributes(&position, nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(4.0f, s_LastDistance);
    EXPECT_NEAR(0.25f, std::fabs(m_Recorder.samples[200]), 0.01f);
}

TEST_F(MixerTest, TheConeQuietsASourceThatFacesAway)
{
    Record();
    Sound* sound = Square(kSoftware | kMode3D);
    Channel facing = Play(sound);
    Channel away = Play(sound);
    const Vector position{0.0f, 0.0f, 1.0f};
    for (Channel* channel : {&facing, &away})
    {
        channel->Set3DAttributes(&position, nullptr);
        // Full volume inside 90 degrees, 0.2 outside 180 degrees, and a blend between them.
        channel->Set3DConeSettings(90.0f, 180.0f, 0.2f);
    }
    // The source stands at z = 1 and the listener at the origin, so an orientation of -z points at
    // the listener and +z is 180 degrees off, well outside the outer cone.
    away.Set3DConeOrientation(Vector{0.0f, 0.0f, 1.0f});
    facing.Set3DConeOrientation(Vector{0.0f, 0.0f, -1.0f});
    // One channel is muted at a time, so the same spot in two updates holds first the loud source
    // alone and then the quiet one.
    away.SetMute(true);
    Frames(1);
    const float loud = std::fabs(m_Recorder.samples[200]);
    facing.SetMute(true);
    away.SetMute(false);
    Frames(1);
    EXPECT_NEAR(0.2f * loud, std::fabs(m_Recorder.samples[735 * 2 + 200]), 0.002f);
    // Without this, two silent channels would satisfy the ratio above.
    EXPECT_GT(loud, 0.1f);
}

TEST_F(MixerTest, AnApproachingSourcePlaysFaster)
{
    Sound* sound = Tone(3.0, 44100, 440, kSoftware | kMode3D);
    Channel still = Play(sound);
    Channel approaching = Play(sound);
    const Vector position{0.0f, 0.0f, 10.0f};
    // The source moves toward the listener at 34 units a second against a speed of sound of 340,
    // which raises its rate to 10/9: 49000 frames in the second instead of 44100.
    const Vector velocity{0.0f, 0.0f, -34.0f};
    still.Set3DAttributes(&position, nullptr);
    approaching.Set3DAttributes(&position, &velocity);
    Frames(60);
    unsigned int frames = 0;
    still.GetPosition(&frames, kTimeUnitPCM);
    EXPECT_EQ(44100u, frames);
    approaching.GetPosition(&frames, kTimeUnitPCM);
    // 340 / (340 - 34) of the rate.
    EXPECT_NEAR(44100.0 * 340.0 / 306.0, frames, 2.0);
}

// A place or doppler level that is no number (a script's, or a physics blow-up's) once made the
// resampler's step so large that it read far past the sound.
TEST_F(MixerTest, APlaceOrDopplerLevelThatIsNoNumberLeavesThePitchAlone)
{
    Record();
    Sound* sound = Tone(1.0, 44100, 440, kSoftware | kMode3D);
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    const Vector nowhere{kNaN, 0.0f, 1.0f}, endless{kInfinity, 0.0f, 1.0f}, ahead{0.0f, 0.0f, 1.0f};
    const Vector lostSpeed{0.0f, 0.0f, kNaN};
    // Each channel gets one bad value: a NaN position, an infinite position, a NaN doppler level
    // and a NaN velocity. Each must still advance 735 frames per update.
    Channel lost = Play(sound), distant = Play(sound), unlevelled = Play(sound), unclocked = Play(sound);
    lost.Set3DAttributes(&nowhere, nullptr);
    distant.Set3DAttributes(&endless, nullptr);
    unlevelled.Set3DAttributes(&ahead, nullptr);
    unlevelled.Set3DDopplerLevel(kNaN);
    unclocked.Set3DAttributes(&ahead, &lostSpeed);
    Frames(2);
    // After two updates the listener's own place becomes NaN too, which reaches the distance and
    // direction of every channel in the third.
    const Vector listenerNowhere{kNaN, kNaN, kNaN};
    ASSERT_EQ(kOK, m_System->Set3DListenerAttributes(0, &listenerNowhere, nullptr, nullptr, nullptr));
    Frames(1);
    for (Channel* channel : {&lost, &distant, &unlevelled, &unclocked})
    {
        unsigned int frames = 0;
        ASSERT_EQ(kOK, channel->GetPosition(&frames, kTimeUnitPCM));
        EXPECT_EQ(3u * 735u, frames) << "played at its own rate";
    }
    // The mix is a sum, so a NaN gain on one channel would spoil the samples of the others as
    // well. The size check makes sure that three whole updates were recorded.
    ASSERT_EQ(3u * 735u * 2u, m_Recorder.samples.size());
    EXPECT_TRUE(std::all_of(m_Recorder.samples.begin(), m_Recorder.samples.end(),
                            [](float sample) { return std::isfinite(sample); }));
}

TEST_F(MixerTest, ReleasedDSPLeavesTheChainAndItsChannel)
{
    DSPDescription description;
    // A generator: it ignores its input and fills every interleaved sample with 0.25, so it can
    // play on a channel without a sound.
    description.read = [](DSPState*, float*, float* out, unsigned int length, int channels, int) {
        std::fill(out, out + length * channels, 0.25f);
        return kOK;
    };
    DSP* generator = nullptr;
    ASSERT_EQ(kOK, m_System->CreateDSP(description, &generator));
    Channel channel;
    ASSERT_EQ(kOK, m_System->PlayDSP(kChannelFree, generator, false, &channel));
    Frames(1);
    // Releasing the unit also ends the channel that played it. The update that follows must mix
    // without calling into the released unit.
    generator->Release();
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, channel.IsPlaying(&playing));
    Frames(1);
}

TEST_F(MixerTest, WaveDataAndSpectrumShowWhatTheChannelPlays)
{
    Sound* sound = Tone(2.0, 44100, 1378);  // bands are 22050 / 1024 Hz apart: 1378.125 Hz is band 64
    Channel channel = Play(sound);
    channel.SetPan(1.0f);
    float wave[1024];
    // This first request comes before any mixing, so that the channel is already keeping its
    // output when the three updates run. They give 2205 frames, more than the 1024 asked for.
    ASSERT_EQ(kOK, channel.GetWaveData(wave, 1024, 1));
    Frames(3);
    ASSERT_EQ(kOK, channel.GetWaveData(wave, 1024, 1));
    float loudest = 0.0f;
    for (float v : wave)
        loudest = std::max(loudest, std::fabs(v));
    EXPECT_NEAR(0.5f, loudest, 0.01f);
    // The pan sends the tone to the right, which is side 1, so side 0 must be silent.
    ASSERT_EQ(kOK, channel.GetWaveData(wave, 1024, 0));
    EXPECT_EQ(0.0f, *std::max_element(wave, wave + 1024));
    std::vector<float> bands(1024);
    ASSERT_EQ(kOK, channel.GetSpectrum(bands.data(), 1024, 1, kFFTWindowRect));
    const size_t peak = std::max_element(bands.begin(), bands.end()) - bands.begin();
    EXPECT_EQ(64u, peak);
    // The bands are scaled so that a sine in the middle of a band reads as its own amplitude. The
    // tone is only 0.125 Hz off centre, so almost nothing leaks into its neighbours even with the
    // rectangular window.
    EXPECT_NEAR(0.5f, bands[peak], 0.02f);
    ASSERT_EQ(kOK, channel.GetSpectrum(bands.data(), 1024, 1, kFFTWindowHanning));
    EXPECT_EQ(64u, static_cast<size_t>(std::max_element(bands.begin(), bands.end()) - bands.begin()));
    // 100 is not a power of two, which the 1024 bands above are.
    EXPECT_EQ(kErrInvalidParam, channel.GetSpectrum(bands.data(), 100, 0, kFFTWindowRect));
    EXPECT_EQ(kErrInvalidParam, channel.GetWaveData(wave, 20000, 0));
}

TEST_F(MixerTest, TheMasterGroupShowsTheWholeMix)
{
    Sound* sound = Tone(2.0, 44100, 1378);
    // The returned Channel is only a handle, so the tone plays on after the temporary is gone.
    Play(sound).SetPan(-1.0f);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(kOK, m_System->GetMasterChannelGroup(&master));
    float wave[1024];
    ASSERT_EQ(kOK, master->GetWaveData(wave, 1024, 0));
    EXPECT_EQ(0.0f, *std::max_element(wave, wave + 1024)) << "kept from the first request on";
    Frames(3);
    ASSERT_EQ(kOK, master->GetWaveData(wave, 1024, 0));
    EXPECT_NEAR(0.5f, *std::max_element(wave, wave + 1024), 0.01f);
    ASSERT_EQ(kOK, master->GetWaveData(wave, 1024, 1));
    EXPECT_EQ(0.0f, *std::max_element(wave, wave + 1024));
    std::vector<float> bands(1024);
    ASSERT_EQ(kOK, master->GetSpectrum(bands.data(), 1024, 0, kFFTWindowRect));
    EXPECT_EQ(64, std::max_element(bands.begin(), bands.end()) - bands.begin());
    EXPECT_EQ(kErrInvalidParam, master->GetSpectrum(bands.data(), 1000, 0, kFFTWindowRect));
    // The last three refusals are a window that does not exist, a request for no samples, and side
    // 2 of a mix that has only sides 0 and 1.
    EXPECT_EQ(kErrInvalidParam, master->GetSpectrum(bands.data(), 1024, 0, static_cast<FFTWindow>(99)));
    EXPECT_EQ(kErrInvalidParam, master->GetWaveData(wave, 0, 0));
    EXPECT_EQ(kErrInvalidParam, master->GetWaveData(wave, 1024, 2));
}

TEST_F(MixerTest, TheSoftwareFormatIsTheMixersOwnAndSetBeforeInit)
{
    // The fixture has already called Init, so the format is fixed until Close.
    EXPECT_EQ(kErrInitialized, m_System->SetSoftwareFormat(44100, kFormatPCM16, 0, 8, kResamplerLinear));
    m_System->Close();
    EXPECT_EQ(kOK, m_System->SetSoftwareFormat(44100, kFormatPCM16, 0, 8, kResamplerLinear));
    EXPECT_EQ(kOK, m_System->SetSoftwareFormat(44100, kFormatPCM16, 2, 1, kResamplerLinear));
    // Each refused call differs from the first accepted one in a single argument: the rate, the
    // sample format, 6 in place of 0, or 9 in place of 8.
    EXPECT_EQ(kErrFormat, m_System->SetSoftwareFormat(48000, kFormatPCM16, 0, 8, kResamplerLinear));
    EXPECT_EQ(kErrFormat, m_System->SetSoftwareFormat(44100, kFormatPCM8, 0, 8, kResamplerLinear));
    EXPECT_EQ(kErrFormat, m_System->SetSoftwareFormat(44100, kFormatPCM16, 6, 8, kResamplerLinear));
    EXPECT_EQ(kErrFormat, m_System->SetSoftwareFormat(44100, kFormatPCM16, 0, 9, kResamplerLinear));
    int rate = 0;
    ASSERT_EQ(kOK, m_System->GetSoftwareFormat(&rate, nullptr, nullptr));
    EXPECT_EQ(44100, rate);
    // The refused calls leave the closed system usable, so it can be started again.
    ASSERT_EQ(kOK, m_System->Init(8, 0, nullptr));
}

TEST_F(MixerTest, LockHandsOutTwoRegionsAcrossTheEnd)
{
    Sound* sound = Tone(0.01);  // 441 frames, 882 bytes
    void *p1, *p2;
    unsigned int l1, l2;
    // From byte 800 there are 82 bytes to the end of the 882, and the other 118 of the 200 wrap to
    // the start, which is why p2 is the start of the sound's data.
    ASSERT_EQ(kOK, sound->Lock(800, 200, &p1, &p2, &l1, &l2));
    EXPECT_EQ(82u, l1);
    EXPECT_EQ(118u, l2);
    EXPECT_EQ(sound->GetSamples().data(), p2);
    // 882 is the first offset past the end. It is refused and not wrapped to 0, and the pointers
    // are cleared so that the earlier region is not reused by mistake.
    EXPECT_EQ(kErrInvalidParam, sound->Lock(882, 2, &p1, &p2, &l1, &l2));
    EXPECT_EQ(nullptr, p1);
    EXPECT_EQ(kErrInvalidParam, sound->Lock(5000, 2, &p1, &p2, &l1, &l2));
    ASSERT_TRUE(m_Folder.Tone("s.wav", "-r 44100 -c 1 -b 16", 0.1));
    Sound* stream = Load(m_Folder / "s.wav", kCreateStream);
    EXPECT_EQ(kErrUnsupported, stream->Lock(0, 2, &p1, &p2, &l1, &l2));
}

TEST(ReverbPresets, TwentySevenEnvironmentsInMillibels)
{
    // A millibel is a hundredth of a decibel, so -10000 is -100 dB, which is silence in practice,
    // and the generic room's -1000 is -10 dB.
    EXPECT_EQ(-10000, GetReverbPreset(0).room);
    const ReverbProperties& generic = GetReverbPreset(1);
    EXPECT_EQ(-1000, generic.room);
    EXPECT_EQ(-100, generic.roomHF);
    EXPECT_EQ(-2602, generic.reflections);
    EXPECT_EQ(200, generic.reverb);
    EXPECT_FLOAT_EQ(1.49f, generic.decayTime);
    // Each preset has to sit at the index of its own environment number, since callers look it up
    // by that number.
    for (int i = 1; i < kReverbPresetCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(i, GetReverbPreset(i).environment);
        EXPECT_GT(GetReverbPreset(i).decayTime, 0.0f);
    }
    // Out of range gives the silent environment, not another's.
    EXPECT_EQ(-10000, GetReverbPreset(27).room);
}

TEST(ErrorStrings, EveryCodeThePartsNameHasItsOwnText)
{
    for (int code : {0, 20, 22, 25, 36, 37, 54})
    {
        SCOPED_TRACE(code);
        EXPECT_STRNE("Unknown error.", ResultText(code));
    }
    // Pins the fallback text, without which the comparisons in the loop would prove nothing.
    EXPECT_STREQ("Unknown error.", ResultText(9999));
}
// A short 3D tone next to the listener; what is left a tenth of a second after it ended is the
// reverb's tail, present only when a reverb is heard and the channel sends to it.
TEST_F(MixerTest, AReverbIsHeardInsideItsOuterDistanceFromChannelsThatSendToIt)
{
    struct Case
    {
        const char* name;
        // The listener's place on the x axis, which is also its distance from the reverb at the
        // origin.
        float listenerX;
        bool active;
        // The channel's send to the reverb in millibels: 0 is the full send and -10000 is none.
        int channelRoom;
        bool tail;
    };
    const Case cases[] = {
        {"inside the inner distance", 0.0f, true, 0, true},
        {"between the distances", 4.0f, true, 0, true},
        {"outside the outer distance", 6.0f, true, 0, false},
        {"inactive", 0.0f, false, 0, false},
        {"channel sends nothing", 0.0f, true, -10000, false},
    };
    Record();
    ASSERT_TRUE(m_Folder.Tone("short.wav", "-r 44100 -c 1 -b 16", 0.1));
    Sound* sound = Load(m_Folder / "short.wav", kSoftware | kMode3D);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Reverb* reverb = nullptr;
        ASSERT_EQ(kOK, m_System->CreateReverb(&reverb));
        const Vector origin;
        // Full effect up to 2 units and none beyond 5, so listeners at 0, 4 and 6 fall inside,
        // between and outside.
        ASSERT_EQ(kOK, reverb->Set3DAttributes(&origin, 2.0f, 5.0f));
        ASSERT_EQ(kOK, reverb->SetProperties(&GetReverbPreset(8)));
        ASSERT_EQ(kOK, reverb->SetActive(c.active));
        const Vector listener{c.listenerX, 0.0f, 0.0f};
        ASSERT_EQ(kOK, m_System->Set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr));
        // Paused until its place and its send are set, so that no part of the tone reaches the
        // reverb with the defaults.
        Channel channel = Play(sound, true);
        // The source moves with the listener, half a unit away, so the direct sound is equally
        // loud in every case and only the reverb differs.
        const Vector at{c.listenerX, 0.0f, 0.5f};
        channel.Set3DAttributes(&at, nullptr);
        ReverbChannelProperties send;
        send.room = c.channelRoom;
        channel.SetReverbProperties(send);
        channel.SetPaused(false);
        // The recorder keeps the earlier cases, so this case's frames are counted from here.
        const size_t start = m_Recorder.samples.size() / 2;
        Frames(18);
        // The tone lasts 6 updates. Updates 12 to 18, frames 8820 to 13230 of this case, start a
        // tenth of a second after its end, when only a tail can be left.
        const double tail = Rms(start + 44100 * 12 / 60, start + 44100 * 18 / 60);
        if (c.tail)
            EXPECT_GT(tail, 1e-3);
        else
            EXPECT_LT(tail, 1e-6);
        // Otherwise this reverb would still be heard in the next case.
        reverb->Release();
    }
    float minDistance = 0.0f;
    Reverb* reverb = nullptr;
    ASSERT_EQ(kOK, m_System->CreateReverb(&reverb));
    // An inner distance larger than the outer one is refused, and the reverb keeps the inner
    // distance of 1 it was created with.
    EXPECT_EQ(kErrInvalidParam, reverb->Set3DAttributes(nullptr, 5.0f, 2.0f));
    reverb->Get3DAttributes(nullptr, &minDistance, nullptr);
    EXPECT_FLOAT_EQ(1.0f, minDistance);
}

}  // namespace
