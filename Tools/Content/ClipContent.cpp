/*
 * Turns the JSON description of an animation clip into a filled AnimationClip, and stops at the
 * JSON path of the first fault. BuildClip checks the options, sends each curve through AddCurve
 * into the clip's list for its kind, adds the events and, for a generic clip, compiles the muscle
 * clip. A humanoid clip needs its avatar for that last step, so BuildHumanoidClip does it
 * separately and must run after BuildClip, whose curves and checks it relies on.
 */
#include "Tools/Content/ClipContent.h"

#include <algorithm>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Core/Math/CurveComponents.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/DescriptionValues.h"
#include "Tools/Content/FieldOverlay.h"
#include "Tools/Content/LinearSlopes.h"
#include "Tools/Content/MuscleClipContent.h"

using nlohmann::json;

namespace
{
// These numbers are handed unchanged to AnimationClip::SetAnimationType, so they cannot be
// renumbered here alone.
constexpr int kLegacyType = 1;
constexpr int kGenericType = 2;
constexpr int kHumanoidType = 3;

int AnimationType(const json& description, const std::string& path)
{
    // A clip that names no type is legacy. A value that is no string becomes the empty name and
    // gets the same message as an unknown one.
    const json* type = FindKey(description, "animationType");
    if (!type)
        return kLegacyType;
    const std::string name = type->is_string() ? type->get<std::string>() : "";
    if (name != "legacy" && name != "generic" && name != "humanoid")
        FailAt(path + ".animationType", "must be \"legacy\", \"generic\" or \"humanoid\"");
    return name == "legacy" ? kLegacyType : name == "generic" ? kGenericType : kHumanoidType;
}

// The wrap modes scripts name: 2 loop, 4 ping-pong, 8 clamp.
int WrapMode(const json& object, const char* key, const std::string& path)
{
    // Without the key the curve clamps on that side.
    const json* value = FindKey(object, key);
    if (!value)
        return kWrapModeClamp;
    if (!value->is_number_integer() ||
        (value->get<int>() != kWrapModeLoop && value->get<int>() != kWrapModePingPong &&
         value->get<int>() != kWrapModeClamp))
        FailAt(path + "." + key, "must be 2 (loop), 4 (ping-pong) or 8 (clamp)");
    return value->get<int>();
}

// One number for a float, else as many numbers as the value has floats.
template <class T>
T Value(const json& value, const std::string& path)
{
    // The width comes from the curve's value type. With a width of 3, [1, 2] is refused at the
    // value's own path, while each number of [1, 2, 3] is read with its index in the path, such as
    // "[1]" for the second. With a width of 1 only a bare number will do; [1] is refused.
    const int width = CurveComponents<T>::kCount;
    T result{};
    if (width == 1)
    {
        if (!value.is_number())
            FailAt(path, "must be a number");
        CurveComponents<T>::At(result, 0) = value.get<float>();
        return result;
    }
    if (!value.is_array() || int(value.size()) != width)
        FailAt(path, "must be " + std::to_string(width) + " numbers");
    for (int k = 0; k < width; ++k)
        CurveComponents<T>::At(result, k) = Number(value[k], path + "[" + std::to_string(k) + "]");
    return result;
}

// A key whose time is already checked, while its value is still JSON, because its type depends on
// the curve. The pointer leads into the description, which must stay alive and unchanged while the
// list is in use.
struct ParsedKey
{
    float time;
    const json* key;
    std::string path;
};

// Times in strictly increasing order, each at its path.
std::vector<ParsedKey> Keys(const json& curve, const std::string& path)
{
    const json* keys = FindKey(curve, "keys");
    if (!keys || !keys->is_array())
        FailAt(path + ".keys", "must be an array of keys");
    // An empty array is accepted and gives an empty list, so callers must not count on a first
    // key.
    std::vector<ParsedKey> parsed;
    for (size_t k = 0; k < keys->size(); ++k)
    {
        const std::string at = path + ".keys[" + std::to_string(k) + "]";
        const json& key = (*keys)[k];
        CheckKeys(key, at, {"time", "value", "inSlope", "outSlope"}, "a clip");
        const json* time = FindKey(key, "time");
        if (!time)
            FailAt(at + ".time", "is missing");
        const float seconds = Number(*time, at + ".time");
        // Times are compared as floats, after rounding: 1 and 1.00000001 both become 1, and the
        // second is refused as a repeat. With 0, 0.5, 0.2 the fault is reported at keys[2].
        if (!parsed.empty() && !(seconds > parsed.back().time))
            FailAt(at + ".time", seconds == parsed.back().time ? "repeats the time of the key before"
                                                                : "is before the time of the key before");
        // Checked here so that later code can look up "value" on the const key without testing for
        // it again.
        if (!FindKey(key, "value"))
            FailAt(at + ".value", "is missing");
        parsed.push_back({seconds, &key, at});
    }
    return parsed;
}

// Shared by the rotation, vector and float curves; T decides how many numbers a value or a slope
// takes. A slope the key does not give keeps what the keyframe's constructor set.
template <class T>
void FillKeyframedCurve(AnimationCurveTpl<T>& curve, const json& description, const std::vector<ParsedKey>& keys,
                        bool linear, const std::string& path)
{
    std::vector<KeyframeTpl<T>> frames;
    for (const ParsedKey& parsed : keys)
    {
        KeyframeTpl<T> key(parsed.time, Value<T>((*parsed.key)["value"], parsed.path + ".value"));
        if (const json* in = FindKey(*parsed.key, "inSlope"))
            key.inSlope = Value<T>(*in, parsed.path + ".inSlope");
        if (const json* out = FindKey(*parsed.key, "outSlope"))
            key.outSlope = Value<T>(*out, parsed.path + ".outSlope");
        frames.push_back(key);
    }
    // Linear slopes come from the neighbouring keys, so the complete list has to exist first; that
    // is why the keys are gathered in frames before any goes to the curve.
    if (linear)
        SetLinearSlopes(frames);
    for (const KeyframeTpl<T>& key : frames)
        curve.AddKey(key);
    curve.SetPreInfinity(WrapMode(description, "preWrap", path));
    curve.SetPostInfinity(WrapMode(description, "postWrap", path));
}

// Checks one curve and files it by its property: the three transform properties have lists of
// their own, and everything else becomes a float curve or an object-reference curve according to
// its first key. The record is pushed only once it is complete, so a fault leaves no half-filled
// curve in the clip.
void AddCurve(AnimationClip& clip, const json& curve, const std::string& path, const ReferenceResolver& resolver,
              bool humanoid)
{
    CheckKeys(curve, path, {"path", "class", "script", "property", "keys", "preWrap", "postWrap", "tangents"},
              "a clip");
    const std::string transformPath = Text(curve, "path", path);
    const std::string className = Text(curve, "class", path);
    const int classID = ClassRegistry::ClassNameToId(className);
    if (className.empty() || classID < 0)
        FailAt(path + ".class", "'" + className + "' is not a class this program knows");
    // A script's field is found on the component running that script.
    const json* scriptReference = FindKey(curve, "script");
    // True when exactly one of the two holds: a script is given, or the class is MonoBehaviour. A
    // Transform curve with a script fails at ".script"; a MonoBehaviour curve without one fails at
    // the curve itself, as there is no key to point to.
    if (!scriptReference != (classID != ClassID::MonoBehaviour))
        FailAt(path + (scriptReference ? ".script" : ""),
               scriptReference ? "belongs to a curve of a MonoBehaviour" : "a MonoBehaviour curve names its \"script\"");
    PPtr<MonoScript> script;
    if (scriptReference)
    {
        // The script is fetched at once, so a reference that leads to no MonoScript stops the
        // build here, not when the clip plays.
        script = PPtr<MonoScript>(resolver.Resolve(*scriptReference, "PPtr<MonoScript>", path + ".script"));
        if (!script.Get())
            FailAt(path + ".script", "must name a MonoScript");
    }
    const std::string property = Text(curve, "property", path);
    if (property.empty())
        FailAt(path + ".property", "must name the animated property");
    bool linear = false;
    if (const json* tangents = FindKey(curve, "tangents"))
    {
        if (!tangents->is_string() || tangents->get<std::string>() != "linear")
            FailAt(path + ".tangents", "must be \"linear\" (slopes from the neighbouring keys)");
        linear = true;
    }
    const std::vector<ParsedKey> keys = Keys(curve, path);
    // These three names are reserved for Transform: a script field called "localScale" is refused
    // by the check below. Other properties of a Transform go on to the general cases.
    const bool transform = property == "localRotation" || property == "localPosition" || property == "localScale";
    if (transform && classID != ClassID::Transform)
        FailAt(path + ".class", "'" + property + "' is a property of a Transform, not of a " + className);
    if (property == "localRotation")
    {
        // The record stores neither class nor property, since the list it goes into implies both.
        QuaternionCurve record;
        record.path = transformPath;
        FillKeyframedCurve(record.curve, curve, keys, linear, path);
        clip.GetRotationCurves().push_back(record);
        return;
    }
    if (transform)
    {
        Vector3Curve record;
        record.path = transformPath;
        FillKeyframedCurve(record.curve, curve, keys, linear, path);
        (property == "localPosition" ? clip.GetPositionCurves() : clip.GetScaleCurves()).push_back(record);
        return;
    }
    // Numbers animate a float property; anything else is a reference.
    const bool references = !keys.empty() && !(*keys[0].key)["value"].is_number();
    // The first key alone decides, and a curve without keys counts as a float curve. If the first
    // value is 1 and a later one is a reference, Value refuses the later one as no number.
    if (!references)
    {
        FloatCurve record;
        record.path = transformPath;
        record.attribute = property;
        record.classID = classID;
        record.script = script;
        FillKeyframedCurve(record.curve, curve, keys, linear, path);
        // The slot is worked out from the record, so path, attribute and class must be set before
        // this call. A slot of 0 or more marks a curve of humanoid clips. A humanoid clip may key
        // such a curve unless its slot is filled from the pose; legacy and generic clips may not
        // key one at all.
        const int slot = MuscleClipSlotOfCurve(record);
        if (humanoid && IsFilledMuscleClipSlot(slot))
            FailAt(path + ".property", "'" + property + "' is filled in from the avatar's pose and cannot be keyed");
        if (!humanoid && slot >= 0)
            FailAt(path + ".property", "'" + property + "' is a humanoid clip's curve; a generic clip's root motion is "
                                       "that of the transform its \"rootMotion\" setting names");
        clip.GetFloatCurves().push_back(record);
        return;
    }
    if (linear)
        FailAt(path + ".tangents", "an object-reference curve has no slopes");
    PPtrCurve record;
    record.path = transformPath;
    record.attribute = property;
    record.classID = classID;
    record.script = script;
    for (const ParsedKey& parsed : keys)
    {
        // Slopes are refused, not ignored: there is nothing to interpolate between two objects.
        for (const char* slope : {"inSlope", "outSlope"})
            if (FindKey(*parsed.key, slope))
                FailAt(parsed.path + "." + slope, "an object-reference key has no slopes");
        PPtrKeyframe key;
        key.time = parsed.time;
        key.value = PPtr<Object>(resolver.Resolve((*parsed.key)["value"], "PPtr<Object>", parsed.path + ".value"));
        record.curve.push_back(key);
    }
    clip.GetPPtrCurves().push_back(record);
}

// Only the time and the function name are required; a missing number or object parameter keeps the
// default of AnimationEvent.
AnimationEvent Event(const json& event, const std::string& path, const ReferenceResolver& resolver)
{
    CheckKeys(event, path,
              {"time", "functionName", "data", "floatParameter", "intParameter", "objectReferenceParameter"}, "a clip");
    AnimationEvent result;
    const json* time = FindKey(event, "time");
    if (!time)
        FailAt(path + ".time", "is missing");
    result.time = Number(*time, path + ".time");
    result.functionName = Text(event, "functionName", path);
    if (result.functionName.empty())
        FailAt(path + ".functionName", "must name the script method the event calls");
    result.data = Text(event, "data", path);
    if (const json* value = FindKey(event, "floatParameter"))
        result.floatParameter = Number(*value, path + ".floatParameter");
    if (const json* value = FindKey(event, "intParameter"))
    {
        // Goes by how the number is written: 2 passes, but 2.0 is read as a floating-point number
        // and refused.
        if (!value->is_number_integer())
            FailAt(path + ".intParameter", "must be an integer");
        result.intParameter = value->get<int>();
    }
    if (const json* value = FindKey(event, "objectReferenceParameter"))
        result.objectReferenceParameter =
            PPtr<Object>(resolver.Resolve(*value, "PPtr<Object>", path + ".objectReferenceParameter"));
    return result;
}
}  // namespace

