/*
 * Starts, routes, updates and stops the kit channels of one source, and keeps them in step with
 * its stored settings. Setters store a value and push it through ForEachChannel to whatever is
 * live; ApplyAllSettings replays the lot on new or resumed channels. Sound runs from a channel
 * into the dry group, then through the wet group and its filters, or straight past them, into a
 * manager group. Groups must exist before channels are routed, so both play methods begin with
 * AssignChannelGroups. Stop and ChannelStopped take channels down, and with the last one gone the
 * source leaves the manager.
 */
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "Kits/Audio/ChannelGroup.h"
#include "Kits/Audio/DSP.h"
#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/FilterUnits.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IPhysics.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Set in a channel's user data when it points to a OneShot rather than an AudioSource. This relies
// on both types being aligned to at least two bytes, which leaves the lowest address bit free.
constexpr uintptr_t kOneShotTag = 1;

AudioKit::Vector ToKit(const Vector3f& v)
{
    return AudioKit::Vector{v.x, v.y, v.z};
}

// Two independent choices pick one of four manager groups: whether listener effects apply, and
// whether listener volume applies.
AudioKit::ChannelGroup* TargetGroup(AudioManager& manager, bool bypassListenerEffects, bool ignoreListenerVolume)
{
    if (!bypassListenerEffects)
        return ignoreListenerVolume ? manager.GetChannelGroupFXIgnoreVolume() : manager.GetChannelGroupFXUseVolume();
    return ignoreListenerVolume ? manager.GetChannelGroupNoFXIgnoreVolume() : manager.GetChannelGroupNoFXUseVolume();
}

// Reports a failed kit call against the given object and returns normally, so callers carry on and
// must test for a missing result themselves.
void LogKitError(int result, const char* what, int instanceID)
{
    if (result != AudioKit::kOK)
        ErrorStringObject(FormatString("%s: %s", what, AudioKit::ResultText(result)), instanceID);
}

// Replaces the whole curve by one key at time 0, which makes it a constant. Keys that were there
// before are lost.
void SetSingleKey(AnimationCurve& curve, float value)
{
    curve.RemoveKeys(0, curve.GetKeyCount());
    curve.AddKey(AnimationCurve::Keyframe(0.0f, value));
}

// Lets a filter added to the game object take effect without a new Play. AttachFilters returns at
// once while the source has no wet group. The cast holds because InitializeClass registers this
// callback under AudioSource's class ID.
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->AttachFilters();
}
}  // namespace

// The rolloff curve is left empty here; CheckConsistency fills it. With a manager present,
// ApplyAllSettings finds no channel to change yet, but it can already make the groups and fills
// the rolloff snapshot.
AudioSource::AudioSource(MemoryLabel label) : AudioBehaviour(label)
{
    m_PanLevelCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
    m_SpreadCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, 0.0f));
    if (GetAudioManagerIfExists())
        ApplyAllSettings();
}

AudioSource::~AudioSource()
{
    // Objects are torn down in any order, so the game object and its other components may be
    // gone: only the kit's objects are touched here.
    m_Channel.SetUserData(nullptr);
    m_Channel.Stop();
    // Records are taken from the back, so erasing one moves no others.
    while (!m_OneShots.empty())
        DiscardOneShot(m_OneShots.size() - 1);
    ReleasePlayingScriptFilter();
    for (AudioKit::ChannelGroup** group : {&m_DryGroup, &m_WetGroup})
    {
        if (*group)
            (*group)->Release();
        *group = nullptr;
    }
    // Without this the manager's lists could still lead to the destroyed source.
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->RemoveAudioSource(*this);
}

// One field list serves every TransferFunction. The strings are the stored names and don't always
// match the members (m_Pan is "Pan2D"), so renaming a member is harmless while changing a string
// is a change of data format. Align follows the runs of bools, so a bool added to a run belongs
// before its Align.
template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kMetaFlagScriptField);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    // Channels, groups and one-shots are made again on play; ignore listener volume and pause
    // are set by scripts only.
}

IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void AudioSource::InitializeClass()
{
    // Programs without game object messages (the content tools) have no registry.
    if (GetMessageRegistry())
        RegisterMessageCallback(kClassID, kOnDidAddComponentMessage, &OnDidAddComponent, 0);
}

// Undoes the tagging done in PlayOneShot. A record at 0x1000 is stored as 0x1001: the low bit is
// set, masking gives 0x1000 back, and the record names its source. An untagged value is the source
// itself, as Play stores it. The pointer must not be null.
AudioSource* AudioSource::SourceOfUserData(void* userData)
{
    const uintptr_t bits = reinterpret_cast<uintptr_t>(userData);
    if (bits & kOneShotTag)
        return reinterpret_cast<OneShot*>(bits & ~kOneShotTag)->source;
    return static_cast<AudioSource*>(userData);
}

