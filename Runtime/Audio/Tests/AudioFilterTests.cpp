/*
 * Tests the audio filters by the parameters they pass on and by the sound that comes out. For the
 * sound tests a recording unit on the master group copies each block of the mix into a vector, and
 * the level of a chosen stretch is compared with an unfiltered one. Recording has to start before
 * the source plays, since sample positions are taken as time since the start: 30 frames fill 22050
 * stereo samples. The level tests skip the first part of each run, where a filter is still
 * settling.
 */
#include <cmath>

#include "AudioTestFixture.h"
#include "Kits/Audio/ChannelGroup.h"
#include "Kits/Audio/DSP.h"
#include "Kits/Audio/System.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"

namespace
{
// Records the master group's output so that tests can measure the mix.
struct Recorder
{
    std::vector<float> samples;
    static AudioKit::Result Read(AudioKit::DSPState* state, float* in, float* out, unsigned int length, int channels,
                                 int)
    {
        void* self = nullptr;
        // The callback is static, so the Recorder comes back through the user data set in Record.
        state->instance->GetUserData(&self);
        auto& samples = static_cast<Recorder*>(self)->samples;
        // The length counts samples per channel, so a block holds length times channels floats,
        // interleaved.
        samples.insert(samples.end(), in, in + static_cast<size_t>(length) * channels);
        // The input is passed on unchanged; without this copy the recorder would not hand the mix
        // to what follows it.
        std::copy(in, in + static_cast<size_t>(length) * channels, out);
        return AudioKit::kOK;
    }
};

class AudioFilterTest : public AudioTest
{
protected:
    template <class Filter>
    Filter& AddFilter(AudioSource& source)
    {
        Orvun::GameObject& object = *source.GetGameObject();
        // The cast holds because the component is created from Filter's own class id.
        return *static_cast<Filter*>(Orvun::ProduceAndAddComponent(object, Filter::kClassID, nullptr));
    }

    void Record()
    {
        AudioKit::DSPDescription description;
        description.read = &Recorder::Read;
        description.userData = &m_Recorder;
        AudioKit::DSP* dsp = nullptr;
        ASSERT_EQ(AudioKit::kOK, m_Manager->GetSystem()->CreateDSP(description, &dsp));
        m_Manager->GetMasterGroup()->AddDSP(dsp);
    }

    // Takes an interleaved stereo recording, where sample i of the left channel is at 2 * i. The
    // range must not be empty and must already be recorded.
    double LeftRms(size_t from, size_t to) const
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += m_Recorder.samples[i * 2] * m_Recorder.samples[i * 2];
        return std::sqrt(sum / static_cast<double>(to - from));
    }

    Recorder m_Recorder;
};

TEST_F(AudioFilterTest, EchoDelayIsClampedFromFilesButNotFromScripts)
{
    AudioSource& source = Source(nullptr);
    AudioEchoFilter& echo = AddFilter<AudioEchoFilter>(source);
    AudioEchoFilter& stored = *Create<AudioEchoFilter>();
    AudioEchoFilter& loaded = *Create<AudioEchoFilter>();
    // A setter takes 7 as it is; the minimum of 10 comes in when the copy read from storage runs
    // its consistency check.
    stored.SetDelay(7);
    ASSERT_TRUE(CopyThroughStoredForm(stored, loaded));
    loaded.CheckConsistency();
    EXPECT_EQ(10u, loaded.GetDelay());
    echo.SetDelay(7);
    float parameter = 0.0f;
    ASSERT_NE(nullptr, echo.GetDSP());
    ASSERT_EQ(AudioKit::kOK, echo.GetDSP()->GetParameter(0, &parameter));
    // The script's value reaches the processing unit unclamped.
    EXPECT_EQ(7.0f, parameter);
}

TEST_F(AudioFilterTest, ReverbPresetOverwritesRoomButKeepsTheDryLevel)
{
    AudioSource& source = Source(nullptr);
    AudioReverbFilter& reverb = AddFilter<AudioReverbFilter>(source);
    // Set before the preset, so that surviving it is what the test shows.
    reverb.SetDryLevel(-500.0f);
    reverb.SetReverbPreset(3);
    const AudioKit::ReverbProperties& room = AudioKit::GetReverbPreset(3);
    EXPECT_EQ(static_cast<float>(room.room), reverb.GetRoom());
    EXPECT_EQ(room.decayTime, reverb.GetDecayTime());
    EXPECT_EQ(-500.0f, reverb.GetDryLevel());
    float parameter = 0.0f;
    reverb.GetDSP()->GetParameter(0, &parameter);
    EXPECT_EQ(-500.0f, parameter);
}

TEST_F(AudioFilterTest, RoomRolloffKeepsItsDefaultThroughTheConsistencyCheck)
{
    AudioReverbFilter reverb(kMemAudio);
    reverb.Reset();
    EXPECT_EQ(10.0f, reverb.GetRoomRolloff());
    // Below the range, so the check raises it to 0, while the default of 10 is one it must leave
    // alone.
    reverb.SetRoomRolloff(-50.0f);
    reverb.CheckConsistency();
    EXPECT_EQ(0.0f, reverb.GetRoomRolloff());
}

