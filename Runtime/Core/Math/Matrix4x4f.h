#pragma once
// 4x4 float matrix, column-major: element (row r, column c) at index r + 4c, translation at 12, 13
// and 14. Vectors are columns transformed as M * v; A * B applies B first. Projections follow the
// OpenGL clip space (z from -1 to 1).

#include <cstddef>

#include "Runtime/Core/Math/Vector3f.h"

class Matrix3x3f;
struct Quaternionf;

class Matrix4x4f
{
public:
    float m_Data[16];

    // Uninitialised, like the other plain value types of the hot paths.
    Matrix4x4f() {}

    static const Matrix4x4f identity;

    static const char* GetTypeString() { return "Matrix4x4f"; }
    // Stored element by element walking the rows: "e00", "e01", ... "e33".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    float Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // m in the upper-left, no translation, last row 0 0 0 1.
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    Matrix4x4f& SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                               const Vector3f& z);
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    Matrix4x4f& SetTR(const Vector3f& translation, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& translation, const Quaternionf& rotation, const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& translation, const Quaternionf& rotation);
    // The field of view is in degrees.
    Matrix4x4f& SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    // this = this * b
    Matrix4x4f& operator*=(const Matrix4x4f& b);
    // this = this * scale(s)
    Matrix4x4f& Scale(const Vector3f& s);
    // this = this * translation(t)
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();
    // Every product and sum in double precision.
    double GetDeterminant() const;
    bool IsIdentity(float tolerance = kVectorEpsilon) const;

    // General inverse by Gaussian elimination with partial pivoting; a singular m gives zeros and
    // false. out may be m.
    static bool InvertFull(const Matrix4x4f& m, Matrix4x4f& out);
    // Inverse of a matrix whose last row is 0 0 0 1; a near-singular m gives zeros and false.
    static bool InvertAffine(const Matrix4x4f& m, Matrix4x4f& out);

    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& p)
    {
        m_Data[12] = p.x;
        m_Data[13] = p.y;
        m_Data[14] = p.z;
    }
    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }

    // The upper 3x4 applied to (p, 1).
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // The upper 3x3 applied to v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // M * (p, 1) divided by w; false and (0, 0, 0) when |w| <= 1e-7.
    bool PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const;
};

// True when all 16 elements differ by strictly less than the tolerance.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = kVectorEpsilon);

// out = a * b treating both as affine: the upper 3x4 is computed, the last row set to 0 0 0 1.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

void TransformPointArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformDirectionArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// Strides in bytes.
void TransformPointArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                                int count);
void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out,
                                    size_t outStride, int count);

enum MatrixScaleClass
{
    kMatrixUnitScale = 0,
    kMatrixUniformScale = 1,
    kMatrixNonUniformScale = 2,
};
// Compares the lengths of the first three columns; outScale is the uniform scale, else 1.
MatrixScaleClass ClassifyMatrixScale(const Matrix4x4f& m, float& outScale, float tolerance);
