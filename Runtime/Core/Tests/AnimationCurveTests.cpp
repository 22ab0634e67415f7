/*
 * Checks curve evaluation against values worked out by hand and against a copy of the curve whose
 * cache has been dropped. Most cases use small curves with keys at whole times, so that the
 * expected segment and value are easy to derive. Evaluate follows the wrap modes and EvaluateClamp
 * does not, and both keep state between calls, so several tests repeat or reorder calls on one
 * curve object on purpose. The last tests cover vector and quaternion keys and the helpers for
 * stepped segments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Keys at 0 and 1 with slopes that make the segment a non-symmetric cubic.
AnimationCurve MakeUnitCurve(int preWrapMode, int postWrapMode)
{
    // The lack of symmetry lets the wrap tests tell a repeated time from a mirrored one: 0.25
    // gives 1.640625 and 0.75 gives 2.921875.
    AnimationCurve curve;
    curve.AddKey(Key(0.0f, 1.0f, 0.0f, 2.0f));
    curve.AddKey(Key(1.0f, 3.0f, -1.0f, 0.0f));
    curve.SetPreInfinity(preWrapMode);
    curve.SetPostInfinity(postWrapMode);
    return curve;
}

// Evaluated on a fresh copy, so nothing cached can change the answer.
float EvaluateFresh(const AnimationCurve& curve, float time)
{
    // Working on a copy also leaves the tested curve's cache as earlier calls made it, so the
    // caller can go on testing that cache.
    AnimationCurve copy = curve;
    copy.InvalidateCache();
    return copy.Evaluate(time);
}

TEST(AnimationCurveTest, EmptyAndSingleKeyCurves)
{
    AnimationCurve empty;
    EXPECT_EQ(0.0f, empty.Evaluate(-3.0f));
    EXPECT_EQ(0.0f, empty.Evaluate(7.0f));
    EXPECT_EQ(0.0f, empty.EvaluateClamp(1.0f));
    // The range of an empty curve is inverted, from plus to minus infinity, so no time lies inside
    // it.
    EXPECT_EQ(kInfinity, empty.GetRange().first);
    EXPECT_EQ(-kInfinity, empty.GetRange().second);
    EXPECT_EQ(-1, empty.FindIndex(0.0f));

    AnimationCurve single;
    single.AddKey(Key(2.0f, 5.0f, 1.0f, 1.0f));
    // One key makes the curve constant before, at and after its time; its slopes of 1 must not be
    // used to extrapolate.
    for (float t : {-100.0f, 0.0f, 2.0f, 2.5f, 1000.0f})
    {
        EXPECT_EQ(5.0f, single.Evaluate(t)) << t;
        EXPECT_EQ(5.0f, single.EvaluateClamp(t)) << t;
    }
}

TEST(AnimationCurveTest, HermiteSegment)
{
    AnimationCurve curve;
    curve.AddKey(Key(0.0f, 0.0f));
    curve.AddKey(Key(1.0f, 1.0f));
    EXPECT_NEAR(0.0f, curve.Evaluate(0.0f), 1e-6f);
    // With flat slopes the segment is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(0.15625f, curve.Evaluate(0.25f), 1e-6f);
    EXPECT_NEAR(0.5f, curve.Evaluate(0.5f), 1e-6f);
    EXPECT_NEAR(0.84375f, curve.Evaluate(0.75f), 1e-6f);

    // Slopes of 1 on both sides make the segment a straight line.
    AnimationCurve line;
    // The keys are 2 apart, so this also checks that slopes are scaled by the segment's length. At
    // 2.2 the position in the segment is 0.6; unscaled slopes would give 2.248.
    line.AddKey(Key(1.0f, 1.0f, 1.0f, 1.0f));
    line.AddKey(Key(3.0f, 3.0f, 1.0f, 1.0f));
    EXPECT_NEAR(2.2f, line.Evaluate(2.2f), 1e-5f);
    EXPECT_NEAR(2.2f, line.EvaluateClamp(2.2f), 1e-5f);
}

struct WrapCase
{
    const char* name;
    int pre, post;
    float time;
    // The time inside [0, 1] that must give the same value; a negative one means a key's value.
    float equivalentTime;
};

// Loop drops whole lengths of the curve, so 10.75 becomes 0.75 and -0.75 becomes 0.25. Ping-pong
// runs every second length backwards: 1.25 mirrors to 0.75, while 2.25 runs forwards again and
// becomes 0.25.
const WrapCase kWrapCases[] = {
    {"post clamp", kWrapModeClamp, kWrapModeClamp, 5.0f, 1.0f},
    {"post clamp at the last key", kWrapModeClamp, kWrapModeClamp, 1.0f, 1.0f},
    {"post repeat", kWrapModeClamp, kWrapModeLoop, 1.25f, 0.25f},
    {"post repeat far away", kWrapModeClamp, kWrapModeLoop, 10.75f, 0.75f},
    {"post ping-pong", kWrapModeClamp, kWrapModePingPong, 1.25f, 0.75f},
    {"post ping-pong second period", kWrapModeClamp, kWrapModePingPong, 2.25f, 0.25f},
    {"pre clamp", kWrapModeClamp, kWrapModeClamp, -3.0f, 0.0f},
    {"pre repeat", kWrapModeLoop, kWrapModeClamp, -0.75f, 0.25f},
    {"pre ping-pong", kWrapModePingPong, kWrapModeClamp, -0.25f, 0.25f},
    {"unknown modes clamp", 1, 0, 4.0f, 1.0f},
};

TEST(AnimationCurveTest, WrapModes)
{
    for (const WrapCase& c : kWrapCases)
    {
        SCOPED_TRACE(c.name);
        AnimationCurve curve = MakeUnitCurve(c.pre, c.post);
        // The equivalent time lies within the keys, where the wrap modes play no part, so it gives
        // a reference for the wrapped time.
        const float expected = EvaluateFresh(curve, c.equivalentTime);
        EXPECT_NEAR(expected, curve.Evaluate(c.time), 1e-5f);
        // Again, now from the cache.
        EXPECT_NEAR(expected, curve.Evaluate(c.time), 1e-5f);
    }
}

TEST(AnimationCurveTest, EvaluateClampIgnoresWrapModes)
{
    // Evaluate would wrap 1.25 back to 0.75 and -0.5 to 0.5 with these modes. EvaluateClamp must
    // give the values of the end keys instead, 3 and 1.
    AnimationCurve curve = MakeUnitCurve(kWrapModeLoop, kWrapModePingPong);
    EXPECT_EQ(3.0f, curve.EvaluateClamp(1.25f));
    EXPECT_EQ(1.0f, curve.EvaluateClamp(-0.5f));
    EXPECT_NEAR(EvaluateFresh(curve, 0.4f), curve.EvaluateClamp(0.4f), 1e-6f);
}

TEST(AnimationCurveTest, WrapModeCodes)
{
    struct Case
    {
        int set;
        int read;
    };
    // A code that is none of the three modes, here 1 and 0, reads back as clamp and not as the
    // number that was set.
    const Case cases[] = {{kWrapModeLoop, kWrapModeLoop}, {kWrapModePingPong, kWrapModePingPong},
                          {kWrapModeClamp, kWrapModeClamp}, {1, kWrapModeClamp}, {0, kWrapModeClamp}};
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.set);
        curve.SetPostInfinity(c.set);
        EXPECT_EQ(c.read, curve.GetPreInfinity()) << c.set;
        EXPECT_EQ(c.read, curve.GetPostInfinity()) << c.set;
    }
    EXPECT_EQ(kWrapModeClamp, AnimationCurve().GetPreInfinity());
}

TEST(AnimationCurveTest, SteppedKeyHoldsItsValue)
{
    AnimationCurve curve;
    // An infinite slope on either side of a segment holds the left key's value over its whole
    // length. The right key's value starts exactly at its own time, which is why 0.999 gives 2 and
    // 1.0 gives 5.
    curve.AddKey(Key(0.0f, 2.0f, 0.0f, kInfinity));
    curve.AddKey(Key(1.0f, 5.0f, 3.0f, 0.0f));
    curve.AddKey(Key(2.0f, 0.0f, kInfinity, 0.0f));
    EXPECT_EQ(2.0f, curve.Evaluate(0.5f));
    EXPECT_EQ(2.0f, curve.Evaluate(0.999f));
    EXPECT_EQ(5.0f, curve.Evaluate(1.0f));
    // Stepped by the right key's in slope.
    EXPECT_EQ(5.0f, curve.Evaluate(1.7f));
    EXPECT_EQ(0.0f, curve.Evaluate(2.0f));
    EXPECT_EQ(2.0f, curve.EvaluateClamp(0.3f));

    curve.SetPostInfinity(kWrapModePingPong);
    // The curve is 2 long, so ping-pong mirrors 3.5 to 4 - 3.5 = 0.5, inside the first stepped
    // segment.
    EXPECT_EQ(2.0f, curve.Evaluate(3.5f));
}

TEST(AnimationCurveTest, AddKeyKeepsTimesUnique)
{
    AnimationCurve curve;
    EXPECT_EQ(0, curve.AddKey(Key(1.0f, 1.0f)));
    EXPECT_EQ(1, curve.AddKey(Key(3.0f, 3.0f)));
    // AddKey returns the index at which the key lands in time order: 2 goes between 1 and 3, at
    // index 1. A time already present is refused with -1 and the old key stays, so the value 9
    // never shows up below.
    EXPECT_EQ(1, curve.AddKey(Key(2.0f, 2.0f)));
    EXPECT_EQ(0, curve.AddKey(Key(0.0f, 0.0f)));
    EXPECT_EQ(-1, curve.AddKey(Key(2.0f, 9.0f)));
    ASSERT_EQ(4, curve.GetKeyCount());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(float(i), curve.GetKey(i).time);
        EXPECT_EQ(float(i), curve.GetKey(i).value);
    }
    EXPECT_EQ(0.0f, curve.GetRange().first);
    EXPECT_EQ(3.0f, curve.GetRange().second);
}

TEST(AnimationCurveTest, ChangesInvalidateTheCaches)
{
    AnimationCurve curve = MakeUnitCurve(kWrapModeClamp, kWrapModeClamp);
    // These calls fill the caches with the constant beyond the last key. The key added at 10 puts
    // time 5 inside a segment, so a cache that survived AddKey would still answer 3.
    EXPECT_EQ(3.0f, curve.Evaluate(5.0f));
    EXPECT_EQ(3.0f, curve.EvaluateClamp(5.0f));
    curve.AddKey(Key(10.0f, 7.0f));
    EXPECT_NE(3.0f, curve.Evaluate(5.0f));
    EXPECT_NE(3.0f, curve.EvaluateClamp(5.0f));

    // The end index is exclusive and the result is the number of keys left: this removes only the
    // key at time 1, and the empty range below removes nothing, so both calls return 2.
    EXPECT_EQ(2, curve.RemoveKeys(1, 2));
    EXPECT_NEAR(EvaluateFresh(curve, 5.0f), curve.Evaluate(5.0f), 1e-6f);
    EXPECT_EQ(2, curve.RemoveKeys(1, 1));

    curve.SetPostInfinity(kWrapModeLoop);
    // The keys left are at 0 and 10, so the loop is 10 long and 11 wraps to 1.
    EXPECT_NEAR(EvaluateFresh(curve, 1.0f), curve.Evaluate(11.0f), 1e-4f);
}

TEST(AnimationCurveTest, CachedEvaluationAgreesWithFreshEvaluation)
{
    // Many keys, visited forwards in small and large steps, then backwards: every hint path.
    AnimationCurve curve;
    // In and out slopes differ at each key, so evaluating from the wrong neighbouring segment is
    // more likely to change the result.
    for (int i = 0; i < 20; ++i)
        curve.AddKey(Key(float(i), std::sin(float(i)), std::cos(float(i)), std::cos(float(i) + 0.5f)));
    curve.SetPreInfinity(kWrapModePingPong);
    curve.SetPostInfinity(kWrapModeLoop);
    const float times[] = {0.1f, 0.2f, 1.5f, 2.5f, 3.9f, 4.1f, 12.0f, 11.5f, 10.2f, 9.9f, 2.0f,
                           19.0f, 25.3f, 26.1f, 1.0f, -4.2f, -0.5f, 18.99f, 0.0f};
    // The order matters, because each call starts from the cache the one before it left. Some
    // times also wrap on the 19-long curve: 25.3 loops to 6.3 and -4.2 mirrors to 4.2.
    for (float t : times)
    {
        EXPECT_NEAR(EvaluateFresh(curve, t), curve.Evaluate(t), 1e-5f) << t;
        AnimationCurve fresh = curve;
        fresh.InvalidateCache();
        EXPECT_NEAR(fresh.EvaluateClamp(t), curve.EvaluateClamp(t), 1e-5f) << t;
    }
}

TEST(AnimationCurveTest, FindIndex)
{
    AnimationCurve curve;
    for (int i = 0; i < 6; ++i)
        curve.AddKey(Key(float(i), 0.0f));
    struct Case
    {
        int hint;
        float time;
        int expected;
    };
    // Without a hint, a time at or beyond either end gives -1. A time exactly on an inner key
    // belongs to the segment on its left, so 2.0 gives 1.
    const Case withoutHint[] = {{-1, 0.0f, -1}, {-1, 5.0f, -1}, {-1, -2.0f, -1}, {-1, 2.5f, 2},
                                {-1, 2.0f, 1},  {-1, 0.5f, 0},  {-1, 4.9f, 4}};
    for (const Case& c : withoutHint)
        EXPECT_EQ(c.expected, curve.FindIndex(c.time)) << c.time;
    // With a hint the result is always a segment in these cases: 0.0 gives the first one and 9.0
    // the last, 4. The hint may be far off, or be the last key, 5, which starts no segment.
    const Case withHint[] = {{1, 2.5f, 2}, {4, 1.5f, 1}, {0, 4.5f, 4}, {2, 0.0f, 0}, {2, 9.0f, 4},
                             {3, 3.0f, 2}, {5, 4.5f, 4}, {0, 0.5f, 0}};
    for (const Case& c : withHint)
        EXPECT_EQ(c.expected, curve.FindIndex(c.hint, c.time)) << c.hint << " " << c.time;
}

TEST(AnimationCurveTest, ScaleTime)
{
    AnimationCurve curve = MakeUnitCurve(kWrapModeClamp, kWrapModeClamp);
    const float before = curve.Evaluate(0.3f);
    // Doubling the times halves the slopes, 2 to 1 for the first key, which keeps the curve's
    // shape: what was at 0.3 is now at 0.6.
    curve.ScaleTime(2.0f);
    EXPECT_EQ(2.0f, curve.GetKey(1).time);
    EXPECT_EQ(1.0f, curve.GetKey(0).outSlope);
    EXPECT_NEAR(before, curve.Evaluate(0.6f), 1e-5f);
}

TEST(AnimationCurveTest, VectorCurveStepsPerComponent)
{
    AnimationCurveVec3 curve;
    KeyframeTpl<Vector3f> a(0.0f, Vector3f(0, 0, 0));
    // Only x is stepped. It holds 0 while y and z interpolate to the midpoint, 2.
    a.outSlope = Vector3f(kInfinity, 0, 0);
    curve.AddKey(a);
    curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(4, 4, 4)));
    const Vector3f mid = curve.EvaluateClamp(0.5f);
    EXPECT_EQ(0.0f, mid.x);
    EXPECT_NEAR(2.0f, mid.y, 1e-6f);
    EXPECT_NEAR(2.0f, mid.z, 1e-6f);
    EXPECT_EQ(Vector3f(4, 4, 4), curve.EvaluateClamp(8.0f));
    EXPECT_EQ(Vector3f(0, 0, 0), curve.EvaluateClamp(-8.0f));
}

TEST(AnimationCurveTest, QuaternionCurveStepsWholeAndIsNotNormalised)
{
    AnimationCurveQuat curve;
    curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 1, 0)));
    const Quaternionf mid = curve.EvaluateClamp(0.5f);
    // Each component is interpolated separately, so halfway the quaternion has a length of about
    // 0.707 and not 1. A caller that needs a rotation has to normalise it.
    EXPECT_NEAR(0.5f, mid.z, 1e-6f);
    EXPECT_NEAR(0.5f, mid.w, 1e-6f);

    AnimationCurveQuat stepped;
    KeyframeTpl<Quaternionf> a(0.0f, Quaternionf(0, 0, 0, 1));
    // Unlike a vector, a quaternion steps as a whole: one infinite component holds all four at the
    // left key.
    a.outSlope = Quaternionf(0, kInfinity, 0, 0);
    stepped.AddKey(a);
    stepped.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 1, 0)));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), stepped.EvaluateClamp(0.5f));
}

TEST(AnimationCurveTest, SteppedSegmentFunctions)
{
    KeyframeTpl<Vector3f> left(0.0f, Vector3f(1, 2, 3));
    KeyframeTpl<Vector3f> right(1.0f, Vector3f(4, 5, 6));
    left.outSlope = Vector3f(kInfinity, 0, 0);
    right.inSlope = Vector3f(0, 0, kInfinity);
    // The starting value matches neither key, which shows which components are replaced: x through
    // the left key's out slope, z through the right key's in slope, while y stays 8.
    Vector3f value(7, 8, 9);
    HandleSteppedCurve(left, right, value);
    EXPECT_EQ(Vector3f(1, 8, 3), value);
    Vector3f tangent(0.5f, 0.5f, 0.5f);
    HandleSteppedTangent(left, right, tangent);
    EXPECT_EQ(Vector3f(kInfinity, 0.5f, kInfinity), tangent);

    KeyframeTpl<Quaternionf> qLeft(0.0f, Quaternionf(1, 2, 3, 4));
    KeyframeTpl<Quaternionf> qRight(1.0f, Quaternionf(5, 6, 7, 8));
    qRight.inSlope = Quaternionf(0, 0, kInfinity, 0);
    Quaternionf q(9, 9, 9, 9);
    HandleSteppedCurve(qLeft, qRight, q);
    EXPECT_EQ(Quaternionf(1, 2, 3, 4), q);
    Quaternionf qTangent(0, 0, 0, 0);
    HandleSteppedTangent(qLeft, qRight, qTangent);
    // The tangent is still handled per component: only z becomes infinite, although the value
    // above was held whole.
    EXPECT_EQ(Quaternionf(0, 0, kInfinity, 0), qTangent);

    Keyframe fLeft = Key(0.0f, 1.0f);
    Keyframe fRight = Key(1.0f, 2.0f);
    // With finite slopes on both sides the helper must leave the interpolated value as it is.
    float f = 1.5f;
    HandleSteppedCurve(fLeft, fRight, f);
    EXPECT_EQ(1.5f, f);
}
}
