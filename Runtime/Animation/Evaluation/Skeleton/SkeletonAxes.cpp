/*
 * Converts a bone's local rotation to muscle values and back, and fills the Axes record both
 * directions depend on. Reading strips the pre- and post-rotation, splits the rest into three
 * angles by the axes' type, and scales them by the limits; writing runs through the opposite
 * steps. SkeletonSetupAxes has to fill the axes before those conversions mean anything for a node,
 * and it works from a global pose. Angles are in radians throughout, while the set-up row gives
 * degrees.
 */
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"

#include <cmath>

#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
namespace
{
constexpr float kDegreesToRadians = 0.0174532924f;
// Beyond this |x z - w y| a type-3 rotation is at the ±90° turn about y, where x and z share an axis.
constexpr float kPoleThreshold = 0.4999989867f;

float TanHalf(float angle) { return std::tan(0.5f * angle); }

// (x, y, z) / w with a zero w nudged, so that a half turn gives a finite angle.
Float4 TangentVector(Float4 q)
{
    // Dividing by w gives the tangents of the half angles and, for a non-zero w, the same result
    // for q and -q. With w at 0, (1, 0, 0, 0) gives 1000000, which an arctangent turns into just
    // under half a turn.
    const float w = q[3] == 0 ? 0.000001f : q[3];
    return Float4{q[0] / w, q[1] / w, q[2] / w, 0};
}

Float4 AxisRotation(int axis, float angle)
{
    Float4 q{0, 0, 0, std::cos(0.5f * angle)};
    q[axis] = std::sin(0.5f * angle);
    return q;
}

// Types 1 and 2 differ only in whether the twist about x is applied before or after the swing
// about y and z. Type 3 multiplies separate turns about z, y and x, which are unit length already,
// so it needs no normalising. Any other type puts the three half-angle tangents into one
// quaternion.
Float4 QuaternionFromAngles(uint32_t type, Float4 a)
{
    const Float4 twist{TanHalf(a[0]), 0, 0, 1};
    const Float4 swing{0, TanHalf(a[1]), TanHalf(a[2]), 1};
    switch (type)
    {
    case 1: return Normalize(Multiply(swing, twist));
    case 2: return Normalize(Multiply(twist, swing));
    case 3: return Multiply(Multiply(AxisRotation(2, a[2]), AxisRotation(1, a[1])), AxisRotation(0, a[0]));
    default: return Normalize(Float4{TanHalf(a[0]), TanHalf(a[1]), TanHalf(a[2]), 1});
    }
}

Float4 AnglesFromQuaternion(uint32_t type, Float4 q)
{
    if (type == 3)
    {
        const float x = q[0], y = q[1], z = q[2], w = q[3];
        const float s = x * z - w * y;
        const float halfPi = float(M_PI / 2);
        // At the pole only a combination of the x and z turns can be told, so z is set to 0 and x
        // takes it all. The threshold is reached about 0.12° short of 90°, and it also keeps the
        // arcsine below within its domain.
        if (s >= kPoleThreshold)
            return Float4{std::atan2(w * x - y * z, -(x * z + w * y)), -halfPi, 0, 0};
        if (s <= -kPoleThreshold)
            return Float4{std::atan2(w * x - y * z, w * y + x * z), halfPi, 0, 0};
        return Float4{std::atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y)),
                      float(std::asin(2.0 * (double(w) * y - double(x) * z))),
                      std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z)), 0};
    }
    const Float4 t = TangentVector(q);
    const float tx = t[0], ty = t[1], tz = t[2];
    // Undoes the product in QuaternionFromAngles. For type 1, half-angle tangents of 1, 0.5 and 0
    // multiply out to (1, 0.5, -0.5); with d = 2, y comes back as (0.5 + 0.5) / 2 = 0.5 and z as
    // (-0.5 + 0.5) / 2 = 0.
    const float d = 1 + tx * tx;
    switch (type)
    {
    case 1: return Float4{2 * std::atan(tx), 2 * std::atan((ty - tx * tz) / d), 2 * std::atan((tz + tx * ty) / d), 0};
    case 2: return Float4{2 * std::atan(tx), 2 * std::atan((ty + tx * tz) / d), 2 * std::atan((tz - tx * ty) / d), 0};
    default: return Float4{2 * std::atan(tx), 2 * std::atan(ty), 2 * std::atan(tz), 0};
    }
}

// An angle as a share of its limit; a limit of the wrong sign passes the angle through.
float LimitNormalize(float angle, float min, float max)
{
    // Each side has its own limit, so -1 stands for min and 1 for max: with limits -0.5 and 1, an
    // angle of -0.25 gives -0.5. A limit of 0 locks that side at 0 instead of dividing by it.
    // Nothing is clamped, so an angle past its limit gives a value beyond 1.
    if (angle < 0)
        return min < 0 ? angle / std::fabs(min) : (min > 0 ? angle : 0);
    return max > 0 ? angle / max : (max < 0 ? angle : 0);
}

