/*
 * Drives audio sources and their manager through playback, pausing, scheduling, rolloff and
 * failing or closed output, and checks positions down to the sample. A test builds a source, calls
 * it or the manager, then lets Frames advance the shared clock and run the manager's update, which
 * moves the mix on. At 44100 Hz and 60 frames a second one frame is 735 samples, the unit behind
 * the expected positions. A position read with no Frames call in between shows what the call on
 * the source did by itself.
 */
#include <cmath>

#include "AudioTestFixture.h"
#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"

// The fixture header declares this static member and every test file includes it, so its one
// definition has to sit in a single source file. SetUp puts it back to zero before each test.
double AudioTest::s_Clock = 0.0;

namespace
{
class AudioSourceTest : public AudioTest
{
};

// Sixty frames are 60 * 735 = 44100 samples, one second of DSP time. At pitch 2 the source walks
// through two seconds of its clip in that second; the clips last three, so neither ends before it
// is read.
TEST_F(AudioSourceTest, DSPClockAndTimeFollowTheFrames)
{
    AudioSource& source = Source(Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 3.0)));
    AudioSource& fast = Source(Clip(Tone("long2.wav", "-r 44100 -c 1 -b 16", 3.0)), "fast");
    fast.SetPitch(2.0f);
    source.Play();
    fast.Play();
    Frames(60);
    EXPECT_DOUBLE_EQ(1.0, m_Manager->GetDSPTime());
    EXPECT_FLOAT_EQ(1.0f, source.GetTime());
    EXPECT_FLOAT_EQ(2.0f, fast.GetTime());
    EXPECT_TRUE(source.IsPlaying());
}

// The clip has 22050 samples, exactly 30 frames. After 29 frames 21315 are played and the source
// still runs; the 30th uses up the rest.
TEST_F(AudioSourceTest, HalfSecondClipEndsOnTime)
{
    AudioSource& source = Source(Clip(Tone("half.wav", "-r 44100 -c 1 -b 16", 0.5)));
    source.Play();
    Frames(29);
    EXPECT_TRUE(source.IsPlaying());
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
    bool paused = false;
    // The end is seen in two steps: the kit has already invalidated the channel, but the source
    // keeps the stale handle until the next update clears it.
    EXPECT_EQ(AudioKit::kErrInvalidHandle, source.GetChannel().GetPaused(&paused));
    Frames(1);
    EXPECT_TRUE(source.GetChannel().IsNull());
}

TEST_F(AudioSourceTest, PauseFreezesTheDSPClockAndTheChannel)
{
    AudioSource& source = Source(Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 3.0)));
    source.Play();
    Frames(30);
    m_Manager->SetPause(true);
    const double frozen = m_Manager->GetDSPTime();
    const unsigned int position = source.GetTimeSamples();
    // The test clock goes on for half a second here, while the paused manager must neither count
    // that time nor move the channel.
    Frames(30);
    EXPECT_DOUBLE_EQ(frozen, m_Manager->GetDSPTime());
    EXPECT_EQ(position, source.GetTimeSamples());
    m_Manager->SetPause(false);
    Frames(1);
    // Resumed in place, not restarted.
    EXPECT_EQ(position + 735u, source.GetTimeSamples());
    // Just one frame is added after the pause. Catching up with the clock would add the 30 paused
    // frames as well.
    EXPECT_NEAR(frozen + 735.0 / 44100.0, m_Manager->GetDSPTime(), 1e-9);
}

TEST_F(AudioSourceTest, PausedSourceResumesInPlace)
{
    AudioSource& source = Source(Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 3.0)));
    source.Play();
    Frames(20);
    source.Pause();
    const unsigned int position = source.GetTimeSamples();
    Frames(5);
    // Play on a paused source continues the same playback, so the position read right after it,
    // with no update in between, is unchanged.
    source.Play();
    EXPECT_EQ(position, source.GetTimeSamples());
    Frames(1);
    EXPECT_EQ(position + 735u, source.GetTimeSamples());
}

