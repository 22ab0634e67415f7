/*
 * Owns the audio kit's system and runs sound for the game: it opens the output device, builds the
 * channel groups, and keeps linked lists of listeners, sources and reverb zones that Update walks
 * each frame before it updates the kit. Settings fixed when the kit opens are changed by closing
 * it, setting them and reloading, which makes clips, filters, sources and zones rebuild their kit
 * objects. A scheduled source waits in its own list until the next Update, which turns its time
 * into a tick of the kit's mixing clock. Ticks spent in a global pause are counted apart, so that
 * the reported time stands still meanwhile. Recording, sound creation and sound unit creation also
 * pass through here, and most of them do nothing until the kit is initialized.
 */
#include "Runtime/Audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Kits/Audio/ChannelGroup.h"
#include "Kits/Audio/KitMemory.h"
#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioDownloadFile.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptBufferCache.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
constexpr int kMaxChannels = 100;
constexpr unsigned int kStreamBufferSize = 64000;
constexpr int kNoSoundOutput = AudioKit::kOutputNoSound;

// The kit's memory goes through the engine's allocator under one label.
void* KitAlloc(unsigned int size, unsigned int)
{
    return ORVUN_MALLOC_ALIGNED(kMemFMOD, size, 16);
}
void* KitRealloc(void* block, unsigned int size, unsigned int)
{
    return ORVUN_REALLOC(kMemFMOD, block, size);
}
void KitFree(void* block, unsigned int)
{
    ORVUN_FREE(kMemFMOD, block);
}

// The kit calls this for system events. Only a changed device list matters here, and with no
// driver left the current one stays as it is. Otherwise driver 0 is selected, and a failure is
// both logged and returned to the kit.
AudioKit::Result DeviceListChanged(AudioKit::System* system, AudioKit::SystemCallbackType type, void*, void*)
{
    if (type != AudioKit::kSystemCallbackDeviceListChanged)
        return AudioKit::kOK;
    int drivers = 0;
    if (system->GetNumDrivers(&drivers) != AudioKit::kOK || drivers == 0)
        return AudioKit::kOK;
    const AudioKit::Result result = system->SetDriver(0);
    if (result != AudioKit::kOK)
        ErrorString(FormatString(
            "Default audio device was changed, but the audio system failed to initialize it (%s). This may be because "
            "the audio device that Orvun was started on and the device switched to have different sampling rates or "
            "speaker configurations. To get sound back you can either adjust the sampling rate on the new device (on "
            "Windows using the control panel, on Mac via the Audio MIDI Setup application), switch back to the old "
            "device or restart Orvun.",
            AudioKit::ResultText(result)));
    return result;
}

}  // namespace

AudioManager::AudioManager(MemoryLabel label) : GlobalGameManager(label) {}

AudioManager::~AudioManager()
{
    // This comes before the early return, so the cache is dropped whether or not the kit was ever
    // started.
    m_ScriptBufferCache.reset();
    // A manager that never started the kit made nothing for other objects.
    if (!m_System)
        return;
    // Objects are torn down in any order, so nothing here calls into other objects' components:
    // each forgets what the kit made for it, and the system releases all of it at once.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(AudioSource::kClassID, &objects, false);
    for (Object* object : objects)
        static_cast<AudioSource*>(object)->ForgetKitObjects();
    objects.clear();
    Object::FindObjectsOfType(AudioClip::kClassID, &objects, false);
    for (Object* object : objects)
        static_cast<AudioClip*>(object)->ForgetSounds();
    objects.clear();
    Object::FindObjectsOfType(AudioFilter::kClassID, &objects, false);
    for (Object* object : objects)
        static_cast<AudioFilter*>(object)->ForgetDSP();
    objects.clear();
    Object::FindObjectsOfType(AudioReverbZone::kClassID, &objects, false);
    for (Object* object : objects)
        static_cast<AudioReverbZone*>(object)->ForgetReverb();
    AudioCustomFilter::ForgetAllDSPs();
    m_System->Release();
    m_System = nullptr;
    // The list nodes live inside the listeners, sources and zones, some of which may outlive the
    // manager. Clearing the lists unlinks those nodes before the list heads disappear.
    m_Sources.Clear();
    m_PausedSources.Clear();
    m_ScheduledSources.Clear();
    m_Listeners.Clear();
    m_ReverbZones.Clear();
}

// The order of the calls fixes the layout of binary data, and the strings are the stored field
// names, spaces included. Changing either makes existing data unreadable or drops a setting.
template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", kMetaFlagScriptField);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    // Files written for targets 18 and 20 have no room for the kit's output settings; readers
    // always read all seven.
    bool withOutputSettings = true;
    // This test is compiled only for the binary writer. Every other transfer type keeps the flag
    // true and passes over all the fields.
    if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
        withOutputSettings = transfer.GetTargetPlatform() != 18 && transfer.GetTargetPlatform() != 20;
    if (withOutputSettings)
    {
        transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
        transfer.Transfer(m_DopplerFactor, "Doppler Factor");
        transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
        transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    }
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

namespace
{
// Builds the script buffer cache when the game managers are validated. The lookup tolerates a
// missing manager, and GetScriptBufferCache itself returns null while the kit is not initialized.
void CreateScriptBufferCache()
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->GetScriptBufferCache();
}
}  // namespace

