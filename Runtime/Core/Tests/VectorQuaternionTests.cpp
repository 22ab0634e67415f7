/*
 * Checks vector and quaternion math against hand-computed results, mainly where a formula
 * degenerates: zero length, parallel or opposite directions, and turns near 180 degrees. Vectors
 * are compared component by component, and rotations through the absolute dot product of their
 * quaternions. AxisAngle builds reference rotations from a sine and a cosine, independently of the
 * conversions under test. The tests share only constant data, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace
{
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Quaternions q and -q are the same rotation.
void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual, float tolerance = 1e-5f)
{
    // For unit quaternions the dot product is the cosine of half the angle between the rotations.
    // The cosine is flat near 1, so a tolerance of 1e-5 still admits about 0.009 radians. Length
    // errors can distort the result, which is why several tests check Magnitude separately.
    EXPECT_NEAR(1.0f, Abs(Dot(expected, actual)), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

// The axis must have unit length, or the quaternion will not. The half angle is what makes a full
// turn of 2 pi give w = -1, the same rotation as identity.
Quaternionf AxisAngle(const Vector3f& unitAxis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(angle * 0.5f));
}

struct NormalizeRobustCase
{
    const char* name;
    Vector3f input;
    Vector3f expected;
    // One over the input's length, or 0 when the input counts as zero.
    float expectedInverseLength;
};

// In the tie case the length is sqrt(18), so the inverse is 0.23570226 and each nonzero component
// becomes 3 * 0.2357 = 0.7071.
const NormalizeRobustCase kNormalizeRobustCases[] = {
    {"zero vector", Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
    {"components below tolerance count as zero", Vector3f(9e-6f, -9e-6f, 5e-6f), Vector3f(0, 1, 0), 0.0f},
    {"negative z dominates", Vector3f(0, 0, -4), Vector3f(0, 0, -1), 0.25f},
    {"tie goes to x", Vector3f(3, 3, 0), Vector3f(0.70710677f, 0.70710677f, 0), 0.23570226f},
    {"general", Vector3f(1, 2, 2), Vector3f(1.0f / 3, 2.0f / 3, 2.0f / 3), 1.0f / 3},
    {"tiny component dropped", Vector3f(2, 5e-6f, 0), Vector3f(1, 0, 0), 0.5f},
};

TEST(Vector3fTest, NormalizeRobustHandlesZeroAndTinyComponents)
{
    for (const NormalizeRobustCase& c : kNormalizeRobustCases)
    {
        SCOPED_TRACE(c.name);
        // No case expects -1, so a call that leaves the output unwritten fails.
        float inverseLength = -1.0f;
        const Vector3f result = NormalizeRobust(c.input, inverseLength);
        ExpectNear(c.expected, result);
        EXPECT_NEAR(c.expectedInverseLength, inverseLength, 1e-6f);
    }
}

TEST(Vector3fTest, OrthogonalVectorIsUnitAndPerpendicular)
{
    // The last two inputs are not unit length, yet the result must be.
    const Vector3f inputs[] = {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 2, 3),
                               Vector3f(0.1f, -0.2f, -0.95f)};
    for (const Vector3f& n : inputs)
    {
        const Vector3f o = OrthogonalVector(n);
        EXPECT_NEAR(1.0f, Magnitude(o), 1e-6f);
        EXPECT_NEAR(0.0f, Dot(o, n), 1e-6f);
    }
    // Infinitely many vectors are perpendicular to an axis; these two lines pin which one is
    // chosen, including its sign.
    ExpectNear(Vector3f(0, -1, 0), OrthogonalVector(Vector3f(0, 0, 1)));
    ExpectNear(Vector3f(0, 1, 0), OrthogonalVector(Vector3f(1, 0, 0)));
}

TEST(Vector3fTest, OrthoNormalizeRepairsZeroNormalAndParallelTangent)
{
    Vector3f normal(0, 0, 0);
    Vector3f tangent(0, 3, 0);
    // Both vectors are changed in place. The zero normal becomes the x axis here, not the (0, 1,
    // 0) that NormalizeRobust gives for zero, because that would coincide with the tangent.
    OrthoNormalize(&normal, &tangent);
    ExpectNear(Vector3f(1, 0, 0), normal);
    ExpectNear(Vector3f(0, 1, 0), tangent);

    normal = Vector3f(0, 0, 2);
    tangent = Vector3f(0, 0, 5);
    OrthoNormalize(&normal, &tangent);
    ExpectNear(Vector3f(0, 0, 1), normal);
    // Removing the normal's part from a parallel tangent leaves nothing, so the expected
    // replacement is the one OrthogonalVector picks.
    ExpectNear(OrthogonalVector(Vector3f(0, 0, 1)), tangent);

    normal = Vector3f(0, 2, 0);
    tangent = Vector3f(1, 1, 0);
    Vector3f binormal(1, 1, 1);
    // The normal keeps its direction and the others lose their parts along the earlier vectors:
    // (1, 1, 0) without y is (1, 0, 0), and (1, 1, 1) without x and y is (0, 0, 1). That is the
    // opposite of normal x tangent, so a usable binormal keeps its own side.
    OrthoNormalize(&normal, &tangent, &binormal);
    ExpectNear(Vector3f(0, 1, 0), normal);
    ExpectNear(Vector3f(1, 0, 0), tangent);
    ExpectNear(Vector3f(0, 0, 1), binormal);

    // A binormal in the normal-tangent plane becomes normal x tangent.
    binormal = Vector3f(3, 4, 0);
    // The normal and tangent carry over from the previous call, already unit and perpendicular.
    // With no z part in (3, 4, 0), the result is (0, 0, -1).
    OrthoNormalize(&normal, &tangent, &binormal);
    ExpectNear(Cross(normal, tangent), binormal);
}

TEST(Vector3fTest, MoveTowardsStopsAtTarget)
{
    ExpectNear(Vector3f(1, 0, 0), MoveTowards(Vector3f(0, 0, 0), Vector3f(10, 0, 0), 1.0f));
    // The step of 20 exceeds the distance of 10, so the result lands on the target without
    // overshooting.
    ExpectNear(Vector3f(10, 0, 0), MoveTowards(Vector3f(0, 0, 0), Vector3f(10, 0, 0), 20.0f));
    // A negative distance moves away; a zero distance stays put.
    ExpectNear(Vector3f(-1, 0, 0), MoveTowards(Vector3f(0, 0, 0), Vector3f(10, 0, 0), -1.0f));
    ExpectNear(Vector3f(0, 0, 0), MoveTowards(Vector3f(0, 0, 0), Vector3f(10, 0, 0), 0.0f));
}

TEST(Vector3fTest, RotateTowardsTurnsByAtMostMaxRadians)
{
    // The directions are 1.57 radians apart and the lengths differ by 1, so both limits apply: the
    // turn stops at 0.5 and the length at 1 + 0.25.
    const Vector3f turned = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f, 0.25f);
    EXPECT_NEAR(0.5f, std::acos(Dot(Normalize(turned), Vector3f(1, 0, 0))), 1e-5f);
    // The arc cosine has no sign, so this line shows that the turn goes toward the target.
    EXPECT_GT(turned.y, 0.0f);
    EXPECT_NEAR(1.25f, Magnitude(turned), 1e-5f);

    // The full angle when it is smaller than the limit, and the full length change.
    ExpectNear(Vector3f(0, 2, 0), RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 3.0f, 5.0f));

    // Antiparallel vectors turn by exactly maxRadians about an orthogonal axis.
    const Vector3f fromAntiparallel = RotateTowards(Vector3f(0, 0, 1), Vector3f(0, 0, -1), 0.3f, 0.0f);
    // Rounding can push the dot product just past 1 or -1, where acos returns NaN; the clamp
    // prevents that.
    EXPECT_NEAR(0.3f, std::acos(Clamp(Dot(fromAntiparallel, Vector3f(0, 0, 1)), -1.0f, 1.0f)), 1e-5f);
    EXPECT_NEAR(1.0f, Magnitude(fromAntiparallel), 1e-6f);

    // A zero vector moves in a straight line instead.
    ExpectNear(Vector3f(0.5f, 0, 0), RotateTowards(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1.0f, 0.5f));
}

TEST(Vector3fTest, SlerpVector3InterpolatesAngleAndLength)
{
    // Length and angle are interpolated separately: halfway between 1 and 3 is 2, and half of 90
    // degrees is 45. A straight-line midpoint, (0.5, 1.5, 0), would have a length of only 1.58.
    const Vector3f half = SlerpVector3(Vector3f(1, 0, 0), Vector3f(0, 3, 0), 0.5f);
    EXPECT_NEAR(2.0f, Magnitude(half), 1e-5f);
    EXPECT_NEAR(kPI / 4, std::atan2(half.y, half.x), 1e-5f);
    // Antiparallel: half a turn scaled by t about an orthogonal axis.
    const Vector3f opposite = SlerpVector3(Vector3f(0, 0, 1), Vector3f(0, 0, -1), 0.5f);
    // Half of a half turn is a quarter turn, so nothing remains along z. Linear interpolation
    // would pass through the zero vector here.
    EXPECT_NEAR(0.0f, opposite.z, 1e-5f);
    EXPECT_NEAR(1.0f, Magnitude(opposite), 1e-5f);
    // Zero length falls back to linear interpolation.
    ExpectNear(Vector3f(0.25f, 0, 0), SlerpVector3(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0.25f));
}

TEST(QuaternionTest, EulerRoundTripsThroughQuaternion)
{
    const Vector3f angles[] = {Vector3f(0.3f, 1.2f, 2.0f), Vector3f(5.9f, 0.1f, 4.0f), Vector3f(1.0f, 3.0f, 0.5f)};
    for (const Vector3f& euler : angles)
    {
        const Quaternionf q = EulerToQuaternion(euler);
        EXPECT_NEAR(1.0f, Magnitude(q), 1e-6f);
        // Rotations are compared instead of angles because different Euler triples can describe
        // one rotation.
        ExpectSameRotation(q, EulerToQuaternion(QuaternionToEuler(q)));
    }
}

TEST(QuaternionTest, EulerOrderIsZThenXThenY)
{
    const Vector3f euler(0.4f, 0.7f, 1.1f);
    // In a quaternion product the rightmost factor acts first, so this reads z, then x, then y.
    const Quaternionf expected = AxisAngle(Vector3f::yAxis, 0.7f) * AxisAngle(Vector3f::xAxis, 0.4f) *
                                 AxisAngle(Vector3f::zAxis, 1.1f);
    ExpectSameRotation(expected, EulerToQuaternion(euler));
    // The matrix of q applies z first: rotating x by z alone, then by x (no change), then by y.
    const Vector3f v = RotateVectorByQuat(EulerToQuaternion(Vector3f(0, kPI / 2, kPI / 2)), Vector3f(1, 0, 0));
    // The z turn takes x to y, which the y turn leaves alone. With the y turn first, the result
    // would be (0, 0, -1), so the case tells the two orders apart.
    ExpectNear(Vector3f(0, 1, 0), v);
}

TEST(QuaternionTest, NegativeAnglesWrapIntoPositiveRange)
{
    const Vector3f euler = QuaternionToEuler(AxisAngle(Vector3f::yAxis, -10.0f * kPI / 180.0f));
    // -10 degrees comes back as 350 degrees, which is 6.1086524 radians.
    EXPECT_NEAR(6.1086524f, euler.y, 1e-5f);
    EXPECT_NEAR(0.0f, euler.x, 1e-5f);
    EXPECT_NEAR(0.0f, euler.z, 1e-5f);
}

// The trace of a rotation matrix is 1 + 2 cos(angle): about 2.76 for 0.5 radians but -0.98 for
// 3.0. The large turns therefore have a negative trace, and their axis decides which diagonal
// element is largest.
TEST(QuaternionTest, MatrixToQuaternionCoversEveryBranchAndNormalises)
{
    // Trace positive, and each of the three largest-diagonal branches (turns near 180 degrees).
    const Quaternionf rotations[] = {
        AxisAngle(Vector3f::xAxis, 0.5f),
        AxisAngle(Vector3f::xAxis, 3.0f),
        AxisAngle(Vector3f::yAxis, 3.0f),
        AxisAngle(Normalize(Vector3f(0.1f, 0.2f, 1.0f)), 3.1f),
    };
    for (const Quaternionf& q : rotations)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        const Quaternionf back = MatrixToQuaternion(m);
        EXPECT_NEAR(1.0f, Magnitude(back), 1e-6f);
        ExpectSameRotation(q, back);
        // The 4x4 form reads the upper 3x3 and ignores the translation.
        Matrix4x4f m4;
        // The nonzero translation would show up in the result if it were read by mistake.
        m4.SetTR(Vector3f(7, 8, 9), q);
        ExpectSameRotation(q, Matrix4x4ToQuaternion(m4));
    }
}

TEST(QuaternionTest, LookRotationRefusesDegenerateInputAndKeepsQuaternion)
{
    // Differs from identity, so a refusal that reset the output would be noticed.
    const Quaternionf before(0.1f, 0.2f, 0.3f, 0.9f);
    Quaternionf q = before;
    EXPECT_FALSE(LookRotation(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &q));
    EXPECT_EQ(before, q);
    // A view direction parallel to up leaves the sideways axis undefined, whatever the lengths.
    EXPECT_FALSE(LookRotation(Vector3f(0, 2, 0), Vector3f(0, 1, 0), &q));
    EXPECT_EQ(before, q);

    Matrix3x3f m;
    // On refusal the matrix form writes identity, whereas the quaternion form leaves its output
    // alone.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &m));
    Matrix3x3f identity;
    identity.SetIdentity();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(identity[i], m[i]);

    // Asserted because the checks below are meaningless without a new q. The rotation takes the z
    // axis to the view direction and the y axis to up.
    ASSERT_TRUE(LookRotation(Vector3f(1, 0, 0), Vector3f(0, 1, 0), &q));
    ExpectNear(Vector3f(1, 0, 0), RotateVectorByQuat(q, Vector3f(0, 0, 1)));
    ExpectNear(Vector3f(0, 1, 0), RotateVectorByQuat(q, Vector3f(0, 1, 0)));
}

TEST(QuaternionTest, FromToRotation)
{
    // A zero vector has no direction to turn from or to, so the result is exactly identity.
    EXPECT_EQ(Quaternionf::identity, FromToRotation(Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    EXPECT_EQ(Quaternionf::identity, FromToRotation(Vector3f(1, 0, 0), Vector3f(0, 0, 0)));

    const Quaternionf turn = FromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    // A half turn has w = cos(90 degrees) = 0. Its axis must be perpendicular to x, but the choice
    // within the yz plane is left open.
    EXPECT_NEAR(0.0f, turn.w, 1e-6f);
    EXPECT_NEAR(0.0f, turn.x, 1e-6f);
    ExpectNear(Vector3f(-1, 0, 0), RotateVectorByQuat(turn, Vector3f(1, 0, 0)));

    const Vector3f from = Normalize(Vector3f(1, 2, 3));
    const Vector3f to = Normalize(Vector3f(-2, 0.5f, 1));
    // The factors 3 and 0.5 show that only the directions of the arguments matter.
    ExpectNear(to, RotateVectorByQuat(FromToRotation(from * 3.0f, to * 0.5f), from));
    ExpectSameRotation(Quaternionf::identity, FromToRotation(from, from));
}

TEST(QuaternionTest, SlerpTakesTheShorterArc)
{
    // Dot product -0.5: interpolates toward the negated second quaternion.
    const Quaternionf a = Quaternionf::identity;
    // Negated, this is (0, 0.866, 0, 0.5), a turn of 120 degrees about y. Halfway from identity is
    // therefore 60 degrees, or kPI / 3.
    const Quaternionf b(0.0f, -0.8660254f, 0.0f, -0.5f);
    const Quaternionf half = SlerpQuaternion(a, b, 0.5f);
    ExpectSameRotation(AxisAngle(Vector3f::yAxis, kPI / 3), half);
    // ExpectSameRotation ignores the sign, so this line checks that the result stays on the side
    // of a.
    EXPECT_GT(half.w, 0.0f);

    // Close rotations take the normalised linear branch.
    const Quaternionf c = AxisAngle(Vector3f::zAxis, 0.2f);
    const Quaternionf mid = SlerpQuaternion(a, c, 0.5f);
    EXPECT_NEAR(1.0f, Magnitude(mid), 1e-6f);
    ExpectSameRotation(AxisAngle(Vector3f::zAxis, 0.1f), mid);

    // t is not clamped.
    ExpectSameRotation(AxisAngle(Vector3f::yAxis, 2.0f), SlerpQuaternion(a, AxisAngle(Vector3f::yAxis, 1.0f), 2.0f),
                       1e-4f);
}
}
