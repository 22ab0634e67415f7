/*
 * Builds, combines and inverts 3x3 matrices, and converts between rotations, Euler angles and view
 * directions. The setters overwrite the matrix and return it for chaining. Inversion is borrowed
 * from the 4x4 elimination by widening, inverting and copying back. The two free functions at the
 * end report degenerate input through their bool result.
 */
#include "Runtime/Core/Math/Matrix3x3f.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix4x4f.h"

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f* rows[3] = {&a, &b, &c};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Get(row, column) = (*rows[row])[column];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    SetZero();
    m_Data[0] = scale.x;
    m_Data[4] = scale.y;
    m_Data[8] = scale.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    // Rodrigues' formula, one column at a time: with axis (0, 0, 1) and a quarter turn, c = 0, s =
    // 1 and t = 1, so x maps to (0, 1, 0).
    SetColumn(0, Vector3f(c + t * x * x, t * x * y + s * z, t * x * z - s * y));
    SetColumn(1, Vector3f(t * x * y - s * z, c + t * y * y, t * y * z + s * x));
    SetColumn(2, Vector3f(t * x * z + s * y, t * y * z - s * x, c + t * z * z));
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    const double e = static_cast<double>(from.x) * to.x + static_cast<double>(from.y) * to.y +
                     static_cast<double>(from.z) * to.z;
    if (e > 0.999999)
        return SetIdentity();

    if (e < -0.999999)
    {
        // Half a turn about an axis perpendicular to from.
        Vector3f left(0.0f, from.z, -from.y);
        // The first choice vanishes when from lies along x; for from = (1, 0, 0) the fallback
        // gives left (0, 0, 1), up (0, 1, 0) and a matrix with diagonal -1, 1, -1.
        if (left.y * left.y + left.z * left.z < 1e-6f)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = Normalize(left);
        const Vector3f up = Cross(left, from);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                Get(row, column) = up[row] * up[column] - from[row] * from[column] - left[row] * left[column];
        return *this;
    }

    const Vector3f v = Cross(from, to);
    const float ef = static_cast<float>(e);
    // For unit vectors Dot(v, v) is 1 - e * e, so h equals 1 / (1 + e); the two early exits keep
    // the divisor away from 0.
    const float h = (1.0f - ef) / Dot(v, v);
    Get(0, 0) = ef + h * v.x * v.x;
    Get(0, 1) = h * v.x * v.y - v.z;
    Get(0, 2) = h * v.x * v.z + v.y;
    Get(1, 0) = h * v.x * v.y + v.z;
    Get(1, 1) = ef + h * v.y * v.y;
    Get(1, 2) = h * v.y * v.z - v.x;
    Get(2, 0) = h * v.x * v.z - v.y;
    Get(2, 1) = h * v.y * v.z + v.x;
    Get(2, 2) = ef + h * v.z * v.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& b)
{
    // Kept apart so that b may be this same matrix.
    Matrix3x3f result;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.Get(row, column) =
                Get(row, 0) * b.Get(0, column) + Get(row, 1) * b.Get(1, column) + Get(row, 2) * b.Get(2, column);
    *this = result;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    for (int row = 0; row < 3; ++row)
        for (int column = row + 1; column < 3; ++column)
        {
            const float swap = Get(row, column);
            Get(row, column) = Get(column, row);
            Get(column, row) = swap;
        }
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f wide;
    wide.FromMatrix3x3(*this);
    // Input and output may be the same because InvertFull copies its input first; its zeros on
    // failure reach this matrix through the copy below.
    const bool inverted = Matrix4x4f::InvertFull(wide, wide);
    FromMatrix4x4(wide);
    return inverted;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool inverted = Invert();
    Transpose();
    return inverted;
}

namespace
{
// Angles a hair below zero are left alone so that a rounding error near 0 does not become 2pi.
float WrapAngle(float angle)
{
    if (angle < -0.0001f)
        return angle + kTwoPI;
    if (angle > 6.2830853f)
        return angle - kTwoPI;
    return angle;
}
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out)
{
    const float s = m.Get(1, 2);
    bool regular = true;
    if (s > -0.999f && s < 0.999f)
    {
        // In Ry * Rx * Rz, s is -sin(x), and the four elements read next carry a factor cos(x)
        // that cancels in atan2; near the poles it vanishes, hence the other branches.
        out.x = std::asin(-s);
        out.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        out.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
    }
    else if (s <= -0.999f)
    {
        // Here y and z turn about the same axis and only y - z is determined, so z is fixed at 0
        // and y takes it all.
        out.x = kPI * 0.5f;
        out.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        out.z = 0.0f;
        regular = false;
    }
    else
    {
        // x is three quarters of a turn; here only y + z is determined.
        out.x = 4.712389f;
        out.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        out.z = 0.0f;
        regular = false;
    }
    out.x = WrapAngle(out.x);
    out.y = WrapAngle(out.y);
    out.z = WrapAngle(out.z);
    return regular;
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* out)
{
    const float viewLength = Magnitude(view);
    if (viewLength < kVectorEpsilon)
    {
        out->SetIdentity();
        return false;
    }
    const Vector3f z = view / viewLength;
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    // The length is that of up times the sine of its angle to view, so a zero up ends here too; up
    // need not be unit length.
    if (xLength < kVectorEpsilon)
    {
        out->SetIdentity();
        return false;
    }
    x /= xLength;
    const Vector3f y = Cross(z, x);
    if (Abs(SqrMagnitude(y) - 1.0f) >= 1e-6f)
        return false;
    out->SetColumn(0, x);
    out->SetColumn(1, y);
    out->SetColumn(2, z);
    return true;
}
