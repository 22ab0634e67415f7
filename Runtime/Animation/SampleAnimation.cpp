#include "Runtime/Animation/SampleAnimation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LegacyAnimationBinding.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Below this length a quaternion has no direction to keep: the identity stands in.
constexpr float kShortestQuaternion = 1e-5f;

// The bound target of one transform or property curve, or false when it binds to nothing.
bool Bind(Transform& root, const std::string& path, int classID, const char* attribute, Object* script,
          LegacyBoundCurve& bound)
{
    LegacyBindingKey key;
    key.path = path;
    key.classID = classID;
    key.attribute = attribute;
    key.script = script;
    key.hash = LegacyBindingHash(key.path, key.attribute);
    return BindCurveKey(key, root, bound);
}

template <class Records, class Write>
void SampleTransformCurves(Records& records, Transform& root, const char* attribute, float time, Write write)
{
    for (auto& record : records)
    {
        LegacyBoundCurve bound;
        if (record.curve.GetKeyCount() < 2 || !Bind(root, record.path, ClassID::Transform, attribute, nullptr, bound))
            continue;
        write(bound.value, record.curve.EvaluateClamp(time));
        bound.targetObject->OnLoaded(kLoadModeDefault);
    }
}

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < kShortestQuaternion ? Quaternionf(0, 0, 0, 1) : q / length;
}
}  // namespace

void SampleAnimation(Orvun::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    // A clip of no length has nothing to wrap into: its one instant is sampled as it is.
    const std::pair<float, float> range = clip.GetRange();
    const float sampled =
        range.second > range.first ? float(WrapAnimationTime(time, range.first, range.second, wrapMode)) : time;
    // No Animator class exists to sample the clip its own way, so the curves are always written
    // directly.
    Transform* root = gameObject.GetTransform();
    if (!root)
        return;
    SampleTransformCurves(clip.GetRotationCurves(), *root, "m_LocalRotation", sampled,
                          [](intptr_t field, const Quaternionf& q) {
                              *reinterpret_cast<Quaternionf*>(field) = NormalizedOrIdentity(q);
                          });
    SampleTransformCurves(clip.GetPositionCurves(), *root, "m_LocalPosition", sampled,
                          [](intptr_t field, const Vector3f& v) { *reinterpret_cast<Vector3f*>(field) = v; });
    SampleTransformCurves(clip.GetScaleCurves(), *root, "m_LocalScale", sampled,
                          [](intptr_t field, const Vector3f& v) { *reinterpret_cast<Vector3f*>(field) = v; });
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        LegacyBoundCurve bound;
        if (record.curve.GetKeyCount() < 2 ||
            !Bind(*root, record.path, record.classID, record.attribute.c_str(), record.script.Get(), bound))
            continue;
        if (WriteBoundCurveValue(bound, record.curve.EvaluateClamp(sampled)))
            NotifyBoundObject(bound);
    }
}