void AudioManager::InitializeClass()
{
    GetGlobalCallbacks()[kValidateGameManagersCallbacks].Register(&CreateScriptBufferCache);
}

void AudioManager::CleanupClass()
{
    GetGlobalCallbacks()[kValidateGameManagersCallbacks].Unregister(&CreateScriptBufferCache);
}

// Returns true on success. On failure it records the code as the last error and logs the message
// with its text, so a chain of setup calls joined by || stops at the first one that fails.
bool AudioManager::CheckKitResult(int result, const char* message)
{
    if (result == AudioKit::kOK)
        return true;
    // GetLastErrorText takes no code of its own, so the result has to be stored before the text is
    // asked for.
    StoreKitResult(result);
    ErrorString(std::string(message) + GetLastErrorText());
    return false;
}

// Unlike CheckKitResult, this logs the code and its text directly and leaves the stored last error
// alone. The recording calls use it.
bool AudioManager::LogKitError(const char* message, int result)
{
    if (result == AudioKit::kOK)
        return true;
    ErrorString(FormatString("%s. result=%d (%s)", message, result, AudioKit::ResultText(result)));
    return false;
}

void AudioManager::StoreKitResult(int result)
{
    m_LastErrorCode.store(result);
}

// Creates the system if there is none, opens the output, then installs callbacks and builds the
// channel groups. It also runs on every reload, when m_System still exists, because
// CloseAudioSystem closes the system without releasing it.
bool AudioManager::InitAudioSystem()
{
    if (!m_System)
    {
        // The allocator hooks go in before the system is created, so that the system's own memory
        // comes from them too and is later freed by the matching function.
        AudioKit::SetMemoryCallbacks(&KitAlloc, &KitRealloc, &KitFree);
        if (!CheckKitResult(AudioKit::System::Create(&m_System), "FMOD failed to initialize ... "))
            return false;
        m_IsPaused = false;
    }
    if (!InitOutputDevice())
        return false;
    if (!CheckKitResult(m_System->SetStreamBufferSize(kStreamBufferSize, AudioKit::kTimeUnitPCMBytes),
                        "FMOD failed to initialize ... ") ||
        !CheckKitResult(m_System->SetCallback(&DeviceListChanged), "FMOD failed to setup system callbacks ... ") ||
        !CheckKitResult(m_System->Set3DRolloffCallback(&AudioSource::RolloffCallback),
                        "FMOD failed to setup channel callbacks ... "))
        return false;
    // The groups form two branches under the master: FX_IgnoreVol holding FX_UseVol, and
    // NoFX_IgnoreVol holding NoFX_UseVol. A child group plays through its parent, so an effect on
    // FX_IgnoreVol covers both FX groups, while SetVolume, which touches only the two UseVol
    // groups, leaves sounds placed directly in the IgnoreVol groups at their own level.
    const char* groupsFailed = "FMOD failed to setup channel groups ... ";
    if (!CheckKitResult(m_System->GetMasterChannelGroup(&m_Master), groupsFailed) ||
        !CheckKitResult(m_System->CreateChannelGroup("FX_IgnoreVol", &m_FXIgnoreVolume), groupsFailed) ||
        !CheckKitResult(m_System->CreateChannelGroup("FX_UseVol", &m_FXUseVolume), groupsFailed) ||
        !CheckKitResult(m_System->CreateChannelGroup("NoFX_IgnoreVol", &m_NoFXIgnoreVolume), groupsFailed) ||
        !CheckKitResult(m_System->CreateChannelGroup("NoFX_UseVol", &m_NoFXUseVolume), groupsFailed) ||
        !CheckKitResult(m_Master->AddGroup(m_FXIgnoreVolume), groupsFailed) ||
        !CheckKitResult(m_FXIgnoreVolume->AddGroup(m_FXUseVolume), groupsFailed) ||
        !CheckKitResult(m_Master->AddGroup(m_NoFXIgnoreVolume), groupsFailed) ||
        !CheckKitResult(m_NoFXIgnoreVolume->AddGroup(m_NoFXUseVolume), groupsFailed))
        return false;
    // InitOutputDevice may have settled for a lesser mode than the project asks for. Recording the
    // requested mode here makes the comparisons in OnLoaded and SetSpeakerMode mean "the request
    // has changed"; with the lesser mode kept, each load on such a device would reload the whole
    // system again.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    return true;
}

