#pragma once
// The global manager that owns the audio kit for the whole process: the kit system, the four
// channel groups every sound reaches the output through (master -> { FX_IgnoreVol -> FX_UseVol,
// NoFX_IgnoreVol -> NoFX_UseVol }), the lists of playing, paused and scheduled sources, the DSP
// clock scripts read, pause and resume, and the script buffer cache.
//
// Main thread only, except CreateSound, which clips read on the loading thread call there. The
// kit's mixer thread runs the rolloff callback, script filters and PCM readers; those touch only
// the kit, source snapshots and the script buffer cache.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/Channel.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/ListNode.h"

namespace AudioKit
{
class ChannelGroup;
class DSP;
struct DSPDescription;
class Sound;
class System;
}  // namespace AudioKit
namespace Orvun
{
class GameObject;
}
class AudioDownload;
class AudioListener;
class AudioReverbZone;
class AudioSource;
class ScriptBufferCache;

class AudioManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::AudioManager;

    explicit AudioManager(MemoryLabel label);
    ~AudioManager() override;

    int GetClassID() const override { return kClassID; }
    // First start of the kit, then the stored settings.
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(AudioManager)
    // The start-up callback that makes the script buffer cache once the manager exists.
    static void InitializeClass();
    static void CleanupClass();

    bool InitAudioSystem();
    bool InitOutputDevice();
    void CloseAudioSystem();
    void ReloadAudioSystem();

    void Update();
    void FixedUpdate();
    void SetPause(bool pause);
    bool GetPause() const { return m_IsPaused; }
    void SetVolume(float volume);
    float GetVolume() const { return m_ListenerVolume; }
    void SetSpeakerMode(int mode);
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    int GetSpeakerModeCaps() const { return m_DriverSpeakerMode; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    float GetRolloffScale() const { return m_RolloffScale; }

    // Seconds of mixer time, pauses excluded.
    double GetDSPTime() const;
    uint64_t GetPausedClockTotal() const { return m_PausedTicks; }
    int GetOutputRate() const;
    // Scripts' output settings. A new rate or buffer size is set between closing the kit and
    // loading it again, which happens even when the kit refuses it (logged). Setting the current
    // rate does nothing.
    void SetOutputSampleRate(int rate);
    // The length is clamped to 64..4096 samples.
    void SetDSPBufferSize(int length, int count);
    void GetDSPBufferSize(int* length, int* count);

    // Time 0: now; above 0: an absolute DSP time; below 0: a delay in seconds.
    void ScheduleSource(AudioSource& source, double time);
    void AddAudioSource(AudioSource& source, bool paused);
    void RemoveAudioSource(AudioSource& source);
    void AddAudioListener(AudioListener& listener);
    void RemoveAudioListener(AudioListener& listener);
    // The first listener enabled, or null.
    AudioListener* GetAudioListener() const;
    void AddAudioReverbZone(AudioReverbZone& zone);
    void RemoveAudioReverbZone(AudioReverbZone& zone);
    // The kit's listener 0, when there is a kit system.
    void UpdateListener(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                        const Vector3f& up);
    // 1 when the object or an ancestor has a rigid body, else 2.
    int GetListenerUpdateMode(Orvun::GameObject& gameObject) const;

    AudioKit::Sound* CreateSound(const char* nameOrData, AudioKit::CreateSoundInfo& info, uint32_t mode,
                                 bool hardware);
    AudioKit::Sound* CreateSoundFromStream(AudioDownload* download, bool is3D, int type, int format, int frequency,
                                           int channels, bool stream);
    AudioKit::Channel PlaySound(AudioKit::Sound* sound, bool paused);
    // A built-in effect of the type, or a custom unit of the description; null (logged, naming
    // the owner) without a kit system or when the kit refuses.
    AudioKit::DSP* CreateDSP(AudioKit::DSPType type, const AudioKit::DSPDescription* description, const char* owner,
                             int instanceID);

    // The record drivers' names, made unique by " 1", " 2", ... after a repeated one; empty
    // without a kit system or without the user's leave to use the microphone.
    std::vector<std::string> GetRecordDevices();
    // 0 for a name no driver has.
    int GetMicrophoneDeviceID(const std::string& name);
    // The instance ID of a new clip "Microphone" the driver records into, or 0 (logged, also when
    // the user has not allowed the microphone).
    int StartRecord(int device, bool loop, int seconds, int frequency);
    bool EndRecord(int device);
    bool IsRecording(int device);
    int GetRecordPosition(int device);
    void GetDeviceCaps(int device, int* minFrequency, int* maxFrequency);

    // Created on first use (main thread only); null without a kit system.
    ScriptBufferCache* GetScriptBufferCache();
    // For the kit's threads, which never create it: null until the main thread has.
    ScriptBufferCache* FindScriptBufferCache() const { return m_ScriptBufferCache.get(); }

    AudioKit::System* GetSystem() const { return m_Initialized ? m_System : nullptr; }
    AudioKit::ChannelGroup* GetChannelGroupFXIgnoreVolume() const { return m_FXIgnoreVolume; }
    AudioKit::ChannelGroup* GetChannelGroupFXUseVolume() const { return m_FXUseVolume; }
    AudioKit::ChannelGroup* GetChannelGroupNoFXIgnoreVolume() const { return m_NoFXIgnoreVolume; }
    AudioKit::ChannelGroup* GetChannelGroupNoFXUseVolume() const { return m_NoFXUseVolume; }
    AudioKit::ChannelGroup* GetMasterGroup() const { return m_Master; }

    // True for a zero result; otherwise keeps the kit's text and code and logs the message
    // followed by the text, as an error.
    bool CheckKitResult(int result, const char* message);
    // Logs "<message>. result=<code> (<text>)" as an error; false for a failure.
    bool LogKitError(const char* message, int result);
    // Keeps the text and code only.
    void StoreKitResult(int result);
    // Clips also make their sounds on the loading thread, so the code is kept atomically and the
    // text is the kit's own for it.
    const char* GetLastErrorText() const { return AudioKit::ResultText(m_LastErrorCode.load()); }
    int GetLastErrorCode() const { return m_LastErrorCode.load(); }

private:
    void ProcessScheduledSources();
    uint64_t ReadClock() const;

    // Stored settings.
    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_SpeedOfSound = 347.0f;
    float m_DopplerFactor = 1.0f;
    int m_DefaultSpeakerMode = 2;
    int m_DSPBufferSize = 0;
    bool m_DisableAudio = false;

    // Run-time state.
    float m_ListenerVolume = 1.0f;
    bool m_IsPaused = false;
    std::atomic<bool> m_Initialized{false};  // also read by the loading thread
    AudioKit::System* m_System = nullptr;
    AudioKit::ChannelGroup* m_Master = nullptr;
    AudioKit::ChannelGroup* m_FXIgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_FXUseVolume = nullptr;
    AudioKit::ChannelGroup* m_NoFXIgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_NoFXUseVolume = nullptr;
    int m_ActiveSpeakerMode = 2;
    unsigned int m_DriverCaps = 0;
    int m_DriverSpeakerMode = 2;
    std::atomic<int> m_LastErrorCode{0};
    uint64_t m_PausedTicks = 0;
    uint64_t m_ClockAtPause = 0;
    List<AudioSource> m_Sources;
    List<AudioSource> m_PausedSources;
    List<AudioSource> m_ScheduledSources;
    List<AudioListener> m_Listeners;
    List<AudioReverbZone> m_ReverbZones;
    std::unique_ptr<ScriptBufferCache> m_ScriptBufferCache;
    std::map<std::string, int> m_MicrophoneDevices;
};

AudioManager& GetAudioManager();
AudioManager* GetAudioManagerIfExists();

// The mixer-clock tick `seconds` at `rate` after `base`: NaN and negative times give base, a time
// past the clock's range its last tick, which never comes.
uint64_t DSPTickAfter(uint64_t base, double seconds, int rate);

// Whether the user allows the microphone, asked before every listing and start of a recording.
// ConnectAudio fills it from the user-authorization manager; left empty, nothing records.
std::function<bool()>& GetMicrophoneAuthorization();
