/*
 * Converts rotations between quaternions, matrices and Euler angles, and builds or interpolates
 * them. Quaternions become matrices through RotationColumns, and matrices become quaternions
 * through MatrixToQuaternion, which LookRotation and FromToRotation also use after building a
 * matrix. SlerpQuaternion works on the components directly.
 */
#include "Runtime/Core/Math/Quaternionf.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

namespace
{
// Columns of the rotation matrix of a unit quaternion; every conversion goes through this.
void RotationColumns(const Quaternionf& q, Vector3f columns[3])
{
    // Nothing is normalised here, so q must have unit length or the columns are not a rotation.
    // For 90 degrees about z, z and w are both about 0.7071 and the first column is (0, 1, 0): x
    // turns into y.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    columns[0] = Vector3f(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w));
    columns[1] = Vector3f(2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w));
    columns[2] = Vector3f(2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y));
}
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    Vector3f columns[3];
    RotationColumns(q, columns);
    return columns[0] * v.x + columns[1] * v.y + columns[2] * v.z;
}

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out)
{
    Vector3f columns[3];
    RotationColumns(q, columns);
    for (int column = 0; column < 3; ++column)
        out.SetColumn(column, columns[column]);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    Matrix3x3f rotation;
    QuaternionToMatrix3x3(q, rotation);
    out.FromMatrix3x3(rotation);
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const Quaternionf qx(std::sin(euler.x * 0.5f), 0.0f, 0.0f, std::cos(euler.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(euler.y * 0.5f), 0.0f, std::cos(euler.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(euler.z * 0.5f), std::cos(euler.z * 0.5f));
    // The rightmost factor acts first: z, then x, then y. Changing the order changes the rotation.
    return qy * qx * qz;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation matrix the trace is 4w² - 1, so s is 2|w| and a positive trace means |w| >
    // 0.5, large enough to divide by. Identity has trace 3, giving s = 2 and w = 1.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        const float f = 0.5f / s;
        q.x = f * (m.Get(2, 1) - m.Get(1, 2));
        q.y = f * (m.Get(0, 2) - m.Get(2, 0));
        q.z = f * (m.Get(1, 0) - m.Get(0, 1));
    }
    else
    {
        // With w small, the largest diagonal element marks the largest of x, y and z, and the
        // others are derived from it. A half turn about x has diagonal 1, -1, -1: i = 0, s = 2, x
        // = 1 and w = 0.
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // j and k follow i cyclically (1 gives 2 and 0), which keeps the sign of the w term right
        // for each i.
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        const float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = s * 0.5f;
        const float f = 0.5f / s;
        q.w = f * (m.Get(k, j) - m.Get(j, k));
        q[j] = f * (m.Get(i, j) + m.Get(j, i));
        q[k] = f * (m.Get(i, k) + m.Get(k, i));
    }
    return Normalize(q);
}

Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m)
{
    Matrix3x3f rotation;
    rotation.FromMatrix4x4(m);
    return MatrixToQuaternion(rotation);
}

bool LookRotation(const Vector3f& view, const Vector3f& up, Quaternionf* q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, &m))
        return false;
    *q = MatrixToQuaternion(m);
    return true;
}

Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    // A vector this short has no usable direction, and dividing by its length could divide by
    // zero.
    if (fromLength < kVectorEpsilon || toLength < kVectorEpsilon)
        return Quaternionf::identity;
    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    return MatrixToQuaternion(m);
}

Quaternionf SlerpQuaternion(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf end = b;
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one end when the dot product is negative takes the
    // shorter arc.
    if (d < 0.0f)
    {
        end = -end;
        d = -d;
    }
    // Below 0.95 the angle exceeds about 0.318 radians, so its sine stays above 0.31. With d = 0
    // and t = 0.5 both weights are sin(45 degrees), about 0.7071.
    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        return (a * std::sin((1.0f - t) * angle) + end * std::sin(t * angle)) / std::sin(angle);
    }
    // Close rotations: normalised linear interpolation avoids dividing by a tiny sine.
    return Normalize(a + (end - a) * t);
}
