// Script filters in a real script runtime: OnAudioFilterRead runs on the kit's mixer thread and
// what it writes is what the kit puts out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Kits/Audio/AudioOutput.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"

namespace
{
std::string s_Folder;
// The kit reads its time from here through ReadClock, so the mix advances by the steps a test
// makes and not by real time.
double s_Clock = 0.0;

double ReadClock()
{
    return s_Clock;
}

class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        ConnectAudio();
        // Set up before the host starts, so that a failed start can print what was logged.
        LogCapture capture;
        s_Folder = ScriptingHost::MakeTemporaryDataFolder({"OrvunEngine.dll", "AudioTestScripts.dll"});
        ASSERT_TRUE(ScriptingHost::Start(s_Folder, {"OrvunEngine.dll", "", "AudioTestScripts.dll"}))
            << capture.AllText();
    }

    void TearDown() override { ScriptingHost::Stop(); }
};

// Registered during static initialization, before the tests run. The test framework takes
// ownership of the environment and deletes it.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);

// Plays a source whose sound comes from a script filter, then checks the script's own report and
// the written file, with a reload of the kit in between.
TEST(ScriptFilterTest, OnAudioFilterReadRunsOnTheMixerAndItsSamplesReachTheOutput)
{
    const std::string wav = s_Folder + "/out.wav";
    AudioKit::OutputSettings settings;
    settings.device = AudioKit::OutputDevice::kWavFile;
    settings.wavPath = wav;
    settings.clock = &ReadClock;
    AudioKit::SetOutputSettings(settings);
    AudioManager* manager = static_cast<AudioManager*>(CreateGameManagerFromCode(AudioManager::kClassID));
    SetGameManager(kAudioManagerSlot, manager);
    ASSERT_NE(nullptr, manager->GetSystem());

    // Put together inactive, so that play on awake waits for the script.
    Orvun::GameObject* object = Orvun::CreateGameObject("Filtered", "Transform", nullptr);
    object->SetActive(false);
    Orvun::ProduceAndAddComponent(*object, AudioSource::kClassID, nullptr);
    MonoBehaviour* script = AddScriptComponent(
        *object, ScriptingHost::Manager().GetClassFromAssembly("ConstantFilter", "AudioTests", "AudioTestScripts.dll"));
    ASSERT_NE(nullptr, script);
    AudioSource& source = *object->QueryComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    object->SetActive(true);
    // A source without a clip plays its first script filter.
    source.Play();
    // Each step moves the clock by 1/60 s, which is 735 sample frames at 44100 Hz.
    for (int frame = 1; frame <= 10; ++frame)
    {
        s_Clock = frame / 60.0;
        manager->Update();
    }
    ScriptingInvocation describe("AudioTests", "ConstantFilter", "Describe");
    const std::string report = ConvertManagedString(reinterpret_cast<MonoString*>(describe.Invoke()));
    // atoi stops at the first comma, so a report of "12,12,2" gives 12. The comparison below then
    // requires the second field to repeat that count and the third to be 2.
    const int calls = std::atoi(report.c_str());
    EXPECT_GT(calls, 0) << report;
    EXPECT_EQ(std::to_string(calls) + "," + std::to_string(calls) + ",2", report);

    // A reload of the kit brings the enabled script's filter back unbypassed.
    manager->ReloadAudioSystem();
    source.Play();
    // The frame numbers carry on from the first loop, so the clock never runs backwards across the
    // reload.
    for (int frame = 11; frame <= 12; ++frame)
    {
        s_Clock = frame / 60.0;
        manager->Update();
    }
    // The count has to exceed the one taken before the reload, which shows that the filter was
    // called again.
    const std::string later = ConvertManagedString(reinterpret_cast<MonoString*>(describe.Invoke()));
    EXPECT_GT(std::atoi(later.c_str()), calls) << later;

    // The object goes before the manager, and the slot is cleared before the manager it pointed to
    // is destroyed. The default settings keep this file and clock from reaching the next test. The
    // file is read only after all of this.
    Orvun::DestroyObjectWithChecks(object);
    SetGameManager(kAudioManagerSlot, nullptr);
    DestroyObjectLocked(manager);
    AudioKit::SetOutputSettings(AudioKit::OutputSettings());

    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reload started a new file; its last frame is the script's too.
    ASSERT_GE(bytes.size(), 44u + 735u * 4u);
    // The last two bytes are the final 16-bit sample. The expected value is 0.25 * 32767 + 0.5 =
    // 8192.25, cut to 8192.
    int16_t sample = 0;
    std::memcpy(&sample, bytes.data() + bytes.size() - 2, 2);
    EXPECT_EQ(static_cast<int16_t>(0.25f * 32767.0f + 0.5f), sample);
}
// Sends a known tone through an object whose script filter is disabled and expects the tone's
// level unchanged in the output.
TEST(ScriptFilterTest, ADisabledScriptLeavesTheSoundAsItIs)
{
    // A steady half of full scale for the first half second.
    const std::string square = s_Folder + "/square.wav";
    // Needs the sox program on the path. One cycle per second at half volume keeps the level
    // constant for 0.5 s, far longer than the five frames mixed below, so the exact sample
    // position does not matter.
    ASSERT_EQ(0, std::system(("sox -q -D -n -r 44100 -c 1 -b 16 '" + square + "' synth 1 square 1 vol 0.5").c_str()));
    std::ifstream file(square, std::ios::binary);
    const std::string tone((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string wav = s_Folder + "/passed.wav";
    AudioKit::OutputSettings settings;
    settings.device = AudioKit::OutputDevice::kWavFile;
    settings.wavPath = wav;
    settings.clock = &ReadClock;
    AudioKit::SetOutputSettings(settings);
    // The clock is shared by the tests and may still hold the last time of another one, so it is
    // set back before the manager is made.
    s_Clock = 0.0;
    AudioManager* manager = static_cast<AudioManager*>(CreateGameManagerFromCode(AudioManager::kClassID));
    SetGameManager(kAudioManagerSlot, manager);

    Orvun::GameObject* object = Orvun::CreateGameObject("Passing", "Transform", nullptr);
    object->SetActive(false);
    Orvun::ProduceAndAddComponent(*object, AudioSource::kClassID, nullptr);
    MonoBehaviour* script = AddScriptComponent(
        *object, ScriptingHost::Manager().GetClassFromAssembly("ConstantFilter", "AudioTests", "AudioTestScripts.dll"));
    ASSERT_NE(nullptr, script);
    // Disabled while the object is still inactive, so the script is already off when the object is
    // activated and the source plays.
    script->SetEnabled(false);
    AudioClip* clip =
        static_cast<AudioClip*>(CreateObjectFromClassId(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    ASSERT_TRUE(clip->InitFromMemory(tone.data(), tone.size(), false, false, AudioClip::kDecompressOnLoad, false,
                                     AudioKit::kTypeWAV, 0));
    AudioSource& source = *object->QueryComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetAudioClip(clip);
    object->SetActive(true);
    source.Play();
    for (int frame = 1; frame <= 5; ++frame)
    {
        s_Clock = frame / 60.0;
        manager->Update();
    }
    Orvun::DestroyObjectWithChecks(object);
    DestroyObjectLocked(clip);
    SetGameManager(kAudioManagerSlot, nullptr);
    DestroyObjectLocked(manager);
    AudioKit::SetOutputSettings(AudioKit::OutputSettings());

    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header and five frames of 735 stereo 16-bit samples, 4 bytes each: 44 + 14700 =
    // 14744 bytes.
    ASSERT_EQ(44u + 5u * 735u * 4u, bytes.size());
    int16_t sample = 0;
    // 4000 bytes past the header is sample frame 1000, inside the second mixed frame. Half of full
    // scale is 16384, and the tolerance of 2 leaves room for rounding.
    std::memcpy(&sample, bytes.data() + 44 + 4000, 2);
    EXPECT_NEAR(16384, sample, 2);
}
}  // namespace