// Chooses the output and speaker mode, then initializes the kit. The order matters: output,
// speaker mode and buffer size have to be set before Init, which opens the device with them.
bool AudioManager::InitOutputDevice()
{
    // A reload asks the output again.
    m_System->SetOutput(AudioKit::kOutputAutoDetect);
    int drivers = 0;
    if (!CheckKitResult(m_System->GetNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // With no driver, or with audio disabled in the settings, the kit still runs on its silent
    // output, so the rest of the engine needs no separate path. The driver's capabilities are not
    // asked for in this case, and m_DriverSpeakerMode keeps its earlier value.
    if (drivers == 0 || m_DisableAudio)
    {
        if (!CheckKitResult(m_System->SetOutput(static_cast<AudioKit::OutputType>(kNoSoundOutput)),
                            "FMOD failed to initialize nosound device ... "))
            return false;
    }
    else
    {
        int driver = 0;
        AudioKit::SpeakerMode mode = AudioKit::kSpeakerModeStereo;
        if (!CheckKitResult(m_System->GetDriver(&driver), "FMOD failed to get driver capabilities ... ") ||
            !CheckKitResult(m_System->GetDriverCaps(driver, &m_DriverCaps, nullptr, nullptr, &mode),
                            "FMOD failed to get driver capabilities ... "))
            return false;
        m_DriverSpeakerMode = mode;
    }
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    // The requested mode is lowered to the driver's when the driver's has the smaller enum value.
    // Prologic is exempt and is passed on as requested. The comparison depends on the numeric
    // order of the kit's speaker modes.
    if (m_DriverSpeakerMode < m_ActiveSpeakerMode && m_ActiveSpeakerMode != AudioKit::kSpeakerModePrologic)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;
    AudioKit::Result result = m_System->SetSpeakerMode(static_cast<AudioKit::SpeakerMode>(m_ActiveSpeakerMode));
    // A refused mode is not fatal: stereo is tried next, and only a failure of that ends the
    // initialization.
    if (result != AudioKit::kOK)
    {
        ErrorString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to "
                    "stereo.");
        m_ActiveSpeakerMode = AudioKit::kSpeakerModeStereo;
        result = m_System->SetSpeakerMode(AudioKit::kSpeakerModeStereo);
    }
    if (!CheckKitResult(result, "FMOD failed to set speaker mode ... "))
        return false;
    const unsigned int flags = HasArgument("fmodprofiler") ? AudioKit::kInitEnableProfile : AudioKit::kInitNormal;
    // A size of 0 keeps the kit's current buffering. Otherwise the ring has four buffers of that
    // length, so 1024 gives 4 x 1024 = 4096 samples.
    if (m_DSPBufferSize != 0 &&
        !CheckKitResult(m_System->SetDSPBufferSize(static_cast<unsigned int>(m_DSPBufferSize), 4),
                        "FMOD failed to set DSP Buffer size ... "))
        return false;
    // The platform's audio-session record has no meaning on this platform's kit.
    result = m_System->Init(kMaxChannels, flags, nullptr);
    // Only a failure to open the output leads to the silent fallback. Any other error falls
    // through to the check below and fails the initialization.
    if (result == AudioKit::kErrOutputInit)
    {
        // Without its device the game still runs, and its sources still keep time, in silence.
        StoreKitResult(result);
        ErrorString("FMOD failed to initialize the output device (" + m_System->GetOutputError() +
                    "). Falling back to no sound.");
        result = m_System->SetOutput(AudioKit::kOutputNoSound);
        if (result == AudioKit::kOK)
            result = m_System->Init(kMaxChannels, flags, nullptr);
    }
    if (!CheckKitResult(result, "FMOD failed to initialize ... "))
        return false;
    m_Initialized = true;
    return true;
}

// Starts the kit on the first load and applies the loaded settings on later ones.
void AudioManager::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (!m_Initialized)
    {
        if (!InitAudioSystem())
            return;
        m_IsPaused = false;
    }
    // After a fresh start the two modes are equal, so this is true only when new settings with
    // another speaker mode arrive while the kit is already running.
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
    {
        ReloadAudioSystem();
        if (!m_Initialized)
            return;
    }
    // A reload restores m_ListenerVolume, the level last set at run time, so the loaded volume has
    // to be applied after it.
    SetVolume(m_Volume);
    m_System->Set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// Tears down in order of use: sources, listener filters and reverbs let go of their kit objects
// first, then the groups, then the clips' sounds, and last the kit closes. m_System itself is
// kept, so its settings can be changed before the next Init. A second call finds m_Initialized
// false and only resets the cache, which lets callers close first and then call ReloadAudioSystem.
void AudioManager::CloseAudioSystem()
{
    if (m_System && m_Initialized)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(AudioSource::kClassID, &objects, false);
        for (Object* object : objects)
            static_cast<AudioSource*>(object)->ReleaseKitObjects();
        objects.clear();
        Object::FindObjectsOfType(AudioListener::kClassID, &objects, false);
        for (Object* object : objects)
            static_cast<AudioListener*>(object)->ReleaseFilters();
        objects.clear();
        Object::FindObjectsOfType(AudioReverbZone::kClassID, &objects, false);
        for (Object* object : objects)
            static_cast<AudioReverbZone*>(object)->ReleaseReverb();
        for (AudioKit::ChannelGroup** group : {&m_FXIgnoreVolume, &m_NoFXIgnoreVolume, &m_FXUseVolume, &m_NoFXUseVolume})
        {
            if (*group)
                (*group)->Release();
            *group = nullptr;
        }
        // The master group was obtained from the kit and not created here, so it is only
        // forgotten, never released.
        m_Master = nullptr;
        objects.clear();
        Object::FindObjectsOfType(AudioClip::kClassID, &objects, false);
        for (Object* object : objects)
            static_cast<AudioClip*>(object)->ReleaseSounds();
        m_System->Close();
        m_Initialized = false;
    }
    // The cache is sized from the buffer length and channel counts, which may differ after the
    // next start, so it is dropped here and built again on demand.
    m_ScriptBufferCache.reset();
}