// Visits the main channel first, with a null record, then each one-shot with its record, so an
// operation can tell them apart. The operation must not add or discard one-shots, since that would
// invalidate the loop over m_OneShots.
template <class Operation>
void AudioSource::ForEachChannel(Operation operation)
{
    if (!m_Channel.IsNull())
        operation(m_Channel, static_cast<const OneShot*>(nullptr));
    for (const OneShot* shot : m_OneShots)
        operation(shot->channel, shot);
}

// False without a manager, so a source is then not held back. Pause() plays no part here; it is
// tracked apart in m_PausedByOwner.
bool AudioSource::ManagerPausesMe() const
{
    AudioManager* manager = GetAudioManagerIfExists();
    return manager && manager->GetPause() && !m_IgnoreListenerPause;
}

// Must run after any change to the mode, distances or rolloff curve, or the mixer goes on using
// the old values. The manager's rolloff scale is copied too, so a new scale reaches this source at
// the next renewal.
void AudioSource::RenewRolloffSnapshot()
{
    AudioManager* manager = GetAudioManagerIfExists();
    AudioKit::System* system = manager ? manager->GetSystem() : nullptr;
    // Filled before the lock is taken, so the mixer doesn't wait while the curve is copied; just
    // the move happens under the lock.
    RolloffSnapshot snapshot;
    snapshot.mode = m_RolloffMode;
    snapshot.minDistance = m_MinDistance;
    snapshot.maxDistance = m_MaxDistance;
    snapshot.rolloffScale = manager ? manager->GetRolloffScale() : 1.0f;
    snapshot.curve = m_RolloffCustomCurve;
    // With no kit system there is no mixer to exclude and no lock to take.
    if (!system)
    {
        m_Rolloff = std::move(snapshot);
        return;
    }
    // The mixer reads the snapshot with the kit's lock held.
    std::lock_guard<std::recursive_mutex> lock(system->GetLock());
    m_Rolloff = std::move(snapshot);
}