float LimitUnnormalize(float value, float min, float max)
{
    if (value < 0)
        return min < 0 ? value * std::fabs(min) : (min > 0 ? value : 0);
    if (value > 0)
        return max > 0 ? value * max : (max < 0 ? value : 0);
    return 0;
}

// The world axis least parallel to d, for a reference axis that runs along the bone.
Float4 LeastParallelAxis(Float4 d)
{
    const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    if (ax <= ay && ax <= az)
        return Float4{1, 0, 0, 0};
    return ay <= az ? Float4{0, 1, 0, 0} : Float4{0, 0, 1, 0};
}

// The frame with x along d and z the reference axis made perpendicular to it.
Float4 FrameFromDirection(Float4 d, Float4 reference)
{
    // Removing the part of the reference along d leaves the perpendicular rest, which holds only
    // for a unit-length d.
    Float4 z = reference - Splat(Dot3(reference, d)) * d;
    float length = std::sqrt(Dot3(z, z));
    // A reference parallel to d leaves nothing to normalise. Written as a negated test, it also
    // catches a length that is not a number.
    if (!(length > 1e-6f))
    {
        const Float4 fallback = LeastParallelAxis(d);
        z = fallback - Splat(Dot3(fallback, d)) * d;
        length = std::sqrt(Dot3(z, z));
    }
    z = z / Splat(length);
    return QuaternionFromAxes(d, Cross(z, d), z);
}
}  // namespace

const Axes* GetNodeAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t id = skeleton.m_Node.Get()[node].m_AxesId;
    return id < 0 ? nullptr : skeleton.m_AxesArray.Get() + id;
}

float4 AxesMusclesFromRotation(const Axes& axes, const float4& localRotation)
{
    // SkeletonSetMuscles applies the exact inverse, pre * local * conjugate(post); the two must be
    // changed together.
    const Float4 local = Normalize(Multiply(Multiply(Conjugate(Load(axes.m_PreQ)), Load(localRotation)), Load(axes.m_PostQ)));
    Float4 angles = AnglesFromQuaternion(axes.m_Type, local);
    if (axes.m_Type != 3)
        angles = angles * Sign(Load(axes.m_Sgn));
    const float4& min = axes.m_Limit.m_Min;
    const float4& max = axes.m_Limit.m_Max;
    return float4{LimitNormalize(angles[0], min.x, max.x), LimitNormalize(angles[1], min.y, max.y),
                  LimitNormalize(angles[2], min.z, max.z), 0};
}

// The limits apply to angles whose sign has already been turned, so they come off before the sign
// here and go on after it in AxesMusclesFromRotation. With a sign of -1 and a max of 0.8, a value
// of 0.25 becomes 0.2 and then -0.2.
float4 AxesAnglesFromMuscles(const Axes& axes, const float4& values)
{
    const float4& min = axes.m_Limit.m_Min;
    const float4& max = axes.m_Limit.m_Max;
    return ToFloat4(Float4{LimitUnnormalize(values.x, min.x, max.x), LimitUnnormalize(values.y, min.y, max.y),
                           LimitUnnormalize(values.z, min.z, max.z), 0} *
                    Sign(Load(axes.m_Sgn)));
}

float4 AxesFrameFromMuscles(const Axes& axes, const float4& values)
{
    // Type 3 takes the values directly as angles in radians, without limits or signs.
    const Float4 angles = axes.m_Type != 3 ? Load(AxesAnglesFromMuscles(axes, values)) : Load(values);
    return ToFloat4(QuaternionFromAngles(axes.m_Type, angles));
}

void SkeletonGetMuscles(float4& result, const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    const float4& q = pose.m_X.Get()[node].q;
    const Axes* axes = GetNodeAxes(skeleton, node);
    // Without axes the values are plain half-angle tangents, which SkeletonSetMuscles turns back
    // by normalising: (0.6, 0, 0, 0.8) gives x = 0.75, and (0.75, 0, 0, 1) normalises to the same
    // rotation.
    result = axes ? AxesMusclesFromRotation(*axes, q) : ToFloat4(TangentVector(Load(q)));
}

void SkeletonSetMuscles(const Skeleton& skeleton, SkeletonPose& pose, const float4& values, int32_t node)
{
    float4& q = pose.m_X.Get()[node].q;
    const Axes* axes = GetNodeAxes(skeleton, node);
    if (!axes)
    {
        q = ToFloat4(Normalize(Float4{values.x, values.y, values.z, 1}));
        return;
    }
    const Float4 local = Load(AxesFrameFromMuscles(*axes, values));
    q = ToFloat4(Normalize(Multiply(Multiply(Load(axes->m_PreQ), local), Conjugate(Load(axes->m_PostQ)))));
}

