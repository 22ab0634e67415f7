#include "Runtime/Animation/SampleAnimation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/LegacyAnimationBinding.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GenericBinding.h"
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

// The transform a property curve's path names below the root; relative paths only, so that a
// leading "/" cannot reach outside the animated hierarchy.
Transform* FindCurveTransform(Transform& root, const std::string& path)
{
    if (path.empty())
        return &root;
    return path[0] == '/' ? nullptr : root.Find(path.c_str());
}

// Float curves bind through the binding cache, so a script's fields are written as the
// component's are, each owner told once after its run of direct writes. The cache knows the
// renderer's material properties by the renderer's classes only: a legacy clip's Material curves
// write the renderer's instantiated material as a playing Animation does. The cache never binds
// the animated object's own activity, so a root "m_IsActive" curve leaves it as it is.
void SampleFloatCurves(AnimationClip& clip, Transform& root, float time)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    Object* lastDirect = nullptr;
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        if (record.curve.GetKeyCount() < 2)
            continue;
        if (record.classID == ClassID::Material)
        {
            LegacyBoundCurve material;
            if (Bind(root, record.path, record.classID, record.attribute.c_str(), nullptr, material))
                WriteBoundCurveValue(material, record.curve.EvaluateClamp(time));
            continue;
        }
        Transform* transform = FindCurveTransform(root, record.path);
        if (!transform)
            continue;
        const GenericBinding binding =
            cache.GenerateGenericBinding(record.path, record.classID, record.attribute, record.script.Get(), false);
        BoundCurve bound;
        if (cache.BindGeneric(binding, *transform, bound) == kBindNothing || bound.boundType == kUnboundCurve)
            continue;
        const bool direct = IsDirectMemoryBinding(bound);
        if (lastDirect && (!direct || bound.targetObject != lastDirect))
            NotifyBoundTargetChanged(*lastDirect);
        lastDirect = direct ? bound.targetObject : nullptr;
        SetBoundCurveFloatValue(bound, record.curve.EvaluateClamp(time));
    }
    if (lastDirect)
        NotifyBoundTargetChanged(*lastDirect);
}

// A reference holds from its key to the next: the last key at or before the time, else the first.
int ReferenceAt(const std::vector<PPtrKeyframe>& keys, float time)
{
    size_t at = 0;
    while (at + 1 < keys.size() && keys[at + 1].time <= time)
        ++at;
    return keys[at].value.GetInstanceID();
}

// Object-reference curves reach their targets only through custom bindings.
void SampleReferenceCurves(AnimationClip& clip, Transform& root, float time)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    for (const PPtrCurve& record : clip.GetPPtrCurves())
    {
        Transform* transform = record.curve.empty() ? nullptr : FindCurveTransform(root, record.path);
        if (!transform)
            continue;
        const GenericBinding binding =
            cache.GenerateGenericBinding(record.path, record.classID, record.attribute, record.script.Get(), true);
        BoundCurve bound;
        if (cache.BindPPtrGeneric(binding, *transform, bound) != kBindNothing && bound.customBinding)
            SetBoundCurveIntValue(bound, ReferenceAt(record.curve, time));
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
    Transform* root = gameObject.GetTransform();
    if (!root)
        return;
    // An Animator samples the clip its own way, at the time as given.
    if (Animator* animator = gameObject.QueryComponent<Animator>())
        if (animator->SampleClip(clip, time))
            return;
    SampleTransformCurves(clip.GetRotationCurves(), *root, "m_LocalRotation", sampled,
                          [](intptr_t field, const Quaternionf& q) {
                              *reinterpret_cast<Quaternionf*>(field) = NormalizedOrIdentity(q);
                          });
    SampleTransformCurves(clip.GetPositionCurves(), *root, "m_LocalPosition", sampled,
                          [](intptr_t field, const Vector3f& v) { *reinterpret_cast<Vector3f*>(field) = v; });
    SampleTransformCurves(clip.GetScaleCurves(), *root, "m_LocalScale", sampled,
                          [](intptr_t field, const Vector3f& v) { *reinterpret_cast<Vector3f*>(field) = v; });
    SampleFloatCurves(clip, *root, sampled);
    SampleReferenceCurves(clip, *root, sampled);
}