// Restarts the kit and rebuilds what the close released. Clips come before sources, so that a
// source loading again finds its clip's sound already in place. If the restart fails, nothing is
// rebuilt.
void AudioManager::ReloadAudioSystem()
{
    CloseAudioSystem();
    if (!InitAudioSystem())
        return;
    GetScriptBufferCache();
    std::vector<Object*> objects;
    Object::FindObjectsOfType(AudioClip::kClassID, &objects, false);
    for (Object* object : objects)
    {
        AudioClip& clip = *static_cast<AudioClip*>(object);
        // A clip whose data went into the kit is read again from its file, which loads it.
        if (clip.CanLoadAgain())
            clip.LoadSound();
        else if (GetPersistentManager())
            GetPersistentManager()->ReloadFromDisk(&clip);
    }
    // The close released the script filters' units; each comes back in its behaviour's state
    // (a behaviour without a filter method has none).
    objects.clear();
    Object::FindObjectsOfType(MonoBehaviour::kClassID, &objects, false);
    for (Object* object : objects)
    {
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(object);
        // The bypass state follows the behaviour: a disabled one gets its filter back bypassed, an
        // enabled one gets it running.
        behaviour.SetAudioFilterBypass(!behaviour.GetEnabled());
    }
    objects.clear();
    Object::FindObjectsOfType(AudioSource::kClassID, &objects, false);
    for (Object* object : objects)
        static_cast<AudioSource*>(object)->OnLoaded(0);
    for (ListNode<AudioListener>* node = m_Listeners.First(); node; node = m_Listeners.Next(*node))
        node->GetOwner()->ApplyFilters();
    for (ListNode<AudioReverbZone>* node = m_ReverbZones.First(); node; node = m_ReverbZones.Next(*node))
    {
        AudioReverbZone& zone = *node->GetOwner();
        zone.CreateReverb();
        zone.Apply();
    }
    // The kit's new groups know nothing of earlier settings, so the run-time volume and the 3D
    // factors are sent again.
    SetVolume(m_ListenerVolume);
    m_System->Set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// Joins the two halves of the kit's mixing clock into one 64-bit tick count: hi = 1 and lo = 5
// give 4294967301. It is 0 without a system and keeps running through a global pause, which is why
// callers subtract or add m_PausedTicks.
uint64_t AudioManager::ReadClock() const
{
    unsigned int hi = 0, lo = 0;
    if (m_System)
        m_System->GetDSPClock(&hi, &lo);
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

// Falls back to the kit's default rate when there is no system, so callers that divide or multiply
// by it still get a usable number.
int AudioManager::GetOutputRate() const
{
    int rate = AudioKit::System::kOutputRate;
    if (m_System)
        m_System->GetSoftwareFormat(&rate, nullptr, nullptr);
    return rate;
}

// An unchanged rate returns at once and spares a full teardown. Otherwise the kit is closed first,
// because the software format can be set only before Init. The reload runs even if the rate is
// refused, so sound comes back afterwards.
void AudioManager::SetOutputSampleRate(int rate)
{
    if (rate == GetOutputRate())
        return;
    CloseAudioSystem();
    if (m_System && m_System->SetSoftwareFormat(rate, AudioKit::kFormatPCM16, 0, AudioKit::System::kMaxInputChannels,
                                                AudioKit::kResamplerLinear) != AudioKit::kOK)
        ErrorString(FormatString("%dHz is an invalid output samplerate for this platform", rate));
    ReloadAudioSystem();
}

void AudioManager::SetDSPBufferSize(int length, int count)
{
    // Only the length is limited: 32 becomes 64 and 10000 becomes 4096. The buffer count goes to
    // the kit as given.
    length = std::clamp(length, 64, 4096);
    CloseAudioSystem();
    if (m_System && m_System->SetDSPBufferSize(static_cast<unsigned int>(length), count) != AudioKit::kOK)
        ErrorString(FormatString("DSP ringbuffer of %d samples (x %d) is invalid for this platform", length, count));
    ReloadAudioSystem();
}

// On failure the error is logged and the length is 0. Without a system the count is not written,
// so the caller should set it beforehand.
void AudioManager::GetDSPBufferSize(int* length, int* count)
{
    unsigned int kitLength = 0;
    const AudioKit::Result result =
        m_System ? m_System->GetDSPBufferSize(&kitLength, count) : AudioKit::kErrUninitialized;
    if (result != AudioKit::kOK)
        ErrorString(AudioKit::ResultText(result));
    *length = static_cast<int>(kitLength);
}

// Seconds of mixing time without the global pauses. At 48000 Hz, a clock of 144000 with 48000
// paused ticks gives 96000 / 48000 = 2.0. During a pause the clock value taken at its start is
// used, so the result does not move.
double AudioManager::GetDSPTime() const
{
    const uint64_t clock = m_IsPaused ? m_ClockAtPause : ReadClock();
    return static_cast<double>(clock - m_PausedTicks) / GetOutputRate();
}

// Only notes the time and queues the source; ProcessScheduledSources starts the channel on the
// next Update. A positive time is a point on the GetDSPTime scale, a negative one a delay from the
// moment of processing, and 0 means no delay.
void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    source.m_ScheduledTime = time;
    m_ScheduledSources.PushBack(source.m_ScheduledNode);
}

void AudioManager::AddAudioSource(AudioSource& source, bool paused)
{
    (paused ? m_PausedSources : m_Sources).PushBack(source.m_Node);
}

// A source can be waiting in the scheduled list through one node and be in the playing or paused
// list through the other, so both are unlinked.
void AudioManager::RemoveAudioSource(AudioSource& source)
{
    source.m_ScheduledNode.RemoveFromList();
    source.m_Node.RemoveFromList();
}

namespace
{
// The next node is taken first, so that an update may unlink its own.
template <class T>
void UpdateEach(List<T>& list, void (T::*update)())
{
    for (ListNode<T>* node = list.First(); node;)
    {
        ListNode<T>* next = list.Next(*node);
        (node->GetOwner()->*update)();
        node = next;
    }
}
}  // namespace

// Converts seconds to ticks after base and stops at the largest value instead of wrapping. ~base
// is the room left above base: with base 10 below 2^64 it is 9, so 20 more ticks return the
// maximum. A wrapped sum would be a tick in the past and start the sound at once.
uint64_t DSPTickAfter(uint64_t base, double seconds, int rate)
{
    const uint64_t ticks = SaturatingCount<uint64_t>(seconds * rate);
    return ticks > ~base ? ~uint64_t(0) : base + ticks;
}

void AudioManager::ProcessScheduledSources()
{
    // The clock is read once for the whole list, so sources queued in the same frame with the same
    // delay get the same start tick and begin together.
    const uint64_t clock = ReadClock();
    const int rate = GetOutputRate();
    for (ListNode<AudioSource>* node = m_ScheduledSources.First(); node; node = m_ScheduledSources.Next(*node))
    {
        AudioSource& source = *node->GetOwner();
        AudioKit::Channel channel = source.GetChannel();
        const double time = source.m_ScheduledTime;
        if (time != 0.0)
        {
            // A positive time excludes paused ticks, so they are added back to reach the kit's
            // clock: at 48000 Hz with 96000 paused ticks, 2.0 becomes 96000 + 96000 = 192000. A
            // negative time counts from now, so -0.5 becomes clock + 24000.
            const uint64_t start =
                time > 0.0 ? DSPTickAfter(m_PausedTicks, time, rate) : DSPTickAfter(clock, -time, rate);
            channel.SetDelay(AudioKit::kDelayDspClockStart, static_cast<unsigned int>(start >> 32),
                             static_cast<unsigned int>(start));
            source.MarkScheduledStart();
        }
        // A source stays paused if its owner paused it, or if the global pause is on and the
        // source does not ignore it.
        const bool paused =
            source.IsPausedByOwner() || (m_IsPaused && !source.GetIgnoreListenerPause());
        // The channel is released only after its delay is set; in the other order it could begin
        // to sound before the start tick is known.
        channel.SetPaused(paused);
        (paused ? m_PausedSources : m_Sources).PushBack(source.m_Node);
    }
    // The loop above leaves the scheduled nodes linked while it walks them, so the list is emptied
    // here in a separate pass.
    while (ListNode<AudioSource>* node = m_ScheduledSources.First())
        node->RemoveFromList();
}

// Scheduled sources go first, so they are already in m_Sources when the sources update. The kit is
// updated last and so works with this frame's listener, source and zone values. Paused sources are
// not visited.
void AudioManager::Update()
{
    if (!m_Initialized)
        return;
    ProcessScheduledSources();
    UpdateEach(m_Listeners, &AudioListener::Update);
    UpdateEach(m_Sources, &AudioSource::Update);
    UpdateEach(m_ReverbZones, &AudioReverbZone::Update);
    m_System->Update();
}

void AudioManager::FixedUpdate()
{
    if (!m_Initialized)
        return;
    UpdateEach(m_Listeners, &AudioListener::FixedUpdate);
    UpdateEach(m_Sources, &AudioSource::FixedUpdate);
}

// Pausing moves playing sources to the paused list and notes the clock; resuming plays them again
// and adds the length of the pause to m_PausedTicks. A call that repeats the current state does
// nothing, so m_ClockAtPause is not overwritten halfway through a pause.
void AudioManager::SetPause(bool pause)
{
    if (pause == m_IsPaused)
        return;
    // The flag changes before any source is touched, because PlaySound reads it: a channel started
    // during the resume would otherwise begin paused.
    m_IsPaused = pause;
    const uint64_t clock = ReadClock();
    if (pause)
    {
        m_ClockAtPause = clock;
        for (ListNode<AudioSource>* node = m_Sources.First(); node;)
        {
            // Taken before the move, since PushBack relinks this node into the other list and its
            // successor there is a different one.
            ListNode<AudioSource>* next = m_Sources.Next(*node);
            AudioSource& source = *node->GetOwner();
            if (source.IsPlaying())
            {
                source.Pause();
                m_PausedSources.PushBack(source.m_Node);
            }
            node = next;
        }
        // Sources still in this list are not playing a clip of their own but may have one-shot
        // sounds running, which are paused separately.
        for (ListNode<AudioSource>* node = m_Sources.First(); node; node = m_Sources.Next(*node))
            node->GetOwner()->PauseOneShots();
        return;
    }
    // Paused at tick 48000 and resumed at 72000, the span is 24000. GetDSPTime then continues from
    // the value it showed during the pause.
    const uint64_t span = clock - m_ClockAtPause;
    m_PausedTicks += span;
    for (ListNode<AudioSource>* node = m_PausedSources.First(); node;)
    {
        ListNode<AudioSource>* next = m_PausedSources.Next(*node);
        AudioSource& source = *node->GetOwner();
        source.Play(0.0);
        // Scheduled starts and ends are fixed ticks on a clock that ran on during the pause, so
        // they move by the same span: a start at 100000 becomes 124000 after a pause of 24000.
        if (source.HasScheduledStartOrEnd())
            source.DelayScheduledTimes(span);
        node = next;
    }
    for (ListNode<AudioSource>* node = m_Sources.First(); node; node = m_Sources.Next(*node))
        node->GetOwner()->ResumeOneShots();
}

// The value is remembered for ReloadAudioSystem, which builds new groups. Before the kit is
// initialized the call has no effect and the value is not kept.
void AudioManager::SetVolume(float volume)
{
    if (!m_Initialized)
        return;
    m_FXUseVolume->SetVolume(volume);
    m_NoFXUseVolume->SetVolume(volume);
    m_ListenerVolume = volume;
}

void AudioManager::SetSpeakerMode(int mode)
{
    // Stored even when the kit is not running, so that the next initialization uses it.
    m_DefaultSpeakerMode = mode;
    if (m_Initialized && mode != m_ActiveSpeakerMode)
        ReloadAudioSystem();
}

void AudioManager::AddAudioListener(AudioListener& listener)
{
    m_Listeners.PushBack(listener.m_Node);
}

void AudioManager::RemoveAudioListener(AudioListener& listener)
{
    listener.m_Node.RemoveFromList();
}

// With several listeners the one added first is returned, and null when there is none.
AudioListener* AudioManager::GetAudioListener() const
{
    ListNode<AudioListener>* first = m_Listeners.First();
    return first ? first->GetOwner() : nullptr;
}

void AudioManager::AddAudioReverbZone(AudioReverbZone& zone)
{
    m_ReverbZones.PushBack(zone.m_Node);
}

void AudioManager::RemoveAudioReverbZone(AudioReverbZone& zone)
{
    zone.m_Node.RemoveFromList();
}

void AudioManager::UpdateListener(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                                  const Vector3f& up)
{
    if (!m_Initialized)
        return;
    const AudioKit::Vector kitPosition{position.x, position.y, position.z};
    const AudioKit::Vector kitVelocity{velocity.x, velocity.y, velocity.z};
    const AudioKit::Vector kitForward{forward.x, forward.y, forward.z};
    const AudioKit::Vector kitUp{up.x, up.y, up.z};
    m_System->Set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp);
}

