/*
 * Answers the managed vector, quaternion, matrix, bounds and Mathf calls, mostly by passing the
 * arguments to the engine's own math functions and adding the clamping, normalising and fallbacks
 * that scripts see. Structures arrive as pointers and are read in place; results are returned by
 * value or written through an output pointer. The functions are registered as raw internal calls,
 * which Mono enters without its usual change of thread state, so they have to stay short and must
 * not block.
 */
#include "Runtime/Mono/Bindings/MathBindings.h"

#include <mono/metadata/loader.h>

#include <cmath>
#include <cstdint>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorSpaceConversion.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/PerlinNoise.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
// The single-precision 1e-5 and 1e-6 of the bindings' own tests.
constexpr float kEpsilon = 0.00001f;
// The limit for an axis length and for an angle in radians; the wider one above serves quaternion
// lengths, view vectors and the identity test.
constexpr float kAxisEpsilon = 0.000001f;

// A NaN fails both comparisons and comes back as NaN.
float ClampUnit(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// The unit rotation the conversions read; too short a quaternion reads as the identity.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < kEpsilon ? Quaternionf::identity : q / length;
}

// Dividing the sine by the length normalises the axis and scales it in one step. The axis (0, 2,
// 0) with a half angle of pi/4 gives y = 0.7071 and w = 0.7071, a quarter turn about y.
Quaternionf AxisRotation(const Vector3f& axis, float halfAngle)
{
    const float length = Magnitude(axis);
    // Written as a negated test so that a NaN length also ends in the identity.
    if (!(length > kAxisEpsilon))
        return Quaternionf::identity;
    const Vector3f v = axis * (std::sin(halfAngle) / length);
    return Quaternionf(v.x, v.y, v.z, std::cos(halfAngle));
}

Vector3f Vector3_Slerp(const Vector3f* a, const Vector3f* b, float t)
{
    return SlerpVector3(*a, *b, ClampUnit(t));
}

// Works in place: the caller's own vectors are overwritten with the result.
void Vector3_OrthoNormalize2(Vector3f* a, Vector3f* b)
{
    OrthoNormalize(a, b);
}

void Vector3_OrthoNormalize3(Vector3f* a, Vector3f* b, Vector3f* c)
{
    OrthoNormalize(a, b, c);
}

Vector3f Vector3_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadians, float maxMagnitude)
{
    return RotateTowards(*current, *target, maxRadians, maxMagnitude);
}

Quaternionf Quaternion_AngleAxis(float degrees, const Vector3f* axis)
{
    // Degrees become half the angle in radians: 90 gives 0.25 * 2 pi * 0.5 = pi/4.
    return AxisRotation(*axis, degrees / 360.0f * kTwoPI * 0.5f);
}

Quaternionf Quaternion_AxisAngle(const Vector3f* axis, float radians)
{
    return AxisRotation(*axis, radians * 0.5f);
}

Quaternionf Quaternion_FromToRotation(const Vector3f* from, const Vector3f* to)
{
    return FromToRotation(*from, *to);
}

// Falls back to turning +z onto the view when no up vector fits, and to the identity, with a
// message, when there is no view at all.
Quaternionf Quaternion_LookRotation(const Vector3f* forward, const Vector3f* up)
{
    // Three attempts in order: the full look rotation, then one that ignores up, then the
    // identity.
    Quaternionf result = Quaternionf::identity;
    if (LookRotation(*forward, *up, &result))
        return result;
    const float length = Magnitude(*forward);
    if (length > kEpsilon)
    {
        Matrix3x3f rotation;
        // The view is divided by its length, since the rotation is built between unit vectors; the
        // length test above keeps the divisor from being near zero.
        rotation.SetFromToRotation(Vector3f::zAxis, *forward / length);
        return MatrixToQuaternion(rotation);
    }
    LogString("Look rotation viewing vector is zero");
    return Quaternionf::identity;
}

Quaternionf Quaternion_Slerp(const Quaternionf* a, const Quaternionf* b, float t)
{
    return SlerpQuaternion(*a, *b, ClampUnit(t));
}

// Takes t as it comes, so a value outside 0..1 is passed on, where Quaternion_Slerp would stop at
// an end.
Quaternionf Quaternion_UnclampedSlerp(const Quaternionf* a, const Quaternionf* b, float t)
{
    return SlerpQuaternion(*a, *b, t);
}

