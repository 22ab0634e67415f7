#pragma once
// Shared by the kit's tests: fixture files made with sox and oggenc in a fresh folder, a system
// driven by a test clock that advances by whole 60 Hz frames, and a unit on the master group
// that records what the mixer puts out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kits/Audio/ChannelGroup.h"
#include "Kits/Audio/DSP.h"
#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"
#include "Testing/TempFolder.h"

namespace KitTest
{
inline double s_Now = 0.0;
inline double TestClock()
{
    return s_Now;
}

// A test's folder, with its fixture files made by sox and oggenc.
class FixtureFolder : public TempFolder
{
public:
    FixtureFolder() : TempFolder("audio") {}

    // sox -n <format options> FILE synth <seconds> sine <hz>; false when sox failed.
    bool Tone(const std::string& name, const std::string& format, double seconds, int hz = 440) const
    {
        const std::string command = "sox -q -D -n " + format + " '" + (*this / name) + "' synth " +
                                    std::to_string(seconds) + " sine " + std::to_string(hz) + " vol 0.5";
        return std::system(command.c_str()) == 0;
    }
    bool Ogg(const std::string& name, const std::string& wav) const
    {
        const std::string command = "oggenc -Q '" + (*this / wav) + "' -o '" + (*this / name) + "'";
        return std::system(command.c_str()) == 0;
    }
};

inline std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string FixturePath(const std::string& name)
{
    return std::string(ORVUN_AUDIO_FIXTURES) + "/" + name;
}

// Records the master group's output (interleaved stereo) and passes it on.
struct OutputRecorder
{
    std::vector<float> samples;

    static AudioKit::Result Read(AudioKit::DSPState* state, float* in, float* out, unsigned int length, int channels,
                                 int)
    {
        void* self = nullptr;
        state->instance->GetUserData(&self);
        auto& samples = static_cast<OutputRecorder*>(self)->samples;
        samples.insert(samples.end(), in, in + static_cast<size_t>(length) * channels);
        std::copy(in, in + static_cast<size_t>(length) * channels, out);
        return AudioKit::kOK;
    }
};

class KitFixture : public ::testing::Test
{
protected:
    void SetUp() override { StartSystem(AudioKit::OutputSettings()); }
    void TearDown() override
    {
        if (m_System)
            m_System->Release();
        AudioKit::SetOutputSettings(AudioKit::OutputSettings());
    }

    void StartSystem(AudioKit::OutputSettings settings)
    {
        s_Now = 0.0;
        settings.clock = &TestClock;
        AudioKit::SetOutputSettings(settings);
        ASSERT_EQ(AudioKit::kOK, AudioKit::System::Create(&m_System));
        ASSERT_EQ(AudioKit::kOK, m_System->Init(100, 0, nullptr));
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ++m_Frame;
            s_Now = m_Frame / 60.0;
            ASSERT_EQ(AudioKit::kOK, m_System->Update());
        }
    }

    uint64_t Clock()
    {
        unsigned int hi = 0, lo = 0;
        m_System->GetDSPClock(&hi, &lo);
        return (static_cast<uint64_t>(hi) << 32) | lo;
    }

    AudioKit::Sound* Load(const std::string& path, uint32_t mode = AudioKit::kSoftware | AudioKit::kMode2D)
    {
        AudioKit::Sound* sound = nullptr;
        const AudioKit::Result result = m_System->CreateSound(path.c_str(), mode, nullptr, &sound);
        EXPECT_EQ(AudioKit::kOK, result) << path << ": " << AudioKit::ResultText(result);
        return sound;
    }

    void Record()
    {
        AudioKit::DSPDescription description;
        description.read = &OutputRecorder::Read;
        description.userData = &m_Recorder;
        AudioKit::DSP* dsp = nullptr;
        ASSERT_EQ(AudioKit::kOK, m_System->CreateDSP(description, &dsp));
        AudioKit::ChannelGroup* master = nullptr;
        ASSERT_EQ(AudioKit::kOK, m_System->GetMasterChannelGroup(&master));
        ASSERT_EQ(AudioKit::kOK, master->AddDSP(dsp));
    }

    AudioKit::System* m_System = nullptr;
    FixtureFolder m_Folder;
    OutputRecorder m_Recorder;
    int m_Frame = 0;
};
}  // namespace KitTest