// Both rotations must be relative to the same space. If b already aims as a does, it comes out
// unchanged apart from rounding; a node without axes has no bone axis, so b is left alone.
void SkeletonAlignSwing(const Skeleton& skeleton, const float4& a, float4& b, int32_t node)
{
    const Axes* axes = GetNodeAxes(skeleton, node);
    if (!axes)
        return;
    const Float4 post = Load(axes->m_PostQ);
    const Float4 aFrame = Multiply(Load(a), post);
    const Float4 bFrame = Multiply(Load(b), post);
    const Float4 x{1, 0, 0, 0};
    const Float4 u = Rotate(aFrame, x);
    Float4 arc = Cross(x, u);
    // The cross product with 1 + cosine as w is, once normalised, the shortest turn from x to u.
    // For opposite vectors all four parts vanish, hence the length test below.
    arc[3] = Dot3(x, u) + std::sqrt(Dot3(u, u));
    // An opposite axis has no single shortest arc: turn half about the frame's y axis.
    const Float4 swing = Dot(arc, arc) > 1e-12f ? Normalize(arc) : Float4{0, 1, 0, 0};
    // With a's swing taken off, the x and w parts of what remains are b's twist about the bone;
    // its y and z parts, b's own swing, are dropped.
    const Float4 c = Multiply(Conjugate(swing), bFrame);
    // A half-turn swing left in c has no twist of its own.
    const Float4 twistPart{c[0], 0, 0, c[3]};
    const Float4 twist = Dot(twistPart, twistPart) > 1e-12f ? Normalize(twistPart) : Float4{0, 0, 0, 1};
    Store(b, Normalize(Multiply(Multiply(swing, twist), Conjugate(post))));
}

void SkeletonSetupAxes(Skeleton& skeleton, const SkeletonPose& globalPose, const DefaultAxesRow& row, int32_t node,
                       int32_t target, bool mirror, float lengthFactor)
{
    const int32_t axesId = skeleton.m_Node.Get()[node].m_AxesId;
    if (axesId < 0)
        return;
    Axes& axes = skeleton.m_AxesArray.Get()[axesId];
    const xform* global = globalPose.m_X.Get();
    const Float4 position = Load(global[node].t);
    const Float4 nodeRotation = Load(global[node].q);
    const int32_t parent = skeleton.m_Node.Get()[node].m_ParentId;
    const Float4 parentRotation = parent < 0 ? Float4{0, 0, 0, 1} : Load(global[parent].q);

    float distance = 0;
    Float4 direction{0, 0, 0, 0};
    if (target >= 0)
    {
        const Float4 toTarget = Load(global[target].t) - position;
        distance = std::sqrt(Dot3(toTarget, toTarget));
        // A negative factor makes x point away from the target. A target at the node's own
        // position gives no direction, which also avoids a division by zero.
        if (row.m_Mode == 0 && distance > 0)
            direction = toTarget / Splat(lengthFactor < 0 ? -distance : distance);
    }
    switch (row.m_Mode)
    {
    case -2: direction = Float4{0, -1, 0, 0}; break;
    case -1: direction = Float4{-1, 0, 0, 0}; break;
    case 1: direction = Float4{1, 0, 0, 0}; break;
    case 2: direction = Float4{0, 1, 0, 0}; break;
    case 3: direction = Float4{0, 0, 1, 0}; break;
    default: break;
    }
    // Without a direction (no target, a target on the node, an unknown mode) the frame is the world's.
    const bool hasDirection = Dot3(direction, direction) > 0;
    const Float4 frame = hasDirection ? FrameFromDirection(direction, Load(row.m_Axis)) : Float4{0, 0, 0, 1};

    // Since the node's global rotation times m_PostQ equals frame, m_PostQ is the bone frame as
    // seen from the node.
    Store(axes.m_PostQ, Multiply(Conjugate(nodeRotation), frame));
    Float4 pre = Normalize(Load(row.m_PreQ));
    if (!mirror)
        pre = Conjugate(pre);
    // Together with m_PostQ this makes zero angles stand for the row's pre-rotation applied on top
    // of the node's rotation in globalPose; with an identity pre-rotation, that pose itself reads
    // as all zeros.
    Store(axes.m_PreQ, Multiply(Multiply(Conjugate(parentRotation), pre), frame));
    // Where the flag is false, the turns about x and z change sign and y keeps its own, matching
    // the inverted pre-rotation above.
    Store(axes.m_Sgn, mirror ? Load(row.m_Sgn) : Load(row.m_Sgn) * Float4{-1, 1, -1, -1});
    Store(axes.m_Limit.m_Min, Load(row.m_Min) * Splat(kDegreesToRadians) * Float4{1, 1, 1, 0});
    Store(axes.m_Limit.m_Max, Load(row.m_Max) * Splat(kDegreesToRadians) * Float4{1, 1, 1, 0});
    // The factor's sign only steers the direction. A factor of -0.5 with a target 0.4 away gives a
    // length of 0.2; without a target the length is the factor's magnitude.
    axes.m_Length = std::fabs(lengthFactor) * (target >= 0 ? distance : 1.0f);
    axes.m_Type = uint32_t(row.m_Type);
}
}  // namespace kelvara