// Along the shorter arc, renormalised.
Quaternionf Quaternion_Lerp(const Quaternionf* a, const Quaternionf* b, float t)
{
    t = ClampUnit(t);
    // A quaternion and its negative stand for the same rotation, and a negative dot product marks
    // the pair that lies farther apart, so the target is flipped.
    const Quaternionf to = Dot(*a, *b) < 0.0f ? -*b : *b;
    const Quaternionf blend = *a + (to - *a) * t;
    // A straight blend cuts inside the unit sphere: halfway between unit inputs with dot product 0
    // its length is 0.7071. The flip above keeps it from getting shorter, so unit inputs never
    // lead to a division by zero.
    return blend / Magnitude(blend);
}

// The conjugate, which inverts only unit rotations: scripts rely on the sign change alone.
Quaternionf Quaternion_Inverse(const Quaternionf* q)
{
    return Conjugate(*q);
}

Vector3f Quaternion_ToEulerRad(const Quaternionf* q)
{
    return QuaternionToEuler(NormalizedOrIdentity(*q));
}

Quaternionf Quaternion_FromEulerRad(const Vector3f* euler)
{
    return EulerToQuaternion(*euler);
}

void Quaternion_ToAxisAngleRad(const Quaternionf* rotation, Vector3f* axis, float* angle)
{
    // Both formulas below hold for unit rotations only, so the input is normalised first.
    const Quaternionf q = NormalizedOrIdentity(*rotation);
    // Normalising can leave w an ulp beyond 1, where the arc cosine has no answer.
    const float w = Clamp(q.w, -1.0f, 1.0f);
    *angle = 2.0f * std::acos(w);
    // Near angle 0 there is no axis to recover and the divisor below approaches zero, so the x
    // axis stands in.
    if (Abs(*angle) < kAxisEpsilon)
        *axis = Vector3f::xAxis;
    else
        *axis = Vector3f(q.x, q.y, q.z) / std::sqrt(1.0f - w * w);
}

// The success flag is dropped here; a script that must know whether the matrix had an inverse uses
// Matrix4x4_Invert.
Matrix4x4f Matrix4x4_Inverse(const Matrix4x4f* m)
{
    Matrix4x4f result;
    Matrix4x4f::InvertFull(*m, result);
    return result;
}

bool Matrix4x4_Invert(const Matrix4x4f* m, Matrix4x4f* out)
{
    return Matrix4x4f::InvertFull(*m, *out);
}

Matrix4x4f Matrix4x4_Transpose(const Matrix4x4f* m)
{
    // Transposes a copy, so the caller's matrix keeps its values.
    Matrix4x4f result = *m;
    result.Transpose();
    return result;
}

bool Matrix4x4_IsIdentity(const Matrix4x4f* self)
{
    // Compares within 1e-5, so small rounding errors still count as the identity.
    return self->IsIdentity(kEpsilon);
}

Matrix4x4f Matrix4x4_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale)
{
    Matrix4x4f result;
    result.SetTRS(*position, *rotation, *scale);
    return result;
}

Matrix4x4f Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetOrtho(left, right, bottom, top, zNear, zFar);
    return result;
}

Matrix4x4f Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetPerspective(fov, aspect, zNear, zFar);
    return result;
}

bool Bounds_Contains(const AABB* box, const Vector3f* point)
{
    return AABBContainsPoint(*box, *point);
}

float Bounds_SqrDistance(const AABB* box, const Vector3f* point)
{
    return SqrDistancePointAABB(*point, *box);
}

// distance is written only on a hit.
bool Bounds_IntersectRay(const Ray* ray, const AABB* box, float* distance)
{
    return IntersectRayAABB(*ray, *box, distance);
}