// Walks from the object up through its parents and returns 1 as soon as one of them has a
// Rigidbody, so a listener on a child of a moving body counts too. Without any it returns 2.
int AudioManager::GetListenerUpdateMode(Orvun::GameObject& gameObject) const
{
    for (Transform* transform = gameObject.QueryComponent<Transform>(); transform; transform = transform->GetParent())
    {
        Orvun::GameObject* owner = transform->GetGameObject();
        if (owner && owner->GetComponent(ClassID::Rigidbody))
            return 1;
    }
    return 2;
}

// Returns null on failure, with the code stored for the caller to report. The caller's info may be
// changed: a streamed MPEG is first offered as an audio queue, and a format error leads to a
// second attempt as MPEG.
AudioKit::Sound* AudioManager::CreateSound(const char* nameOrData, AudioKit::CreateSoundInfo& info, uint32_t mode,
                                           bool hardware)
{
    if (!m_Initialized)
        return nullptr;
    if ((mode & AudioKit::kCreateStream) && info.suggestedSoundType == AudioKit::kTypeMPEG)
    {
        info.suggestedSoundType = AudioKit::kTypeAudioQueue;
        info.audioQueuePolicy = hardware ? 0 : 1;
    }
    AudioKit::Sound* sound = nullptr;
    AudioKit::Result result = m_System->CreateSound(nameOrData, mode, &info, &sound);
    if (result == AudioKit::kErrFormat)
    {
        info.suggestedSoundType = AudioKit::kTypeMPEG;
        result = m_System->CreateSound(nameOrData, mode, &info, &sound);
    }
    if (result != AudioKit::kOK)
    {
        StoreKitResult(result);
        return nullptr;
    }
    sound->SetMode(AudioKit::kLoopOff);
    return sound;
}