// Works from its arguments alone, so it can run on the mixer's thread. The result is clamped to
// 0..1 whatever the mode, and an unknown mode gives full gain.
float AudioSource::RolloffGain(int mode, float minDistance, float maxDistance, float rolloffScale,
                               AnimationCurve& curve, float distance)
{
    float gain = 1.0f;
    switch (mode)
    {
        case kRolloffLogarithmic:
        {
            // The scale stretches just the part beyond the minimum distance. With minimum 1, scale
            // 2 and distance 5, d is 1 + 4 * 2 = 9 and the gain 1/9. At distance 0.5 the quotient
            // is 2, which the final clamp cuts to 1. The small floor avoids a division by zero at
            // distance 0.
            float d = distance;
            if (distance > minDistance && rolloffScale != 1.0f)
                d = minDistance + (distance - minDistance) * rolloffScale;
            gain = minDistance / std::max(d, 0.000001f);
            break;
        }
        case kRolloffLinear:
            // Falls from 1 at the minimum to 0 at the maximum: with 1 and 5, distance 2 gives 3/4.
            // An empty or negative range gives full gain instead of dividing by zero.
            gain = maxDistance - minDistance <= 0.0f ? 1.0f : (maxDistance - distance) / (maxDistance - minDistance);
            break;
        // The curve's time axis is the fraction of the maximum distance, so 50 out of 200 is
        // looked up at 0.25.
        case kRolloffCustom: gain = maxDistance <= 0.0f ? 1.0f : curve.Evaluate(distance / maxDistance); break;
        default: break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

// Stopping code clears a channel's user data first, so a channel on its way out gets gain 0 here
// and no longer leads to its source or record.
float AudioSource::RolloffCallback(AudioKit::Channel channel, float distance)
{
    void* userData = nullptr;
    if (channel.GetUserData(&userData) != AudioKit::kOK || !userData)
        return 0.0f;
    RolloffSnapshot& snapshot = SourceOfUserData(userData)->m_Rolloff;
    return RolloffGain(snapshot.mode, snapshot.minDistance, snapshot.maxDistance, snapshot.rolloffScale,
                       snapshot.curve, distance);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

// A one-shot's own scale multiplies the source's volume: 0.5 with a scale of 0.4 plays at 0.2.
// Going through the record keeps that scale when the source's volume changes later.
void AudioSource::ApplyVolume()
{
    ForEachChannel([this](AudioKit::Channel channel, const OneShot* shot) {
        channel.SetVolume(shot ? m_Volume * shot->volumeScale : m_Volume);
    });
}

// A value that isn't finite is refused before it is stored, so the old pitch stays in force.
// Finite values aren't limited here; CheckConsistency holds loaded ones to -3..3.
void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        ErrorStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        ErrorStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    ForEachChannel([this](AudioKit::Channel channel, const OneShot*) { ApplyPitch(channel); });
}

// Starts from the sound's default frequency, not the channel's current one, so repeated calls
// don't compound: 44100 at pitch 1.5 gives 66150 each time. A channel without a sound, such as one
// playing a script filter's unit, keeps its frequency.
void AudioSource::ApplyPitch(AudioKit::Channel channel)
{
    AudioKit::Sound* sound = nullptr;
    float frequency = 0.0f;
    if (channel.GetCurrentSound(&sound) != AudioKit::kOK || !sound ||
        sound->GetDefaults(&frequency, nullptr, nullptr, nullptr) != AudioKit::kOK)
        return;
    channel.SetFrequency(frequency * m_Pitch);
}

void AudioSource::SetPan(float pan)
{
    m_Pan = std::clamp(pan, -1.0f, 1.0f);
    ForEachChannel([this](AudioKit::Channel channel, const OneShot*) { channel.SetPan(m_Pan); });
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    ForEachChannel([this](AudioKit::Channel channel, const OneShot*) { channel.SetPriority(m_Priority); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachChannel([this](AudioKit::Channel channel, const OneShot*) { channel.Set3DDopplerLevel(m_DopplerLevel); });
}

// The distances live in two places, the channels and the rolloff snapshot, and both have to change
// together.
void AudioSource::ApplyDistances()
{
    ForEachChannel([this](AudioKit::Channel channel, const OneShot*) {
        channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    });
    RenewRolloffSnapshot();
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    ApplyDistances();
}

void AudioSource::SetMaxDistance(float distance)
{
    // Depends on the minimum already being set, so code that sets both must set the minimum first,
    // as ApplyAllSettings does.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ApplyDistances();
}

// One-shots are kept from looping even when the source loops: Update discards them when they stop
// playing, which a looping one would not do by itself.
void AudioSource::ApplyLoop()
{
    ForEachChannel([this](AudioKit::Channel channel, const OneShot* shot) {
        channel.SetMode(!shot && m_Loop ? AudioKit::kLoopNormal : AudioKit::kLoopOff);
    });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    ApplyLoop();
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([this](AudioKit::Channel channel, const OneShot*) { channel.SetMute(m_Mute); });
}

void AudioSource::SetRolloffMode(int mode)
{
    m_RolloffMode = mode;
    RenewRolloffSnapshot();
}

// Stores a constant curve, so a curve with several keys is flattened by this call.
void AudioSource::SetPanLevel(float level)
{
    SetSingleKey(m_PanLevelCustomCurve, std::clamp(level, 0.0f, 1.0f));
}

// Gives the first key's value, which stands for the whole curve just when it has a single key.
float AudioSource::GetPanLevel() const
{
    return m_PanLevelCustomCurve.GetKeyCount() ? m_PanLevelCustomCurve.GetKey(0).value : 0.0f;
}

// Degrees are stored as a fraction of 360, so 90 becomes 0.25 and GetSpread multiplies it back.
void AudioSource::SetSpread(float spread)
{
    SetSingleKey(m_SpreadCustomCurve, std::clamp(spread, 0.0f, 360.0f) / 360.0f);
}

float AudioSource::GetSpread() const
{
    return m_SpreadCustomCurve.GetKeyCount() ? m_SpreadCustomCurve.GetKey(0).value * 360.0f : 0.0f;
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    AssignChannelGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    AssignChannelGroups();
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    m_BypassReverbZones = bypass;
    AssignChannelGroups();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    // Nothing to route again when the value is unchanged.
    if (ignore == m_IgnoreListenerVolume)
        return;
    m_IgnoreListenerVolume = ignore;
    AssignChannelGroups();
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip.Get();
}

// Setting the clip the source already has is ignored and leaves its sound running. A different
// clip, or null, stops the main channel and all one-shots before the reference changes.
void AudioSource::SetAudioClip(AudioClip* clip)
{
    if (m_AudioClip.GetInstanceID() == (clip ? clip->GetInstanceID() : 0))
        return;
    Stop(true);
    m_AudioClip = clip;
}

// Makes the two groups on first use and wires them for the current bypass flags. It can be called
// repeatedly: existing groups are kept and the dry group moves only when its parent is wrong.
// Without a kit system it does nothing, and a later call makes up for it.
void AudioSource::AssignChannelGroups()
{
    AudioManager* manager = GetAudioManagerIfExists();
    AudioKit::System* system = manager ? manager->GetSystem() : nullptr;
    if (!system)
        return;
    if (!m_DryGroup)
        LogKitError(system->CreateChannelGroup("Dry Group", &m_DryGroup), "Cannot create the source's dry group",
                    GetInstanceID());
    if (!m_WetGroup)
        LogKitError(system->CreateChannelGroup("Wet Group", &m_WetGroup), "Cannot create the source's wet group",
                    GetInstanceID());
    AudioKit::ChannelGroup* target = TargetGroup(*manager, m_BypassListenerEffects, m_IgnoreListenerVolume);
    // A group that couldn't be made has been logged above; the routing is left as it was and the
    // next call tries again.
    if (!m_DryGroup || !m_WetGroup || !target)
        return;
    AudioKit::ChannelGroup* parent = nullptr;
    m_DryGroup->GetParentGroup(&parent);
    // Bypassing effects sends the dry group straight to the manager's group. The wet group keeps
    // its filters but loses its outputs, so switching back needs just new connections.
    if (m_BypassEffects)
    {
        if (parent != target)
            LogKitError(target->AddGroup(m_DryGroup), "Cannot route the source's sound", GetInstanceID());
        LogKitError(m_WetGroup->DisconnectHeadOutputs(), "Cannot route the source's effects", GetInstanceID());
    }
    else
    {
        if (parent != m_WetGroup)
            LogKitError(m_WetGroup->AddGroup(m_DryGroup), "Cannot route the source's sound", GetInstanceID());
        // Done even when the dry group is already in place, because the target may have changed or
        // the wet group may have been disconnected by an earlier bypass.
        LogKitError(target->AddGroup(m_WetGroup), "Cannot route the source's effects", GetInstanceID());
    }
    // Reverb is a property of each channel, not of the routing, so it has to be set again on all
    // live channels, including ones just started.
    AudioKit::ReverbChannelProperties reverb;
    reverb.room = m_BypassReverbZones ? -10000 : 0;
    ForEachChannel([&reverb](AudioKit::Channel channel, const OneShot*) { channel.SetReverbProperties(reverb); });
}

template <class Operation>
void AudioSource::ForEachFilterUnit(bool create, Operation operation)
{
    if (Orvun::GameObject* gameObject = GetGameObject())
        ::ForEachFilterUnit(*gameObject, create, operation);
}

// Gathers the units in component order, making those that don't exist yet. The script filter is
// reported only if it owns the first unit: with a built-in filter followed by a script filter the
// result is null, and PlayScriptFilter then refuses to play.
void AudioSource::CollectFilterDSPs(std::vector<AudioKit::DSP*>& dsps, AudioCustomFilter** firstScriptFilter)
{
    ForEachFilterUnit(true, [&](AudioKit::DSP* dsp, AudioFilter*, AudioCustomFilter* scriptFilter) {
        if (!dsp)
            return;
        if (dsps.empty() && firstScriptFilter)
            *firstScriptFilter = scriptFilter;
        dsps.push_back(dsp);
    });
}

void AudioSource::AttachFilters()
{
    if (!m_WetGroup)
        return;
    std::vector<AudioKit::DSP*> dsps;
    CollectFilterDSPs(dsps, nullptr);
    for (AudioKit::DSP* dsp : dsps)
    {
        // This unit is the main channel's sound source while a script filter plays, so it must not
        // also sit in the wet group as an effect.
        if (dsp == m_PlayingDSP)
            continue;
        LogKitError(m_WetGroup->AddDSP(dsp), "Cannot attach a filter to the source", GetInstanceID());
    }
}

void AudioSource::RemoveFilterDSPs()
{
    // Script filters get no unit for this.
    ForEachFilterUnit(false, [](AudioKit::DSP* dsp, AudioFilter*, AudioCustomFilter*) {
        if (dsp)
            dsp->Remove();
    });
}

// Pushes stored settings to the live channels by calling the setters with their own values. The
// setters clamp again, and the maximum distance is limited by the minimum, hence their order.
// One-shots are covered too, provided they are already in m_OneShots.
void AudioSource::ApplyAllSettings()
{
    ForEachChannel([this](AudioKit::Channel channel, const OneShot*) {
        channel.Set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
    });
    AssignChannelGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan);
    ApplyVolume();
    ApplyLoop();
    SetMute(m_Mute);
    AudioClip* clip = GetAudioClip();
    // Follows ApplyLoop, which sets the loop part of the mode. A source without a clip has none to
    // ask, so PlayScriptFilter sets 3D itself.
    if (clip && !m_Channel.IsNull())
        m_Channel.SetMode(clip->Is3D() ? AudioKit::kMode3D : AudioKit::kMode2D);
}

// Disabled audio is a silent refusal, tested first, so the warning is kept for sources that are
// themselves disabled or inactive. A non-null result also guarantees a game object, which the play
// methods use without another test.
AudioManager* AudioSource::ManagerToPlayWith()
{
    AudioManager* manager = GetAudioManagerIfExists();
    if (!manager || manager->IsAudioDisabled())
        return nullptr;
    Orvun::GameObject* gameObject = GetGameObject();
    if (!GetEnabled() || !gameObject || !gameObject->IsActive())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return nullptr;
    }
    return manager;
}

// Without a clip the source plays its first script filter, when the first filter is one.
void AudioSource::PlayScriptFilter(AudioManager& manager, Orvun::GameObject& gameObject)
{
    std::vector<AudioKit::DSP*> dsps;
    AudioCustomFilter* scriptFilter = nullptr;
    CollectFilterDSPs(dsps, &scriptFilter);
    if (!scriptFilter)
    {
        WarningStringObject(FormatString("Only custom filters can be played. Please add a custom filter or an "
                                         "audioclip to the audiosource (%s).",
                                         gameObject.GetName()),
                            GetInstanceID());
        return;
    }
    // Tells the filter which source it feeds; ReleasePlayingScriptFilter takes this back when the
    // main channel ends.
    scriptFilter->SetPlayingSource(this);
    // The front unit belongs to scriptFilter, since CollectFilterDSPs reports a script filter just
    // for the first unit. It is taken off the wet group, where AttachFilters may have put it,
    // before it is played as a sound.
    m_PlayingDSP = dsps.front();
    m_PlayingDSP->Remove();
    LogKitError(manager.GetSystem()->PlayDSP(AudioKit::kChannelFree, m_PlayingDSP, true, &m_Channel),
                "Cannot play the custom filter", GetInstanceID());
    m_Channel.SetMode(AudioKit::kMode3D);
}

// Resumes a paused main channel, restarts a playing one, or starts a new one. A clip that isn't
// ready ends the call before the current sound is touched.
void AudioSource::Play(double time)
{
    AudioManager* manager = ManagerToPlayWith();
    if (!manager)
        return;
    AssignChannelGroups();
    AudioClip* clip = GetAudioClip();
    if (clip && !clip->ReadyToPlay())
        return;
    if (!m_Channel.IsNull())
    {
        m_Channel.SetChannelGroup(m_DryGroup);
        bool paused = false;
        if (m_Channel.GetPaused(&paused) == AudioKit::kOK && paused)
        {
            // Resuming keeps the channel and its position. If the listener is paused, the channel
            // stays paused and the manager is told so.
            ApplyAllSettings();
            const bool stillPaused = ManagerPausesMe();
            m_Channel.SetPaused(stillPaused);
            manager->AddAudioSource(*this, stillPaused);
            return;
        }
        // One-shots go on sounding; just the main channel is replaced.
        Stop(false);
    }
    if (clip)
        m_Channel = clip->CreateChannel(this);
    else
        PlayScriptFilter(*manager, *GetGameObject());
    if (m_Channel.IsNull())
        return;
    // Everything up to SetPaused prepares the channel before it may sound: routing, filters, the
    // user data the rolloff callback needs, settings, position in the world and start sample.
    m_Channel.SetChannelGroup(m_DryGroup);
    AttachFilters();
    m_Channel.SetUserData(this);
    ApplyAllSettings();
    UpdateChannel3D(m_Channel);
    m_Channel.SetPosition(m_SamplePosition, AudioKit::kTimeUnitPCM);
    manager->ScheduleSource(*this, time);
    m_PausedByOwner = false;
    // A delayed start waits, paused, for the update that sets its delay.
    const bool paused = ManagerPausesMe();
    // With time 0 and no listener pause the channel starts here. Any other time leaves it paused,
    // though the manager is told only about the listener's pause.
    m_Channel.SetPaused(paused || time != 0.0);
    manager->AddAudioSource(*this, paused);
}

// Adds a channel beside the main one and leaves that one playing. The heap record keeps a fixed
// address while m_OneShots grows, which the tagged pointer in the channel's user data depends on.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = ManagerToPlayWith();
    if (!manager)
        return;
    Orvun::GameObject* gameObject = GetGameObject();
    AssignChannelGroups();
    OneShot* shot = new OneShot{AudioKit::Channel(), &clip, volumeScale, this};
    shot->channel = clip.CreateChannel(this);
    AttachFilters();
    if (shot->channel.IsNull())
    {
        delete shot;
        return;
    }
    shot->channel.SetUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(shot) | kOneShotTag));
    shot->channel.SetChannelGroup(m_DryGroup);
    if (Transform* transform = gameObject->QueryComponent<Transform>())
    {
        const AudioKit::Vector position = ToKit(transform->GetPosition());
        shot->channel.Set3DAttributes(&position, nullptr);
    }
    // Has to come before ApplyAllSettings, which finds channels through this list; otherwise the
    // new channel would miss its volume, pitch and other settings.
    m_OneShots.push_back(shot);
    ApplyAllSettings();
    const bool paused = ManagerPausesMe();
    shot->channel.SetPaused(paused);
    manager->AddAudioSource(*this, paused);
}

