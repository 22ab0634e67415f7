/*
 * Checks the matrix classes against results worked out by hand or reached by a second route
 * through the same API: an inverse must multiply back to identity, a combined builder must match
 * its separate steps, and an array transform must match the single-point call. Small helpers build
 * matrices from literal or seeded random values for the tests, which share no mutable state. Exact
 * comparisons mark values expected to be stored, copied or computed identically; the others allow
 * a tolerance for float rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix3x4f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
// List element i lands in m[i]. The loop does not check the count, so callers pass exactly 16
// values; more would index past the last element.
Matrix4x4f MakeMatrix(std::initializer_list<float> columnMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : columnMajor)
        m[i++] = v;
    return m;
}

// Taking the generator by reference advances the caller's sequence, so successive calls give
// different matrices while a fixed seed keeps a run repeatable.
Matrix4x4f RandomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> distribution(-2.0f, 2.0f);
    Matrix4x4f m;
    for (float& e : m.m_Data)
        e = distribution(random);
    return m;
}

void ExpectAllZero(const Matrix4x4f& m)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0.0f, m[i]) << "element " << i;
}

Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out = a;
    out *= b;
    return out;
}

TEST(Matrix4x4fTest, InvertFullGivesTheInverse)
{
    std::mt19937 random(42);
    for (int n = 0; n < 50; ++n)
    {
        const Matrix4x4f m = RandomMatrix(random);
        // A determinant near zero means an inverse with large entries, whose rounding errors could
        // exceed the 1e-4 tolerance, so such draws are skipped.
        if (std::fabs(m.GetDeterminant()) < 0.1)
            continue;
        Matrix4x4f inverse;
        ASSERT_TRUE(Matrix4x4f::InvertFull(m, inverse));
        EXPECT_TRUE(Product(m, inverse).IsIdentity(1e-4f));
        EXPECT_TRUE(Product(inverse, m).IsIdentity(1e-4f));
    }
}

TEST(Matrix4x4fTest, InvertFullNeedsPivoting)
{
    // A zero in the first pivot position: only row swaps get past it.
    const Matrix4x4f m = MakeMatrix({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    // The matrix exchanges axes 0 and 1 and axes 2 and 3. It is therefore its own inverse, and
    // element (2, 2) is a second zero that needs a swap.
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::InvertFull(m, inverse));
    EXPECT_TRUE(Product(m, inverse).IsIdentity(1e-6f));
    // In place.
    Matrix4x4f inPlace = m;
    // Source and destination are one object here, so the inversion must not read elements it has
    // already overwritten.
    ASSERT_TRUE(Matrix4x4f::InvertFull(inPlace, inPlace));
    EXPECT_TRUE(CompareApproximately(inverse, inPlace, 1e-6f));
}

TEST(Matrix4x4fTest, InvertFullOfSingularMatrixGivesZeros)
{
    Matrix4x4f m = MakeMatrix({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 1, 1, 1});
    // Starting from identity proves that the failing call itself writes the zeros.
    Matrix4x4f out = Matrix4x4f::identity;
    EXPECT_FALSE(Matrix4x4f::InvertFull(m, out));
    ExpectAllZero(out);

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    EXPECT_FALSE(singular.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(0.0f, singular[i]);
}

TEST(Matrix4x4fTest, InvertAffine)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, -2, 3), Normalize(Quaternionf(0.2f, 0.1f, -0.4f, 0.8f)), Vector3f(2, 0.5f, 3));
    Matrix4x4f affine, full;
    ASSERT_TRUE(Matrix4x4f::InvertAffine(m, affine));
    ASSERT_TRUE(Matrix4x4f::InvertFull(m, full));
    EXPECT_TRUE(CompareApproximately(affine, full, 1e-5f));
    // The last row must be exactly 0 and 1, without the rounding tolerated in the other elements.
    EXPECT_EQ(0.0f, affine.Get(3, 0));
    EXPECT_EQ(1.0f, affine.Get(3, 3));

    // det = 1e-27: its square is below 1e-25.
    Matrix4x4f tiny;
    tiny.SetScale(Vector3f(1e-9f, 1e-9f, 1e-9f));
    Matrix4x4f out = Matrix4x4f::identity;
    EXPECT_FALSE(Matrix4x4f::InvertAffine(tiny, out));
    ExpectAllZero(out);
}

TEST(Matrix4x4fTest, DeterminantInDoublePrecision)
{
    Matrix4x4f m;
    // Translation does not enter an affine matrix's determinant, so the position must leave 2 * 3
    // * 4 = 24 unchanged.
    m.SetScale(Vector3f(2, 3, 4));
    m.SetPosition(Vector3f(5, 6, 7));
    EXPECT_DOUBLE_EQ(24.0, m.GetDeterminant());
    const Matrix4x4f swapRows = MakeMatrix({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_DOUBLE_EQ(-1.0, swapRows.GetDeterminant());
    std::mt19937 random(3);
    const Matrix4x4f a = RandomMatrix(random);
    const Matrix4x4f b = RandomMatrix(random);
    EXPECT_NEAR(a.GetDeterminant() * b.GetDeterminant(), Product(a, b).GetDeterminant(), 1e-3);
}

TEST(Matrix4x4fTest, IsIdentityAndCompareAreStrict)
{
    Matrix4x4f m = Matrix4x4f::identity;
    EXPECT_TRUE(m.IsIdentity(1e-5f));
    // 0.5 is exact in binary, so this deviation equals the first tolerance precisely. To pass, a
    // deviation must be smaller than the tolerance, not equal to it.
    m.Get(1, 2) = 0.5f;
    EXPECT_FALSE(m.IsIdentity(0.5f));
    EXPECT_TRUE(m.IsIdentity(0.50001f));
    EXPECT_FALSE(CompareApproximately(Matrix4x4f::identity, m, 0.5f));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, m, 0.6f));
}

struct ScaleCase
{
    const char* name;
    Vector3f lengths;
    MatrixScaleClass expected;
    float expectedScale;
};

// The expected scale is the common length for a uniform matrix, 2 in the first row, and 1 for the
// other classes. Columns of length zero count as non-uniform although their lengths agree.
const ScaleCase kScaleCases[] = {
    {"uniform 2", Vector3f(2, 2, 2), kMatrixUniformScale, 2.0f},
    {"non-uniform", Vector3f(1, 1, 2), kMatrixNonUniformScale, 1.0f},
    {"unit within tolerance", Vector3f(1, 1, 1.000001f), kMatrixUnitScale, 1.0f},
    {"zero column", Vector3f(0, 0, 0), kMatrixNonUniformScale, 1.0f},
};

TEST(Matrix4x4fTest, ClassifyMatrixScale)
{
    for (const ScaleCase& c : kScaleCases)
    {
        SCOPED_TRACE(c.name);
        Matrix4x4f m;
        m.SetTRS(Vector3f(4, 5, 6), Normalize(Quaternionf(0.3f, -0.2f, 0.1f, 0.9f)), c.lengths);
        // An impossible length, so a classifier that leaves the output unwritten fails the check
        // below.
        float scale = -1.0f;
        EXPECT_EQ(c.expected, ClassifyMatrixScale(m, scale, 1e-5f));
        EXPECT_NEAR(c.expectedScale, scale, 1e-5f);
    }
}

TEST(Matrix4x4fTest, BuildersAndInPlaceOperations)
{
    const Vector3f t(1, 2, 3);
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.6f));
    const Vector3f s(2, 3, 4);

    // Scale multiplies on the right: points are scaled first, then rotated and translated, the
    // order SetTRS builds in one step.
    Matrix4x4f trs, expected;
    trs.SetTRS(t, q, s);
    expected.SetTR(t, q);
    expected.Scale(s);
    EXPECT_TRUE(CompareApproximately(expected, trs, 1e-6f));

    Matrix4x4f translated;
    translated.SetIdentity();
    translated.Translate(t);
    Matrix4x4f translation;
    translation.SetTranslate(t);
    EXPECT_TRUE(CompareApproximately(translation, translated, 1e-6f));

    Matrix4x4f tr, trInverse;
    tr.SetTR(t, q);
    trInverse.SetTRInverse(t, q);
    EXPECT_TRUE(Product(tr, trInverse).IsIdentity(1e-5f));

    Matrix4x4f transposed = trs;
    transposed.Transpose();
    EXPECT_EQ(trs.Get(1, 3), transposed.Get(3, 1));
    transposed.Transpose();
    EXPECT_TRUE(CompareApproximately(trs, transposed, 1e-9f));

    Matrix4x4f affine;
    MultiplyMatrices3x4(trs, tr, affine);
    EXPECT_TRUE(CompareApproximately(Product(trs, tr), affine, 1e-5f));
    EXPECT_EQ(1.0f, affine.Get(3, 3));

    Matrix4x4f basis;
    // The x axis maps to (0, 1, 0), so the point (1, 0, 0) lands at (1, 2, 3) + (0, 1, 0) = (1, 3,
    // 3).
    basis.SetPositionAndOrthoNormalBasis(t, Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
    const Vector3f p = basis.MultiplyPoint3(Vector3f(1, 0, 0));
    EXPECT_FLOAT_EQ(1.0f, p.x);
    EXPECT_FLOAT_EQ(3.0f, p.y);
    Matrix4x4f basisTransposed;
    basisTransposed.SetBasisTransposed(Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
    EXPECT_EQ(1.0f, basisTransposed.MultiplyVector3(Vector3f(0, 1, 0)).x);
}

TEST(Matrix4x4fTest, ProjectionsFollowOpenGLClipSpace)
{
    Matrix4x4f perspective;
    // Half of 90 degrees gives cot(45) = 1, halved in x by the aspect 2. With near 1 and far 11,
    // (2, 2) is -(11 + 1) / 10 = -1.2 and (2, 3) is -2 * 11 * 1 / 10 = -2.2.
    perspective.SetPerspective(90.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(0.5f, perspective.Get(0, 0), 1e-6f);
    EXPECT_NEAR(1.0f, perspective.Get(1, 1), 1e-6f);
    EXPECT_NEAR(-1.2f, perspective.Get(2, 2), 1e-6f);
    EXPECT_NEAR(-2.2f, perspective.Get(2, 3), 1e-6f);
    EXPECT_EQ(-1.0f, perspective.Get(3, 2));
    EXPECT_EQ(0.0f, perspective.Get(3, 3));
    Vector3f nearPoint, farPoint;
    // The view looks along -z. At z = -1, clip z is 1.2 - 2.2 = -1 with w = 1; at z = -11 it is
    // 13.2 - 2.2 = 11 with w = 11, which divides to 1.
    ASSERT_TRUE(perspective.PerspectiveMultiplyPoint3(Vector3f(0, 0, -1), nearPoint));
    ASSERT_TRUE(perspective.PerspectiveMultiplyPoint3(Vector3f(0, 0, -11), farPoint));
    EXPECT_NEAR(-1.0f, nearPoint.z, 1e-6f);
    EXPECT_NEAR(1.0f, farPoint.z, 1e-6f);
    // At z = 0, w is 0 and the divide is impossible, so the call must report failure and give a
    // zero vector.
    Vector3f atEye;
    EXPECT_FALSE(perspective.PerspectiveMultiplyPoint3(Vector3f(1, 1, 0), atEye));
    EXPECT_EQ(Vector3f::zero, atEye);

    Matrix4x4f ortho;
    ortho.SetOrtho(-2, 2, -1, 3, 1, 5);
    const Vector3f corner = ortho.MultiplyPoint3(Vector3f(2, 3, -5));
    EXPECT_NEAR(1.0f, corner.x, 1e-6f);
    EXPECT_NEAR(1.0f, corner.y, 1e-6f);
    EXPECT_NEAR(1.0f, corner.z, 1e-6f);
    EXPECT_EQ(1.0f, ortho.Get(3, 3));
}

TEST(Matrix4x4fTest, PointAndDirectionArrays)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.3f, 0.1f, 0.2f, 0.9f)), Vector3f(1, 2, 3));
    const Vector3f in[3] = {Vector3f(1, 0, 0), Vector3f(0, 5, 1), Vector3f(-2, 1, 4)};
    Vector3f points[3], directions[3];
    TransformPointArray(m, in, points, 3);
    TransformDirectionArray(m, in, directions, 3);
    // The padding makes the output stride differ from sizeof(Vector3f), so the transform has to
    // step by the byte strides it is given.
    struct Strided
    {
        Vector3f v;
        float pad;
    } strided[3];
    TransformPointArrayStrided(m, in, sizeof(Vector3f), strided, sizeof(Strided), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m.MultiplyPoint3(in[i]), points[i]);
        EXPECT_EQ(m.MultiplyVector3(in[i]), directions[i]);
        EXPECT_EQ(points[i], strided[i].v);
    }
    TransformDirectionArrayStrided(m, in, sizeof(Vector3f), strided, sizeof(Strided), 3);
    EXPECT_EQ(directions[2], strided[2].v);
}

TEST(Matrix3x3fTest, FromToRotationBranches)
{
    struct Case
    {
        const char* name;
        Vector3f from, to;
    };
    // Opposite vectors have a zero cross product and so no unique rotation axis. Two such pairs
    // are tried because a fixed helper axis could be parallel to one of them.
    const Case cases[] = {
        {"same direction", Vector3f(0, 1, 0), Vector3f(0, 1, 0)},
        {"opposite along x", Vector3f(1, 0, 0), Vector3f(-1, 0, 0)},
        {"opposite along z", Vector3f(0, 0, 1), Vector3f(0, 0, -1)},
        {"general", Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(3, -1, 0.5f))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Matrix3x3f m;
        m.SetFromToRotation(c.from, c.to);
        const Vector3f rotated = m.MultiplyVector3(c.from);
        EXPECT_NEAR(c.to.x, rotated.x, 1e-5f);
        EXPECT_NEAR(c.to.y, rotated.y, 1e-5f);
        EXPECT_NEAR(c.to.z, rotated.z, 1e-5f);
        // A rotation's inverse is its transpose. Equality here rules out scale or shear that one
        // correctly mapped vector would not reveal.
        Matrix3x3f inverse = m;
        ASSERT_TRUE(inverse.Invert());
        Matrix3x3f transposed = m;
        transposed.Transpose();
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(transposed[i], inverse[i], 1e-5f);
    }
}

TEST(Matrix3x3fTest, InvertTransposeIsTheNormalMatrix)
{
    Matrix3x3f m;
    m.SetScale(Vector3f(2, 4, 8));
    ASSERT_TRUE(m.InvertTranspose());
    EXPECT_FLOAT_EQ(0.5f, m.Get(0, 0));
    EXPECT_FLOAT_EQ(0.25f, m.Get(1, 1));
    EXPECT_FLOAT_EQ(0.125f, m.Get(2, 2));

    Matrix3x3f axis;
    axis.SetAxisAngle(Vector3f(0, 0, 1), kPI / 2);
    const Vector3f v = axis.MultiplyVector3(Vector3f(1, 0, 0));
    EXPECT_NEAR(0.0f, v.x, 1e-6f);
    EXPECT_NEAR(1.0f, v.y, 1e-6f);
}

TEST(Matrix3x3fTest, MatrixToEulerAtThePoles)
{
    Matrix3x3f m;
    // 90 degrees about x: element (1, 2) is -1, the pole branch.
    QuaternionToMatrix3x3(Quaternionf(std::sin(kPI / 4), 0, 0, std::cos(kPI / 4)), m);
    Vector3f euler;
    EXPECT_FALSE(MatrixToEuler(m, euler));
    EXPECT_FLOAT_EQ(1.5707964f, euler.x);
    EXPECT_EQ(0.0f, euler.z);

    // The opposite pole is -90 degrees, reported as 270 degrees (4.712389) instead of a negative
    // angle. At either pole y and z turn about the same axis, so z is fixed at 0 and y carries the
    // whole turn.
    QuaternionToMatrix3x3(Quaternionf(-std::sin(kPI / 4), 0, 0, std::cos(kPI / 4)), m);
    EXPECT_FALSE(MatrixToEuler(m, euler));
    EXPECT_FLOAT_EQ(4.712389f, euler.x);
    EXPECT_EQ(0.0f, euler.z);

    QuaternionToMatrix3x3(EulerToQuaternion(Vector3f(0.5f, 1.0f, 2.0f)), m);
    ASSERT_TRUE(MatrixToEuler(m, euler));
    EXPECT_NEAR(0.5f, euler.x, 1e-5f);
    EXPECT_NEAR(1.0f, euler.y, 1e-5f);
    EXPECT_NEAR(2.0f, euler.z, 1e-5f);
}

TEST(Matrix3x4fTest, HoldsTheUpperRowsOfAnAffineMatrix)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.3f, 0.1f, 0.2f, 0.9f)), Vector3f(1, 2, 3));
    const Matrix3x4f compact(m);
    const Vector3f p(0.5f, -1, 2);
    EXPECT_EQ(m.MultiplyPoint3(p), compact.MultiplyPoint3(p));
    EXPECT_EQ(m.Get(2, 3), compact.Get(2, 3));
}
}