// Creates a sound that reads its data through the download's file callbacks, with download passed
// along as their user data. The download therefore has to stay alive as long as the sound can read
// from it.
AudioKit::Sound* AudioManager::CreateSoundFromStream(AudioDownload* download, bool is3D, int type, int format,
                                                     int frequency, int channels, bool stream)
{
    if (!m_Initialized)
        return nullptr;
    AudioKit::CreateSoundInfo info;
    info.decodeBufferSize = 16384;
    info.suggestedSoundType = static_cast<AudioKit::SoundType>(type);
    info.format = static_cast<AudioKit::SoundFormat>(format);
    info.defaultFrequency = frequency;
    info.numChannels = channels;
    info.fileUserData = download;
    AudioDownloadFile::FillCallbacks(info);
    uint32_t mode = AudioKit::kLoopNormal | AudioKit::kSoftware | AudioKit::kCustomRolloff3D |
                    (is3D ? AudioKit::kMode3D : AudioKit::kMode2D);
    // MPEG data is searched for its first frame, and other types skip tags. Raw data has no
    // header, so kOpenRaw makes the kit rely on the format, frequency and channel count filled in
    // above.
    mode |= type == AudioKit::kTypeMPEG ? AudioKit::kMpegSearch : AudioKit::kIgnoreTags;
    if (type == AudioKit::kTypeRaw)
        mode |= AudioKit::kOpenRaw;
    mode |= stream ? AudioKit::kCreateStream : AudioKit::kCreateSample;
    AudioKit::Sound* sound = nullptr;
    const AudioKit::Result result = m_System->CreateSound("", mode, &info, &sound);
    if (result != AudioKit::kOK)
    {
        StoreKitResult(result);
        return nullptr;
    }
    sound->SetMode(AudioKit::kLoopOff);
    return sound;
}