// Erases by index, so later records move down by one and a caller looping forward must not advance
// after this call.
void AudioSource::DiscardOneShot(size_t index)
{
    OneShot* shot = m_OneShots[index];
    // The mixer must not find the record through the channel once it is gone.
    shot->channel.SetUserData(nullptr);
    shot->channel.Stop();
    m_OneShots.erase(m_OneShots.begin() + static_cast<std::ptrdiff_t>(index));
    delete shot;
}

// Ends the tie between the main channel and a script filter; does nothing when a clip was playing.
// The filter is found through its unit's user data.
void AudioSource::ReleasePlayingScriptFilter()
{
    if (!m_PlayingDSP)
        return;
    m_PlayingDSP->Remove();
    void* filter = nullptr;
    if (m_PlayingDSP->GetUserData(&filter) == AudioKit::kOK && filter)
        static_cast<AudioCustomFilter*>(filter)->SetPlayingSource(nullptr);
    m_PlayingDSP = nullptr;
}

// For use when neither the main channel nor a one-shot is left. Earlier removal would take the
// filters away from one-shots still sounding through the wet group.
void AudioSource::FinishStopping()
{
    RemoveFilterDSPs();
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->RemoveAudioSource(*this);
}

void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStart = m_HasScheduledEnd = false;
    m_Channel.SetUserData(nullptr);
    m_Channel.Stop();
    m_Channel = AudioKit::Channel();
    if (stopOneShots)
    {
        while (!m_OneShots.empty())
            DiscardOneShot(m_OneShots.size() - 1);
    }
    ReleasePlayingScriptFilter();
    // Remaining one-shots still need the filters and the manager's updates, so ChannelStopped
    // finishes the job when the last of them ends.
    if (!m_OneShots.empty())
        return;
    FinishStopping();
}

