#include "Runtime/Animation/Evaluation/Human/HumanIK.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"

namespace kelvara
{
namespace
{
// Below this squared length a segment or direction has no usable direction.
constexpr float kDegenerate = 1e-12f;

float Length(Float4 v) { return std::sqrt(Dot3(v, v)); }

Float4 Position(const SkeletonPose& pose, int32_t node) { return Load(pose.m_X.Get()[node].t); }

Float4 Nlerp(Float4 a, Float4 b, float t)
{
    if (Dot(a, b) < 0)
        b = -b;
    return Normalize(a + Splat(t) * (b - a));
}

// The shortest rotation taking direction u to direction v; identity when either has no direction.
Float4 FromTo(Float4 u, Float4 v)
{
    if (Dot3(u, u) < kDegenerate || Dot3(v, v) < kDegenerate)
        return Float4{0, 0, 0, 1};
    u = u / Splat(Length(u));
    v = v / Splat(Length(v));
    const Float4 axis = Cross(u, v);
    const float w = 1 + Dot3(u, v);
    if (w < 1e-6f)
    {
        // Opposite directions: a half turn about any axis across u.
        const Float4 other = std::fabs(u[0]) < 0.9f ? Float4{1, 0, 0, 0} : Float4{0, 1, 0, 0};
        const Float4 across = Normalize(Cross(u, other));
        return Float4{across[0], across[1], across[2], 0};
    }
    return Normalize(Float4{axis[0], axis[1], axis[2], w});
}

void Refresh(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t top, int32_t end)
{
    SkeletonPoseComputeGlobalChain(skeleton, local, global, end, top);
}
}  // namespace

float4 HumanGetAxesRotation(const Human& human, int32_t node, const float4& q)
{
    const Axes* axes = GetNodeAxes(*human.m_Skeleton.Get(), node);
    return axes ? ToFloat4(Normalize(Multiply(Load(q), Load(axes->m_PostQ)))) : q;
}

float4 HumanGetNodeRotation(const Human& human, int32_t node, const float4& q)
{
    const Axes* axes = GetNodeAxes(*human.m_Skeleton.Get(), node);
    return axes ? ToFloat4(Normalize(Multiply(Load(q), Conjugate(Load(axes->m_PostQ))))) : q;
}

void HumanAimVector(float4& result, const xform& joint, const float4& origin, const float4& lookFrame,
                    const float4& lookAxis, const float4& target, const float4& weight)
{
    const Float4 o = Load(origin), t = Load(target), j = Load(joint.t);
    const Float4 look = o - Splat(Length(t - o)) * Rotate(Load(lookFrame), Load(lookAxis));
    const Float4 q = FromTo(look - j, t - j);
    const float w = weight.z;
    Store(result, Normalize(Float4{q[0] * w, q[1] * w, q[2] * w, q[3]}));
}

void LimbStretch(int32_t top, int32_t middle, int32_t end, const float4& target, float stretch, SkeletonPose& local,
                 SkeletonPose& global)
{
    const Float4 t = Position(global, top), m = Position(global, middle), e = Position(global, end);
    const float length = Length(m - t) + Length(e - m);
    if (length <= 0 || stretch <= 0)
        return;
    const float ratio = Length(Load(target) - t) / length;
    if (ratio <= 1 - stretch)
        return;
    const float reach = std::clamp((ratio - (1 - stretch)) / (2 * stretch), 0.0f, 1.0f);
    const Float4 factor = Splat(1 + stretch * reach * reach);
    xform* x = local.m_X.Get();
    Store(x[middle].t, Load(x[middle].t) * factor);
    Store(x[end].t, Load(x[end].t) * factor);
}

void TwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal, float weight,
               SkeletonPose& local, SkeletonPose& global)
{
    const float w = std::clamp(weight, 0.0f, 1.0f);
    xform* l = local.m_X.Get();
    xform* g = global.m_X.Get();
    const Float4 t0 = Position(global, top), m0 = Position(global, middle), e0 = Position(global, end);
    // A zero-length segment has no direction to bend or aim.
    if (Dot3(m0 - t0, m0 - t0) < kDegenerate || Dot3(e0 - m0, e0 - m0) < kDegenerate)
        return;
    const Float4 savedTop = Load(l[top].q), savedMiddle = Load(l[middle].q);

    // Bend hint: no side muscle, and 90 % of the bend.
    float4 muscles;
    SkeletonGetMuscles(muscles, skeleton, local, middle);
    Store(muscles, Load(muscles) * Float4{1, 0, 0.9f, 0});
    SkeletonSetMuscles(skeleton, local, muscles, middle);
    Refresh(skeleton, local, global, top, end);

    const Float4 p = Load(goal);
    const Float4 t = Position(global, top), m = Position(global, middle), e = Position(global, end);
    const float a = Length(m - t), b = Length(e - m), c = Length(e - t), d = Length(p - t);
    const float alpha = std::acos(std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0f, 1.0f));
    const float beta = std::acos(std::clamp((a * a + b * b - d * d) / (2 * a * b), -1.0f, 1.0f));
    const float theta = alpha - beta;
    const Float4 middleQ = Load(g[middle].q);
    Float4 n = Cross(m - t, e - m);
    // A straight limb bends about the middle bone's own z axis.
    n = Dot3(n, n) < kDegenerate ? Rotate(middleQ, Float4{0, 0, 1, 0}) : n / Splat(Length(n));
    const float h = theta / 2;
    Store(g[middle].q, Normalize(Multiply(Float4{n[0] * std::sin(h), n[1] * std::sin(h), n[2] * std::sin(h), std::cos(h)},
                                          middleQ)));
    SkeletonPoseComputeLocalChainQ(skeleton, global, local, middle, middle);
    Store(l[middle].q, Nlerp(savedMiddle, Load(l[middle].q), w));
    Refresh(skeleton, local, global, top, end);

    const Float4 aim = FromTo(Position(global, end) - Position(global, top), p - Position(global, top));
    Store(g[top].q, Normalize(Multiply(aim, Load(g[top].q))));
    SkeletonPoseComputeLocalChainQ(skeleton, global, local, top, top);
    const float keep = (1 - w) * (1 - w) * (1 - w) * (1 - w);
    Store(l[top].q, Nlerp(Load(l[top].q), savedTop, keep));
    Refresh(skeleton, local, global, top, end);
}
}  // namespace kelvara
