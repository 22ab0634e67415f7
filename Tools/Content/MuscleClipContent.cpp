#include "Tools/Content/MuscleClipContent.h"

#include <algorithm>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Evaluation/Clips/ClipEncoding.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/IAnimationBinding.h"
#include "Tools/Content/DescriptionError.h"

using nlohmann::json;

namespace
{
constexpr uint32_t kPositionAttribute = 1;
constexpr uint32_t kRotationAttribute = 2;
constexpr uint32_t kScaleAttribute = 3;

struct CurveGroup
{
    GenericBinding binding;
    std::vector<AnimationCurve> curves;
    bool constant = false;
};

// Lane i of a vector or quaternion curve as a float curve.
template <class T>
std::vector<AnimationCurve> Lanes(const AnimationCurveTpl<T>& source, int width)
{
    std::vector<AnimationCurve> lanes(width);
    for (int k = 0; k < source.GetKeyCount(); ++k)
    {
        const KeyframeTpl<T>& key = source.GetKey(k);
        for (int i = 0; i < width; ++i)
        {
            Keyframe lane(key.time, reinterpret_cast<const float*>(&key.value)[i]);
            lane.inSlope = reinterpret_cast<const float*>(&key.inSlope)[i];
            lane.outSlope = reinterpret_cast<const float*>(&key.outSlope)[i];
            lanes[i].AddKey(lane);
        }
    }
    return lanes;
}

GenericBinding TransformBinding(const std::string& path, uint32_t attribute)
{
    GenericBinding binding;
    binding.path = kelvara::CRC32(path.c_str());
    binding.attribute = attribute;
    binding.classID = ClassID::Transform;
    return binding;
}

// A property a custom binding of its class serves takes that binding's type and value.
GenericBinding PropertyBinding(const FloatCurve& curve)
{
    GenericBinding binding;
    binding.path = kelvara::CRC32(curve.path.c_str());
    binding.attribute = kelvara::CRC32(curve.attribute.c_str());
    binding.classID = uint16_t(curve.classID);
    binding.script = PPtr<Object>(curve.script.GetInstanceID());
    const AnimationBindingCache& cache = GetAnimationBindingCache();
    for (const AnimationBindingCache::Registration& entry : cache.GetRegistrations())
    {
        IAnimationBinding* custom = cache.GetIAnimationBinding(entry.bindingType);
        if (custom && ClassRegistry::IsDerivedFrom(curve.classID, entry.classID) &&
            custom->GenerateBinding(curve.attribute, false, binding))
        {
            binding.customType = uint8_t(entry.bindingType);
            break;
        }
    }
    return binding;
}

bool HoldsOneValue(const AnimationCurve& curve)
{
    for (int k = 1; k < curve.GetKeyCount(); ++k)
        if (curve.GetKey(k).value != curve.GetKey(0).value)
            return false;
    return curve.GetKeyCount() > 0;
}

void ApplySettings(kelvara::ClipMuscleConstant& muscle, const json& settings, const std::string& path)
{
    if (!settings.is_object())
        FailAt(path, "must be an object");
    const std::pair<const char*, bool kelvara::ClipMuscleConstant::*> flags[] = {
        {"loopTime", &kelvara::ClipMuscleConstant::m_LoopTime},
        {"loopBlend", &kelvara::ClipMuscleConstant::m_LoopBlend},
        {"loopBlendOrientation", &kelvara::ClipMuscleConstant::m_LoopBlendOrientation},
        {"loopBlendPositionY", &kelvara::ClipMuscleConstant::m_LoopBlendPositionY},
        {"loopBlendPositionXZ", &kelvara::ClipMuscleConstant::m_LoopBlendPositionXZ},
        {"keepOriginalOrientation", &kelvara::ClipMuscleConstant::m_KeepOriginalOrientation},
        {"keepOriginalPositionY", &kelvara::ClipMuscleConstant::m_KeepOriginalPositionY},
        {"keepOriginalPositionXZ", &kelvara::ClipMuscleConstant::m_KeepOriginalPositionXZ},
        {"heightFromFeet", &kelvara::ClipMuscleConstant::m_HeightFromFeet},
        {"mirror", &kelvara::ClipMuscleConstant::m_Mirror},
    };
    const std::pair<const char*, float kelvara::ClipMuscleConstant::*> numbers[] = {
        {"level", &kelvara::ClipMuscleConstant::m_Level},
        {"orientationOffsetY", &kelvara::ClipMuscleConstant::m_OrientationOffsetY},
        {"cycleOffset", &kelvara::ClipMuscleConstant::m_CycleOffset},
    };
    for (auto it = settings.begin(); it != settings.end(); ++it)
    {
        const std::string at = path + "." + it.key();
        const auto flag = std::find_if(std::begin(flags), std::end(flags), [&](const auto& f) { return it.key() == f.first; });
        const auto number =
            std::find_if(std::begin(numbers), std::end(numbers), [&](const auto& n) { return it.key() == n.first; });
        if (flag != std::end(flags))
        {
            if (!it->is_boolean())
                FailAt(at, "must be true or false");
            muscle.*(flag->second) = it->get<bool>();
        }
        else if (number != std::end(numbers))
        {
            if (!it->is_number())
                FailAt(at, "must be a number");
            muscle.*(number->second) = it->get<float>();
        }
        else
        {
            std::string known;
            for (const auto& f : flags)
                known += std::string(known.empty() ? "" : ", ") + "\"" + f.first + "\"";
            for (const auto& n : numbers)
                known += std::string(", \"") + n.first + "\"";
            FailAt(at, "is not a muscle clip setting; the settings are " + known);
        }
    }
}
}  // namespace

