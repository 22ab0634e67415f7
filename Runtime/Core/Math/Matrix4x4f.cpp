/*
 * Builds, multiplies, inverts and applies 4x4 float matrices that transform column vectors, with
 * the translation in the last column. The setters overwrite the matrix, while Scale and Translate
 * multiply the existing one on the right. InvertFull handles a general matrix by elimination;
 * InvertAffine and MultiplyMatrices3x4 take the last row as 0, 0, 0, 1 and never read it. These
 * three work in local storage before writing the result, so the output may be one of the inputs.
 */
#include "Runtime/Core/Math/Matrix4x4f.h"

#include <cmath>

#include <cstring>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
Matrix4x4f MakeIdentity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}
}

// Filled by code at start-up, so the constructor of a static object in another source file must
// not count on it: the order between files is unspecified.
const Matrix4x4f Matrix4x4f::identity = MakeIdentity();

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    SetIdentity();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    Matrix3x3f basis;
    basis.SetBasisTransposed(a, b, c);
    return FromMatrix3x3(basis);
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& x,
                                                       const Vector3f& y, const Vector3f& z)
{
    const Vector3f* columns[4] = {&x, &y, &z, &position};
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = (*columns[column])[row];
        Get(3, column) = column == 3 ? 1.0f : 0.0f;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetIdentity();
    m_Data[0] = scale.x;
    m_Data[5] = scale.y;
    m_Data[10] = scale.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    SetIdentity();
    SetPosition(translation);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& translation, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(rotation, *this);
    SetPosition(translation);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& translation, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix4x4(rotation, *this);
    // Scaling the columns makes this translation * rotation * scale, so a point is scaled along
    // its own axes first. Scale (2, 1, 1) doubles the first column alone, and the position, set
    // later, is not scaled.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) *= scale[column];
    SetPosition(translation);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& translation, const Quaternionf& rotation)
{
    // The conjugate equals the inverse only for a unit quaternion.
    QuaternionToMatrix4x4(Conjugate(rotation), *this);
    // Undoing R * p + t gives an offset of minus the inverse rotation times t, so MultiplyVector3
    // needs that rotation already stored; with no rotation, (1, 2, 3) gives (-1, -2, -3).
    SetPosition(-MultiplyVector3(translation));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    // Uses half the vertical angle: 90 degrees gives 1, and aspect 2 then makes the x scale 0.5.
    const float cotangent = 1.0f / std::tan(Deg2Rad(fovYDegrees) * 0.5f);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    // Negative when zFar exceeds zNear. The view looks down -z, w becomes -z, and depth runs from
    // -1 at zNear to 1 at zFar: for 1 and 3, z = -1 gives (2 - 3) / 1 = -1 and z = -3 gives (6 -
    // 3) / 3 = 1.
    const float depth = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zFar + zNear) / depth;
    Get(2, 3) = 2.0f * zFar * zNear / depth;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    // Each axis maps its range onto -1 to 1, z after a sign flip; left 0 and right 10 give 0.2 and
    // -1, so x = 10 lands on 1. The two limits of a pair must differ.
    Get(0, 0) = 2.0f / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(2, 2) = -2.0f / (zFar - zNear);
    Get(0, 3) = -(right + left) / (right - left);
    Get(1, 3) = -(top + bottom) / (top - bottom);
    Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& b)
{
    Matrix4x4f product;
    MultiplyMatrices4x4(*this, b, product);
    *this = product;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    // Multiplying column by column is this * scale, so the scale acts before the existing
    // transform; the translation column stays.
    for (int row = 0; row < 4; ++row)
    {
        Get(row, 0) *= s.x;
        Get(row, 1) *= s.y;
        Get(row, 2) *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    // Equals this * translation: t is carried through the existing axes, so after a scale of 2 a
    // step of 1 along x adds 2.
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * t.x + Get(row, 1) * t.y + Get(row, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
        {
            const float swap = Get(row, column);
            Get(row, column) = Get(column, row);
            Get(column, row) = swap;
        }
    return *this;
}

double Matrix4x4f::GetDeterminant() const
{
    double m[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] = Get(row, column);

    // Expansion by 2x2 minors of the first two and the last two rows.
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    // Each s covers two columns and its partner c the other two: s0 has columns 0 and 1, c5
    // columns 2 and 3. The signs are those of the column permutations.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

bool Matrix4x4f::IsIdentity(float tolerance) const
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            const float expected = row == column ? 1.0f : 0.0f;
            // Negated so that a NaN element fails. The bound is strict, so tolerance 0 rejects
            // even an exact identity.
            if (!(Abs(Get(row, column) - expected) < tolerance))
                return false;
        }
    return true;
}

bool Matrix4x4f::InvertFull(const Matrix4x4f& m, Matrix4x4f& out)
{
    // [m | I], one row per matrix row; rows are swapped through pointers.
    float storage[4][8];
    float* rows[4];
    for (int row = 0; row < 4; ++row)
    {
        rows[row] = storage[row];
        for (int column = 0; column < 4; ++column)
        {
            storage[row][column] = m.Get(row, column);
            storage[row][column + 4] = row == column ? 1.0f : 0.0f;
        }
    }

    for (int column = 0; column < 4; ++column)
    {
        // Partial pivoting: the largest candidate limits rounding error and lets a matrix with a 0
        // on the diagonal, such as an axis swap, still invert.
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (Abs(rows[row][column]) > Abs(rows[pivot][column]))
                pivot = row;
        float* const swap = rows[pivot];
        rows[pivot] = rows[column];
        rows[column] = swap;

        const float* const pivotRow = rows[column];
        // When even the largest candidate is 0 the column has no pivot and the matrix is singular.
        // The test is exact, so a nearly singular matrix passes.
        if (pivotRow[column] == 0.0f)
        {
            out.SetZero();
            return false;
        }
        for (int row = column + 1; row < 4; ++row)
        {
            const float multiplier = rows[row][column] / pivotRow[column];
            if (multiplier == 0.0f)
                continue;
            for (int k = column; k < 8; ++k)
                rows[row][k] -= multiplier * pivotRow[k];
        }
    }

    // Back substitution from the last row up, so the rows below are finished when used. Only the
    // right half is updated; the left half is read for its factors and pivots.
    for (int row = 3; row >= 0; --row)
    {
        float* const current = rows[row];
        for (int below = row + 1; below < 4; ++below)
        {
            const float factor = current[below];
            if (factor == 0.0f)
                continue;
            for (int k = 4; k < 8; ++k)
                current[k] -= factor * rows[below][k];
        }
        const float pivot = current[row];
        for (int k = 4; k < 8; ++k)
            current[k] /= pivot;
    }

    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.Get(row, column) = rows[row][column + 4];
    return true;
}

bool Matrix4x4f::InvertAffine(const Matrix4x4f& m, Matrix4x4f& out)
{
    const float m00 = m.Get(0, 0), m01 = m.Get(0, 1), m02 = m.Get(0, 2);
    const float m10 = m.Get(1, 0), m11 = m.Get(1, 1), m12 = m.Get(1, 2);
    const float m20 = m.Get(2, 0), m21 = m.Get(2, 1), m22 = m.Get(2, 2);

    // Positive and negative triple products summed apart, then added once.
    float positive = 0.0f;
    float negative = 0.0f;
    float term = m00 * m11 * m22;
    (term >= 0.0f ? positive : negative) += term;
    term = m10 * m21 * m02;
    (term >= 0.0f ? positive : negative) += term;
    term = m20 * m01 * m12;
    (term >= 0.0f ? positive : negative) += term;
    term = -m20 * m11 * m02;
    (term >= 0.0f ? positive : negative) += term;
    term = -m10 * m01 * m22;
    (term >= 0.0f ? positive : negative) += term;
    term = -m00 * m21 * m12;
    (term >= 0.0f ? positive : negative) += term;
    const float det = positive + negative;

    // Rejects a determinant below about 3.2e-13 in magnitude. It shrinks with the cube of the
    // scale, so a uniform scale of 0.0001 (1e-12) passes and 0.00001 (1e-15) fails.
    if (det * det < 1e-25f)
    {
        out.SetZero();
        return false;
    }

    const float invDet = 1.0f / det;
    Matrix4x4f result;
    result.Get(0, 0) = (m11 * m22 - m21 * m12) * invDet;
    result.Get(0, 1) = -(m01 * m22 - m21 * m02) * invDet;
    result.Get(0, 2) = (m01 * m12 - m11 * m02) * invDet;
    result.Get(1, 0) = -(m10 * m22 - m20 * m12) * invDet;
    result.Get(1, 1) = (m00 * m22 - m20 * m02) * invDet;
    result.Get(1, 2) = -(m00 * m12 - m10 * m02) * invDet;
    result.Get(2, 0) = (m10 * m21 - m20 * m11) * invDet;
    result.Get(2, 1) = -(m00 * m21 - m20 * m01) * invDet;
    result.Get(2, 2) = (m00 * m11 - m10 * m01) * invDet;
    result.Get(3, 0) = result.Get(3, 1) = result.Get(3, 2) = 0.0f;
    result.Get(3, 3) = 1.0f;
    // The inverse offset is the negated position taken through the inverse 3x3 part, which must
    // therefore be filled in first.
    result.SetPosition(-result.MultiplyVector3(m.GetPosition()));
    out = result;
    return true;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    const float w = m_Data[3] * p.x + m_Data[7] * p.y + m_Data[11] * p.z + m_Data[15];
    // A w near 0 has no finite image. Negative w passes, so with a perspective matrix points
    // behind the viewer also return true.
    if (Abs(w) <= 1.0e-7f)
    {
        out = Vector3f::zero;
        return false;
    }
    out = MultiplyPoint3(p) / w;
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        if (!(Abs(a[i] - b[i]) < tolerance))
            return false;
    return true;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            float sum = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) +
                        a.Get(row, 2) * b.Get(2, column);
            // With b's last row taken as 0, 0, 0, 1, a's translation enters the last column alone.
            if (column == 3)
                sum += a.Get(row, 3);
            result.Get(row, column) = sum;
        }
        result.Get(3, column) = column == 3 ? 1.0f : 0.0f;
    }
    out = result;
}

void TransformPointArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    // Works in place when in equals out, as each element is read before it is written; an output
    // starting further inside the input would overwrite elements not yet read.
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

void TransformDirectionArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

namespace
{
template <bool kPoints>
void TransformArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                           int count)
{
    const unsigned char* source = static_cast<const unsigned char*>(in);
    unsigned char* destination = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, source += inStride, destination += outStride)
    {
        // Copied by bytes because strided data need not be aligned for Vector3f; the strides count
        // bytes, and what lies between the output vectors is left untouched.
        Vector3f v;
        std::memcpy(&v, source, sizeof(v));
        v = kPoints ? m.MultiplyPoint3(v) : m.MultiplyVector3(v);
        std::memcpy(destination, &v, sizeof(v));
    }
}
}

void TransformPointArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                                int count)
{
    TransformArrayStrided<true>(m, in, inStride, out, outStride, count);
}

void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out,
                                    size_t outStride, int count)
{
    TransformArrayStrided<false>(m, in, inStride, out, outStride, count);
}

MatrixScaleClass ClassifyMatrixScale(const Matrix4x4f& m, float& outScale, float tolerance)
{
    // Axis lengths alone decide, so a mirrored matrix such as scale (-1, 1, 1) still counts as
    // unit scale.
    const float lengths[3] = {Magnitude(m.GetAxisX()), Magnitude(m.GetAxisY()), Magnitude(m.GetAxisZ())};
    outScale = 1.0f;
    const float minLength = FloatMin(FloatMin(lengths[0], lengths[1]), lengths[2]);
    const float maxLength = FloatMax(FloatMax(lengths[0], lengths[1]), lengths[2]);
    const double lowerBound = 1.0 - static_cast<double>(tolerance);
    const double upperBound = 1.0 + static_cast<double>(tolerance);
    if (minLength >= lowerBound && maxLength <= upperBound)
        return kMatrixUnitScale;
    // With tolerance 0.001, lengths 2, 2 and 2.001 have ratio 1.0005 and count as uniform scale 2.
    // The zero check guards the division; a non-uniform result leaves outScale at 1.
    if (minLength != 0.0f && maxLength / minLength < upperBound)
    {
        outScale = minLength;
        return kMatrixUniformScale;
    }
    return kMatrixNonUniformScale;
}
