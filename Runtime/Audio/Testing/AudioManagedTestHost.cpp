// The managed test runner's program for the audio classes: the player's and the audio module's
// bindings over an audio manager whose kit mixes by a frame clock the tests advance (60 frames a
// second), with the output and the record devices each test asks for.

#include <iterator>
#include <mutex>
#include <string>

#include "Kits/Audio/AudioOutput.h"
#include "Kits/Audio/DSP.h"
#include "Kits/Audio/Mixer.h"
#include "Kits/Audio/Reverb.h"
#include "Kits/Audio/System.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/Testing/FrameClockedManagers.h"
#include "Runtime/Player/TimeManager.h"
#include "Testing/TempFolder.h"

namespace
{
// The run's own folder for the files the tests write and the kit's sound file.
std::string s_Folder;
int s_Frame = 0;

double AudioClock()
{
    return s_Frame / 60.0;
}

// From the next reload on: the mix into the file (none for an empty path) and one record device
// per name, recording the file of the same index.
void AudioNatives_Configure(MonoString* outputPath, MonoArray* names, MonoArray* files)
{
    AudioKit::OutputSettings settings;
    settings.clock = &AudioClock;
    settings.wavPath = ConvertManagedString(outputPath);
    settings.device = settings.wavPath.empty() ? AudioKit::OutputDevice::kNone : AudioKit::OutputDevice::kWavFile;
    const size_t count = std::min(GetManagedArrayLength(names), GetManagedArrayLength(files));
    for (size_t i = 0; i < count; ++i)
        settings.recordDevices.push_back({ConvertManagedString(GetManagedStringArrayElement(names, i)),
                                          ConvertManagedString(GetManagedStringArrayElement(files, i))});
    AudioKit::SetOutputSettings(settings);
    GetAudioManager().ReloadAudioSystem();
}

// The audio step of one frame: 1/60 s more of mix.
void AudioNatives_MixFrame()
{
    ++s_Frame;
    GetAudioManager().Update();
    GetTimeManager().Update();
}

// Ends the sound file, so that its bytes can be read.
void AudioNatives_CloseAudio()
{
    GetAudioManager().CloseAudioSystem();
}

MonoString* AudioNatives_Folder()
{
    return StdStringToManaged(s_Folder);
}

// What the kit's listener was last told.
void AudioNatives_ListenerVelocity(Vector3f* velocity)
{
    AudioKit::System* system = GetAudioManager().GetSystem();
    std::lock_guard<std::recursive_mutex> lock(system->GetLock());
    const AudioKit::Vector& kit = system->GetMixer().listenerVelocity;
    *velocity = Vector3f(kit.x, kit.y, kit.z);
}

// The room level the kit hears from the zone's reverb.
int AudioNatives_HeardRoom(MonoObject* zone)
{
    AudioKit::ReverbProperties properties;
    ManagedObjectToNative<AudioReverbZone>(zone)->GetKitReverb()->GetProperties(&properties);
    return properties.room;
}

// A built-in filter's kit parameter.
float AudioNatives_FilterParameter(MonoObject* filter, int index)
{
    float value = 0.0f;
    ManagedObjectToNative<AudioFilter>(filter)->GetDSP()->GetParameter(index, &value);
    return value;
}

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.AudioNatives::Configure", BindingFunction(AudioNatives_Configure)},
    {"OrvunEngineTests.AudioNatives::MixFrame", BindingFunction(AudioNatives_MixFrame)},
    {"OrvunEngineTests.AudioNatives::CloseAudio", BindingFunction(AudioNatives_CloseAudio)},
    {"OrvunEngineTests.AudioNatives::Folder", BindingFunction(AudioNatives_Folder)},
    {"OrvunEngineTests.AudioNatives::INTERNAL_CALL_ListenerVelocity", BindingFunction(AudioNatives_ListenerVelocity)},
    {"OrvunEngineTests.AudioNatives::HeardRoom", BindingFunction(AudioNatives_HeardRoom)},
    {"OrvunEngineTests.AudioNatives::FilterParameter", BindingFunction(AudioNatives_FilterParameter)},
};

void AddBindings()
{
    ConnectPlayer();
    ConnectAudio();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
}

// Silent output, no record device, until a test configures them.
void StartManagers()
{
    // Frames of 1/60 s from the first on, for the velocities taken from positions.
    StartFrameClockedManagers();
    AudioKit::OutputSettings settings;
    settings.clock = &AudioClock;
    AudioKit::SetOutputSettings(settings);
    SetGameManager(kAudioManagerSlot, CreateGameManagerFromCode(AudioManager::kClassID));
}

// The kit's threads call scripts (readers, filters): they stop before the runtime does.
void StopManagers()
{
    GetAudioManager().CloseAudioSystem();
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    host.stopManagers = &StopManagers;
    const TempFolder folder("audio-managed");
    s_Folder = folder.Path();
    return RunManagedTests(argc, argv, host);
}