void CompileGenericMuscleClip(AnimationClip& clip, const json* settings, const std::string& path)
{
    std::vector<CurveGroup> groups;
    for (const QuaternionCurve& curve : clip.GetRotationCurves())
        groups.push_back({TransformBinding(curve.path, kRotationAttribute), Lanes(curve.curve, 4)});
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        groups.push_back({TransformBinding(curve.path, kPositionAttribute), Lanes(curve.curve, 3)});
    for (const Vector3Curve& curve : clip.GetScaleCurves())
        groups.push_back({TransformBinding(curve.path, kScaleAttribute), Lanes(curve.curve, 3)});
    for (const FloatCurve& curve : clip.GetFloatCurves())
        groups.push_back({PropertyBinding(curve), {curve.curve}});
    for (CurveGroup& group : groups)
        group.constant = std::all_of(group.curves.begin(), group.curves.end(), HoldsOneValue);
    // Streamed curves come first, the constant ones after them.
    std::stable_partition(groups.begin(), groups.end(), [](const CurveGroup& group) { return !group.constant; });

    std::vector<AnimationCurve> streamed;
    std::vector<float> constants;
    std::vector<AnimationCurve*> ordered;
    for (CurveGroup& group : groups)
        for (AnimationCurve& curve : group.curves)
        {
            if (group.constant)
                constants.push_back(curve.GetKey(0).value);
            else
                streamed.push_back(curve);
            ordered.push_back(&curve);
        }
    const std::pair<float, float> range = clip.GetRange();
    // Checked before the clip changes.
    kelvara::ClipMuscleConstant checked;
    if (settings)
        ApplySettings(checked, *settings, path);
    clip.SetMuscleClip([&](kelvara::memory::Allocator& allocator) {
        kelvara::ClipMuscleConstant* muscle = kelvara::CreateClipMuscleConstant(allocator);
        if (!muscle)
            return muscle;
        kelvara::ClipParts parts;
        if (!streamed.empty())
            parts.streamedWords = kelvara::EncodeStreamedCurves(streamed);
        parts.streamedCurveCount = uint32_t(streamed.size());
        parts.constants = constants;
        muscle->m_Clip.Set(kelvara::BuildClip(parts, allocator));
        kelvara::ValueDelta* deltas = kelvara::memory::NewRecordArray<kelvara::ValueDelta>(ordered.size(), allocator);
        for (size_t c = 0; deltas && c < ordered.size(); ++c)
            deltas[c] = {ordered[c]->Evaluate(range.first), ordered[c]->Evaluate(range.second)};
        muscle->m_ValueArrayDelta.count = deltas ? uint32_t(ordered.size()) : 0;
        muscle->m_ValueArrayDelta.data.Set(deltas);
        muscle->m_StartTime = range.first;
        muscle->m_StopTime = range.second;
        if (settings)
            ApplySettings(*muscle, *settings, path);
        return muscle;
    });
    AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    bindings.genericBindings.clear();
    for (const CurveGroup& group : groups)
        bindings.genericBindings.push_back(group.binding);
}