// The start is due at 0.5 s, or 22050 ticks. The 60 paused frames must not count: 10 + 19 running
// frames give 21315 ticks, just short of the start, and two more give 22785, so 735 samples have
// been played.
TEST_F(AudioSourceTest, ScheduledStartKeepsItsDSPTimeAcrossAPause)
{
    AudioSource& source = Source(Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 3.0)));
    source.Play(0.5);
    Frames(10);
    m_Manager->SetPause(true);
    Frames(60);
    m_Manager->SetPause(false);
    Frames(19);
    EXPECT_EQ(0u, source.GetTimeSamples());
    EXPECT_LT(m_Manager->GetDSPTime(), 0.5);
    Frames(2);
    EXPECT_GT(m_Manager->GetDSPTime(), 0.5);
    const double played = m_Manager->GetDSPTime() - 0.5;
    // Rounding is needed because subtracting 0.5 from the clock can leave a value a hair under the
    // whole sample count, which a plain cast would cut to one less.
    EXPECT_EQ(static_cast<unsigned int>(std::lround(played * 44100.0)), source.GetTimeSamples());
}

TEST_F(AudioSourceTest, NegativeTimeDelaysFromTheUpdateThatSchedulesIt)
{
    AudioSource& source = Source(Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 3.0)));
    Frames(3);
    source.Play(-0.5);
    // The update reads the clock at 3 * 735 and sets the start 22050 ticks later.
    Frames(30);
    // 33 frames in total put the clock at 24255 ticks, exactly the start (2205 + 22050), so
    // nothing has been played yet. The next frame plays the first 735 samples.
    EXPECT_EQ(0u, source.GetTimeSamples());
    Frames(1);
    EXPECT_EQ(3u * 735u + 31u * 735u - (3u * 735u + 22050u), source.GetTimeSamples());
}

TEST_F(AudioSourceTest, SetTimeWithoutAChannelStartsThePlayThere)
{
    AudioSource& source = Source(Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 3.0)));
    // With no channel to seek, the source holds the time itself: GetTime reports it at once, and
    // Play starts the new channel at 1.5 * 44100 = 66150 samples.
    source.SetTime(1.5f);
    EXPECT_FLOAT_EQ(1.5f, source.GetTime());
    source.Play();
    EXPECT_EQ(66150u, source.GetTimeSamples());
    Frames(1);
    EXPECT_EQ(66150u + 735u, source.GetTimeSamples());
}

TEST_F(AudioSourceTest, OneShotOutlivesStopWithoutOneShots)
{
    AudioClip* clip = Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 3.0));
    AudioSource& source = Source(clip);
    source.Play();
    source.PlayOneShot(*clip, 0.5f);
    Frames(2);
    // Passing false stops the source's own channel and leaves its one-shots running; passing true
    // ends them too.
    source.Stop(false);
    EXPECT_FALSE(source.IsPlaying());
    ASSERT_EQ(1u, source.GetOneShots().size());
    bool playing = false;
    EXPECT_EQ(AudioKit::kOK, source.GetOneShots()[0]->channel.IsPlaying(&playing));
    // The handle is copied because Stop(true) empties the list. The copy can still be asked
    // afterwards, and must then be invalid.
    AudioKit::Channel shot = source.GetOneShots()[0]->channel;
    source.Stop(true);
    EXPECT_TRUE(source.GetOneShots().empty());
    EXPECT_EQ(AudioKit::kErrInvalidHandle, shot.IsPlaying(&playing));
}

TEST_F(AudioSourceTest, DisabledSourceWarnsAndPlaysNothing)
{
    AudioSource& source = Source(Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 1.0)));
    source.SetEnabled(false);
    // Capturing starts after SetEnabled, so the exact comparison covers just what Play logs.
    LogCapture capture;
    source.Play();
    EXPECT_EQ(std::vector<std::string>{"Can not play a disabled audio source"}, capture.Messages());
    EXPECT_TRUE(source.GetChannel().IsNull());
}

