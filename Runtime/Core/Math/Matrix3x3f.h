#pragma once
// 3x3 float matrix, column-major: element (row r, column c) at index r + 3c. Vectors are columns
// transformed as M * v.

#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    // Uninitialised, like the other plain value types of the hot paths.
    Matrix3x3f() {}

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // The upper-left 3x3 of m.
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);
    // Rows a, b and c: the inverse of the orthonormal basis with those columns.
    Matrix3x3f& SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix3x3f& SetScale(const Vector3f& scale);
    // Rotation about the unit axis by angle radians.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Rotation taking the unit vector from onto the unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    // this = this * b
    Matrix3x3f& operator*=(const Matrix3x3f& b);
    Matrix3x3f& Transpose();
    // On failure (singular) the matrix becomes zeros.
    bool Invert();
    // The normal matrix: inverse, then transpose.
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                        m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }
    Vector3f GetColumn(int column) const
    {
        return Vector3f(m_Data[column * 3], m_Data[column * 3 + 1], m_Data[column * 3 + 2]);
    }
    void SetColumn(int column, const Vector3f& v)
    {
        m_Data[column * 3] = v.x;
        m_Data[column * 3 + 1] = v.y;
        m_Data[column * 3 + 2] = v.z;
    }
};

// Euler angles (x, y, z) of the rotation Ry(y) * Rx(x) * Rz(z), each in [0, 2pi) up to a small
// tolerance; false at the gimbal poles, where z is 0.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out);
// Columns x, y, z of a rotation looking along view; false when view is zero or parallel to up (out
// is then the identity), or when the basis is not orthonormal (out unchanged).
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* out);