void BuildClip(AnimationClip& clip, const json& description, const std::string& path,
               const ReferenceResolver& resolver)
{
    CheckKeys(description, path,
              {"sampleRate", "wrapMode", "compressed", "curves", "events", "animationType", "settings", "avatar"},
              "a clip");
    // Legacy clips (1) play on Animation components; animator clips (2 generic, 3 humanoid) carry a
    // muscle clip.
    const int type = AnimationType(description, path);
    // The rules that tie settings and avatar to the type are checked before the clip is first
    // changed.
    if (FindKey(description, "settings") && type == kLegacyType)
        FailAt(path + ".settings", "is given only with \"animationType\": \"generic\" or \"humanoid\"");
    // Only the presence of the avatar matters here; BuildHumanoidClip resolves it.
    const json* avatar = FindKey(description, "avatar");
    if (type == kHumanoidType && !avatar)
        FailAt(path + ".avatar", "must name the humanoid avatar the clip's muscles are posed on");
    if (avatar && type != kHumanoidType)
        FailAt(path + ".avatar", "is given only with \"animationType\": \"humanoid\"");
    if (const json* rate = FindKey(description, "sampleRate"))
    {
        // Written as "not above 0", so zero and negative rates both fail.
        if (!rate->is_number() || !(rate->get<float>() > 0))
            FailAt(path + ".sampleRate", "must be a number of frames a second above 0");
        clip.SetSampleRate(rate->get<float>());
    }
    if (const json* mode = FindKey(description, "wrapMode"))
    {
        // A value that is no integer becomes -1, which the list below refuses with the same
        // message.
        const int value = mode->is_number_integer() ? mode->get<int>() : -1;
        if (value != 0 && value != 1 && value != 2 && value != 4 && value != 8)
            FailAt(path + ".wrapMode", "must be 0 (default), 1 (once), 2 (loop), 4 (ping-pong) or 8 (clamp forever)");
        clip.SetWrapMode(value);
    }
    if (const json* compressed = FindKey(description, "compressed"))
    {
        if (!compressed->is_boolean())
            FailAt(path + ".compressed", "must be true or false");
        clip.SetCompressed(compressed->get<bool>());
    }
    if (const json* curves = FindKey(description, "curves"))
    {
        if (!curves->is_array())
            FailAt(path + ".curves", "must be an array of curves");
        for (size_t k = 0; k < curves->size(); ++k)
            AddCurve(clip, (*curves)[k], path + ".curves[" + std::to_string(k) + "]", resolver, type == kHumanoidType);
    }
    // Events are collected first because they are checked in the given order but added in reverse.
    // Equal times are allowed: 0, 1, 1 passes, while 1, 0.5 fails at events[1].time.
    std::vector<AnimationEvent> events;
    if (const json* list = FindKey(description, "events"))
    {
        if (!list->is_array())
            FailAt(path + ".events", "must be an array of events");
        for (size_t k = 0; k < list->size(); ++k)
        {
            const std::string at = path + ".events[" + std::to_string(k) + "]";
            events.push_back(Event((*list)[k], at, resolver));
            if (events.size() > 1 && events.back().time < events[events.size() - 2].time)
                FailAt(at + ".time", "is before the time of the event before");
        }
    }
    // Added last first: an added event goes before those of equal time, so the given order stays.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        clip.AddEvent(*it);
    // The curves were pushed straight into the clip's lists, so the clip has to be told that its
    // content changed. This comes before the muscle clip is compiled.
    clip.ClipWasModified(true);
    if (type != kLegacyType)
        clip.SetAnimationType(type);
    // Comes last because the muscle clip is made from the finished clip. Without "settings" the
    // compiler gets a null pointer.
    if (type == kGenericType)
        CompileGenericMuscleClip(clip, FindKey(description, "settings"), path + ".settings");
}

// Does nothing for legacy and generic clips, so it can be called for a clip of any type. The
// avatar must already be built, because its human data is asked for at once.
void BuildHumanoidClip(AnimationClip& clip, const json& description, const std::string& path,
                       const ReferenceResolver& resolver)
{
    if (AnimationType(description, path) != kHumanoidType)
        return;
    const std::string at = path + ".avatar";
    // The result of FindKey is used without a test: BuildClip has already refused a humanoid
    // description that has no "avatar".
    const Avatar* avatar = PPtr<Avatar>(resolver.Resolve(*FindKey(description, "avatar"), "PPtr<Avatar>", at)).Get();
    if (!avatar || !avatar->IsHuman())
        FailAt(at, "must name a humanoid avatar the tool built");
    CompileHumanoidMuscleClip(clip, *avatar, FindKey(description, "settings"), path + ".settings");
}
