/*
 * Exposes the audio engine to scripts as a table of Mono internal calls, one small free function
 * per script method. Each instance call turns its managed object into the native clip, source or
 * listener and forwards to it, while calls without an object go to the one audio manager and so
 * act on everything. Arrays are wrapped in ScriptFloatArray, whose data pointer the native side
 * reads or writes directly. Most functions add no checks of their own; the exceptions are a few
 * guards on pitch, play times, missing clips and whole frames. RegisterAudioSourceBindings hands
 * the table to the runtime, and nothing else here is visible outside.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "Kits/Audio/ChannelGroup.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Bindings/AudioBindingSupport.h"
#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// Delayed Play counts its samples at this rate, whatever the output's.
constexpr double kDelayedPlayRate = 44100.0;

// --- AudioSettings ---

int AudioSettings_get_driverCaps() { return GetAudioManager().GetSpeakerModeCaps(); }
int AudioSettings_get_speakerMode() { return GetAudioManager().GetSpeakerMode(); }
// The mode crosses as a plain int in both directions and is not range-checked here, so whatever
// number the script sends reaches the manager.
void AudioSettings_set_speakerMode(int mode) { GetAudioManager().SetSpeakerMode(mode); }
double AudioSettings_get_dspTime() { return GetAudioManager().GetDSPTime(); }
int AudioSettings_get_outputSampleRate() { return GetAudioManager().GetOutputRate(); }
void AudioSettings_set_outputSampleRate(int rate) { GetAudioManager().SetOutputSampleRate(rate); }
void AudioSettings_SetDSPBufferSize(int length, int count) { GetAudioManager().SetDSPBufferSize(length, count); }
// Both results come back through the pointers, which are passed on unchecked, so the caller must
// supply two valid ints. The order, length then count, is the same as in SetDSPBufferSize;
// swapping it in one of them would still compile, since both are ints.
void AudioSettings_GetDSPBufferSize(int* length, int* count) { GetAudioManager().GetDSPBufferSize(length, count); }

// --- AudioClip ---

AudioClip& Clip(MonoObject* self) { return *ManagedObjectToNative<AudioClip>(self); }

// Like the other clip calls, this dereferences the result of the lookup at once through Clip(), so
// it needs a managed object that still has its native clip behind it.
float AudioClip_get_length(MonoObject* self) { return Clip(self).GetLengthSec(); }
int AudioClip_get_samples(MonoObject* self) { return static_cast<int>(Clip(self).GetSampleCount()); }
int AudioClip_get_channels(MonoObject* self) { return Clip(self).GetChannelCount(); }
int AudioClip_get_frequency(MonoObject* self) { return Clip(self).GetFrequency(); }
bool AudioClip_get_isReadyToPlay(MonoObject* self) { return Clip(self).ReadyToPlay(); }

// Whole frames of the clip's channels fit in the array. A clip without channels (made but never
// initialised, or failed to load) has no frames to move.
int FramesOf(const ScriptFloatArray& samples, const AudioClip& clip)
{
    // A negative channel count is raised to 0 before the cast, so it takes the same path as a clip
    // without channels instead of turning into a huge unsigned number.
    const unsigned int channels = static_cast<unsigned int>(std::max(clip.GetChannelCount(), 0));
    // The test keeps the division from dividing by zero. The division rounds down: 7 floats for a
    // stereo clip give 3 frames, and the seventh float is left out of the transfer.
    return channels > 0 ? static_cast<int>(static_cast<unsigned int>(samples.length) / channels) : 0;
}

// Fills the script's array in place, so nothing has to be copied back afterwards. The count given
// to the clip is in frames, not floats: an array of 1024 floats asks a stereo clip for 512 frames.
// The offset is passed on as the script gave it.
void AudioClip_GetData(MonoObject* self, MonoArray* data, int offsetSamples)
{
    AudioClip& clip = Clip(self);
    const ScriptFloatArray samples(data);
    // Zero frames skips the call altogether, which covers a clip without channels as well as an
    // array too short for one frame, such as 1 float for a stereo clip. The array then keeps its
    // contents and the script gets no message from here.
    if (const int frames = FramesOf(samples, clip))
        clip.GetData(samples.data, frames, offsetSamples);
}

// The mirror of AudioClip_GetData: the same frame count, but the array is the source and the clip
// the target. Floats beyond the last whole frame are not handed over, and with zero frames the
// clip is left untouched.
void AudioClip_SetData(MonoObject* self, MonoArray* data, int offsetSamples)
{
    AudioClip& clip = Clip(self);
    const ScriptFloatArray samples(data);
    if (const int frames = FramesOf(samples, clip))
        clip.SetData(samples.data, frames, offsetSamples);
}

// First half of making a clip from script. It only creates the native object and returns its
// managed wrapper; the sound itself comes from AudioClip_Init_Internal, which must be called on
// that wrapper next. Until then the clip has no channels, so GetData and SetData move nothing.
MonoObject* AudioClip_Construct_Internal()
{
    return NativeObjectToManaged(NewAudioClip());
}

// The count goes as the script gave it: narrowed to 16 bits, 65537 channels would quietly make a
// mono clip instead of being refused.
void AudioClip_Init_Internal(MonoObject* self, MonoString* name, int lengthSamples, int channels, int frequency,
                             bool is3D, bool stream)
{
    AudioClip& clip = Clip(self);
    // The managed name is converted to a native string first. Length, channels and frequency go
    // through unchecked, so refusing bad values is left to CreateUserSound, and this function
    // returns nothing that would tell the script about it.
    clip.CreateUserSound(ConvertManagedString(name), lengthSamples, channels, frequency, is3D, stream);
}

// --- AudioListener ---

float AudioListener_get_volume() { return GetAudioManager().GetVolume(); }
// Volume and pause take no object because they live in the manager: a change here holds for the
// whole audio output, not for one listener component. The velocity update mode below is different,
// being kept per listener.
void AudioListener_set_volume(float volume) { GetAudioManager().SetVolume(volume); }
bool AudioListener_get_pause() { return GetAudioManager().GetPause(); }
void AudioListener_set_pause(bool pause) { GetAudioManager().SetPause(pause); }

int AudioListener_get_velocityUpdateMode(MonoObject* self)
{
    return ManagedObjectToNative<AudioListener>(self)->GetVelocityUpdateMode();
}

void AudioListener_set_velocityUpdateMode(MonoObject* self, int mode)
{
    // The mode is forwarded as a bare int without a range check, and the lookup result is used
    // without a null test, so the listener has to exist.
    ManagedObjectToNative<AudioListener>(self)->SetVelocityUpdateMode(mode);
}

// The kit's answer is dropped: a refused length leaves the array as it was.
void AudioListener_GetOutputDataHelper(MonoArray* samples, int channel)
{
    // The wrapper points into the script's own array, so what the kit writes through it is what
    // the script sees once the call returns.
    const ScriptFloatArray out(samples);
    // There may be no master group, in which case the array is left as it was and nothing is
    // logged. A script that reuses one buffer would then see its previous contents again.
    if (AudioKit::ChannelGroup* master = GetAudioManager().GetMasterGroup())
        master->GetWaveData(out.data, out.length, channel);
}

// Works like the output data call above, on the master group and into the script's array, but asks
// for a spectrum. The array length decides the size requested, and a length the kit refuses leaves
// the array unchanged.
void AudioListener_GetSpectrumDataHelper(MonoArray* samples, int channel, int window)
{
    const ScriptFloatArray out(samples);
    // The cast only changes the type: a window number that matches no FFTWindow value is still
    // passed to the kit.
    if (AudioKit::ChannelGroup* master = GetAudioManager().GetMasterGroup())
        master->GetSpectrum(out.data, out.length, channel, static_cast<AudioKit::FFTWindow>(window));
}

// --- AudioSource ---

AudioSource& Source(MonoObject* self) { return *ManagedObjectToNative<AudioSource>(self); }

// The source a message names, or 0 when it is gone: a warning still goes out then.
int ContextOf(MonoObject* self)
{
    // Uses the lookup that may answer null, unlike Source(), because this runs only to label a
    // message and must not fail on a missing source itself.
    AudioSource* source = ManagedObjectToNativeOrNull<AudioSource>(self);
    return source ? source->GetInstanceID() : 0;
}

float AudioSource_get_volume(MonoObject* self) { return Source(self).GetVolume(); }
void AudioSource_set_volume(MonoObject* self, float value) { Source(self).SetVolume(value); }
float AudioSource_get_pitch(MonoObject* self) { return Source(self).GetPitch(); }

// Screens out values that are not finite before the source is looked up, so a bad value only
// produces a warning, even when the source is gone, and an existing source keeps the pitch it had.
// Finite values, zero and negative ones included, are passed on unchanged.
void AudioSource_set_pitch(MonoObject* self, float value)
{
    // True for both positive and negative infinity. It is tested apart from NaN only so that each
    // case gets its own message.
    if (std::isinf(value))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", ContextOf(self));
        return;
    }
    if (std::isnan(value))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", ContextOf(self));
        return;
    }
    Source(self).SetPitch(value);
}

float AudioSource_get_time(MonoObject* self) { return Source(self).GetTime(); }
void AudioSource_set_time(MonoObject* self, float value) { Source(self).SetTime(value); }
int AudioSource_get_timeSamples(MonoObject* self) { return static_cast<int>(Source(self).GetTimeSamples()); }
void AudioSource_set_timeSamples(MonoObject* self, int value)
{
    // The native position is unsigned while the script's property is an int, hence the casts in
    // this pair. The bits are kept, not clamped: 1000 stays 1000, but -1 arrives as 4294967295.
    Source(self).SetTimeSamples(static_cast<unsigned int>(value));
}
MonoObject* AudioSource_get_clip(MonoObject* self) { return NativeObjectToManaged(Source(self).GetAudioClip()); }
void AudioSource_set_clip(MonoObject* self, MonoObject* clip)
{
    // A clip is optional here, so the lookup that may answer null is used and the null is handed
    // to SetAudioClip, which lets a script clear the clip by assigning null.
    Source(self).SetAudioClip(ManagedObjectToNativeOrNull<AudioClip>(clip));
}

// Starts playback with a delay counted in samples. The three play functions share one native
// Play(double), where the sign tells the meaning: a negative number carries a delay in seconds, a
// positive one a scheduled time, and zero asks for neither.
void AudioSource_Play(MonoObject* self, uint64_t delay)
{
    // Only a delay that is really used triggers the warning, so a plain Play() stays quiet. The
    // warning does not cancel anything: the delay is still honoured below.
    if (delay != 0)
        WarningStringObject(
            "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
            ContextOf(self));
    // The cast to double has to come before the minus, since negating the unsigned value would
    // wrap around to a huge positive number. A delay of 22050 gives -22050 / 44100 = -0.5, half a
    // second. A delay of 0 gives -0.0, which compares equal to 0.0.
    Source(self).Play(-static_cast<double>(delay) / kDelayedPlayRate);
}

// The delay is already in seconds and only needs its sign turned: 1.5 becomes -1.5. A negative
// delay is replaced by 0, because turning -2 into +2 would make it a scheduled time instead of a
// delay.
void AudioSource_PlayDelayed(MonoObject* self, float delay) { Source(self).Play(delay < 0.0f ? 0.0 : -delay); }
// The time keeps its sign, so it must not be negative: -2 would be taken for a delay of two
// seconds. Such a time becomes 0 instead, the same value that an undelayed Play passes.
void AudioSource_PlayScheduled(MonoObject* self, double time) { Source(self).Play(time < 0.0 ? 0.0 : time); }
// The scheduled start and end are handed on exactly as given, without the clamp that PlayScheduled
// applies, so their range is up to AudioSource.
void AudioSource_SetScheduledStartTime(MonoObject* self, double time) { Source(self).SetScheduledStartTime(time); }
void AudioSource_SetScheduledEndTime(MonoObject* self, double time) { Source(self).SetScheduledEndTime(time); }
void AudioSource_Stop(MonoObject* self) { Source(self).Stop(true); }
void AudioSource_INTERNAL_CALL_Pause(MonoObject* self) { Source(self).Pause(); }
bool AudioSource_get_isPlaying(MonoObject* self) { return Source(self).IsPlaying(); }

// Without a clip there is nothing to play, so the source is not even looked at.
void AudioSource_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    // A missing clip is an accepted input and ends the call silently. The check must stay ahead of
    // the dereference below, because PlayOneShot gets the clip as an object and not as a pointer
    // that could be null.
    AudioClip* native = ManagedObjectToNativeOrNull<AudioClip>(clip);
    if (!native)
        return;
    Source(self).PlayOneShot(*native, volumeScale);
}

// The property pairs from here to rolloffMode are plain forwards: no range check, no clamping and
// no message, so limits on priority, spread, distances and the like are for AudioSource to
// enforce. All of them need a live source, since Source() dereferences the lookup result directly.
bool AudioSource_get_loop(MonoObject* self) { return Source(self).GetLoop(); }
void AudioSource_set_loop(MonoObject* self, bool value) { Source(self).SetLoop(value); }
bool AudioSource_get_ignoreListenerVolume(MonoObject* self) { return Source(self).GetIgnoreListenerVolume(); }
void AudioSource_set_ignoreListenerVolume(MonoObject* self, bool value) { Source(self).SetIgnoreListenerVolume(value); }
bool AudioSource_get_playOnAwake(MonoObject* self) { return Source(self).GetPlayOnAwake(); }
void AudioSource_set_playOnAwake(MonoObject* self, bool value) { Source(self).SetPlayOnAwake(value); }
bool AudioSource_get_ignoreListenerPause(MonoObject* self) { return Source(self).GetIgnoreListenerPause(); }
void AudioSource_set_ignoreListenerPause(MonoObject* self, bool value) { Source(self).SetIgnoreListenerPause(value); }
int AudioSource_get_velocityUpdateMode(MonoObject* self) { return Source(self).GetVelocityUpdateMode(); }
void AudioSource_set_velocityUpdateMode(MonoObject* self, int mode) { Source(self).SetVelocityUpdateMode(mode); }
float AudioSource_get_panLevel(MonoObject* self) { return Source(self).GetPanLevel(); }
void AudioSource_set_panLevel(MonoObject* self, float value) { Source(self).SetPanLevel(value); }
bool AudioSource_get_bypassEffects(MonoObject* self) { return Source(self).GetBypassEffects(); }
void AudioSource_set_bypassEffects(MonoObject* self, bool value) { Source(self).SetBypassEffects(value); }
bool AudioSource_get_bypassListenerEffects(MonoObject* self) { return Source(self).GetBypassListenerEffects(); }
void AudioSource_set_bypassListenerEffects(MonoObject* self, bool value)
{
    Source(self).SetBypassListenerEffects(value);
}
bool AudioSource_get_bypassReverbZones(MonoObject* self) { return Source(self).GetBypassReverbZones(); }
void AudioSource_set_bypassReverbZones(MonoObject* self, bool value) { Source(self).SetBypassReverbZones(value); }
float AudioSource_get_dopplerLevel(MonoObject* self) { return Source(self).GetDopplerLevel(); }
void AudioSource_set_dopplerLevel(MonoObject* self, float value) { Source(self).SetDopplerLevel(value); }
float AudioSource_get_spread(MonoObject* self) { return Source(self).GetSpread(); }
void AudioSource_set_spread(MonoObject* self, float value) { Source(self).SetSpread(value); }
int AudioSource_get_priority(MonoObject* self) { return Source(self).GetPriority(); }
void AudioSource_set_priority(MonoObject* self, int value) { Source(self).SetPriority(value); }
bool AudioSource_get_mute(MonoObject* self) { return Source(self).GetMute(); }
void AudioSource_set_mute(MonoObject* self, bool value) { Source(self).SetMute(value); }
float AudioSource_get_minDistance(MonoObject* self) { return Source(self).GetMinDistance(); }
void AudioSource_set_minDistance(MonoObject* self, float value) { Source(self).SetMinDistance(value); }
float AudioSource_get_maxDistance(MonoObject* self) { return Source(self).GetMaxDistance(); }
void AudioSource_set_maxDistance(MonoObject* self, float value) { Source(self).SetMaxDistance(value); }
float AudioSource_get_pan(MonoObject* self) { return Source(self).GetPan(); }
void AudioSource_set_pan(MonoObject* self, float value) { Source(self).SetPan(value); }
int AudioSource_get_rolloffMode(MonoObject* self) { return Source(self).GetRolloffMode(); }
// As with the velocity update mode, the script's enum arrives as an int and is passed on without a
// check that the number names a known mode.
void AudioSource_set_rolloffMode(MonoObject* self, int mode) { Source(self).SetRolloffMode(mode); }

// Reads the output of this one source, where the listener's version reads the master group and so
// the whole mix. The length passed is the array's full count of floats, not divided by channels as
// for clip data, because a single channel is selected by number.
void AudioSource_GetOutputDataHelper(MonoObject* self, MonoArray* samples, int channel)
{
    AudioSource& source = Source(self);
    const ScriptFloatArray out(samples);
    source.GetOutputData(out.data, out.length, channel);
}

void AudioSource_GetSpectrumDataHelper(MonoObject* self, MonoArray* samples, int channel, int window)
{
    AudioSource& source = Source(self);
    const ScriptFloatArray out(samples);
    // The window stays an int here, whereas the listener's version casts it to the kit's enum
    // itself.
    source.GetSpectrumData(out.data, out.length, channel, window);
}

// The retired volume settings: they answer 0 and keep nothing, on any source, even a destroyed one.
const char kMinVolumeRetired[] = "minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
// Each retired property has one text shared by its getter and setter, so reading and writing it
// report the same thing.
const char kMaxVolumeRetired[] = "maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
const char kRolloffFactorRetired[] =
    "rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead.";

// The object parameter has no name because it is never looked up, which is why these calls work
// without a live source. Every call logs the error again, and the getter still has to return a
// number, as the script property has a type to fill.
float AudioSource_get_minVolume(MonoObject*)
{
    ErrorString(kMinVolumeRetired);
    return 0.0f;
}
void AudioSource_set_minVolume(MonoObject*, float) { ErrorString(kMinVolumeRetired); }
float AudioSource_get_maxVolume(MonoObject*)
{
    ErrorString(kMaxVolumeRetired);
    return 0.0f;
}
void AudioSource_set_maxVolume(MonoObject*, float) { ErrorString(kMaxVolumeRetired); }
float AudioSource_get_rolloffFactor(MonoObject*)
{
    ErrorString(kRolloffFactorRetired);
    return 0.0f;
}
void AudioSource_set_rolloffFactor(MonoObject*, float) { ErrorString(kRolloffFactorRetired); }

// Ties each script method, written as Namespace.Class::Method, to its function. Mono finds the
// function by this text, so a renamed script method needs its string changed too, and a function
// without an entry cannot be reached from scripts. The functions have differing signatures but the
// entries one type, so the compiler cannot compare them with the script declarations: parameter
// types and order must be kept in step by hand. Instance methods take the object as their first
// parameter, static ones do not.
const InternalCallEntry kAudioSourceBindings[] = {
    {"OrvunEngine.AudioSettings::get_driverCaps", BindingFunction(AudioSettings_get_driverCaps)},
    {"OrvunEngine.AudioSettings::get_speakerMode", BindingFunction(AudioSettings_get_speakerMode)},
    {"OrvunEngine.AudioSettings::set_speakerMode", BindingFunction(AudioSettings_set_speakerMode)},
    {"OrvunEngine.AudioSettings::get_dspTime", BindingFunction(AudioSettings_get_dspTime)},
    {"OrvunEngine.AudioSettings::get_outputSampleRate", BindingFunction(AudioSettings_get_outputSampleRate)},
    {"OrvunEngine.AudioSettings::set_outputSampleRate", BindingFunction(AudioSettings_set_outputSampleRate)},
    {"OrvunEngine.AudioSettings::SetDSPBufferSize", BindingFunction(AudioSettings_SetDSPBufferSize)},
    {"OrvunEngine.AudioSettings::GetDSPBufferSize", BindingFunction(AudioSettings_GetDSPBufferSize)},
    {"OrvunEngine.AudioClip::get_length", BindingFunction(AudioClip_get_length)},
    {"OrvunEngine.AudioClip::get_samples", BindingFunction(AudioClip_get_samples)},
    {"OrvunEngine.AudioClip::get_channels", BindingFunction(AudioClip_get_channels)},
    {"OrvunEngine.AudioClip::get_frequency", BindingFunction(AudioClip_get_frequency)},
    {"OrvunEngine.AudioClip::get_isReadyToPlay", BindingFunction(AudioClip_get_isReadyToPlay)},
    {"OrvunEngine.AudioClip::GetData", BindingFunction(AudioClip_GetData)},
    {"OrvunEngine.AudioClip::SetData", BindingFunction(AudioClip_SetData)},
    {"OrvunEngine.AudioClip::Construct_Internal", BindingFunction(AudioClip_Construct_Internal)},
    {"OrvunEngine.AudioClip::Init_Internal", BindingFunction(AudioClip_Init_Internal)},
    {"OrvunEngine.AudioListener::get_volume", BindingFunction(AudioListener_get_volume)},
    {"OrvunEngine.AudioListener::set_volume", BindingFunction(AudioListener_set_volume)},
    {"OrvunEngine.AudioListener::get_pause", BindingFunction(AudioListener_get_pause)},
    {"OrvunEngine.AudioListener::set_pause", BindingFunction(AudioListener_set_pause)},
    {"OrvunEngine.AudioListener::get_velocityUpdateMode", BindingFunction(AudioListener_get_velocityUpdateMode)},
    {"OrvunEngine.AudioListener::set_velocityUpdateMode", BindingFunction(AudioListener_set_velocityUpdateMode)},
    {"OrvunEngine.AudioListener::GetOutputDataHelper", BindingFunction(AudioListener_GetOutputDataHelper)},
    {"OrvunEngine.AudioListener::GetSpectrumDataHelper", BindingFunction(AudioListener_GetSpectrumDataHelper)},
    {"OrvunEngine.AudioSource::get_volume", BindingFunction(AudioSource_get_volume)},
    {"OrvunEngine.AudioSource::set_volume", BindingFunction(AudioSource_set_volume)},
    {"OrvunEngine.AudioSource::get_pitch", BindingFunction(AudioSource_get_pitch)},
    {"OrvunEngine.AudioSource::set_pitch", BindingFunction(AudioSource_set_pitch)},
    {"OrvunEngine.AudioSource::get_time", BindingFunction(AudioSource_get_time)},
    {"OrvunEngine.AudioSource::set_time", BindingFunction(AudioSource_set_time)},
    {"OrvunEngine.AudioSource::get_timeSamples", BindingFunction(AudioSource_get_timeSamples)},
    {"OrvunEngine.AudioSource::set_timeSamples", BindingFunction(AudioSource_set_timeSamples)},
    {"OrvunEngine.AudioSource::get_clip", BindingFunction(AudioSource_get_clip)},
    {"OrvunEngine.AudioSource::set_clip", BindingFunction(AudioSource_set_clip)},
    {"OrvunEngine.AudioSource::Play", BindingFunction(AudioSource_Play)},
    {"OrvunEngine.AudioSource::PlayDelayed", BindingFunction(AudioSource_PlayDelayed)},
    {"OrvunEngine.AudioSource::PlayScheduled", BindingFunction(AudioSource_PlayScheduled)},
    {"OrvunEngine.AudioSource::SetScheduledStartTime", BindingFunction(AudioSource_SetScheduledStartTime)},
    {"OrvunEngine.AudioSource::SetScheduledEndTime", BindingFunction(AudioSource_SetScheduledEndTime)},
    {"OrvunEngine.AudioSource::Stop", BindingFunction(AudioSource_Stop)},
    {"OrvunEngine.AudioSource::INTERNAL_CALL_Pause", BindingFunction(AudioSource_INTERNAL_CALL_Pause)},
    {"OrvunEngine.AudioSource::get_isPlaying", BindingFunction(AudioSource_get_isPlaying)},
    {"OrvunEngine.AudioSource::PlayOneShot", BindingFunction(AudioSource_PlayOneShot)},
    {"OrvunEngine.AudioSource::get_loop", BindingFunction(AudioSource_get_loop)},
    {"OrvunEngine.AudioSource::set_loop", BindingFunction(AudioSource_set_loop)},
    {"OrvunEngine.AudioSource::get_ignoreListenerVolume", BindingFunction(AudioSource_get_ignoreListenerVolume)},
    {"OrvunEngine.AudioSource::set_ignoreListenerVolume", BindingFunction(AudioSource_set_ignoreListenerVolume)},
    {"OrvunEngine.AudioSource::get_playOnAwake", BindingFunction(AudioSource_get_playOnAwake)},
    {"OrvunEngine.AudioSource::set_playOnAwake", BindingFunction(AudioSource_set_playOnAwake)},
    {"OrvunEngine.AudioSource::get_ignoreListenerPause", BindingFunction(AudioSource_get_ignoreListenerPause)},
    {"OrvunEngine.AudioSource::set_ignoreListenerPause", BindingFunction(AudioSource_set_ignoreListenerPause)},
    {"OrvunEngine.AudioSource::get_velocityUpdateMode", BindingFunction(AudioSource_get_velocityUpdateMode)},
    {"OrvunEngine.AudioSource::set_velocityUpdateMode", BindingFunction(AudioSource_set_velocityUpdateMode)},
    {"OrvunEngine.AudioSource::get_panLevel", BindingFunction(AudioSource_get_panLevel)},
    {"OrvunEngine.AudioSource::set_panLevel", BindingFunction(AudioSource_set_panLevel)},
    {"OrvunEngine.AudioSource::get_bypassEffects", BindingFunction(AudioSource_get_bypassEffects)},
    {"OrvunEngine.AudioSource::set_bypassEffects", BindingFunction(AudioSource_set_bypassEffects)},
    {"OrvunEngine.AudioSource::get_bypassListenerEffects", BindingFunction(AudioSource_get_bypassListenerEffects)},
    {"OrvunEngine.AudioSource::set_bypassListenerEffects", BindingFunction(AudioSource_set_bypassListenerEffects)},
    {"OrvunEngine.AudioSource::get_bypassReverbZones", BindingFunction(AudioSource_get_bypassReverbZones)},
    {"OrvunEngine.AudioSource::set_bypassReverbZones", BindingFunction(AudioSource_set_bypassReverbZones)},
    {"OrvunEngine.AudioSource::get_dopplerLevel", BindingFunction(AudioSource_get_dopplerLevel)},
    {"OrvunEngine.AudioSource::set_dopplerLevel", BindingFunction(AudioSource_set_dopplerLevel)},
    {"OrvunEngine.AudioSource::get_spread", BindingFunction(AudioSource_get_spread)},
    {"OrvunEngine.AudioSource::set_spread", BindingFunction(AudioSource_set_spread)},
    {"OrvunEngine.AudioSource::get_priority", BindingFunction(AudioSource_get_priority)},
    {"OrvunEngine.AudioSource::set_priority", BindingFunction(AudioSource_set_priority)},
    {"OrvunEngine.AudioSource::get_mute", BindingFunction(AudioSource_get_mute)},
    {"OrvunEngine.AudioSource::set_mute", BindingFunction(AudioSource_set_mute)},
    {"OrvunEngine.AudioSource::get_minDistance", BindingFunction(AudioSource_get_minDistance)},
    {"OrvunEngine.AudioSource::set_minDistance", BindingFunction(AudioSource_set_minDistance)},
    {"OrvunEngine.AudioSource::get_maxDistance", BindingFunction(AudioSource_get_maxDistance)},
    {"OrvunEngine.AudioSource::set_maxDistance", BindingFunction(AudioSource_set_maxDistance)},
    {"OrvunEngine.AudioSource::get_pan", BindingFunction(AudioSource_get_pan)},
    {"OrvunEngine.AudioSource::set_pan", BindingFunction(AudioSource_set_pan)},
    {"OrvunEngine.AudioSource::get_rolloffMode", BindingFunction(AudioSource_get_rolloffMode)},
    {"OrvunEngine.AudioSource::set_rolloffMode", BindingFunction(AudioSource_set_rolloffMode)},
    {"OrvunEngine.AudioSource::GetOutputDataHelper", BindingFunction(AudioSource_GetOutputDataHelper)},
    {"OrvunEngine.AudioSource::GetSpectrumDataHelper", BindingFunction(AudioSource_GetSpectrumDataHelper)},
    {"OrvunEngine.AudioSource::get_minVolume", BindingFunction(AudioSource_get_minVolume)},
    {"OrvunEngine.AudioSource::set_minVolume", BindingFunction(AudioSource_set_minVolume)},
    {"OrvunEngine.AudioSource::get_maxVolume", BindingFunction(AudioSource_get_maxVolume)},
    {"OrvunEngine.AudioSource::set_maxVolume", BindingFunction(AudioSource_set_maxVolume)},
    {"OrvunEngine.AudioSource::get_rolloffFactor", BindingFunction(AudioSource_get_rolloffFactor)},
    {"OrvunEngine.AudioSource::set_rolloffFactor", BindingFunction(AudioSource_set_rolloffFactor)},
};
}  // namespace

// The only way into this file from outside. It has to run before any script uses these methods,
// because Mono cannot resolve an internal call that has not been registered.
void RegisterAudioSourceBindings()
{
    // The count is taken from the array itself, so new entries are picked up without further
    // changes. This works only while the table is a real array here; std::size does not accept a
    // bare pointer.
    AddInternalCalls(kAudioSourceBindings, std::size(kAudioSourceBindings));
}