TEST_F(AudioSourceTest, SourceWithoutClipOrScriptFilterWarns)
{
    AudioSource& source = Source(nullptr, "empty");
    LogCapture capture;
    source.Play();
    EXPECT_EQ(std::vector<std::string>{"Only custom filters can be played. Please add a custom filter or an "
                                       "audioclip to the audiosource (empty)."},
              capture.Messages());
}

TEST_F(AudioSourceTest, PitchRefusesInfiniteAndNaN)
{
    AudioSource& source = Source(nullptr);
    LogCapture capture;
    // Both values are refused with a message of their own, in call order, and the pitch stays at
    // its default of 1.
    source.SetPitch(INFINITY);
    source.SetPitch(NAN);
    EXPECT_EQ(1.0f, source.GetPitch());
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ((std::vector<std::string>{"Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                                        "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"}),
              capture.Messages());
}

TEST_F(AudioSourceTest, DistancesKeepTheirOrder)
{
    AudioSource& source = Source(nullptr);
    source.SetMinDistance(5.0f);
    // A maximum below the minimum is raised to it, so 2 becomes 5. The reverse is not done at
    // once: a minimum of 10 leaves the maximum at 5 until CheckConsistency brings it up to the new
    // minimum.
    source.SetMaxDistance(2.0f);
    EXPECT_EQ(5.0f, source.GetMaxDistance());
    source.SetMinDistance(10.0f);
    EXPECT_EQ(5.0f, source.GetMaxDistance());
    source.CheckConsistency();
    EXPECT_FLOAT_EQ(10.000001f, source.GetMaxDistance());
}

TEST_F(AudioSourceTest, RolloffModesGiveTheirGains)
{
    // Falls from 1 to 0 over the range 0 to 1. The custom mode looks it up at distance / maximum,
    // so 5 of 10 reads the middle, 0.5.
    AnimationCurve curve;
    curve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
    curve.AddKey(AnimationCurve::Keyframe(1.0f, 0.0f));
    struct Case
    {
        const char* name;
        int mode;
        float scale;
        float distance;
        float gain;
    };
    // With minimum 2 and maximum 10, the logarithmic gain is min / (min + scale * (distance -
    // min)): at 8 it is 2 / 8, and with scale 2 at 5 it is 2 / (2 + 2 * 3). The linear gain is
    // (max - distance) / (max - min), so 6 gives 4 / 8. An unknown mode does not attenuate.
    const Case cases[] = {
        {"logarithmic inside min", AudioSource::kRolloffLogarithmic, 1.0f, 0.5f, 1.0f},
        {"logarithmic at min", AudioSource::kRolloffLogarithmic, 1.0f, 2.0f, 1.0f},
        {"logarithmic beyond", AudioSource::kRolloffLogarithmic, 1.0f, 8.0f, 0.25f},
        {"logarithmic scaled", AudioSource::kRolloffLogarithmic, 2.0f, 5.0f, 2.0f / 8.0f},
        {"linear at max", AudioSource::kRolloffLinear, 1.0f, 10.0f, 0.0f},
        {"linear halfway", AudioSource::kRolloffLinear, 1.0f, 6.0f, 0.5f},
        {"custom at d / max", AudioSource::kRolloffCustom, 1.0f, 5.0f, 0.5f},
        {"other modes", 7, 1.0f, 9.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.gain, AudioSource::RolloffGain(c.mode, 2.0f, 10.0f, c.scale, curve, c.distance), 1e-5f);
    }
}

TEST_F(AudioSourceTest, RolloffReachesTheMixThroughTheSnapshot)
{
    AudioClip* clip = Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 3.0), AudioClip::kDecompressOnLoad, true);
    AudioSource& source = Source(clip);
    source.SetRolloffMode(AudioSource::kRolloffLinear);
    source.SetMinDistance(0.0f);
    source.SetMaxDistance(10.0f);
    source.GetGameObject()->QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    source.Play();
    Frames(1);
    // At the maximum distance a linear rolloff silences the source: the callback answers 0.
    void* data = nullptr;
    ASSERT_EQ(AudioKit::kOK, source.GetChannel().GetUserData(&data));
    // The distance is passed in, so one channel can be asked about both ends of the range: (10 -
    // 10) / 10 is silent and (10 - 0) / 10 is full gain.
    EXPECT_EQ(0.0f, AudioSource::RolloffCallback(source.GetChannel(), 10.0f));
    EXPECT_EQ(1.0f, AudioSource::RolloffCallback(source.GetChannel(), 0.0f));
}