// A channel asked for during a global pause starts paused, whatever the caller passed. On failure
// the code is stored and the returned channel is not playing anything, so callers have to cope
// with an invalid one.
AudioKit::Channel AudioManager::PlaySound(AudioKit::Sound* sound, bool paused)
{
    AudioKit::Channel channel;
    if (!m_Initialized || !sound)
        return channel;
    const AudioKit::Result result = m_System->PlaySound(AudioKit::kChannelFree, sound, paused || m_IsPaused, &channel);
    if (result != AudioKit::kOK)
        StoreKitResult(result);
    return channel;
}

// A description, when given, decides what is created and type is ignored; otherwise the kit makes
// its built-in unit of that type. A failure is logged against the owning object and returns null.
AudioKit::DSP* AudioManager::CreateDSP(AudioKit::DSPType type, const AudioKit::DSPDescription* description,
                                       const char* owner, int instanceID)
{
    if (!m_Initialized)
        return nullptr;
    AudioKit::DSP* dsp = nullptr;
    const AudioKit::Result result =
        description ? m_System->CreateDSP(*description, &dsp) : m_System->CreateDSPByType(type, &dsp);
    if (result == AudioKit::kOK)
        return dsp;
    StoreKitResult(result);
    ErrorStringObject(FormatString("Cannot create the %s's sound unit: %s", owner, GetLastErrorText()),
                      instanceID);
    return nullptr;
}

// Built on first use and kept until the kit closes. It holds one mixing block for the larger of
// the output and input channel counts: 1024 samples with 2 outputs and 6 inputs give 1024 x 6 =
// 6144 values.
ScriptBufferCache* AudioManager::GetScriptBufferCache()
{
    if (!m_Initialized)
        return nullptr;
    if (!m_ScriptBufferCache)
    {
        unsigned int length = 0;
        int outputs = 0, inputs = 0;
        m_System->GetDSPBufferSize(&length, nullptr);
        m_System->GetSoftwareFormat(nullptr, &outputs, &inputs);
        m_ScriptBufferCache.reset(new ScriptBufferCache(static_cast<size_t>(length) * std::max(outputs, inputs)));
    }
    return m_ScriptBufferCache.get();
}

AudioManager& GetAudioManager()
{
    return *static_cast<AudioManager*>(GetGameManager(kAudioManagerSlot));
}

AudioManager* GetAudioManagerIfExists()
{
    return static_cast<AudioManager*>(GetGameManagerIfExists(kAudioManagerSlot));
}

// Returns the stored function by reference, so that other code can install the check by assigning
// to it.
std::function<bool()>& GetMicrophoneAuthorization()
{
    static std::function<bool()> s_Authorization;
    return s_Authorization;
}

namespace
{
bool MicrophoneAuthorized()
{
    const std::function<bool()>& authorization = GetMicrophoneAuthorization();
    // An empty function is tested first, since calling one would throw. Without an installed check
    // the microphone counts as not allowed.
    return authorization && authorization();
}
}  // namespace

std::vector<std::string> AudioManager::GetRecordDevices()
{
    // Cleared even when the call then fails, so the map never keeps devices from an earlier
    // listing, and GetMicrophoneDeviceID will list again.
    m_MicrophoneDevices.clear();
    std::vector<std::string> names;
    int count = 0;
    if (!m_Initialized || !MicrophoneAuthorized() || m_System->GetRecordNumDrivers(&count) != AudioKit::kOK)
        return names;
    for (int i = 0; i < count; ++i)
    {
        char reported[256] = {};
        m_System->GetRecordDriverInfo(i, reported, sizeof(reported));
        std::string name = reported;
        // Equal names get a number so that each one leads to a single driver: three devices called
        // "Mic" become "Mic", "Mic 1" and "Mic 2".
        for (int suffix = 1; m_MicrophoneDevices.count(name); ++suffix)
            name = std::string(reported) + " " + std::to_string(suffix);
        m_MicrophoneDevices[name] = i;
        names.push_back(name);
    }
    return names;
}

