/*
 * Exposes the reverb zone, the audio filters and the microphone to managed code as plain
 * functions. A property call arrives with the managed object, one of the Of helpers turns it into
 * the native component, and the wrapper forwards to that component's getter or setter. The
 * microphone calls have no object and go to the audio manager, with a device name resolved to a
 * number first where one is given. A table pairs each managed name with its function, and
 * RegisterAudioEffectBindings hands it to the scripting runtime; RegisterAudioBindings runs that
 * step between the source and web camera ones.
 */
#include <iterator>

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"

// Every setter here stores the value as it comes and applies it to the kit at once; the zone's
// own setters also keep its fields consistent.
namespace
{
// The helpers form a reference straight from the pointer that ManagedObjectToNative returns and
// test nothing themselves. Every wrapper that uses one therefore depends on the conversion
// yielding an existing component of the named type.
AudioReverbZone& AudioReverbZoneOf(MonoObject* self) { return *ManagedObjectToNative<AudioReverbZone>(self); }
AudioLowPassFilter& AudioLowPassFilterOf(MonoObject* self) { return *ManagedObjectToNative<AudioLowPassFilter>(self); }
// The low-pass and high-pass classes both have GetCutoffFrequency and SetCutoffFrequency, so a
// wrapper that picks the wrong helper of the two still compiles. Check the helper's name against
// the wrapper's when copying a pair.
AudioHighPassFilter& AudioHighPassFilterOf(MonoObject* self)
{
    return *ManagedObjectToNative<AudioHighPassFilter>(self);
}
AudioDistortionFilter& AudioDistortionFilterOf(MonoObject* self)
{
    return *ManagedObjectToNative<AudioDistortionFilter>(self);
}
AudioEchoFilter& AudioEchoFilterOf(MonoObject* self) { return *ManagedObjectToNative<AudioEchoFilter>(self); }
// Echo and chorus share accessor names too, among them GetDryMix and SetDelay, so the choice of
// helper is all that separates some of their wrappers.
AudioChorusFilter& AudioChorusFilterOf(MonoObject* self) { return *ManagedObjectToNative<AudioChorusFilter>(self); }
AudioReverbFilter& AudioReverbFilterOf(MonoObject* self) { return *ManagedObjectToNative<AudioReverbFilter>(self); }

// --- AudioReverbZone ---

float AudioReverbZone_get_minDistance(MonoObject* self) { return AudioReverbZoneOf(self).GetMinDistance(); }
// The value is not compared with the maximum distance here. Whatever relation the two distances
// must keep is the zone setter's work, so read both back after a change instead of assuming the
// stored values.
void AudioReverbZone_set_minDistance(MonoObject* self, float value) { AudioReverbZoneOf(self).SetMinDistance(value); }
float AudioReverbZone_get_maxDistance(MonoObject* self) { return AudioReverbZoneOf(self).GetMaxDistance(); }
void AudioReverbZone_set_maxDistance(MonoObject* self, float value) { AudioReverbZoneOf(self).SetMaxDistance(value); }
int AudioReverbZone_get_reverbPreset(MonoObject* self) { return AudioReverbZoneOf(self).GetReverbPreset(); }
// The preset crosses as a plain int in both directions, and no range check is made here. A number
// outside the known presets reaches SetReverbPreset unchanged.
void AudioReverbZone_set_reverbPreset(MonoObject* self, int value) { AudioReverbZoneOf(self).SetReverbPreset(value); }
int AudioReverbZone_get_room(MonoObject* self) { return AudioReverbZoneOf(self).GetRoom(); }
// The zone's levels (room, roomHF, roomLF, reflections and reverb) are ints, while the reverb
// filter's counterparts further down are floats. The two sets of wrappers are not interchangeable:
// a level of -1000.5 can be passed to the filter but not to the zone.
void AudioReverbZone_set_room(MonoObject* self, int value) { AudioReverbZoneOf(self).SetRoom(value); }
int AudioReverbZone_get_roomHF(MonoObject* self) { return AudioReverbZoneOf(self).GetRoomHF(); }
void AudioReverbZone_set_roomHF(MonoObject* self, int value) { AudioReverbZoneOf(self).SetRoomHF(value); }
int AudioReverbZone_get_roomLF(MonoObject* self) { return AudioReverbZoneOf(self).GetRoomLF(); }
void AudioReverbZone_set_roomLF(MonoObject* self, int value) { AudioReverbZoneOf(self).SetRoomLF(value); }
float AudioReverbZone_get_decayTime(MonoObject* self) { return AudioReverbZoneOf(self).GetDecayTime(); }
// Times, ratios and factors pass through as floats with no clamping in the wrapper, so a negative
// or NaN value gets as far as the native setter.
void AudioReverbZone_set_decayTime(MonoObject* self, float value) { AudioReverbZoneOf(self).SetDecayTime(value); }
float AudioReverbZone_get_decayHFRatio(MonoObject* self) { return AudioReverbZoneOf(self).GetDecayHFRatio(); }
void AudioReverbZone_set_decayHFRatio(MonoObject* self, float value) { AudioReverbZoneOf(self).SetDecayHFRatio(value); }
int AudioReverbZone_get_reflections(MonoObject* self) { return AudioReverbZoneOf(self).GetReflections(); }
// Holds the level of the reflections as an int; the delay is a separate float property just below.
// The reverb filter calls its own level reflectionsLevel, so the managed names differ between the
// two classes.
void AudioReverbZone_set_reflections(MonoObject* self, int value) { AudioReverbZoneOf(self).SetReflections(value); }
float AudioReverbZone_get_reflectionsDelay(MonoObject* self) { return AudioReverbZoneOf(self).GetReflectionsDelay(); }
void AudioReverbZone_set_reflectionsDelay(MonoObject* self, float value)
{
    // The fraction is kept, unlike in the echo filter's delay, which is cut to a whole number
    // before it is stored.
    AudioReverbZoneOf(self).SetReflectionsDelay(value);
}
int AudioReverbZone_get_reverb(MonoObject* self) { return AudioReverbZoneOf(self).GetReverb(); }
// This is the zone's level, matched in the reverb filter by reverbLevel, and is not a switch: 0 is
// passed on as a level like any other int.
void AudioReverbZone_set_reverb(MonoObject* self, int value) { AudioReverbZoneOf(self).SetReverb(value); }
float AudioReverbZone_get_reverbDelay(MonoObject* self) { return AudioReverbZoneOf(self).GetReverbDelay(); }
void AudioReverbZone_set_reverbDelay(MonoObject* self, float value) { AudioReverbZoneOf(self).SetReverbDelay(value); }
float AudioReverbZone_get_HFReference(MonoObject* self) { return AudioReverbZoneOf(self).GetHFReference(); }
// The managed name starts with capitals here, but the reverb filter's is hfReference. The
// registered strings keep that difference, and both lead to a native SetHFReference.
void AudioReverbZone_set_HFReference(MonoObject* self, float value) { AudioReverbZoneOf(self).SetHFReference(value); }
float AudioReverbZone_get_LFReference(MonoObject* self) { return AudioReverbZoneOf(self).GetLFReference(); }
void AudioReverbZone_set_LFReference(MonoObject* self, float value) { AudioReverbZoneOf(self).SetLFReference(value); }
float AudioReverbZone_get_roomRolloffFactor(MonoObject* self) { return AudioReverbZoneOf(self).GetRoomRolloffFactor(); }
// The zone's property ends in Factor while the reverb filter's is plain roomRolloff. The native
// accessors differ in the same way, so using the wrong helper here fails to compile.
void AudioReverbZone_set_roomRolloffFactor(MonoObject* self, float value)
{
    AudioReverbZoneOf(self).SetRoomRolloffFactor(value);
}
float AudioReverbZone_get_diffusion(MonoObject* self) { return AudioReverbZoneOf(self).GetDiffusion(); }
void AudioReverbZone_set_diffusion(MonoObject* self, float value) { AudioReverbZoneOf(self).SetDiffusion(value); }
float AudioReverbZone_get_density(MonoObject* self) { return AudioReverbZoneOf(self).GetDensity(); }
// Diffusion and density are two independent calls. Changing both from managed code applies the
// zone twice, with the first new value paired with the old second one in between.
void AudioReverbZone_set_density(MonoObject* self, float value) { AudioReverbZoneOf(self).SetDensity(value); }

// --- AudioLowPassFilter ---

float AudioLowPassFilter_get_cutoffFrequency(MonoObject* self)
{
    return AudioLowPassFilterOf(self).GetCutoffFrequency();
}
// The wrapper does not limit the frequency to a range or compare it with the output rate; the
// float goes to the filter as given.
void AudioLowPassFilter_set_cutoffFrequency(MonoObject* self, float value)
{
    AudioLowPassFilterOf(self).SetCutoffFrequency(value);
}
float AudioLowPassFilter_get_lowpassResonaceQ(MonoObject* self)
{
    return AudioLowPassFilterOf(self).GetLowpassResonanceQ();
}
// The registered name spells lowpassResonaceQ, while the native accessor spells Resonance.
// Renaming the function alone is harmless if its table entry follows, but the string must stay
// equal to the name on the managed side.
void AudioLowPassFilter_set_lowpassResonaceQ(MonoObject* self, float value)
{
    AudioLowPassFilterOf(self).SetLowpassResonanceQ(value);
}

// --- AudioHighPassFilter ---

float AudioHighPassFilter_get_cutoffFrequency(MonoObject* self)
{
    return AudioHighPassFilterOf(self).GetCutoffFrequency();
}
// Same property name as in the low-pass filter, on a different managed class. The class part of
// the registered string keeps the two apart, so an object with both filters has two separate
// cutoffs.
void AudioHighPassFilter_set_cutoffFrequency(MonoObject* self, float value)
{
    AudioHighPassFilterOf(self).SetCutoffFrequency(value);
}
float AudioHighPassFilter_get_highpassResonaceQ(MonoObject* self)
{
    return AudioHighPassFilterOf(self).GetHighpassResonanceQ();
}
// The same spelling rule as for the low-pass filter applies: the string in the table has to match
// the managed declaration letter for letter.
void AudioHighPassFilter_set_highpassResonaceQ(MonoObject* self, float value)
{
    AudioHighPassFilterOf(self).SetHighpassResonanceQ(value);
}

// --- AudioDistortionFilter ---

float AudioDistortionFilter_get_distortionLevel(MonoObject* self)
{
    return AudioDistortionFilterOf(self).GetDistortionLevel();
}
// The level is this filter's one property, so each set applies the full state that managed code
// can control.
void AudioDistortionFilter_set_distortionLevel(MonoObject* self, float value)
{
    AudioDistortionFilterOf(self).SetDistortionLevel(value);
}

// --- AudioEchoFilter ---

// The delay is held in whole milliseconds: a fraction is dropped, and what no unsigned count holds
// (negative, NaN) is 0.
float AudioEchoFilter_get_delay(MonoObject* self) { return static_cast<float>(AudioEchoFilterOf(self).GetDelay()); }
void AudioEchoFilter_set_delay(MonoObject* self, float value)
{
    constexpr float kLongest = 4294967040.0f;  // the largest float below 2^32
    // The first test is written as a negation because every comparison with NaN is false, which
    // sends NaN to 0 together with zero and negatives. The upper test must come before the plain
    // cast, since converting a float of 2^32 or more to a 32-bit unsigned int is undefined. So
    // 500.9 gives 500, 0.5 gives 0, -3 gives 0, and 1e10 or infinity gives 4294967040.
    const unsigned int ms = !(value > 0.0f)     ? 0u
                            : value >= kLongest ? static_cast<unsigned int>(kLongest)
                                                : static_cast<unsigned int>(value);
    // The filter receives the whole number, so managed code that sets 500.9 and reads the property
    // again should expect 500, not its own value.
    AudioEchoFilterOf(self).SetDelay(ms);
}
float AudioEchoFilter_get_decayRatio(MonoObject* self) { return AudioEchoFilterOf(self).GetDecayRatio(); }
// Only the delay gets special treatment among the echo properties; the decay ratio and the two
// mixes are passed on as they come.
void AudioEchoFilter_set_decayRatio(MonoObject* self, float value) { AudioEchoFilterOf(self).SetDecayRatio(value); }
float AudioEchoFilter_get_dryMix(MonoObject* self) { return AudioEchoFilterOf(self).GetDryMix(); }
void AudioEchoFilter_set_dryMix(MonoObject* self, float value) { AudioEchoFilterOf(self).SetDryMix(value); }
float AudioEchoFilter_get_wetMix(MonoObject* self) { return AudioEchoFilterOf(self).GetWetMix(); }
// Dry and wet are separate values and the wrapper does not balance them: raising the wet mix
// leaves the dry mix where it was.
void AudioEchoFilter_set_wetMix(MonoObject* self, float value) { AudioEchoFilterOf(self).SetWetMix(value); }

// --- AudioChorusFilter ---

float AudioChorusFilter_get_dryMix(MonoObject* self) { return AudioChorusFilterOf(self).GetDryMix(); }
// The chorus has one dry mix and three wet mixes, each set by its own call. Nothing here ties
// their sum to a limit.
void AudioChorusFilter_set_dryMix(MonoObject* self, float value) { AudioChorusFilterOf(self).SetDryMix(value); }
float AudioChorusFilter_get_wetMix1(MonoObject* self) { return AudioChorusFilterOf(self).GetWetMix1(); }
void AudioChorusFilter_set_wetMix1(MonoObject* self, float value) { AudioChorusFilterOf(self).SetWetMix1(value); }
float AudioChorusFilter_get_wetMix2(MonoObject* self) { return AudioChorusFilterOf(self).GetWetMix2(); }
// The digit in the name must agree in the wrapper, the native call and the table entry. The three
// wet mixes have the same signature, so a mix-up of digits compiles.
void AudioChorusFilter_set_wetMix2(MonoObject* self, float value) { AudioChorusFilterOf(self).SetWetMix2(value); }
float AudioChorusFilter_get_wetMix3(MonoObject* self) { return AudioChorusFilterOf(self).GetWetMix3(); }
void AudioChorusFilter_set_wetMix3(MonoObject* self, float value) { AudioChorusFilterOf(self).SetWetMix3(value); }
float AudioChorusFilter_get_delay(MonoObject* self) { return AudioChorusFilterOf(self).GetDelay(); }
// A float all the way, so a delay of 12.5 reaches the filter with its fraction. The echo filter's
// rounding down must not be copied here.
void AudioChorusFilter_set_delay(MonoObject* self, float value) { AudioChorusFilterOf(self).SetDelay(value); }
float AudioChorusFilter_get_rate(MonoObject* self) { return AudioChorusFilterOf(self).GetRate(); }
void AudioChorusFilter_set_rate(MonoObject* self, float value) { AudioChorusFilterOf(self).SetRate(value); }
float AudioChorusFilter_get_depth(MonoObject* self) { return AudioChorusFilterOf(self).GetDepth(); }
// Rate and depth are applied one at a time, so a script that changes both passes through a state
// with one new and one old value.
void AudioChorusFilter_set_depth(MonoObject* self, float value) { AudioChorusFilterOf(self).SetDepth(value); }
// The kit's chorus has no feedback: it reads 0 and keeps nothing, without looking at the filter.
float AudioChorusFilter_get_feedback(MonoObject*) { return 0.0f; }
// The parameters are unnamed because neither is read. Both functions remain in the table, so the
// managed property still resolves; removing the pair means removing its two entries as well.
void AudioChorusFilter_set_feedback(MonoObject*, float) {}

// --- AudioReverbFilter ---

int AudioReverbFilter_get_reverbPreset(MonoObject* self) { return AudioReverbFilterOf(self).GetReverbPreset(); }
// As in the zone, the preset is an int that is forwarded without a range check. The filter keeps
// its own preset, and setting it here does not touch any reverb zone.
void AudioReverbFilter_set_reverbPreset(MonoObject* self, int value)
{
    AudioReverbFilterOf(self).SetReverbPreset(value);
}
float AudioReverbFilter_get_dryLevel(MonoObject* self) { return AudioReverbFilterOf(self).GetDryLevel(); }
// The dry level belongs to the filter alone; the zone wrappers above have no such property.
void AudioReverbFilter_set_dryLevel(MonoObject* self, float value) { AudioReverbFilterOf(self).SetDryLevel(value); }
float AudioReverbFilter_get_room(MonoObject* self) { return AudioReverbFilterOf(self).GetRoom(); }
// A float here, an int in the zone. The managed declaration has to use the same type as the
// wrapper, since a table entry shows only a name and a function.
void AudioReverbFilter_set_room(MonoObject* self, float value) { AudioReverbFilterOf(self).SetRoom(value); }
float AudioReverbFilter_get_roomHF(MonoObject* self) { return AudioReverbFilterOf(self).GetRoomHF(); }
void AudioReverbFilter_set_roomHF(MonoObject* self, float value) { AudioReverbFilterOf(self).SetRoomHF(value); }
float AudioReverbFilter_get_roomRolloff(MonoObject* self) { return AudioReverbFilterOf(self).GetRoomRolloff(); }
void AudioReverbFilter_set_roomRolloff(MonoObject* self, float value)
{
    AudioReverbFilterOf(self).SetRoomRolloff(value);
}
float AudioReverbFilter_get_decayTime(MonoObject* self) { return AudioReverbFilterOf(self).GetDecayTime(); }
// The decay accessors carry the same names as the zone's, for time as well as ratio, so
// AudioReverbFilterOf is what directs the call to the filter.
void AudioReverbFilter_set_decayTime(MonoObject* self, float value) { AudioReverbFilterOf(self).SetDecayTime(value); }
float AudioReverbFilter_get_decayHFRatio(MonoObject* self) { return AudioReverbFilterOf(self).GetDecayHFRatio(); }
void AudioReverbFilter_set_decayHFRatio(MonoObject* self, float value)
{
    AudioReverbFilterOf(self).SetDecayHFRatio(value);
}
float AudioReverbFilter_get_reflectionsLevel(MonoObject* self)
{
    return AudioReverbFilterOf(self).GetReflectionsLevel();
}
// Takes the level as a float and keeps its fraction, where the zone's reflections property takes
// an int.
void AudioReverbFilter_set_reflectionsLevel(MonoObject* self, float value)
{
    AudioReverbFilterOf(self).SetReflectionsLevel(value);
}
float AudioReverbFilter_get_reflectionsDelay(MonoObject* self)
{
    return AudioReverbFilterOf(self).GetReflectionsDelay();
}
// The delay is set apart from the level above, so a new level keeps the delay already in the
// filter.
void AudioReverbFilter_set_reflectionsDelay(MonoObject* self, float value)
{
    AudioReverbFilterOf(self).SetReflectionsDelay(value);
}
float AudioReverbFilter_get_reverbLevel(MonoObject* self) { return AudioReverbFilterOf(self).GetReverbLevel(); }
// Level and delay of the late reverb are again two properties. Their names differ only in the
// ending and both take a float, so swapping the two native calls would go unnoticed by the
// compiler.
void AudioReverbFilter_set_reverbLevel(MonoObject* self, float value)
{
    AudioReverbFilterOf(self).SetReverbLevel(value);
}
float AudioReverbFilter_get_reverbDelay(MonoObject* self) { return AudioReverbFilterOf(self).GetReverbDelay(); }
void AudioReverbFilter_set_reverbDelay(MonoObject* self, float value)
{
    AudioReverbFilterOf(self).SetReverbDelay(value);
}
float AudioReverbFilter_get_diffusion(MonoObject* self) { return AudioReverbFilterOf(self).GetDiffusion(); }
void AudioReverbFilter_set_diffusion(MonoObject* self, float value) { AudioReverbFilterOf(self).SetDiffusion(value); }
float AudioReverbFilter_get_density(MonoObject* self) { return AudioReverbFilterOf(self).GetDensity(); }
void AudioReverbFilter_set_density(MonoObject* self, float value) { AudioReverbFilterOf(self).SetDensity(value); }
float AudioReverbFilter_get_hfReference(MonoObject* self) { return AudioReverbFilterOf(self).GetHFReference(); }
// Lower-case hf is part of the managed name. The zone's string has HFReference, and a string
// copied from there would not name this property.
void AudioReverbFilter_set_hfReference(MonoObject* self, float value)
{
    AudioReverbFilterOf(self).SetHFReference(value);
}
float AudioReverbFilter_get_roomLF(MonoObject* self) { return AudioReverbFilterOf(self).GetRoomLF(); }
// The low-frequency level is a float like the filter's other levels; the zone's roomLF is an int.
void AudioReverbFilter_set_roomLF(MonoObject* self, float value) { AudioReverbFilterOf(self).SetRoomLF(value); }
float AudioReverbFilter_get_lFReference(MonoObject* self) { return AudioReverbFilterOf(self).GetLFReference(); }
// The managed name is written lFReference, with a small l and a capital F, unlike both hfReference
// above and the zone's LFReference. The function name follows it so that table entry and wrapper
// can be compared by eye.
void AudioReverbFilter_set_lFReference(MonoObject* self, float value)
{
    AudioReverbFilterOf(self).SetLFReference(value);
}

// --- Microphone ---

// An unknown name, the empty one and null all pick the first device.
int DeviceOf(MonoString* name) { return GetAudioManager().GetMicrophoneDeviceID(ConvertManagedString(name)); }

// Recording takes two steps: the name becomes a device number, then the audio manager starts on
// that device and answers with the number of a clip. Length and frequency are forwarded unchecked,
// so any limits on them are the manager's.
MonoObject* Microphone_Start(MonoString* deviceName, bool loop, int lengthSec, int frequency)
{
    const int device = DeviceOf(deviceName);
    const int clip = GetAudioManager().StartRecord(device, loop, lengthSec, frequency);
    // The result of StartRecord is an int that identifies an object, not a pointer. PPtr looks up
    // the clip behind it, and the managed wrapper of that clip is what the script receives.
    return NativeObjectToManaged(PPtr<AudioClip>(clip).Get());
}

// The device is looked up by name again rather than remembered from Start. Pass the same name to
// both: under the rule above a misspelt name ends the first device's recording instead of raising
// an error.
void Microphone_End(MonoString* deviceName) { GetAudioManager().EndRecord(DeviceOf(deviceName)); }
// The array is built from the manager's list at the time of the call, so it does not follow
// devices that are added or removed afterwards.
MonoArray* Microphone_get_devices() { return StringVectorToManagedArray(GetAudioManager().GetRecordDevices()); }
// The answer concerns the device the name resolves to. A misspelt name can therefore report true
// because the first device is recording.
bool Microphone_IsRecording(MonoString* deviceName) { return GetAudioManager().IsRecording(DeviceOf(deviceName)); }
// Returns the manager's position for the resolved device without conversion; the wrapper does not
// check first whether a recording is running.
int Microphone_GetPosition(MonoString* deviceName) { return GetAudioManager().GetRecordPosition(DeviceOf(deviceName)); }

// Both results come back through the pointers, which the manager receives directly. Nothing is
// preset here, so the caller has to supply storage for both values.
void Microphone_GetDeviceCaps(MonoString* deviceName, int* minFrequency, int* maxFrequency)
{
    GetAudioManager().GetDeviceCaps(DeviceOf(deviceName), minFrequency, maxFrequency);
}

// Each string is the namespace and class, two colons, and the accessor or method name. The
// compiler cannot check a string against the function beside it, so an entry that pairs get_room
// with the roomHF getter would build and return the wrong value. Entries follow the order of the
// wrappers above, getter before setter, which makes a missing one easier to spot. A new wrapper is
// out of reach of managed code until it has an entry here.
const InternalCallEntry kAudioEffectBindings[] = {
    {"OrvunEngine.AudioReverbZone::get_minDistance", BindingFunction(AudioReverbZone_get_minDistance)},
    {"OrvunEngine.AudioReverbZone::set_minDistance", BindingFunction(AudioReverbZone_set_minDistance)},
    {"OrvunEngine.AudioReverbZone::get_maxDistance", BindingFunction(AudioReverbZone_get_maxDistance)},
    {"OrvunEngine.AudioReverbZone::set_maxDistance", BindingFunction(AudioReverbZone_set_maxDistance)},
    {"OrvunEngine.AudioReverbZone::get_reverbPreset", BindingFunction(AudioReverbZone_get_reverbPreset)},
    {"OrvunEngine.AudioReverbZone::set_reverbPreset", BindingFunction(AudioReverbZone_set_reverbPreset)},
    {"OrvunEngine.AudioReverbZone::get_room", BindingFunction(AudioReverbZone_get_room)},
    {"OrvunEngine.AudioReverbZone::set_room", BindingFunction(AudioReverbZone_set_room)},
    {"OrvunEngine.AudioReverbZone::get_roomHF", BindingFunction(AudioReverbZone_get_roomHF)},
    {"OrvunEngine.AudioReverbZone::set_roomHF", BindingFunction(AudioReverbZone_set_roomHF)},
    {"OrvunEngine.AudioReverbZone::get_roomLF", BindingFunction(AudioReverbZone_get_roomLF)},
    {"OrvunEngine.AudioReverbZone::set_roomLF", BindingFunction(AudioReverbZone_set_roomLF)},
    {"OrvunEngine.AudioReverbZone::get_decayTime", BindingFunction(AudioReverbZone_get_decayTime)},
    {"OrvunEngine.AudioReverbZone::set_decayTime", BindingFunction(AudioReverbZone_set_decayTime)},
    {"OrvunEngine.AudioReverbZone::get_decayHFRatio", BindingFunction(AudioReverbZone_get_decayHFRatio)},
    {"OrvunEngine.AudioReverbZone::set_decayHFRatio", BindingFunction(AudioReverbZone_set_decayHFRatio)},
    {"OrvunEngine.AudioReverbZone::get_reflections", BindingFunction(AudioReverbZone_get_reflections)},
    {"OrvunEngine.AudioReverbZone::set_reflections", BindingFunction(AudioReverbZone_set_reflections)},
    {"OrvunEngine.AudioReverbZone::get_reflectionsDelay", BindingFunction(AudioReverbZone_get_reflectionsDelay)},
    {"OrvunEngine.AudioReverbZone::set_reflectionsDelay", BindingFunction(AudioReverbZone_set_reflectionsDelay)},
    {"OrvunEngine.AudioReverbZone::get_reverb", BindingFunction(AudioReverbZone_get_reverb)},
    {"OrvunEngine.AudioReverbZone::set_reverb", BindingFunction(AudioReverbZone_set_reverb)},
    {"OrvunEngine.AudioReverbZone::get_reverbDelay", BindingFunction(AudioReverbZone_get_reverbDelay)},
    {"OrvunEngine.AudioReverbZone::set_reverbDelay", BindingFunction(AudioReverbZone_set_reverbDelay)},
    {"OrvunEngine.AudioReverbZone::get_HFReference", BindingFunction(AudioReverbZone_get_HFReference)},
    {"OrvunEngine.AudioReverbZone::set_HFReference", BindingFunction(AudioReverbZone_set_HFReference)},
    {"OrvunEngine.AudioReverbZone::get_LFReference", BindingFunction(AudioReverbZone_get_LFReference)},
    {"OrvunEngine.AudioReverbZone::set_LFReference", BindingFunction(AudioReverbZone_set_LFReference)},
    {"OrvunEngine.AudioReverbZone::get_roomRolloffFactor", BindingFunction(AudioReverbZone_get_roomRolloffFactor)},
    {"OrvunEngine.AudioReverbZone::set_roomRolloffFactor", BindingFunction(AudioReverbZone_set_roomRolloffFactor)},
    {"OrvunEngine.AudioReverbZone::get_diffusion", BindingFunction(AudioReverbZone_get_diffusion)},
    {"OrvunEngine.AudioReverbZone::set_diffusion", BindingFunction(AudioReverbZone_set_diffusion)},
    {"OrvunEngine.AudioReverbZone::get_density", BindingFunction(AudioReverbZone_get_density)},
    {"OrvunEngine.AudioReverbZone::set_density", BindingFunction(AudioReverbZone_set_density)},
    {"OrvunEngine.AudioLowPassFilter::get_cutoffFrequency", BindingFunction(AudioLowPassFilter_get_cutoffFrequency)},
    {"OrvunEngine.AudioLowPassFilter::set_cutoffFrequency", BindingFunction(AudioLowPassFilter_set_cutoffFrequency)},
    {"OrvunEngine.AudioLowPassFilter::get_lowpassResonaceQ", BindingFunction(AudioLowPassFilter_get_lowpassResonaceQ)},
    {"OrvunEngine.AudioLowPassFilter::set_lowpassResonaceQ", BindingFunction(AudioLowPassFilter_set_lowpassResonaceQ)},
    {"OrvunEngine.AudioHighPassFilter::get_cutoffFrequency", BindingFunction(AudioHighPassFilter_get_cutoffFrequency)},
    {"OrvunEngine.AudioHighPassFilter::set_cutoffFrequency", BindingFunction(AudioHighPassFilter_set_cutoffFrequency)},
    {"OrvunEngine.AudioHighPassFilter::get_highpassResonaceQ",
     BindingFunction(AudioHighPassFilter_get_highpassResonaceQ)},
    {"OrvunEngine.AudioHighPassFilter::set_highpassResonaceQ",
     BindingFunction(AudioHighPassFilter_set_highpassResonaceQ)},
    {"OrvunEngine.AudioDistortionFilter::get_distortionLevel",
     BindingFunction(AudioDistortionFilter_get_distortionLevel)},
    {"OrvunEngine.AudioDistortionFilter::set_distortionLevel",
     BindingFunction(AudioDistortionFilter_set_distortionLevel)},
    {"OrvunEngine.AudioEchoFilter::get_delay", BindingFunction(AudioEchoFilter_get_delay)},
    {"OrvunEngine.AudioEchoFilter::set_delay", BindingFunction(AudioEchoFilter_set_delay)},
    {"OrvunEngine.AudioEchoFilter::get_decayRatio", BindingFunction(AudioEchoFilter_get_decayRatio)},
    {"OrvunEngine.AudioEchoFilter::set_decayRatio", BindingFunction(AudioEchoFilter_set_decayRatio)},
    {"OrvunEngine.AudioEchoFilter::get_dryMix", BindingFunction(AudioEchoFilter_get_dryMix)},
    {"OrvunEngine.AudioEchoFilter::set_dryMix", BindingFunction(AudioEchoFilter_set_dryMix)},
    {"OrvunEngine.AudioEchoFilter::get_wetMix", BindingFunction(AudioEchoFilter_get_wetMix)},
    {"OrvunEngine.AudioEchoFilter::set_wetMix", BindingFunction(AudioEchoFilter_set_wetMix)},
    {"OrvunEngine.AudioChorusFilter::get_dryMix", BindingFunction(AudioChorusFilter_get_dryMix)},
    {"OrvunEngine.AudioChorusFilter::set_dryMix", BindingFunction(AudioChorusFilter_set_dryMix)},
    {"OrvunEngine.AudioChorusFilter::get_wetMix1", BindingFunction(AudioChorusFilter_get_wetMix1)},
    {"OrvunEngine.AudioChorusFilter::set_wetMix1", BindingFunction(AudioChorusFilter_set_wetMix1)},
    {"OrvunEngine.AudioChorusFilter::get_wetMix2", BindingFunction(AudioChorusFilter_get_wetMix2)},
    {"OrvunEngine.AudioChorusFilter::set_wetMix2", BindingFunction(AudioChorusFilter_set_wetMix2)},
    {"OrvunEngine.AudioChorusFilter::get_wetMix3", BindingFunction(AudioChorusFilter_get_wetMix3)},
    {"OrvunEngine.AudioChorusFilter::set_wetMix3", BindingFunction(AudioChorusFilter_set_wetMix3)},
    {"OrvunEngine.AudioChorusFilter::get_delay", BindingFunction(AudioChorusFilter_get_delay)},
    {"OrvunEngine.AudioChorusFilter::set_delay", BindingFunction(AudioChorusFilter_set_delay)},
    {"OrvunEngine.AudioChorusFilter::get_rate", BindingFunction(AudioChorusFilter_get_rate)},
    {"OrvunEngine.AudioChorusFilter::set_rate", BindingFunction(AudioChorusFilter_set_rate)},
    {"OrvunEngine.AudioChorusFilter::get_depth", BindingFunction(AudioChorusFilter_get_depth)},
    {"OrvunEngine.AudioChorusFilter::set_depth", BindingFunction(AudioChorusFilter_set_depth)},
    {"OrvunEngine.AudioChorusFilter::get_feedback", BindingFunction(AudioChorusFilter_get_feedback)},
    {"OrvunEngine.AudioChorusFilter::set_feedback", BindingFunction(AudioChorusFilter_set_feedback)},
    {"OrvunEngine.AudioReverbFilter::get_reverbPreset", BindingFunction(AudioReverbFilter_get_reverbPreset)},
    {"OrvunEngine.AudioReverbFilter::set_reverbPreset", BindingFunction(AudioReverbFilter_set_reverbPreset)},
    {"OrvunEngine.AudioReverbFilter::get_dryLevel", BindingFunction(AudioReverbFilter_get_dryLevel)},
    {"OrvunEngine.AudioReverbFilter::set_dryLevel", BindingFunction(AudioReverbFilter_set_dryLevel)},
    {"OrvunEngine.AudioReverbFilter::get_room", BindingFunction(AudioReverbFilter_get_room)},
    {"OrvunEngine.AudioReverbFilter::set_room", BindingFunction(AudioReverbFilter_set_room)},
    {"OrvunEngine.AudioReverbFilter::get_roomHF", BindingFunction(AudioReverbFilter_get_roomHF)},
    {"OrvunEngine.AudioReverbFilter::set_roomHF", BindingFunction(AudioReverbFilter_set_roomHF)},
    {"OrvunEngine.AudioReverbFilter::get_roomRolloff", BindingFunction(AudioReverbFilter_get_roomRolloff)},
    {"OrvunEngine.AudioReverbFilter::set_roomRolloff", BindingFunction(AudioReverbFilter_set_roomRolloff)},
    {"OrvunEngine.AudioReverbFilter::get_decayTime", BindingFunction(AudioReverbFilter_get_decayTime)},
    {"OrvunEngine.AudioReverbFilter::set_decayTime", BindingFunction(AudioReverbFilter_set_decayTime)},
    {"OrvunEngine.AudioReverbFilter::get_decayHFRatio", BindingFunction(AudioReverbFilter_get_decayHFRatio)},
    {"OrvunEngine.AudioReverbFilter::set_decayHFRatio", BindingFunction(AudioReverbFilter_set_decayHFRatio)},
    {"OrvunEngine.AudioReverbFilter::get_reflectionsLevel", BindingFunction(AudioReverbFilter_get_reflectionsLevel)},
    {"OrvunEngine.AudioReverbFilter::set_reflectionsLevel", BindingFunction(AudioReverbFilter_set_reflectionsLevel)},
    {"OrvunEngine.AudioReverbFilter::get_reflectionsDelay", BindingFunction(AudioReverbFilter_get_reflectionsDelay)},
    {"OrvunEngine.AudioReverbFilter::set_reflectionsDelay", BindingFunction(AudioReverbFilter_set_reflectionsDelay)},
    {"OrvunEngine.AudioReverbFilter::get_reverbLevel", BindingFunction(AudioReverbFilter_get_reverbLevel)},
    {"OrvunEngine.AudioReverbFilter::set_reverbLevel", BindingFunction(AudioReverbFilter_set_reverbLevel)},
    {"OrvunEngine.AudioReverbFilter::get_reverbDelay", BindingFunction(AudioReverbFilter_get_reverbDelay)},
    {"OrvunEngine.AudioReverbFilter::set_reverbDelay", BindingFunction(AudioReverbFilter_set_reverbDelay)},
    {"OrvunEngine.AudioReverbFilter::get_diffusion", BindingFunction(AudioReverbFilter_get_diffusion)},
    {"OrvunEngine.AudioReverbFilter::set_diffusion", BindingFunction(AudioReverbFilter_set_diffusion)},
    {"OrvunEngine.AudioReverbFilter::get_density", BindingFunction(AudioReverbFilter_get_density)},
    {"OrvunEngine.AudioReverbFilter::set_density", BindingFunction(AudioReverbFilter_set_density)},
    {"OrvunEngine.AudioReverbFilter::get_hfReference", BindingFunction(AudioReverbFilter_get_hfReference)},
    {"OrvunEngine.AudioReverbFilter::set_hfReference", BindingFunction(AudioReverbFilter_set_hfReference)},
    {"OrvunEngine.AudioReverbFilter::get_roomLF", BindingFunction(AudioReverbFilter_get_roomLF)},
    {"OrvunEngine.AudioReverbFilter::set_roomLF", BindingFunction(AudioReverbFilter_set_roomLF)},
    {"OrvunEngine.AudioReverbFilter::get_lFReference", BindingFunction(AudioReverbFilter_get_lFReference)},
    {"OrvunEngine.AudioReverbFilter::set_lFReference", BindingFunction(AudioReverbFilter_set_lFReference)},
    {"OrvunEngine.Microphone::Start", BindingFunction(Microphone_Start)},
    {"OrvunEngine.Microphone::End", BindingFunction(Microphone_End)},
    {"OrvunEngine.Microphone::get_devices", BindingFunction(Microphone_get_devices)},
    {"OrvunEngine.Microphone::IsRecording", BindingFunction(Microphone_IsRecording)},
    {"OrvunEngine.Microphone::GetPosition", BindingFunction(Microphone_GetPosition)},
    {"OrvunEngine.Microphone::GetDeviceCaps", BindingFunction(Microphone_GetDeviceCaps)},
};
}  // namespace

// The count comes from the array itself, so adding or removing an entry needs no change here. The
// table is a namespace-scope constant and stays valid for the whole run of the program.
void RegisterAudioEffectBindings() { AddInternalCalls(kAudioEffectBindings, std::size(kAudioEffectBindings)); }

// The single entry point for the audio module's internal calls. The three parts run in a fixed
// order, with this file's table second, and a new group of bindings needs its own call here to be
// registered.
void RegisterAudioBindings()
{
    RegisterAudioSourceBindings();
    RegisterAudioEffectBindings();
    RegisterWebCamBindings();
}
