/*
 * Holds a rotation as four floats and supplies the arithmetic that the conversions and
 * interpolation are built from. The operators work on any four values, but the rotation functions
 * expect unit length, which Normalize restores after sums or scaling. Only the product of two
 * quaternions combines rotations; the other operators act on each component separately.
 */
#pragma once
// Rotation quaternion (x, y, z, w); a rotation is a unit quaternion, identity (0, 0, 0, 1).

#include "Runtime/Core/Math/Vector3f.h"

// Forward declarations suffice because the matrices appear here only as references.
class Matrix3x3f;
class Matrix4x4f;

struct Quaternionf
{
    // The order matters: operator[] counts from x, so index 3 must be w.
    float x, y, z, w;

    // A default quaternion is the identity rotation, not four zeros, which could not be
    // normalised.
    constexpr Quaternionf() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static const Quaternionf identity;

    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    // i must be 0 to 3 and is not checked. MatrixToQuaternion uses this to pick x, y or z by axis
    // number.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Component-wise forms, used by interpolation and curves.
    Quaternionf& operator+=(const Quaternionf& q) { x += q.x; y += q.y; z += q.z; w += q.w; return *this; }
    Quaternionf& operator-=(const Quaternionf& q) { x -= q.x; y -= q.y; z -= q.z; w -= q.w; return *this; }
    Quaternionf& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Quaternionf& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    // Negating all four parts leaves the rotation unchanged; the opposite rotation of a unit
    // quaternion comes from Conjugate.
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    // Exact comparison: q and -q are unequal although they rotate alike, and a NaN component makes
    // a quaternion unequal to itself.
    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }
};

// Defined after the struct because a constexpr object needs a complete type; inline lets several
// sources include it.
inline constexpr Quaternionf Quaternionf::identity(0.0f, 0.0f, 0.0f, 1.0f);

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& q) { return q * s; }
inline Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }

// The Hamilton product: a * b rotates by b first, then by a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    // Swapping a and b flips the sign of the cross terms, so the order matters. Squaring a 90
    // degree turn about z, with z = w = about 0.7071, gives z = 0.5 + 0.5 = 1 and w = 0.5 - 0.5 =
    // 0, a half turn.
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// For unit quaternions this is the cosine of half the angle between the two rotations, up to sign;
// SlerpQuaternion relies on it.
inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return Sqrt(SqrMagnitude(q)); }
// The caller guarantees a non-zero length.
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
// The inverse rotation, for unit quaternions only; other lengths would also need dividing by
// SqrMagnitude.
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }

// Rotates v by the unit quaternion q.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);

// Angles are in radians, one per axis.
Quaternionf EulerToQuaternion(const Vector3f& euler);
// Different angles can describe one rotation, so a round trip may not return the original values.
Vector3f QuaternionToEuler(const Quaternionf& q);
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);
// m must be a pure rotation, since the formulas read the components straight from its elements.
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m);
// False, and q unchanged, when view is zero or parallel to up.
bool LookRotation(const Vector3f& view, const Vector3f& up, Quaternionf* q);
// Gives identity when either vector is shorter than kVectorEpsilon; the inputs need not be
// normalised.
Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to);
// t is not clamped; interpolates along the shorter arc.
Quaternionf SlerpQuaternion(const Quaternionf& a, const Quaternionf& b, float t);
