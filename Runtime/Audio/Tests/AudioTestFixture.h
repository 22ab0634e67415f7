#pragma once
// The player's object model with the audio module registered, an audio manager in its slot whose
// kit is driven by a frame clock the test advances (60 frames a second, mixed silently), and
// fixture files made with sox and oggenc.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>

#include "Kits/Audio/AudioOutput.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

class AudioTest : public PlayerTest
{
public:
    static double s_Clock;
    static double ReadClock() { return s_Clock; }

protected:
    void SetUp() override
    {
        AnnounceAudioModule();
        PlayerTest::SetUp();
        // The player fixture runs without messages; sources take "OnDidAddComponent".
        InitializeMessageRegistry();
        AudioSource::InitializeClass();
        BuildMessageHandlers();
        s_Clock = 0.0;
        AudioKit::OutputSettings settings;
        settings.clock = &ReadClock;
        AudioKit::SetOutputSettings(settings);
        m_Manager = &Install<AudioManager>(kAudioManagerSlot);
    }
    void TearDown() override
    {
        PlayerTest::TearDown();
        AudioKit::SetOutputSettings(AudioKit::OutputSettings());
    }

    // Advances the clock by whole frames, running the manager's update in each.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ++m_Frame;
            s_Clock = m_Frame / 60.0;
            m_Manager->Update();
        }
    }

    // sox -n <format> FILE synth <seconds> sine <hz>, into the test folder.
    std::string Tone(const std::string& name, const std::string& format, double seconds, int hz = 440)
    {
        const std::string path = PathOf(name);
        const std::string command = "sox -q -D -n " + format + " '" + path + "' synth " + std::to_string(seconds) +
                                    " sine " + std::to_string(hz) + " vol 0.5";
        EXPECT_EQ(0, std::system(command.c_str()));
        return path;
    }
    std::string Ogg(const std::string& name, const std::string& wav)
    {
        const std::string command = "oggenc -Q '" + PathOf(wav) + "' -o '" + PathOf(name) + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
        return PathOf(name);
    }

    // A clip of the file's bytes in the load mode.
    AudioClip* Clip(const std::string& path, int loadMode = AudioClip::kDecompressOnLoad, bool is3D = false)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        AudioClip* clip = Create<AudioClip>();
        EXPECT_TRUE(clip->InitFromMemory(bytes.data(), bytes.size(), is3D, false, loadMode, false,
                                         AudioClip::TypeFromExtension(path), 0))
            << path;
        return clip;
    }

    AudioSource& Source(AudioClip* clip, const char* name = "speaker")
    {
        // Added while inactive, so that play on awake does not run before the clip is set.
        Orvun::GameObject* object = Orvun::CreateGameObject(name, "Transform", nullptr);
        object->SetActive(false);
        Orvun::ProduceAndAddComponent(*object, AudioSource::kClassID, nullptr);
        AudioSource& source = *object->QueryComponent<AudioSource>();
        source.SetAudioClip(clip);
        source.SetPlayOnAwake(false);
        object->SetActive(true);
        return source;
    }

    AudioManager* m_Manager = nullptr;
    int m_Frame = 0;
};
