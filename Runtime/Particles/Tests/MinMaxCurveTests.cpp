/*
 * Checks that curves and colour gradients, evaluated with a time and a random value, follow the
 * formula of their minMaxState, and that the faster forms of a curve agree with its keys. Evaluate
 * takes its path from isOptimized, so the curve tests change keys, call BuildOptimized and store
 * its result before they evaluate; skipping that would leave the optimized form describing the old
 * keys. Gradients blend in bytes, with a random value from 0 to 255 in place of a fraction. Both
 * types are also copied through their stored form and compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "StoredFormCopy.h"

namespace
{
// Replaces all keys of the curve. An empty list passes an empty range, which is how the tests make
// a curve without keys.
void SetKeys(AnimationCurve& curve, std::vector<Keyframe> keys)
{
    curve.Assign(keys.data(), keys.data() + keys.size());
}

// The slopes default to flat, so a curve between two such keys does not overshoot them; tests that
// need an overshoot pass slopes.
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

TEST(MinMaxCurveTest, ModesEvaluateAsTheirFormulas)
{
    MinMaxCurve curve;
    // A new curve is the constant 1, whatever the time and the random value.
    for (float t : {0.0f, 0.4f, 1.0f})
        for (float r : {0.0f, 0.3f, 1.0f})
            EXPECT_EQ(1.0f, curve.Evaluate(t, r));

    curve.minMaxState = kMMCTwoCurves;
    curve.scalar = 4.0f;
    curve.isOptimized = curve.BuildOptimized();
    EXPECT_TRUE(curve.isOptimized);
    // The untouched curves act as 0 and 1, so the random value blends them to itself and the time
    // has no effect: 4 * 0.3 = 1.2.
    EXPECT_FLOAT_EQ(4.0f * 0.3f, curve.Evaluate(0.6f, 0.3f));
    EXPECT_FLOAT_EQ(4.0f * 0.8f, curve.Evaluate(0.1f, 0.8f));

    // Not optimized: the same through the curves themselves.
    curve.isOptimized = false;
    EXPECT_FLOAT_EQ(4.0f * 0.3f, curve.Evaluate(0.6f, 0.3f));

    curve.minMaxState = kMMCTwoConstants;
    curve.scalar = 2.0f;
    SetKeys(curve.minCurve, {Key(0.0f, 1.0f), Key(1.0f, 7.0f)});
    SetKeys(curve.maxCurve, {Key(0.0f, 3.0f), Key(1.0f, 9.0f)});
    // Only the first key of each curve counts, even at time 0.9: 1 + (3 - 1) * 0.25 = 1.5, times
    // the scalar 2 gives 3. The second keys hold other values so that reading them would show.
    EXPECT_FLOAT_EQ(3.0f, curve.Evaluate(0.9f, 0.25f));
}

TEST(MinMaxCurveTest, TwoConstantsWithoutKeysReadZeroForTheMissingKey)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCTwoConstants;
    curve.scalar = 2.0f;
    SetKeys(curve.maxCurve, {Key(0.0f, 5.0f)});
    SetKeys(curve.minCurve, {});
    // The min curve has no key and counts as 0, so the blend is 2.5 and the scalar makes it 5.
    EXPECT_FLOAT_EQ(2.0f * 5.0f * 0.5f, curve.Evaluate(0.5f, 0.5f));
    SetKeys(curve.maxCurve, {});
    EXPECT_EQ(0.0f, curve.Evaluate(0.5f, 0.5f));
}

TEST(MinMaxCurveTest, ThreeKeysSpanningZeroToOneAreOptimizedWithTheMiddleKeyAsSplit)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCCurve;
    curve.scalar = 3.0f;
    SetKeys(curve.maxCurve, {Key(0.0f, 0.0f, 0.0f, 2.0f), Key(0.3f, 1.0f, 1.0f, -1.0f), Key(1.0f, 0.5f)});
    curve.isOptimized = curve.BuildOptimized();
    ASSERT_TRUE(curve.isOptimized);
    EXPECT_FLOAT_EQ(0.3f, curve.maxOptimized.split);
    AnimationCurve::Cache segment1;
    curve.maxCurve.CalculateSegment(1, segment1);
    // A segment's polynomial takes the time since the segment began, not the curve's time. Segment
    // 1 starts at the key at 0.3, so time 0.5 becomes 0.2; coeff[0] belongs to the highest power.
    const float u = 0.5f - 0.3f;
    const float expected = 3.0f * (((segment1.coeff[0] * u + segment1.coeff[1]) * u + segment1.coeff[2]) * u + segment1.coeff[3]);
    EXPECT_NEAR(expected, curve.Evaluate(0.5f, 1.0f), 1e-5f);
    EXPECT_NEAR(3.0f * curve.maxCurve.Evaluate(0.5f), curve.Evaluate(0.5f, 1.0f), 1e-5f);
    // Time 0.1 lies before the split and so reaches the first segment. The random value of 0.2
    // changes nothing in the single-curve mode.
    EXPECT_NEAR(3.0f * curve.maxCurve.Evaluate(0.1f), curve.Evaluate(0.1f, 0.2f), 1e-5f);

    // The optimized form takes up to three keys, and two or more have to begin at 0 and end at 1.
    // One key or none is accepted wherever it lies, as the curve is then constant.
    struct Case
    {
        const char* name;
        std::vector<Keyframe> keys;
        bool optimized;
    } cases[] = {
        {"first key at 0.1", {Key(0.1f, 1.0f), Key(1.0f, 2.0f)}, false},
        {"last key at 0.9", {Key(0.0f, 1.0f), Key(0.9f, 2.0f)}, false},
        {"four keys", {Key(0.0f, 1.0f), Key(0.2f, 2.0f), Key(0.5f, 0.0f), Key(1.0f, 2.0f)}, false},
        {"one key anywhere", {Key(0.6f, 4.0f)}, true},
        {"no keys", {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetKeys(curve.maxCurve, c.keys);
        // When this returns false the flag sends Evaluate to the keys themselves, so rejected
        // curves still give the right value.
        curve.isOptimized = curve.BuildOptimized();
        EXPECT_EQ(c.optimized, curve.isOptimized);
        // Either path gives the curve's value.
        const float expected = c.keys.empty() ? 0.0f : 3.0f * curve.maxCurve.Evaluate(0.7f);
        EXPECT_NEAR(expected, curve.Evaluate(0.7f, 1.0f), 1e-5f);
    }
}

TEST(MinMaxCurveTest, PolynomialSegmentsCountLeadingAndTrailingConstants)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCCurve;
    std::vector<Keyframe> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(Key(i / 8.0f, float(i % 3)));
    SetKeys(curve.maxCurve, nine);
    // Nine keys from 0 to 1 in steps of 1/8 bound eight segments, the most that still qualify.
    EXPECT_EQ(8, PolynomialCurve::CountSegments(curve.maxCurve));
    EXPECT_TRUE(curve.QualifiesForPolynomial());
    // With the first key at 0.05 the curve is constant from 0 to 0.05, and that stretch counts as
    // a ninth segment.
    nine[0].time = 0.05f;
    SetKeys(curve.maxCurve, nine);
    EXPECT_EQ(9, PolynomialCurve::CountSegments(curve.maxCurve));
    EXPECT_FALSE(curve.QualifiesForPolynomial());

    // The min curve counts only in the two-curve modes.
    SetKeys(curve.maxCurve, {Key(0.0f, 1.0f), Key(1.0f, 1.0f)});
    SetKeys(curve.minCurve, nine);
    EXPECT_TRUE(curve.QualifiesForPolynomial());
    curve.minMaxState = kMMCTwoCurves;
    EXPECT_FALSE(curve.QualifiesForPolynomial());
    SetKeys(curve.minCurve, {});
    // A curve without keys still counts as one constant segment.
    EXPECT_EQ(1, PolynomialCurve::CountSegments(curve.minCurve));
    EXPECT_TRUE(curve.QualifiesForPolynomial());
}

TEST(MinMaxCurveTest, RangeCoversTheKeysAndTheExtremesBetweenThem)
{
    MinMaxCurve curve;
    // A segment that overshoots its keys: a steep start climbs above 1 before coming back.
    SetKeys(curve.maxCurve, {Key(0.0f, 0.0f, 0.0f, 6.0f), Key(1.0f, 1.0f, -6.0f, 0.0f), Key(2.0f, 0.5f)});
    float low = 1e9f, high = -1e9f;
    // Samples the curve at 20001 times from 0 to 2 to get a reference for the range that does not
    // depend on the code under test.
    for (int i = 0; i <= 20000; ++i)
    {
        const float value = curve.maxCurve.Evaluate(i / 10000.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Constant mode still looks at maxCurve.
    curve.scalar = 2.0f;
    std::pair<float, float> range = curve.GetRange();
    EXPECT_NEAR(2.0f * low, range.first, 1e-3f);
    EXPECT_NEAR(2.0f * high, range.second, 1e-3f);
    // The highest key is 1, which the scalar makes 2. A larger maximum shows that the peak between
    // the keys was found.
    EXPECT_GT(range.second, 2.0f * 1.0f + 0.1f);

    curve.scalar = -1.0f;
    range = curve.GetRange();
    EXPECT_NEAR(-low, range.first, 1e-3f);
    EXPECT_NEAR(-high, range.second, 1e-3f);
    // A negative scalar multiplies both ends without swapping them, so callers cannot assume that
    // first is the smaller.
    EXPECT_GT(range.first, range.second);

    // The min curve widens the range only in the two-curve modes.
    curve.scalar = 1.0f;
    SetKeys(curve.minCurve, {Key(0.0f, -5.0f), Key(1.0f, -5.0f)});
    EXPECT_NEAR(low, curve.GetRange().first, 1e-3f);
    curve.minMaxState = kMMCTwoConstants;
    EXPECT_EQ(-5.0f, curve.GetRange().first);
}

TEST(MinMaxCurveTest, StoredFormReadsBackAndRebuildsTheOptimizedForm)
{
    MinMaxCurve source;
    source.scalar = 2.5f;
    source.minMaxState = kMMCTwoCurves;
    SetKeys(source.maxCurve, {Key(0.0f, 1.0f), Key(0.5f, 3.0f), Key(1.0f, 2.0f)});
    MinMaxCurve copy;
    ASSERT_TRUE(CopyValueThroughStoredForm(source, copy));
    EXPECT_EQ(2.5f, copy.scalar);
    EXPECT_EQ(kMMCTwoCurves, copy.minMaxState);
    EXPECT_EQ(3, copy.maxCurve.GetKeyCount());
    // Nothing in this test calls BuildOptimized, so the flag and the form it stands for have to be
    // right after reading alone.
    EXPECT_TRUE(copy.isOptimized);
    EXPECT_NEAR(2.5f * (3.0f * 0.4f + 0.0f), copy.Evaluate(0.5f, 0.4f), 1e-5f);
}

TEST(MinMaxGradientTest, ModesAndTheByteBlend)
{
    MinMaxGradient gradient;
    EXPECT_EQ(0xFFFFFFFFu, gradient.Evaluate(0.5f, 100).GetUInt32());

    const ColorRGBABytes black(0, 0, 0, 0), white(255, 255, 255, 255);
    // The weight is divided by 256 and the result rounded down, so 255 does not quite reach the
    // second colour: 255 * 255 / 256 = 254.004 becomes 254.
    EXPECT_EQ(254, BlendColors(black, white, 255).r);
    EXPECT_EQ(0, BlendColors(black, white, 0).g);
    EXPECT_EQ(127, BlendColors(black, white, 128).b);
    EXPECT_EQ(0, BlendColors(white, black, 255).a);  // floor(-254.004) = -255
    EXPECT_EQ(255, BlendColors(white, black, 0).a);

    gradient.minMaxState = kMMGRandomBetweenTwoColors;
    gradient.minColor = ColorRGBABytes(10, 20, 30, 40);
    gradient.maxColor = ColorRGBABytes(110, 20, 0, 240);
    const ColorRGBABytes blended = gradient.Evaluate(0.0f, 64);
    // 10 + 100 * 64 / 256 = 35, and alpha in the same way is 40 + 200 / 4 = 90.
    EXPECT_EQ(35, blended.r);
    EXPECT_EQ(20, blended.g);
    EXPECT_EQ(22, blended.b);  // 30 + floor(-30 * 64 / 256) = 30 - 8
    EXPECT_EQ(90, blended.a);

    const GradientNEW::ColorKey redToBlue[2] = {{ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 0, 1, 1), 1.0f}};
    const GradientNEW::AlphaKey opaque[1] = {{1.0f, 0.0f}};
    gradient.maxGradient.SetKeys(redToBlue, 2, opaque, 1);
    gradient.minMaxState = kMMGGradient;
    EXPECT_EQ(gradient.maxGradient.Evaluate(0.25f).GetUInt32(), gradient.Evaluate(0.25f, 0).GetUInt32());
    EXPECT_GT(gradient.Evaluate(0.25f, 0).r, gradient.Evaluate(0.75f, 0).r);

    gradient.minMaxState = kMMGRandomBetweenTwoGradients;
    const ColorRGBABytes atMin = gradient.Evaluate(0.25f, 0);
    // A random value of 0 gives the min gradient alone, which was never set and is still opaque
    // white.
    EXPECT_EQ(0xFFFFFFFFu, atMin.GetUInt32());
    const ColorRGBABytes atMax = gradient.Evaluate(0.25f, 255);
    // The expected colour goes through BlendColors because even 255 keeps a small part of the min
    // gradient.
    const ColorRGBABytes expected = BlendColors(gradient.minGradient.Evaluate(0.25f), gradient.maxGradient.Evaluate(0.25f), 255);
    EXPECT_EQ(expected.GetUInt32(), atMax.GetUInt32());
}

TEST(MinMaxGradientTest, PrepareBakesTheMinGradientOnlyForTwoGradients)
{
    MinMaxGradient gradient;
    const GradientNEW::ColorKey keys[3] = {{ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 1, 0, 1), 0.5f}, {ColorRGBA(0, 0, 1, 1), 1.0f}};
    // The single alpha key shares time 0 with the first colour key, so three stops are expected
    // and not four.
    const GradientNEW::AlphaKey opaque[1] = {{1.0f, 0.0f}};
    gradient.maxGradient.SetKeys(keys, 3, opaque, 1);
    gradient.minGradient.SetKeys(keys, 3, opaque, 1);
    BakedGradient max, min;
    // A marker that shows whether Prepare wrote to min; it has to survive the first call.
    min.stopCount = 99;
    gradient.Prepare(max, min);
    EXPECT_EQ(3u, max.stopCount);
    EXPECT_EQ(99u, min.stopCount);
    gradient.minMaxState = kMMGRandomBetweenTwoGradients;
    gradient.Prepare(max, min);
    EXPECT_EQ(3u, min.stopCount);
}

TEST(MinMaxGradientTest, StoredFormReadsBack)
{
    MinMaxGradient source;
    source.minMaxState = kMMGRandomBetweenTwoColors;
    source.minColor = ColorRGBABytes(1, 2, 3, 4);
    source.maxColor = ColorRGBABytes(5, 6, 7, 8);
    MinMaxGradient copy;
    ASSERT_TRUE(CopyValueThroughStoredForm(source, copy));
    EXPECT_EQ(kMMGRandomBetweenTwoColors, copy.minMaxState);
    EXPECT_EQ(source.minColor.GetUInt32(), copy.minColor.GetUInt32());
    EXPECT_EQ(source.maxColor.GetUInt32(), copy.maxColor.GetUInt32());
}
}  // namespace
