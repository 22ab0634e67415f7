#pragma once
// The component that plays clips at its game object's position: one main kit channel, any number
// of one-shot channels, and two groups of its own ("Dry Group" into "Wet Group", filters on the
// wet one) through which its channels reach one of the manager's four groups.
//
// Main thread only, except the rolloff callback, which the mixer runs for each 3D channel. It
// reads only the source's rolloff snapshot, renewed on the main thread under the kit's lock, so
// the mixer never sees a half-changed setting or a freed record.

#include <vector>

#include "Kits/Audio/Channel.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/PPtr.h"

namespace AudioKit
{
class ChannelGroup;
class DSP;
}  // namespace AudioKit
class AudioClip;
class AudioCustomFilter;
class AudioFilter;
class AudioManager;
namespace Orvun
{
class GameObject;
}

class AudioSource : public AudioBehaviour
{
public:
    typedef AudioBehaviour Super;
    static constexpr int kClassID = ClassID::AudioSource;

    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    struct OneShot
    {
        AudioKit::Channel channel;
        AudioClip* clip;
        float volumeScale;
        AudioSource* source;
    };

    explicit AudioSource(MemoryLabel label);
    ~AudioSource() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void OnDeactivating(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    DECLARE_OBJECT_SERIALIZE(AudioSource)
    static void InitializeClass();

    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetPan(float pan);
    float GetPan() const { return m_Pan; }
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    void SetDopplerLevel(float level);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute; }
    void SetRolloffMode(int mode);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetPanLevel(float level);
    float GetPanLevel() const;
    void SetSpread(float spread);
    float GetSpread() const;
    void SetBypassEffects(bool bypass);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassReverbZones(bool bypass);
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetIgnoreListenerVolume(bool ignore);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerPause(bool ignore) { m_IgnoreListenerPause = ignore; }
    bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    // Call after changing the rolloff curve in place.
    void RolloffCurveChanged() { RenewRolloffSnapshot(); }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

    // 0: now; above 0: an absolute DSP time; below 0: a delay of -time seconds.
    void Play(double time = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    void Pause();
    bool IsPlaying() const;
    bool IsPausedByOwner() const { return m_PausedByOwner; }
    float GetTime() const;
    void SetTime(float seconds);
    unsigned int GetTimeSamples() const;
    void SetTimeSamples(unsigned int samples);
    // The main channel's last output samples and their spectrum; nothing without a channel.
    void GetOutputData(float* samples, int count, int channel);
    void GetSpectrumData(float* bands, int count, int channel, int window);
    void SetScheduledStartTime(double dspTime);
    void SetScheduledEndTime(double dspTime);
    void MarkScheduledStart() { m_HasScheduledStart = true; }
    bool HasScheduledStartOrEnd() const { return m_HasScheduledStart || m_HasScheduledEnd; }
    // Moves the start and end delays later by a paused span (mixer ticks).
    void DelayScheduledTimes(uint64_t ticks);

    void AssignChannelGroups();
    void AttachFilters();
    void ApplyAllSettings();
    bool UpdateChannel3D(AudioKit::Channel channel);
    void ChannelStopped(AudioKit::Channel channel);
    void PauseOneShots();
    // Paused exactly when the manager is paused and the source does not ignore listener pause.
    void ResumeOneShots();
    // Releases the groups and filter units, for the manager closing the kit.
    void ReleaseKitObjects();
    // Forgets every kit object without calling the kit, for the kit system going away with all
    // it made while objects are torn down in any order.
    void ForgetKitObjects();

    AudioKit::Channel GetChannel() const { return m_Channel; }
    const std::vector<OneShot*>& GetOneShots() const { return m_OneShots; }
    AudioKit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }

    // A channel's user data names its source directly, or a one-shot record tagged by its lowest
    // bit.
    static AudioSource* SourceOfUserData(void* userData);

    // The kit's custom rolloff: the gain of a channel at a distance.
    static float RolloffCallback(AudioKit::Channel channel, float distance);
    // The gain of the rolloff modes for a distance (the callback's rule, for tests too).
    static float RolloffGain(int mode, float minDistance, float maxDistance, float rolloffScale, AnimationCurve& curve,
                             float distance);

    // The manager's lists.
    ListNode<AudioSource> m_Node{this};
    ListNode<AudioSource> m_ScheduledNode{this};
    double m_ScheduledTime = 0.0;

private:
    struct RolloffSnapshot
    {
        int mode = kRolloffLogarithmic;
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        float rolloffScale = 1.0f;
        AnimationCurve curve;
    };

    template <class Operation>
    void ForEachChannel(Operation operation);
    void ApplyPitch(AudioKit::Channel channel);
    void ApplyVolume();
    void ApplyDistances();
    void ApplyLoop();
    void RenewRolloffSnapshot();
    // Each filter of the game object in component order, with its unit (made when create is set,
    // else the existing one or null): operation(unit, built-in filter or null, script filter or null).
    template <class Operation>
    void ForEachFilterUnit(bool create, Operation operation);
    void CollectFilterDSPs(std::vector<AudioKit::DSP*>& dsps, AudioCustomFilter** firstScriptFilter);
    void RemoveFilterDSPs();
    void ReleasePlayingScriptFilter();
    void FinishStopping();
    void DiscardOneShot(size_t index);
    bool ManagerPausesMe() const;
    // The manager when the source may play now; warns when the source is disabled.
    AudioManager* ManagerToPlayWith();
    void PlayScriptFilter(AudioManager& manager, Orvun::GameObject& gameObject);

    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    float m_ConeInsideAngle = 360.0f;
    float m_ConeOutsideAngle = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    int m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    int m_RolloffMode = kRolloffLogarithmic;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    bool m_IgnoreListenerPause = false;
    std::vector<OneShot*> m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    AudioKit::Channel m_Channel;
    AudioKit::ChannelGroup* m_DryGroup = nullptr;
    AudioKit::ChannelGroup* m_WetGroup = nullptr;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    bool m_HasScheduledStart = false;
    bool m_HasScheduledEnd = false;
    int m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    unsigned int m_SamplePosition = 0;
    bool m_PausedByOwner = true;
    AudioKit::DSP* m_PlayingDSP = nullptr;
    RolloffSnapshot m_Rolloff;
};
