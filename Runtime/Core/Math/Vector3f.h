/*
 * Defines a three-float value type with inline arithmetic, and declares the costlier routines that
 * are implemented out of line. Equality comes in two forms: exact through the operators, and
 * within a tolerance through CompareApproximately. Normalize divides without a test, while
 * NormalizeRobust accepts a zero vector.
 */
#pragma once
// Three-component float vector: positions, directions and scales.

#include "Runtime/Core/Math/MathUtility.h"

struct Vector3f
{
    // Must stay adjacent and in this order, since operator[] indexes from x.
    float x, y, z;

    constexpr Vector3f() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    // Only declared here, because the type is still incomplete inside its own body; the
    // definitions follow the struct.
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
    static const Vector3f infinity;

    static const char* GetTypeString() { return "Vector3f"; }
    // The name strings identify the members to the transfer object, so changing one changes what
    // it sees for that field.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

    // No range check; valid indices are 0 to 2.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    // Component-wise and exact, so results that differ by rounding compare unequal.
    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }
};

// Being constexpr, these are initialised at compile time and can be used from static constructors
// in other files; inline lets each including file share one definition.
inline constexpr Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
inline constexpr Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
inline constexpr Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);
inline constexpr Vector3f Vector3f::infinity(kInfinity, kInfinity, kInfinity);

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of arguments sets the sign: x cross y is z, y cross x is -z. Parallel inputs give
// zero, which Normalize must not receive.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Enough for comparing distances, and it saves the root.
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return Sqrt(SqrMagnitude(v)); }
// The caller guarantees a non-zero length.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
// t is not clamped, and at t = 1 rounding can leave the result slightly off b.
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a + (b - a) * t; }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(Abs(v.x), Abs(v.y), Abs(v.z)); }
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(FloatMin(a.x, b.x), FloatMin(a.y, b.y), FloatMin(a.z, b.z));
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(FloatMax(a.x, b.x), FloatMax(a.y, b.y), FloatMax(a.z, b.z));
}
// Compares signed values, not magnitudes: (-5, 1, 2) gives 2.
inline float MaxComponent(const Vector3f& v) { return FloatMax(FloatMax(v.x, v.y), v.z); }
// Compares squared distance with squared tolerance to avoid a root. The test is strict, so a
// tolerance of 0 rejects even identical vectors.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float tolerance = kVectorEpsilon)
{
    return SqrMagnitude(a - b) < tolerance * tolerance;
}

// Unit length with small components treated as zero; a zero vector gives (0, 1, 0) and an inverse
// length of 0.
Vector3f NormalizeRobust(const Vector3f& v, float& outInverseLength);
// A unit vector perpendicular to n.
Vector3f OrthogonalVector(const Vector3f& n);
// Both vectors are rewritten in place. A normal too short to normalise becomes the x axis, and a
// tangent with nothing left after projection becomes a perpendicular of the normal.
void OrthoNormalize(Vector3f* normal, Vector3f* tangent);
// Priority runs normal, tangent, binormal: each is adjusted only against those before it.
void OrthoNormalize(Vector3f* normal, Vector3f* tangent, Vector3f* binormal);
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
// The angle and the length have separate limits, applied in the same call.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadians, float maxLengthChange);
// Lengths blend linearly while the direction turns at a constant rate in t.
Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t);