// Cleans up after one channel that has ended, either the main one or the one-shot holding the same
// handle.
void AudioSource::ChannelStopped(AudioKit::Channel channel)
{
    // The null test keeps a null argument from matching an empty main channel.
    if (channel == m_Channel && !m_Channel.IsNull())
    {
        m_HasScheduledStart = m_HasScheduledEnd = false;
        m_Channel.SetUserData(nullptr);
        m_Channel.Stop();
        m_Channel = AudioKit::Channel();
        ReleasePlayingScriptFilter();
    }
    else
    {
        for (size_t i = 0; i < m_OneShots.size(); ++i)
        {
            if (m_OneShots[i]->channel == channel)
            {
                DiscardOneShot(i);
                break;
            }
        }
    }
    if (m_Channel.IsNull() && m_OneShots.empty())
        FinishStopping();
}

// Holds just the main channel; one-shots have PauseOneShots. A later Play finds the channel paused
// and resumes it.
void AudioSource::Pause()
{
    m_PausedByOwner = true;
    m_Channel.SetPaused(true);
}

bool AudioSource::IsPlaying() const
{
    if (m_Channel.IsNull())
        return false;
    AudioKit::Channel channel = m_Channel;
    bool playing = false, paused = false;
    if (channel.GetPaused(&paused) != AudioKit::kOK)
        return false;
    channel.IsPlaying(&playing);
    // Unless the owner paused it, a channel whose handle still answers counts as playing, even
    // when the listener's pause or a delayed start holds it silent.
    if (!m_PausedByOwner)
        return true;
    return playing && !paused;
}