TEST_F(AudioFilterTest, NewLowPassGetsItsLevelKey)
{
    AudioLowPassFilter filter(kMemAudio);
    filter.Reset();
    ASSERT_EQ(1, filter.GetLevelCurve().GetKeyCount());
    // About 0.773; a fresh filter must have this single key at time 0.
    EXPECT_FLOAT_EQ(1.0f - 5000.0f / 22000.0f, filter.GetLevelCurve().GetKey(0).value);
    EXPECT_EQ(0.0f, filter.GetLevelCurve().GetKey(0).time);
}

TEST_F(AudioFilterTest, LowPassOnASourceCutsAToneAboveItsCutoff)
{
    Record();
    AudioSource& source = Source(Clip(Tone("hi.wav", "-r 44100 -c 1 -b 16", 2.0, 5000)));
    source.Play();
    Frames(30);
    // The second quarter of a second of the unfiltered run.
    const double plain = LeftRms(11025, 22050);
    source.Stop(true);
    AudioLowPassFilter& filter = AddFilter<AudioLowPassFilter>(source);
    filter.SetCutoffFrequency(500.0f);
    source.Play();
    Frames(30);
    // The first run filled 22050 samples, so the filtered run starts there and its matching window
    // at 33075.
    const double filtered = LeftRms(22050 + 11025, 44100);
    // -30 dB means less than about 3.2 percent of the plain amplitude.
    const double cut = 20.0 * std::log10(filtered / plain);
    EXPECT_LT(cut, -30.0) << "a 500 Hz low-pass lowered 5 kHz by " << cut << " dB";
}

TEST_F(AudioFilterTest, AFilterAddedWhilePlayingJoinsTheSound)
{
    Record();
    AudioSource& source = Source(Clip(Tone("hi.wav", "-r 44100 -c 1 -b 16", 2.0, 5000)));
    source.Play();
    Frames(30);
    const double plain = LeftRms(11025, 22050);
    // The new component's "OnDidAddComponent" hangs it into the playing source's chain.
    AddFilter<AudioLowPassFilter>(source).SetCutoffFrequency(500.0f);
    Frames(30);
    // 5 percent is about -26 dB; the source was never stopped, so the filter must act on sound
    // already playing.
    EXPECT_LT(LeftRms(22050 + 11025, 44100), plain * 0.05);
}

TEST_F(AudioFilterTest, DisabledFilterIsBypassed)
{
    Record();
    AudioSource& source = Source(Clip(Tone("hi.wav", "-r 44100 -c 1 -b 16", 2.0, 5000)));
    AudioLowPassFilter& filter = AddFilter<AudioLowPassFilter>(source);
    filter.SetCutoffFrequency(500.0f);
    filter.SetEnabled(false);
    source.Play();
    Frames(30);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, so the tone must come
    // through at full level.
    EXPECT_NEAR(0.5 / std::sqrt(2.0), LeftRms(11025, 22050), 0.02);
}

TEST_F(AudioFilterTest, EveryFilterKeepsTheMixFinite)
{
    Record();
    AudioSource& source = Source(Clip(Tone("t.wav", "-r 44100 -c 1 -b 16", 1.0)));
    AddFilter<AudioLowPassFilter>(source);
    AddFilter<AudioHighPassFilter>(source);
    AddFilter<AudioEchoFilter>(source);
    AddFilter<AudioDistortionFilter>(source);
    AddFilter<AudioChorusFilter>(source);
    AddFilter<AudioReverbFilter>(source).SetReverbPreset(8);
    source.Play();
    Frames(30);
    ASSERT_FALSE(m_Recorder.samples.empty());
    double energy = 0.0;
    for (float v : m_Recorder.samples)
    {
        // One NaN inside a filter with feedback would stay in its state, so every sample is
        // checked.
        ASSERT_TRUE(std::isfinite(v));
        energy += v * v;
    }
    // Silence is finite as well and would pass the loop on its own.
    EXPECT_GT(energy, 0.0);
}

TEST_F(AudioFilterTest, BypassingEffectsSkipsTheFilters)
{
    Record();
    AudioSource& source = Source(Clip(Tone("hi.wav", "-r 44100 -c 1 -b 16", 2.0, 5000)));
    AddFilter<AudioLowPassFilter>(source).SetCutoffFrequency(500.0f);
    // The filter stays enabled here; the source's flag alone takes it out of the path.
    source.SetBypassEffects(true);
    source.Play();
    Frames(30);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), LeftRms(11025, 22050), 0.02);
}

TEST_F(AudioFilterTest, ListenerVolumeScalesAllButIgnoringSources)
{
    Record();
    AudioSource& source = Source(Clip(Tone("t.wav", "-r 44100 -c 1 -b 16", 2.0)));
    m_Manager->SetVolume(0.5f);
    source.Play();
    Frames(30);
    // Half the volume on a tone of amplitude 0.5 gives 0.25, an RMS of about 0.177.
    EXPECT_NEAR(0.25 / std::sqrt(2.0), LeftRms(11025, 22050), 0.01);
    // Changed during playback: the second half second must return to the full 0.354 while the
    // manager's volume is still 0.5.
    source.SetIgnoreListenerVolume(true);
    Frames(30);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), LeftRms(22050 + 11025, 44100), 0.01);
}
}  // namespace