TEST_F(AudioSourceTest, SpeakerModesAboveTheDevicesAreLoweredButPrologicIsKept)
{
    // Kept compressed, the clip still holds its data when the kit is reloaded.
    AudioSource& source =
        Source(Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 3.0), AudioClip::kCompressedInMemory));
    AudioKit::SpeakerMode mode;
    for (const auto& c : {std::make_pair(5, AudioKit::kSpeakerModeStereo), std::make_pair(7, AudioKit::kSpeakerModePrologic)})
    {
        SCOPED_TRACE(c.first);
        m_Manager->SetSpeakerMode(c.first);
        ASSERT_NE(nullptr, m_Manager->GetSystem());
        ASSERT_EQ(AudioKit::kOK, m_Manager->GetSystem()->GetSpeakerMode(&mode));
        EXPECT_EQ(c.second, mode);
        // The manager goes on reporting the mode that was asked for, even where the kit runs with
        // a lower one.
        EXPECT_EQ(c.first, m_Manager->GetSpeakerMode());
        // The reload brings the clip's sound back, so the source plays again.
        source.Play();
        Frames(1);
        EXPECT_TRUE(source.IsPlaying());
    }
}

TEST_F(AudioSourceTest, AnOutputThatCannotOpenFallsBackToSilenceAndKeepsTime)
{
    AudioSource& source = Source(Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 3.0), AudioClip::kCompressedInMemory));
    AudioKit::OutputSettings settings;
    settings.device = AudioKit::OutputDevice::kWavFile;
    settings.wavPath = PathOf("missing/folder/out.wav");
    // These settings replace the fixture's, so the frame clock has to be given again for Frames to
    // drive the kit.
    settings.clock = &ReadClock;
    AudioKit::SetOutputSettings(settings);
    LogCapture capture;
    m_Manager->ReloadAudioSystem();
    ASSERT_EQ(1u, capture.Messages().size());
    EXPECT_EQ("FMOD failed to initialize the output device (the sound file '" + settings.wavPath +
                  "' cannot be written: No such file or directory). Falling back to no sound.",
              capture.Messages()[0]);
    source.Play();
    Frames(60);
    // One second passes on the silent output as it would on a working one.
    EXPECT_FLOAT_EQ(1.0f, source.GetTime());
}

TEST_F(AudioSourceTest, AClosedKitPlaysNothing)
{
    AudioSource& source = Source(Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 1.0)));
    m_Manager->CloseAudioSystem();
    source.Play();
    EXPECT_TRUE(source.GetChannel().IsNull());
}

TEST_F(AudioSourceTest, DisabledAudioStillMixesButSourcesDoNotPlay)
{
    AudioClip* clip = Clip(Tone("long.wav", "-r 44100 -c 1 -b 16", 1.0), AudioClip::kCompressedInMemory);
    AudioSource& source = Source(clip);
    // "m_DisableAudio" is the last stored byte.
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*m_Manager, bytes, 0);
    bytes[bytes.size() - 1] = 1;
    ASSERT_TRUE(ReadObjectFromMemory(*m_Manager, bytes, 0));
    ASSERT_TRUE(m_Manager->IsAudioDisabled());
    m_Manager->ReloadAudioSystem();
    // Audio disabled in the manager is refused silently, unlike a disabled source, which logs a
    // warning.
    LogCapture capture;
    source.Play();
    source.PlayOneShot(*clip, 1.0f);
    EXPECT_TRUE(source.GetChannel().IsNull());
    EXPECT_TRUE(source.GetOneShots().empty());
    EXPECT_TRUE(capture.Messages().empty());
    Frames(60);
    // The mixer still runs, so DSP time reaches a full second with no source playing.
    EXPECT_DOUBLE_EQ(1.0, m_Manager->GetDSPTime());
}
}  // namespace