// A live channel reports its own position, so 1500 ms gives 1.5. Without one, the stored start
// position is converted: sample 22050 at 44100 Hz gives 0.5. With no clip or no frequency to
// divide by, the result is 0.
float AudioSource::GetTime() const
{
    if (!m_Channel.IsNull())
    {
        AudioKit::Channel channel = m_Channel;
        unsigned int ms = 0;
        channel.GetPosition(&ms, AudioKit::kTimeUnitMs);
        return static_cast<float>(ms) / 1000.0f;
    }
    AudioClip* clip = GetAudioClip();
    if (clip && clip->GetFrequency() > 0)
        return static_cast<float>(m_SamplePosition) / static_cast<float>(clip->GetFrequency());
    return 0.0f;
}

// Moves the live channel and also stores the position as a sample count, from which later calls to
// Play start. Without a clip there is no frequency to convert with, so the stored position becomes
// 0.
void AudioSource::SetTime(float seconds)
{
    if (!m_Channel.IsNull())
        m_Channel.SetPosition(SaturatingCount<unsigned int>(seconds * 1000.0f), AudioKit::kTimeUnitMs);
    AudioClip* clip = GetAudioClip();
    m_SamplePosition =
        clip ? SaturatingCount<unsigned int>(seconds * static_cast<float>(clip->GetFrequency())) : 0;
}

unsigned int AudioSource::GetTimeSamples() const
{
    if (m_Channel.IsNull())
        return m_SamplePosition;
    AudioKit::Channel channel = m_Channel;
    unsigned int samples = 0;
    channel.GetPosition(&samples, AudioKit::kTimeUnitPCM);
    return samples;
}

void AudioSource::SetTimeSamples(unsigned int samples)
{
    if (!m_Channel.IsNull())
        m_Channel.SetPosition(samples, AudioKit::kTimeUnitPCM);
    m_SamplePosition = samples;
}

