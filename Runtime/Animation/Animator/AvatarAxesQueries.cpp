// The avatar's answers about one bone's rotation frame, and the edits of its human.

#include <algorithm>

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/HumanTrait.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

using kelvara::float4;

namespace
{
constexpr float kDegreesToRadians = 0.0174532924f;
// The rotation that turns nothing, returned for bones without axes.
constexpr float4 kIdentity{0, 0, 0, 1};

// tan(a / 2) by a rational polynomial, with the half angle kept short of the poles.
float TanHalf(float angle)
{
    // For an angle of 1 radian, x is 0.5 and the quotient below is about 0.48803 / 0.89333 =
    // 0.5463, which is tan(0.5).
    const float x = std::min(std::max(angle / 2, -1.5707954f), 1.5707973f);
    const float x2 = x * x;
    return (x - 0.0957823f * x2 * x) / (1 - 0.4291162f * x2 + 0.0097099f * x2 * x2);
}

// Any axis other than 0 or 1 lands on z, so callers must rule out -1 first.
float& Lane(float4& value, int axis) { return axis == 0 ? value.x : (axis == 1 ? value.y : value.z); }
}  // namespace

// Returns a pointer into the human skeleton itself, so a write through it edits the avatar. Null
// covers a non-human avatar, a bone out of range or unmapped, and a node whose m_AxesId is
// negative.
kelvara::Axes* Avatar::GetBoneAxes(int bone) const
{
    const int32_t node = GetHumanSkeletonIndex(bone);
    if (node == -1)
        return nullptr;
    kelvara::Skeleton& skeleton = *m_Avatar->m_Human.Get()->m_Skeleton.Get();
    const int32_t axes = skeleton.m_Node.Get()[node].m_AxesId;
    return axes < 0 ? nullptr : skeleton.m_AxesArray.Get() + axes;
}

void Avatar::SetMuscleMinMax(int muscle, float minimum, float maximum)
{
    kelvara::Axes* axes = GetBoneAxes(HumanTrait::BoneFromMuscle(muscle));
    const int axis = HumanTrait::AxisOfMuscle(muscle);
    if (!axes || axis == -1)
        return;
    kelvara::Limit& limit = axes->m_Limit;
    // Only the muscle's own lane changes; -80 degrees is stored as about -1.396 radians.
    Lane(limit.m_Min, axis) = minimum * kDegreesToRadians;
    Lane(limit.m_Max, axis) = maximum * kDegreesToRadians;
}

void Avatar::SetParameter(int parameter, float value)
{
    kelvara::Human* human = m_Avatar ? m_Avatar->m_Human.Get() : nullptr;
    if (!human || parameter < 0 || parameter > 6)
        return;
    // The order of this table defines the parameter numbers: 4 writes m_ArmStretch.
    float* const fields[] = {&human->m_ArmTwist,   &human->m_ForeArmTwist, &human->m_UpperLegTwist, &human->m_LegTwist,
                             &human->m_ArmStretch, &human->m_LegStretch,   &human->m_FeetSpacing};
    *fields[parameter] = value;
}

float Avatar::GetAxisLength(int bone) const
{
    const kelvara::Axes* axes = GetBoneAxes(bone);
    return axes ? axes->m_Length : 0.0f;
}

float4 Avatar::GetPreRotation(int bone) const
{
    const kelvara::Axes* axes = GetBoneAxes(bone);
    return axes ? kelvara::ToFloat4(kelvara::Normalize(kelvara::Load(axes->m_PreQ))) : kIdentity;
}

float4 Avatar::GetPostRotation(int bone) const
{
    const kelvara::Axes* axes = GetBoneAxes(bone);
    return axes ? kelvara::ToFloat4(kelvara::Normalize(kelvara::Load(axes->m_PostQ))) : kIdentity;
}

float4 Avatar::GetLimitSign(int bone) const
{
    const kelvara::Axes* axes = GetBoneAxes(bone);
    return axes ? float4{axes->m_Sgn.x, axes->m_Sgn.y, axes->m_Sgn.z, 0} : float4{1, 1, 1, 0};
}

float4 Avatar::GetZYRoll(int bone, const float4& muscles) const
{
    const kelvara::Axes* axes = GetBoneAxes(bone);
    if (!axes)
        return kIdentity;
    const float4 angles = kelvara::AxesAnglesFromMuscles(*axes, muscles);
    const float hx = TanHalf(angles.x), hy = TanHalf(angles.y), hz = TanHalf(angles.z);
    // This is the product of a swing (0, hy, hz, 1) and an x twist (hx, 0, 0, 1), written out.
    // With hx at 0 it is the plain swing.
    const Float4 q = kelvara::Normalize(Float4{hx, hy + hx * hz, hz - hx * hy, 1});
    return kelvara::ToFloat4(kelvara::Normalize(q));
}

float4 Avatar::GetZYPostQ(int bone, const float4& parent, const float4& q) const
{
    const kelvara::Axes* axes = GetBoneAxes(bone);
    if (!axes)
        return kIdentity;
    const Float4 p = kelvara::Load(parent);
    // Takes q into the parent's space. The conjugate equals the inverse up to a scale, which
    // Normalize removes.
    const float4 local = kelvara::ToFloat4(kelvara::Normalize(kelvara::Multiply(kelvara::Conjugate(p), kelvara::Load(q))));
    float4 muscles = kelvara::AxesMusclesFromRotation(*axes, local);
    // Muscle x is the twist; with it at zero the frame rebuilt below keeps only the y and z swing.
    muscles.x = 0;
    const Float4 swing = kelvara::Load(kelvara::AxesFrameFromMuscles(*axes, muscles));
    // The swing goes back under the parent and the bone's pre-rotation; m_PostQ is not applied
    // here.
    return kelvara::ToFloat4(
        kelvara::Normalize(kelvara::Multiply(kelvara::Normalize(kelvara::Multiply(p, kelvara::Load(axes->m_PreQ))), swing)));
}
