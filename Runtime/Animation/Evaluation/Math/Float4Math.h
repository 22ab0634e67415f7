#pragma once
// Four-lane arithmetic on the records' float4 values: quaternions (x, y, z, w; the Hamilton product
// a * b applies b first), vectors in the first three lanes, and the transform algebra of poses.

#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Evaluation/Math/Xform.h"
#include "Runtime/Core/Math/Simd/Float4.h"

namespace kelvara
{
// The float4 parts are 16-byte aligned, so they load as whole vectors.
inline Float4 Load(const float4& value)
{
    Float4 v;
    std::memcpy(&v, &value, sizeof(v));
    return v;
}

inline void Store(float4& destination, Float4 v)
{
    std::memcpy(static_cast<void*>(&destination), &v, sizeof(v));
}

inline float4 ToFloat4(Float4 v)
{
    float4 result;
    Store(result, v);
    return result;
}

// The lanes of v in the order given. The shuffled forms below keep every lane's arithmetic, and so
// its bits, as the lane-by-lane formulas write it.
template <int A, int B, int C, int D>
inline Float4 Shuffle(Float4 v)
{
    return __builtin_shufflevector(v, v, A, B, C, D);
}

inline float Dot(Float4 a, Float4 b)
{
    const Float4 p = a * b;
    const Float4 pairs = p + Shuffle<1, 0, 3, 2>(p);
    return (pairs + Shuffle<2, 3, 0, 1>(pairs))[0];
}

inline float Dot3(Float4 a, Float4 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The length stays in all four lanes (each lane's sum has the same terms in an order that rounds
// alike), so no lane is moved out and back in on the way.
inline Float4 Normalize(Float4 q)
{
    const Float4 p = q * q;
    const Float4 pairs = p + Shuffle<1, 0, 3, 2>(p);
    const Float4 lengthSquared = pairs + Shuffle<2, 3, 0, 1>(pairs);
#if defined(__SSE2__)
    return q / Float4(_mm_sqrt_ps(__m128(lengthSquared)));
#else
    return q / Splat(std::sqrt(lengthSquared[0]));
#endif
}

// a then b applied first: the Hamilton product a * b.
//   x: a3 b0 + a0 b3 + a1 b2 - a2 b1      y: a3 b1 - a0 b2 + a1 b3 + a2 b0
//   z: a3 b2 + a0 b1 - a1 b0 + a2 b3      w: a3 b3 - a0 b0 - a1 b1 - a2 b2
// Adding a negated product is subtracting it, so the lanes are summed in that order.
inline Float4 Multiply(Float4 a, Float4 b)
{
    const Float4 first = Shuffle<3, 3, 3, 3>(a) * b;
    const Float4 second = Shuffle<0, 0, 0, 0>(a) * Shuffle<3, 2, 1, 0>(b) * Float4{1, -1, 1, -1};
    const Float4 third = Shuffle<1, 1, 1, 1>(a) * Shuffle<2, 3, 0, 1>(b) * Float4{1, 1, -1, -1};
    const Float4 fourth = Shuffle<2, 2, 2, 2>(a) * Shuffle<1, 0, 3, 2>(b) * Float4{-1, 1, 1, -1};
    return ((first + second) + third) + fourth;
}

inline Float4 Conjugate(Float4 q)
{
    return Float4{-q[0], -q[1], -q[2], q[3]};
}

// The cross product of the first three lanes; the fourth is 0.
inline Float4 Cross(Float4 a, Float4 b)
{
    typedef int32_t Int4 __attribute__((vector_size(16)));
    const Float4 c = Shuffle<1, 2, 0, 3>(a) * Shuffle<2, 0, 1, 3>(b) -
                     Shuffle<2, 0, 1, 3>(a) * Shuffle<1, 2, 0, 3>(b);
    return Float4(Int4(c) & Int4{-1, -1, -1, 0});
}

// q v conj(q) for a unit q, on the first three lanes.
inline Float4 Rotate(Float4 q, Float4 v)
{
    typedef int32_t Int4 __attribute__((vector_size(16)));
    const Float4 u = Float4(Int4(q) & Int4{-1, -1, -1, 0});
    const Float4 t = Splat(2.0f) * Cross(u, v);
    return v + Shuffle<3, 3, 3, 3>(q) * t + Cross(u, t);
}

// 1/x with an infinite result clamped to the largest finite float.
inline Float4 Reciprocal(Float4 x)
{
    Float4 r = Splat(1.0f) / x;
    for (int i = 0; i < 4; ++i)
        r[i] = r[i] > FLT_MAX ? FLT_MAX : (r[i] < -FLT_MAX ? -FLT_MAX : r[i]);
    return r;
}

// -1 or +1 by the sign bit, so -0 gives -1.
inline Float4 Sign(Float4 s)
{
    return Float4{std::signbit(s[0]) ? -1.0f : 1.0f, std::signbit(s[1]) ? -1.0f : 1.0f,
                  std::signbit(s[2]) ? -1.0f : 1.0f, std::signbit(s[3]) ? -1.0f : 1.0f};
}

// The unit rotation whose frame has the orthonormal columns x, y and z.
inline Float4 QuaternionFromAxes(Float4 x, Float4 y, Float4 z)
{
    const float m00 = x[0], m10 = x[1], m20 = x[2], m01 = y[0], m11 = y[1], m21 = y[2], m02 = z[0], m12 = z[1],
                m22 = z[2];
    const float trace = m00 + m11 + m22;
    Float4 q;
    if (trace > 0)
    {
        const float s = std::sqrt(trace + 1) * 2;
        q = Float4{(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = Float4{0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = Float4{(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    else
    {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = Float4{(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

// a ∘ b: b expressed in a's space.
inline xform Compose(const xform& a, const xform& b)
{
    xform r;
    const Float4 aq = Load(a.q), as = Load(a.s);
    Store(r.t, Load(a.t) + Rotate(aq, as * Load(b.t)));
    Store(r.q, Normalize(Multiply(aq, Load(b.q))));
    Store(r.s, as * Load(b.s));
    return r;
}

// a⁻¹ ∘ b: b expressed in a's space.
inline xform InverseCompose(const xform& a, const xform& b)
{
    xform r;
    const Float4 conj = Conjugate(Load(a.q)), rs = Reciprocal(Load(a.s));
    Store(r.t, Rotate(conj, Load(b.t) - Load(a.t)) * rs);
    Store(r.q, Normalize(Multiply(conj, Load(b.q))));
    Store(r.s, Load(b.s) * rs);
    return r;
}
// a⁻¹ per the per-axis scale: s' = 1/s, q' = conj(q), t' = rotate(q', -t) ⊙ s'.
inline xform Inverse(const xform& a)
{
    xform r;
    const Float4 conj = Conjugate(Load(a.q)), rs = Reciprocal(Load(a.s));
    Store(r.t, Rotate(conj, -Load(a.t)) * rs);
    Store(r.q, conj);
    Store(r.s, rs);
    return r;
}

// a ∘ b⁻¹.
inline xform XformMulInverse(const xform& a, const xform& b) { return Compose(a, Inverse(b)); }

// The turn of q about the vertical axis alone.
inline Float4 VerticalProjection(Float4 q) { return Normalize(Float4{0, q[1], 0, q[3]}); }

// |x|^w per lane, carrying the sign of x.
inline Float4 SignedPow(Float4 x, float w)
{
    const Float4 sign = Sign(x);
    return Float4{sign[0] * std::pow(std::fabs(x[0]), w), sign[1] * std::pow(std::fabs(x[1]), w),
                  sign[2] * std::pow(std::fabs(x[2]), w), sign[3] * std::pow(std::fabs(x[3]), w)};
}

// x^w per lane.
inline Float4 Pow(Float4 x, float w)
{
    return Float4{std::pow(x[0], w), std::pow(x[1], w), std::pow(x[2], w), std::pow(x[3], w)};
}

// A transform scaled by w: translation times w, the rotation's vector part times w (renormalised)
// and the scale's magnitude to the power w.
inline xform XformWeight(const xform& a, float w)
{
    xform r;
    const Float4 q = Load(a.q);
    Store(r.t, Load(a.t) * Splat(w));
    Store(r.q, Normalize(Float4{q[0] * w, q[1] * w, q[2] * w, q[3]}));
    Store(r.s, SignedPow(Load(a.s), w));
    return r;
}
}  // namespace kelvara