namespace
{
void SetScheduledDelay(AudioKit::Channel channel, AudioKit::DelayType type, double dspTime)
{
    AudioManager* manager = GetAudioManagerIfExists();
    if (!manager)
        return;
    // The kit takes the 64-bit tick as two 32-bit halves: 0x100000005 is passed as 1 and 5.
    const uint64_t tick = DSPTickAfter(manager->GetPausedClockTotal(), dspTime, manager->GetOutputRate());
    channel.SetDelay(type, static_cast<unsigned int>(tick >> 32), static_cast<unsigned int>(tick));
}
}  // namespace

void AudioSource::GetOutputData(float* samples, int count, int channel)
{
    if (!m_Channel.IsNull())
        m_Channel.GetWaveData(samples, count, channel);
}

void AudioSource::GetSpectrumData(float* bands, int count, int channel, int window)
{
    if (!m_Channel.IsNull())
        m_Channel.GetSpectrum(bands, count, channel, static_cast<AudioKit::FFTWindow>(window));
}

void AudioSource::SetScheduledStartTime(double dspTime)
{
    if (m_Channel.IsNull())
        return;
    m_HasScheduledStart = true;
    SetScheduledDelay(m_Channel, AudioKit::kDelayDspClockStart, dspTime);
}

void AudioSource::SetScheduledEndTime(double dspTime)
{
    if (m_Channel.IsNull())
        return;
    m_HasScheduledEnd = true;
    SetScheduledDelay(m_Channel, AudioKit::kDelayDspClockEnd, dspTime);
}

void AudioSource::DelayScheduledTimes(uint64_t ticks)
{
    for (AudioKit::DelayType type : {AudioKit::kDelayDspClockStart, AudioKit::kDelayDspClockEnd})
    {
        // A delay that was not scheduled is left alone, as shifting it would create one.
        if (!(type == AudioKit::kDelayDspClockStart ? m_HasScheduledStart : m_HasScheduledEnd))
            continue;
        unsigned int hi = 0, lo = 0;
        if (m_Channel.GetDelay(type, &hi, &lo) != AudioKit::kOK)
            continue;
        // Joined into 64 bits before adding so that a carry reaches the high half: 0 and
        // 0xFFFFFFF0 plus 0x20 become 1 and 0x10.
        const uint64_t tick = ((static_cast<uint64_t>(hi) << 32) | lo) + ticks;
        m_Channel.SetDelay(type, static_cast<unsigned int>(tick >> 32), static_cast<unsigned int>(tick));
    }
}

void AudioSource::PauseOneShots()
{
    for (OneShot* shot : m_OneShots)
        shot->channel.SetPaused(true);
}

void AudioSource::ResumeOneShots()
{
    const bool paused = ManagerPausesMe();
    for (OneShot* shot : m_OneShots)
        shot->channel.SetPaused(paused);
}

// False means the channel can't be placed: it is null, its handle is no longer valid, or the game
// object has no transform. Update discards a one-shot on that answer.
bool AudioSource::UpdateChannel3D(AudioKit::Channel channel)
{
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->QueryComponent<Transform>() : nullptr;
    if (channel.IsNull() || !transform)
        return false;
    const Vector3f position = transform->GetPosition();
    Vector3f velocity = Vector3f::zero;
    Orvun::Component* body = gameObject->GetComponent(ClassID::Rigidbody);
    IPhysics* physics = GetPhysicsInterface();
    // A rigid body's own velocity is preferred. Otherwise it is estimated from the movement since
    // the last call: 0.5 units at an inverse delta time of 60 gives 30 units per second. With
    // neither source it stays zero.
    if (body && physics)
        velocity = physics->GetBodyVelocity(*body);
    else if (TimeManager* time = GetTimeManagerPtr())
        velocity = (position - m_LastPosition) * time->GetInvDeltaTime();
    Vector3f forward = transform->TransformDirection(Vector3f::zAxis);
    // A direction of almost no length, as from a transform scaled to zero, can't be normalized;
    // the world's z axis stands in for it.
    forward = Magnitude(forward) > 0.00001f ? Normalize(forward) : Vector3f::zAxis;
    if (channel.Set3DConeOrientation(ToKit(forward)) == AudioKit::kErrInvalidHandle)
        return false;
    const AudioKit::Vector kitPosition = ToKit(position), kitVelocity = ToKit(velocity);
    channel.Set3DAttributes(&kitPosition, &kitVelocity);
    m_LastPosition = position;
    return true;
}

