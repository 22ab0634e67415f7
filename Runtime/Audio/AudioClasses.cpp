/*
 * Plugs the audio module into the engine by filling callback tables and registration lists.
 * AnnounceAudioModule leaves a function pointer with the engine; when that runs, it adds the class
 * registrations and installs s_Module as the IAudio. ConnectAudio announces first and then fills
 * the tables with small lambdas that fetch the interface anew at each call, so the tables can be
 * filled before the module is installed.
 */
#include "Runtime/Audio/AudioClasses.h"

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/BaseVideoTexture.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
// One static instance for the whole process. SetAudioInterface is given its address, so nobody has
// to own or free it.
AudioModule s_Module;

// In registration order; bases first where it matters, the rest register their base on demand.
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kAudioClasses[] = {
    ListClass<AudioManager>(),
    ListClass<AudioListener>(),
    ListClass<AudioSource>(),
    ListClass<AudioClip>(),
    ListClass<AudioBehaviour>(),
    ListClass<AudioReverbFilter>(),
    ListClass<AudioHighPassFilter>(),
    ListClass<AudioChorusFilter>(),
    ListClass<AudioReverbZone>(),
    ListClass<AudioEchoFilter>(),
    ListClass<AudioLowPassFilter>(),
    ListClass<AudioDistortionFilter>(),
    ListClass<AudioFilter>(),
    ListClass<WebCamTexture>(),
};

// Handed over as a callback by AddAudioModule, so the classes are registered when that callback is
// run and not when the module is announced.
void RegisterAudioClasses()
{
    RegisterClassList(kAudioClasses);
}

void AddAudioModule()
{
    AddModuleRegistration({&RegisterAudioClasses, nullptr});
    SetAudioInterface(&s_Module);
}
}  // namespace

void AnnounceAudioModule()
{
    SetModuleAnnouncer(kAudioModule, &AddAudioModule);
}

// Every entry goes through the interface, so a process without the module skips them.
void ConnectAudio()
{
    AnnounceAudioModule();
    PlayerLoopServices& loop = GetPlayerLoopServices();
    // Nothing is captured here or in the lambdas below, so no table entry holds a pointer to the
    // module that could go stale when the interface changes.
    loop.audioFixedUpdate = [] {
        if (IAudio* audio = GetAudioInterface())
            audio->FixedUpdate();
    };
    loop.audioUpdate = [] {
        if (IAudio* audio = GetAudioInterface())
            audio->Update();
    };
    loop.updateVideoTextures = [] {
        if (IAudio* audio = GetAudioInterface())
            audio->StepVideoTextures();
    };
    EngineServices& engine = GetEngineServices();
    engine.setAudioPaused = [](bool paused) {
        if (IAudio* audio = GetAudioInterface())
            audio->SetPause(paused);
    };
    engine.stopVideoTextures = [] {
        if (IAudio* audio = GetAudioInterface())
            audio->HaltVideoTextures();
    };
    GetWorldServices().pauseVideoTextures = [] {
        if (IAudio* audio = GetAudioInterface())
            audio->SuspendVideoTextures();
    };
    ScriptComponentServices& scripts = GetScriptComponentServices();
    // The result is untyped so that the script side needs no audio types; it is the kind of
    // pointer the three filter entries below take. Without an audio interface it is null.
    scripts.newScriptFilter = [](MonoBehaviour* behaviour) -> void* {
        IAudio* audio = GetAudioInterface();
        return audio ? audio->NewScriptFilter(*behaviour) : nullptr;
    };
    scripts.deleteScriptFilter = [](void* filter) {
        if (IAudio* audio = GetAudioInterface())
            audio->DeleteScriptFilter(filter);
    };
    scripts.filterDsp = [](void* filter) -> void* {
        IAudio* audio = GetAudioInterface();
        return audio ? audio->GetScriptFilterDSP(filter) : nullptr;
    };
    scripts.existingFilterDsp = [](void* filter) -> void* {
        IAudio* audio = GetAudioInterface();
        return audio ? audio->GetExistingScriptFilterDSP(filter) : nullptr;
    };
    scripts.setDspBypass = [](void* dsp, bool bypass) {
        if (IAudio* audio = GetAudioInterface())
            audio->SetDSPBypass(dsp, bypass);
    };
    // The call returns a reference to the callback slot, which is assigned here. Unlike the
    // entries above, this one asks the authorization manager and not the audio interface, and asks
    // again on each call, so an answer given later by the user counts from then on.
    GetMicrophoneAuthorization() = [] {
        return GetUserAuthorizationManager().HasUserAuthorization(kUserAuthorizationMicrophone);
    };
    RegisterAudioBindings();
}