// Unsigned, so that every int has a defined answer: 0 and values above 2^30 give 0 and 2^31.
uint32_t NextPowerOfTwoBits(uint32_t v)
{
    // Subtracting first lets an exact power map to itself. For 5, 4 is binary 100, the shifts fill
    // it to 111, and adding 1 gives 8; for 8, 7 is already full and gives 8 again. 0 wraps to all
    // ones and back to 0.
    v -= 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

// Above 2^30 the answer 2^31 does not fit an int and reads as -2147483648.
int Mathf_NextPowerOfTwo(int value)
{
    return static_cast<int>(NextPowerOfTwoBits(static_cast<uint32_t>(value)));
}

// A tie between the two neighbours answers the larger.
int Mathf_ClosestPowerOfTwo(int value)
{
    // For 5 the neighbours are 4 and 8 at distances 1 and 3, so 4 wins; for 6 both are 2 away and
    // the answer is 8. An exact power is its own next, at distance 0, and is returned as it is.
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t next = NextPowerOfTwoBits(v);
    const uint32_t previous = next >> 1;
    return static_cast<int>(v - previous < next - v ? previous : next);
}

bool Mathf_IsPowerOfTwo(int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    // Clears the lowest set bit, which leaves nothing when there was one: 8 & 7 is 0, but 6 & 5 is
    // 4. 0 also answers true.
    return (v & (v - 1)) == 0;
}

float Mathf_GammaToLinearSpace(float value)
{
    return GammaToLinearSpace(value);
}

float Mathf_LinearToGammaSpace(float value)
{
    return LinearToGammaSpace(value);
}

// Brings the noise roughly into 0..1; it can leave that range slightly.
float Mathf_PerlinNoise(float x, float y)
{
    // Noise of -0.69 maps to 0, 0 to about 0.465 and 0.793 to 1.
    return (PerlinNoise2D(x, y) + 0.69f) / 1.483f;
}

// Erases the function's type, so a wrong signature is not noticed here; parameters and result have
// to be kept in step with the managed declaration by hand.
template <class Function>
const void* Entry(Function function)
{
    return reinterpret_cast<const void*>(function);
}

// The INTERNAL_CALL entries take structures by pointer, while the Mathf ones and Ortho and
// Perspective take plain numbers. Matrix4x4 is a value type, so get_isIdentity receives a pointer
// to the matrix itself and not to a managed object.
const InternalCallEntry kMathBindings[] = {
    {"OrvunEngine.Vector3::INTERNAL_CALL_Slerp", Entry(Vector3_Slerp)},
    {"OrvunEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2", Entry(Vector3_OrthoNormalize2)},
    {"OrvunEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize3", Entry(Vector3_OrthoNormalize3)},
    {"OrvunEngine.Vector3::INTERNAL_CALL_RotateTowards", Entry(Vector3_RotateTowards)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_AngleAxis", Entry(Quaternion_AngleAxis)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_AxisAngle", Entry(Quaternion_AxisAngle)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_FromToRotation", Entry(Quaternion_FromToRotation)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_LookRotation", Entry(Quaternion_LookRotation)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_Slerp", Entry(Quaternion_Slerp)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_UnclampedSlerp", Entry(Quaternion_UnclampedSlerp)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_Lerp", Entry(Quaternion_Lerp)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_Inverse", Entry(Quaternion_Inverse)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", Entry(Quaternion_ToEulerRad)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", Entry(Quaternion_FromEulerRad)},
    {"OrvunEngine.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad", Entry(Quaternion_ToAxisAngleRad)},
    {"OrvunEngine.Matrix4x4::INTERNAL_CALL_Inverse", Entry(Matrix4x4_Inverse)},
    {"OrvunEngine.Matrix4x4::INTERNAL_CALL_Invert", Entry(Matrix4x4_Invert)},
    {"OrvunEngine.Matrix4x4::INTERNAL_CALL_Transpose", Entry(Matrix4x4_Transpose)},
    {"OrvunEngine.Matrix4x4::get_isIdentity", Entry(Matrix4x4_IsIdentity)},
    {"OrvunEngine.Matrix4x4::INTERNAL_CALL_TRS", Entry(Matrix4x4_TRS)},
    {"OrvunEngine.Matrix4x4::Ortho", Entry(Matrix4x4_Ortho)},
    {"OrvunEngine.Matrix4x4::Perspective", Entry(Matrix4x4_Perspective)},
    {"OrvunEngine.Bounds::INTERNAL_CALL_Internal_Contains", Entry(Bounds_Contains)},
    {"OrvunEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance", Entry(Bounds_SqrDistance)},
    {"OrvunEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay", Entry(Bounds_IntersectRay)},
    {"OrvunEngine.Mathf::ClosestPowerOfTwo", Entry(Mathf_ClosestPowerOfTwo)},
    {"OrvunEngine.Mathf::NextPowerOfTwo", Entry(Mathf_NextPowerOfTwo)},
    {"OrvunEngine.Mathf::IsPowerOfTwo", Entry(Mathf_IsPowerOfTwo)},
    {"OrvunEngine.Mathf::GammaToLinearSpace", Entry(Mathf_GammaToLinearSpace)},
    {"OrvunEngine.Mathf::LinearToGammaSpace", Entry(Mathf_LinearToGammaSpace)},
    {"OrvunEngine.Mathf::PerlinNoise", Entry(Mathf_PerlinNoise)},
};
}

// Adds the entries one by one through Mono's raw registration, unlike the other bindings, which
// hand their tables to RegisterInternalCallList.
void RegisterMathBindings()
{
    for (const InternalCallEntry& entry : kMathBindings)
        mono_dangerous_add_raw_internal_call(entry.name, entry.function);
}