void AudioSource::Update()
{
    // Mode 0 means undecided, and the manager is asked again until it gives another value. Mode 2
    // does the work here, mode 1 in FixedUpdate.
    if (m_VelocityUpdateMode == 0)
        if (AudioManager* manager = GetAudioManagerIfExists())
            if (Orvun::GameObject* gameObject = GetGameObject())
                m_VelocityUpdateMode = manager->GetListenerUpdateMode(*gameObject);
    if (m_VelocityUpdateMode != 2)
        return;
    Orvun::GameObject* gameObject = GetGameObject();
    if (!GetEnabled() || !gameObject || !gameObject->IsActive())
        return;
    // The index advances only past a kept one-shot, because a discard puts the next record at the
    // same index.
    for (size_t i = 0; i < m_OneShots.size();)
    {
        bool playing = false;
        m_OneShots[i]->channel.IsPlaying(&playing);
        if (playing && UpdateChannel3D(m_OneShots[i]->channel))
            ++i;
        else
            DiscardOneShot(i);
    }
    if (m_Channel.IsNull())
        return;
    bool paused = false;
    const AudioKit::Result result = m_Channel.GetPaused(&paused);
    // The handle has outlived its channel, so it is dropped along with the schedule flags that
    // belonged to it.
    if (result == AudioKit::kErrInvalidHandle)
    {
        m_HasScheduledStart = m_HasScheduledEnd = false;
        m_Channel = AudioKit::Channel();
    }
    else if (!paused)
        UpdateChannel3D(m_Channel);
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode != 1)
        return;
    // The fixed step does the work Update does for other sources.
    m_VelocityUpdateMode = 2;
    Update();
    m_VelocityUpdateMode = 1;
}

// Brings loaded or edited values into the ranges the rest of the code expects. It writes the
// members directly, so live channels keep their old values until ApplyAllSettings runs; the
// rolloff snapshot is renewed here.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Keeps the range from being empty where float precision allows; RolloffGain still tests for
    // that, since SetMaxDistance accepts a maximum equal to the minimum.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        m_RolloffCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
        m_RolloffCustomCurve.AddKey(AnimationCurve::Keyframe(1.0f, 0.0f));
    }
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        m_PanLevelCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        m_SpreadCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, 0.0f));
    // A single key means a constant, so it is moved to time 0 and held to 0..1. Curves with more
    // keys are left as they are.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
    {
        if (curve->GetKeyCount() == 1)
            SetSingleKey(*curve, std::clamp(curve->GetKey(0).value, 0.0f, 1.0f));
    }
    RenewRolloffSnapshot();
}

void AudioSource::Reset()
{
    Super::Reset();
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan = 0.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Loop = m_Mute = m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_IgnoreListenerPause = m_IgnoreListenerVolume = false;
    m_PlayOnAwake = true;
    // Emptied on purpose: CheckConsistency below refills empty curves with their defaults, which
    // keeps those defaults in one place.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
        curve->RemoveKeys(0, curve->GetKeyCount());
    CheckConsistency();
}

void AudioSource::OnLoaded(int mode)
{
    Orvun::GameObject* gameObject = GetGameObject();
    const bool active = gameObject && gameObject->IsActive();
    if (active)
        AssignChannelGroups();
    ApplyAllSettings();
    if (active && (mode & (0x1 | 0x4 | 0x8)))
        if (Transform* transform = gameObject->QueryComponent<Transform>())
            m_LastPosition = transform->GetPosition();
    Super::OnLoaded(mode);
}

// Starts a play-on-awake source; Play is what adds it to the manager's list. The IsPlaying test
// keeps a repeated call from restarting the sound.
void AudioSource::RegisterWithManager()
{
    Orvun::GameObject* gameObject = GetGameObject();
    if (m_PlayOnAwake && IsWorldPlaying() && !IsPlaying() && gameObject && gameObject->IsActive() && GetEnabled())
        Play(0.0);
}

void AudioSource::UnregisterFromManager()
{
    Stop(true);
}

void AudioSource::OnDeactivating(int mode)
{
    Super::OnDeactivating(mode);
    if (mode == 1)
        return;
    // The pointers are cleared with the release, so the next AssignChannelGroups makes new groups
    // rather than using released ones.
    for (AudioKit::ChannelGroup** group : {&m_DryGroup, &m_WetGroup})
    {
        if (*group)
            (*group)->Release();
        *group = nullptr;
    }
}

// Frees the records directly, as DiscardOneShot would call the kit. Unlinking both nodes takes the
// source out of the manager's lists without a call to the manager.
void AudioSource::ForgetKitObjects()
{
    for (OneShot* shot : m_OneShots)
        delete shot;
    m_OneShots.clear();
    m_Channel = AudioKit::Channel();
    m_DryGroup = m_WetGroup = nullptr;
    m_PlayingDSP = nullptr;
    m_Node.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
}

void AudioSource::ReleaseKitObjects()
{
    // Comes first because stopping still uses the playing script filter's unit, which the next
    // step releases.
    Stop(true);
    ForEachFilterUnit(false, &ReleaseFilterUnit);
    for (AudioKit::ChannelGroup** group : {&m_DryGroup, &m_WetGroup})
    {
        if (*group)
            (*group)->Release();
        *group = nullptr;
    }
}
