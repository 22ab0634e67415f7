/*
 * Checks the human pose operations against poses drawn from a seeded generator, so a failing run
 * repeats with the same values. The fixture draws m_A when it is built, and tests that need a
 * second pose draw it from the same m_Random, so an extra draw changes the numbers that follow.
 * Results are compared with their source, or with values worked out in the test, through lambdas
 * passed to the two ForEach helpers. Muscles and untouched parts are mostly compared exactly,
 * composed or normalised rotations within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace
{
using namespace kelvara;

constexpr float kTolerance = 1e-5f;

// The result has unit length and either sign of w, which the weight test below has to allow for.
float4 RandomQuaternion(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(-1, 1);
    return ToFloat4(Normalize(Float4{unit(random), unit(random), unit(random), unit(random)}));
}

xform RandomXform(std::mt19937& random)
{
    // Scales are drawn positive, so a test that needs a negative one sets it by hand.
    std::uniform_real_distribution<float> position(-2, 2), scale(0.5f, 2);
    xform x;
    x.t = {position(random), position(random), position(random), 0};
    x.q = RandomQuaternion(random);
    x.s = {scale(random), scale(random), scale(random), 1};
    return x;
}

// Goal weights, look-at values and grab xforms are not drawn and keep the defaults of HumanPose.
HumanPose RandomPose(std::mt19937& random)
{
    std::uniform_real_distribution<float> muscle(-1, 1);
    HumanPose pose;
    pose.m_RootX = RandomXform(random);
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = RandomXform(random);
    for (float& value : pose.m_DoFArray)
        value = muscle(random);
    for (int i = 0; i < HandPose::kDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = muscle(random);
        pose.m_RightHandPose.m_DoFArray[i] = muscle(random);
    }
    return pose;
}

// Compares component by component, so q and -q count as different although they are the same
// rotation: an operation has to get the sign right too.
void ExpectFloat4Near(const float4& expected, const float4& actual, float tolerance = kTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// A tolerance of 0 asks for equal values, for parts that must be copied or left alone.
void ExpectXformNear(const xform& expected, const xform& actual, float tolerance = kTolerance)
{
    ExpectFloat4Near(expected.t, actual.t, tolerance);
    ExpectFloat4Near(expected.q, actual.q, tolerance);
    ExpectFloat4Near(expected.s, actual.s, tolerance);
}

// Every xform of the pose, root last, and every muscle, body then hands.
template <class Function>
void ForEachPart(const HumanPose& a, const HumanPose& b, Function xformCheck)
{
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        // A failure inside the lambda shows the same source line for all goals; the trace tells
        // which one it was.
        SCOPED_TRACE(testing::Message() << "goal " << g);
        xformCheck(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    }
    SCOPED_TRACE("root");
    xformCheck(a.m_RootX, b.m_RootX);
}

// To check a single pose against a constant, callers pass it twice and ignore the lambda's second
// argument.
template <class Function>
void ForEachMuscle(const HumanPose& a, const HumanPose& b, Function check)
{
    for (int m = 0; m < HumanPose::kDoFCount; ++m)
        check(a.m_DoFArray[m], b.m_DoFArray[m]);
    for (int i = 0; i < HandPose::kDoFCount; ++i)
    {
        check(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        check(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
}

class HumanPoseOperationsTest : public testing::Test
{
protected:
    // Declared before m_A, whose initialiser draws from it: members are initialised in declaration
    // order.
    std::mt19937 m_Random{130};
    HumanPose m_A = RandomPose(m_Random);
};

TEST_F(HumanPoseOperationsTest, SubtractingAPoseFromItselfGivesIdentityAndZeroMuscles)
{
    HumanPose result = m_A;
    // Destination and both operands are one object, so the operation must also work in place.
    HumanPoseSub(result, result, result);
    ForEachPart(result, result, [](const xform& x, const xform&) { ExpectXformNear(xform(), x); });
    ForEachMuscle(result, result, [](float value, float) { EXPECT_EQ(0.0f, value); });
}

TEST_F(HumanPoseOperationsTest, AddingTheIdentityPoseKeepsThePose)
{
    HumanPose identity;
    HumanPoseClear(identity);
    HumanPose result;
    HumanPoseAdd(result, m_A, identity);
    ForEachPart(m_A, result, [](const xform& a, const xform& r) { ExpectXformNear(a, r); });
    // Adding 0 to a float does not round, so the muscles can be compared exactly.
    ForEachMuscle(m_A, result, [](float a, float r) { EXPECT_EQ(a, r); });
}

TEST_F(HumanPoseOperationsTest, WeightZeroLeavesSignedUnitScalesAndWeightOneTheNormalisedPose)
{
    // Gives the root one negative scale. At weight zero its size goes to 1 but its sign stays, so
    // -1.5 becomes -1.
    m_A.m_RootX.s.y = -1.5f;
    HumanPose zero;
    HumanPoseWeight(zero, m_A, 0);
    ForEachPart(m_A, zero, [](const xform& a, const xform& z) {
        ExpectFloat4Near(float4{0, 0, 0, 0}, z.t);
        // The identity, on the side of the rotation's w.
        ExpectFloat4Near(float4{0, 0, 0, a.q.w < 0 ? -1.0f : 1.0f}, z.q);
        ExpectFloat4Near(float4{1, a.s.y < 0 ? -1.0f : 1.0f, 1, 1}, z.s);
    });
    ForEachMuscle(zero, zero, [](float z, float) { EXPECT_EQ(0.0f, z); });

    HumanPose one = m_A;
    HumanPoseWeight(one, one, 1);
    ForEachPart(m_A, one, [](const xform& a, const xform& o) { ExpectXformNear(a, o); });
    ForEachMuscle(m_A, one, [](float a, float o) { EXPECT_EQ(a, o); });
}

TEST_F(HumanPoseOperationsTest, BlendingOnePoseAtAQuarterTopsTheRotationUpWithIdentity)
{
    const HumanPose* poses[] = {&m_A};
    const float weights[] = {0.25f};
    HumanPose result;
    HumanPoseBlend(result, poses, weights, 1);
    ForEachPart(m_A, result, [](const xform& a, const xform& r) {
        // The weight missing from 1 goes to the identity before normalising: q = (0, 1, 0, 0)
        // gives (0, 0.25, 0, 0.75), which normalises to about (0, 0.316, 0, 0.949). Translations
        // and muscles are just scaled by 0.25, not divided by the weight sum.
        const Float4 expected = Normalize(Splat(0.25f) * Load(a.q) + Float4{0, 0, 0, 0.75f});
        ExpectFloat4Near(ToFloat4(expected), r.q);
        ExpectFloat4Near(ToFloat4(Splat(0.25f) * Load(a.t)), r.t);
    });
    ForEachMuscle(m_A, result, [](float a, float r) { EXPECT_FLOAT_EQ(0.25f * a, r); });
}

TEST_F(HumanPoseOperationsTest, BlendingARotationWithItsNegationKeepsTheRotation)
{
    HumanPose negated = m_A;
    // A plain weighted sum would cancel, 0.5 q - 0.5 q = 0, and leave nothing to normalise. The
    // blend has to bring both onto one side first, here that of the first pose.
    for (xform* x : {&negated.m_RootX, &negated.m_GoalArray[0].m_X})
        Store(x->q, -Load(x->q));
    const HumanPose* poses[] = {&m_A, &negated};
    const float weights[] = {0.5f, 0.5f};
    HumanPose result;
    HumanPoseBlend(result, poses, weights, 2);
    ExpectFloat4Near(m_A.m_RootX.q, result.m_RootX.q);
    ExpectFloat4Near(m_A.m_GoalArray[0].m_X.q, result.m_GoalArray[0].m_X.q);
}

TEST_F(HumanPoseOperationsTest, LerpMaskedBlendsSelectedPartsAndTakesTheFarSignOfTheScale)
{
    HumanPose a = m_A, b = RandomPose(m_Random);
    a.m_RootX.s = {1, 1, 1, 1};
    b.m_RootX.s = {-2, 1, 1, 1};
    HumanPoseMask mask;
    mask.Set(0, true);   // root
    mask.Set(1, true);   // muscle 0
    mask.Set(57, true);  // left fingers
    // The lerp writes its result into a, so the starting values are kept here for the
    // expectations.
    const HumanPose before = a;
    HumanPoseLerpMasked(a, b, mask, 0.7f);
    // Scale sizes blend as powers: 1^0.3 * 2^0.7 is about 1.62, with the negative sign taken from
    // b.
    EXPECT_NEAR(-std::pow(2.0f, 0.7f), a.m_RootX.s.x, kTolerance);
    EXPECT_NEAR(before.m_DoFArray[0] * 0.3f + b.m_DoFArray[0] * 0.7f, a.m_DoFArray[0], kTolerance);
    EXPECT_NEAR(before.m_RootX.t.x + 0.7f * (b.m_RootX.t.x - before.m_RootX.t.x), a.m_RootX.t.x, kTolerance);
    EXPECT_NEAR(before.m_LeftHandPose.m_DoFArray[3] * 0.3f + b.m_LeftHandPose.m_DoFArray[3] * 0.7f,
                a.m_LeftHandPose.m_DoFArray[3], kTolerance);
    // Parts without their bit stay.
    EXPECT_EQ(before.m_DoFArray[1], a.m_DoFArray[1]);
    EXPECT_EQ(before.m_RightHandPose.m_DoFArray[3], a.m_RightHandPose.m_DoFArray[3]);
    ExpectXformNear(before.m_GoalArray[2].m_X, a.m_GoalArray[2].m_X, 0);

    // Weight 0 leaves a as the call above left it, so the scale is still about -1.62 and not the 1
    // it began with.
    HumanPoseLerpMasked(a, b, mask, 0);
    EXPECT_NEAR(-std::pow(2.0f, 0.7f), a.m_RootX.s.x, kTolerance);
    // A weight above 1 gives exactly b; it does not extrapolate past it.
    HumanPoseLerpMasked(a, b, mask, 1.5f);
    ExpectXformNear(b.m_RootX, a.m_RootX, 0);
}

TEST_F(HumanPoseOperationsTest, AddMaskedAddsTheWeightedOtherPoseToSelectedParts)
{
    HumanPose pose = m_A;
    const HumanPose other = RandomPose(m_Random);
    HumanPoseMask mask;
    // Bit 0 is the root, so muscle m has bit m + 1, and goal g has bit 53 + g.
    mask.Set(2, true);   // muscle 1
    mask.Set(54, true);  // goal 1
    HumanPoseAddMasked(pose, other, mask, 0.5f);
    EXPECT_FLOAT_EQ(m_A.m_DoFArray[1] + 0.5f * other.m_DoFArray[1], pose.m_DoFArray[1]);
    EXPECT_EQ(m_A.m_DoFArray[0], pose.m_DoFArray[0]);
    // The other pose is weighted first and then composed on the right; swapping the operands would
    // give another xform.
    ExpectXformNear(Compose(m_A.m_GoalArray[1].m_X, XformWeight(other.m_GoalArray[1].m_X, 0.5f)),
                    pose.m_GoalArray[1].m_X);
    ExpectXformNear(m_A.m_RootX, pose.m_RootX, 0);
}

TEST_F(HumanPoseOperationsTest, CopyMaskedWithAnEmptyMaskClearsThePoseAndAFullMaskCopiesIt)
{
    HumanPose destination = RandomPose(m_Random);
    // Unlike the masked lerp and add, which leave unselected parts alone, the masked copy resets
    // them. The destination starts out random so that this shows.
    HumanPoseCopyMasked(destination, m_A, HumanPoseMask());
    ForEachPart(destination, destination, [](const xform& x, const xform&) { ExpectXformNear(xform(), x, 0); });
    ForEachMuscle(destination, destination, [](float value, float) { EXPECT_EQ(0.0f, value); });

    HumanPoseMask full;
    InitFullHumanPoseMask(full);
    HumanPoseCopyMasked(destination, m_A, full);
    ForEachPart(m_A, destination, [](const xform& a, const xform& d) { ExpectXformNear(a, d, 0); });
    ForEachMuscle(m_A, destination, [](float a, float d) { EXPECT_EQ(a, d); });
}

TEST_F(HumanPoseOperationsTest, MirrorSwapsTheSidesAndFlipsAcrossTheMiddlePlane)
{
    HumanPose pose = m_A;
    HumanPoseMirror(pose);
    EXPECT_EQ(-m_A.m_DoFArray[1], pose.m_DoFArray[1]);     // spine left-right
    EXPECT_EQ(m_A.m_DoFArray[3], pose.m_DoFArray[3]);       // chest front-back
    EXPECT_EQ(-m_A.m_DoFArray[17], pose.m_DoFArray[17]);   // jaw left-right
    // Each arm has nine muscles, the left from 34 and the right from 43; each leg has eight, the
    // left from 18 and the right from 26. A muscle moves by that count, so 25 pairs with 33.
    EXPECT_EQ(m_A.m_DoFArray[34], pose.m_DoFArray[43]);    // arms exchange
    EXPECT_EQ(m_A.m_DoFArray[25], pose.m_DoFArray[33]);    // legs exchange
    EXPECT_EQ(m_A.m_LeftHandPose.m_DoFArray[7], pose.m_RightHandPose.m_DoFArray[7]);
    EXPECT_EQ(-m_A.m_RootX.t.x, pose.m_RootX.t.x);
    EXPECT_EQ(-m_A.m_RootX.q.y, pose.m_RootX.q.y);
    const xform& left = m_A.m_GoalArray[kLeftFootGoal].m_X;
    const xform& right = pose.m_GoalArray[kRightFootGoal].m_X;
    EXPECT_EQ(-left.t.x, right.t.x);
    // Reflection across x = 0 negates y and z of the quaternion. The half turn about y is
    // multiplied on the right, so it acts in the goal's own frame.
    const Float4 turned = Normalize(Multiply(Float4{left.q.x, -left.q.y, -left.q.z, left.q.w}, Float4{0, 1, 0, 0}));
    ExpectFloat4Near(ToFloat4(turned), right.q);
}

// Mirroring is its own inverse: exact for the muscles and the root, within rounding for the goals,
// whose two half turns make a full one.
TEST(HumanPoseMirrorModelTest, MirroringTwiceGivesThePoseBack)
{
    std::mt19937 random(20261230);
    for (int i = 0; i < 1000; ++i)
    {
        const HumanPose original = RandomPose(random);
        HumanPose pose = original;
        HumanPoseMirror(pose);
        HumanPoseMirror(pose);
        // ASSERT_EQ returns from the lambda only, not from the test, so the loop checks HasFailure
        // below to stop at the first bad pose.
        ForEachMuscle(original, pose, [i](float a, float b) { ASSERT_EQ(a, b) << "pose " << i; });
        ExpectXformNear(original.m_RootX, pose.m_RootX, 0);
        // The second mirroring turns the first half turn (0, 1, 0, 0) into (0, -1, 0, 0), which
        // cancels its own half turn. The quaternion therefore comes back with its original sign,
        // as the component-wise comparison needs.
        for (int g = 0; g < HumanPose::kGoalCount; ++g)
            ExpectXformNear(original.m_GoalArray[g].m_X, pose.m_GoalArray[g].m_X, 1e-6f);
        if (HasFailure())
            FAIL() << "pose " << i;
    }
}
}  // namespace