// Lists the devices first if no listing is held. An unknown name gives 0, the same index as the
// first device.
int AudioManager::GetMicrophoneDeviceID(const std::string& name)
{
    if (m_MicrophoneDevices.empty())
        GetRecordDevices();
    const auto found = m_MicrophoneDevices.find(name);
    return found == m_MicrophoneDevices.end() ? 0 : found->second;
}

// Creates an empty sound of the requested length, starts recording into it and wraps it in a new
// clip, whose instance ID is returned. 0 means failure.
int AudioManager::StartRecord(int device, bool loop, int seconds, int frequency)
{
    if (!m_Initialized)
        return 0;
    if (!MicrophoneAuthorized())
    {
        ErrorString("The user has not allowed the microphone; ask with Application.RequestUserAuthorization"
                    "(UserAuthorization.Microphone) and record once Application.HasUserAuthorization says yes");
        return 0;
    }
    if (seconds < 1)
    {
        ErrorString("Length of the recording must be greater than zero (0)");
        return 0;
    }
    if (frequency < 1)
    {
        ErrorString("Frequency must be greater than zero (0)");
        return 0;
    }
    unsigned int caps = 0;
    int minFrequency = 0, maxFrequency = 0;
    if (!LogKitError("Failed to get record driver caps",
                     m_System->GetRecordDriverCaps(device, &caps, &minFrequency, &maxFrequency)))
        return 0;
    struct FormatOfCaps
    {
        unsigned int bit;
        AudioKit::SoundFormat format;
        int bytes;
    };
    // The order is the preference, and the first supported format wins: caps of 0x28 lack 0x10 but
    // have 0x8, so PCM8 is taken before PCM24. If no bit matches, the 16-bit defaults below stay.
    static const FormatOfCaps kFormats[] = {{0x10, AudioKit::kFormatPCM16, 2},
                                            {0x8, AudioKit::kFormatPCM8, 1},
                                            {0x20, AudioKit::kFormatPCM24, 3},
                                            {0x40, AudioKit::kFormatPCM32, 4},
                                            {0x80, AudioKit::kFormatPCMFloat, 4}};
    AudioKit::SoundFormat format = AudioKit::kFormatPCM16;
    int bytes = 2;
    for (const FormatOfCaps& entry : kFormats)
    {
        if (caps & entry.bit)
        {
            format = entry.format;
            bytes = entry.bytes;
            break;
        }
    }
    // In 64 bits: an hour at a high rate overflows 32.
    const uint64_t length = static_cast<uint64_t>(frequency) * static_cast<uint64_t>(seconds) * bytes;
    // The kit takes the length as 32-bit bytes. 10 seconds at 44100 Hz in 16 bits are 882000
    // bytes; at that rate 48695 seconds still fit and 48696 are refused.
    if (length > UINT32_MAX)
    {
        ErrorString(FormatString("A recording of %d seconds at %d Hz is too long for one clip (0)", seconds, frequency));
        return 0;
    }
    AudioKit::CreateSoundInfo info;
    info.numChannels = 1;
    info.format = format;
    info.defaultFrequency = frequency;
    info.length = static_cast<unsigned int>(length);
    AudioKit::Sound* sound = nullptr;
    // No data is passed: the sound is an empty mono buffer whose size comes from info.length, and
    // the recording fills it.
    if (!LogKitError("Failed to create sound clip for recording",
                     m_System->CreateSound(nullptr, AudioKit::kMode2D | AudioKit::kSoftware | AudioKit::kOpenUser,
                                           &info, &sound)))
        return 0;
    if (!LogKitError("Starting Microphone failed", m_System->RecordStart(device, sound, loop)))
    {
        sound->Release();
        return 0;
    }
    AudioClip* clip = NewAudioClip();
    if (!clip)
    {
        // Recording is stopped before the sound is released, because the kit is still writing into
        // it. Until AttachSound, this function is the only holder of the sound and must release it
        // on each failure.
        m_System->RecordStop(device);
        sound->Release();
        return 0;
    }
    clip->AttachSound(sound);
    clip->SetName("Microphone");
    return clip->GetInstanceID();
}

bool AudioManager::EndRecord(int device)
{
    return m_Initialized && m_System->RecordStop(device) == AudioKit::kOK;
}

bool AudioManager::IsRecording(int device)
{
    bool recording = false;
    return m_Initialized && m_System->IsRecording(device, &recording) == AudioKit::kOK && recording;
}

// Returns 0 on failure as well, so 0 alone does not show that a recording has begun.
int AudioManager::GetRecordPosition(int device)
{
    unsigned int position = 0;
    if (!m_Initialized || m_System->GetRecordPosition(device, &position) != AudioKit::kOK)
        return 0;
    return static_cast<int>(position);
}

// Before the kit is initialized neither output is written, so callers should give both a value
// first.
void AudioManager::GetDeviceCaps(int device, int* minFrequency, int* maxFrequency)
{
    if (!m_Initialized)
        return;
    unsigned int caps = 0;
    LogKitError("Failed to get record driver caps",
                m_System->GetRecordDriverCaps(device, &caps, minFrequency, maxFrequency));
}
