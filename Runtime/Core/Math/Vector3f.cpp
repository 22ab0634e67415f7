/*
 * Implements the vector operations that need roots, angles or special handling of degenerate
 * input. RotateTowards and SlerpVector3 treat length and direction separately: they rotate a unit
 * vector about an axis, then scale it. Where vectors are too short or nearly parallel, they fall
 * back to straight-line movement. OrthogonalVector supplies a direction wherever a cross product
 * or projection would vanish. The orthonormalising functions work in place and keep the normal's
 * direction first.
 */
#include "Runtime/Core/Math/Vector3f.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix3x3f.h"

namespace
{
// Beyond these cosines two directions count as parallel or antiparallel.
constexpr float kParallelCosine = 0.99999f;

Vector3f RotateAboutAxis(const Vector3f& v, const Vector3f& unitAxis, float angle)
{
    Matrix3x3f rotation;
    rotation.SetAxisAngle(unitAxis, angle);
    return rotation.MultiplyVector3(v);
}
}

Vector3f NormalizeRobust(const Vector3f& v, float& outInverseLength)
{
    float component[3];
    for (int i = 0; i < 3; ++i)
        component[i] = Abs(v[i]) < kVectorEpsilon ? 0.0f : v[i];

    int largest = 0;
    // The strict comparison keeps the lower index on a tie.
    for (int i = 1; i < 3; ++i)
        if (Abs(component[i]) > Abs(component[largest]))
            largest = i;

    const float c = component[largest];
    if (c == 0.0f)
    {
        outInverseLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    // Dividing by the largest component before squaring keeps the squares at or below 1, so they
    // cannot overflow. For (0, 3, -4): a = 0, b = 0.75, p = 0.8, giving (0, 0.6, -0.8) and an
    // inverse length of 0.2.
    const float absC = Abs(c);
    const int j = (largest + 1) % 3;
    const int k = (largest + 2) % 3;
    const float a = component[j] / absC;
    const float b = component[k] / absC;
    const float p = 1.0f / std::sqrt(1.0f + a * a + b * b);

    Vector3f result;
    result[j] = a * p;
    result[k] = b * p;
    // The two ratios kept their signs because they were divided by the absolute value; the largest
    // component gets its sign back here.
    result[largest] = c > 0.0f ? p : -p;
    outInverseLength = p / absC;
    return result;
}

// Expects a unit vector. The threshold is the square root of one half, so whichever pair of
// components is chosen has a squared sum of at least about 0.5, and the division stays well away
// from zero. (0, 0, 1) gives (0, -1, 0).
Vector3f OrthogonalVector(const Vector3f& n)
{
    if (Abs(n.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

namespace
{
// The test is written so that a NaN length also ends up at the x axis.
void NormalizeOrXAxis(Vector3f* normal)
{
    const float length = Magnitude(*normal);
    if (length > kVectorEpsilon)
        *normal /= length;
    else
        *normal = Vector3f::xAxis;
}
}

// Gram-Schmidt: the tangent loses its part along the normal. Normal (0, 2, 0) and tangent (3, 4,
// 0) become (0, 1, 0) and (1, 0, 0).
void OrthoNormalize(Vector3f* normal, Vector3f* tangent)
{
    NormalizeOrXAxis(normal);
    *tangent -= *normal * Dot(*normal, *tangent);
    const float length = Magnitude(*tangent);
    if (length < kVectorEpsilon)
        *tangent = OrthogonalVector(*normal);
    else
        *tangent /= length;
}

void OrthoNormalize(Vector3f* normal, Vector3f* tangent, Vector3f* binormal)
{
    NormalizeOrXAxis(normal);
    *tangent -= *normal * Dot(*normal, *tangent);
    float length = Magnitude(*tangent);
    if (length <= kVectorEpsilon)
        *tangent = OrthogonalVector(*normal);
    else
        *tangent /= length;

    // Both projections are taken from the binormal as given.
    const float onNormal = Dot(*normal, *binormal);
    const float onTangent = Dot(*tangent, *binormal);
    *binormal -= *normal * onNormal + *tangent * onTangent;
    length = Magnitude(*binormal);
    // The cross product of two perpendicular unit vectors already has unit length. Otherwise the
    // binormal stays on the side it was given, so a left-handed frame remains left-handed.
    if (length <= kVectorEpsilon)
        *binormal = Cross(*normal, *tangent);
    else
        *binormal /= length;
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    const Vector3f delta = target - current;
    const float sqrDistance = SqrMagnitude(delta);
    // Comparing squares avoids the root when the target is within reach, and the target is then
    // returned exactly. From the origin towards (10, 0, 0), a limit of 4 gives (4, 0, 0) and a
    // limit of 12 gives the target.
    if (sqrDistance > maxDistance * maxDistance)
    {
        const float distance = std::sqrt(sqrDistance);
        if (distance > kVectorEpsilon)
            return current + delta * (maxDistance / distance);
        return current;
    }
    return target;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadians, float maxLengthChange)
{
    const float currentLength = Magnitude(current);
    const float targetLength = Magnitude(target);
    // A vector this short has no usable direction, so only the length limit applies.
    if (currentLength <= kVectorEpsilon || targetLength <= kVectorEpsilon)
        return MoveTowards(current, target, maxLengthChange);

    const Vector3f currentUnit = current / currentLength;
    const Vector3f targetUnit = target / targetLength;
    const float cosine = Dot(currentUnit, targetUnit);
    if (cosine > kParallelCosine)
        return MoveTowards(current, target, maxLengthChange);

    Vector3f turned;
    // Opposite vectors have a cross product near zero and no unique turning plane, so a
    // perpendicular axis is picked.
    if (cosine < -kParallelCosine)
    {
        turned = RotateAboutAxis(currentUnit, OrthogonalVector(currentUnit), maxRadians);
    }
    else
    {
        // The smaller angle stops the turn at the target. Nearly parallel cases have been handled,
        // so the cosine is inside acos's domain and the cross product below is long enough to
        // normalise.
        const float angle = FloatMin(std::acos(cosine), maxRadians);
        const Vector3f axis = Normalize(Cross(currentUnit, targetUnit));
        turned = RotateAboutAxis(currentUnit, axis, angle);
    }

    const float lengthDelta = targetLength - currentLength;
    // With a limit of 1, a length of 2 heading for 5 becomes 3, and 5 heading for 2 becomes 4.
    const float newLength = lengthDelta > 0.0f ? currentLength + FloatMin(lengthDelta, maxLengthChange)
                                               : currentLength - FloatMin(-lengthDelta, maxLengthChange);
    return turned * newLength;
}

Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t)
{
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    if (lengthA < kVectorEpsilon || lengthB < kVectorEpsilon)
        return a * (1.0f - t) + b * t;

    const Vector3f unitA = a / lengthA;
    const Vector3f unitB = b / lengthB;
    const float cosine = Dot(unitA, unitB);
    if (cosine > kParallelCosine)
        return a * (1.0f - t) + b * t;

    const float length = lengthA * (1.0f - t) + lengthB * t;
    Vector3f direction;
    if (cosine < -kParallelCosine)
        direction = RotateAboutAxis(unitA, OrthogonalVector(unitA), t * kPI);
    else
        direction = RotateAboutAxis(unitA, Normalize(Cross(unitA, unitB)), t * std::acos(cosine));
    return direction * length;
}
