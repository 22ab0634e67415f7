/*
 * These tests pin down the integer arithmetic behind a colour gradient. Float keys go in through
 * the setters, where channels round to 8 bits and times to 16 bits. The results come back out as
 * stored keys, as evaluated colours or as a baked table of stops. Colour keys and alpha keys are
 * separate lists with their own times, so several tests change one list and check that the other
 * stayed as it was. Expected values are exact, with no tolerance, so a change of rounding anywhere
 * shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/GradientNEW.h"

namespace
{
typedef GradientNEW::ColorKey ColorKey;
typedef GradientNEW::AlphaKey AlphaKey;

const ColorRGBABytes kWhite(255, 255, 255, 255);

// Compares channel by channel, so a failure tells which channel differs. The failure is reported
// at these lines and not at the caller's, so loops need a trace to tell their rounds apart.
void ExpectColor(const ColorRGBABytes& expected, const ColorRGBABytes& actual)
{
    EXPECT_EQ(expected.r, actual.r);
    EXPECT_EQ(expected.g, actual.g);
    EXPECT_EQ(expected.b, actual.b);
    EXPECT_EQ(expected.a, actual.a);
}

TEST(GradientNEWTest, DefaultIsOpaqueWhite)
{
    const GradientNEW gradient;
    EXPECT_EQ(2, gradient.GetNumColorKeys());
    EXPECT_EQ(2, gradient.GetNumAlphaKeys());
    EXPECT_EQ(0, gradient.GetColorTime(0));
    EXPECT_EQ(65535, gradient.GetColorTime(1));
    EXPECT_EQ(65535, gradient.GetAlphaTime(1));
    // The slots past the two default keys may be read as well, and hold zero in every byte, alpha
    // included.
    for (int i = 2; i < GradientNEW::kMaxKeys; ++i)
    {
        ExpectColor(ColorRGBABytes(0, 0, 0, 0), gradient.GetKey(i));
        EXPECT_EQ(0, gradient.GetColorTime(i));
    }
    // Times below 0 and above 1 are accepted and give the colour of the nearer end.
    for (float t : {0.0f, 0.3f, 1.0f, -2.0f, 7.0f})
        ExpectColor(kWhite, gradient.Evaluate(t));
}

TEST(GradientNEWTest, BlackToWhiteInEightBitFixedPoint)
{
    GradientNEW gradient;
    const ColorKey keys[2] = {{ColorRGBA(0, 0, 0), 0.0f}, {ColorRGBA(1, 1, 1), 1.0f}};
    gradient.SetColorKeys(keys, 2);
    // T = 32768, f = 32768, k = 128: 0 + floor(255 * 128 / 256).
    ExpectColor(ColorRGBABytes(127, 127, 127, 255), gradient.Evaluate(0.5f));
    ExpectColor(ColorRGBABytes(0, 0, 0, 255), gradient.Evaluate(0.0f));
    ExpectColor(ColorRGBABytes(255, 255, 255, 255), gradient.Evaluate(1.0f));

    // Falling channels round down too: 255 + floor(-255 * 128 / 256) = 127.
    const ColorKey falling[2] = {{ColorRGBA(1, 1, 1), 0.0f}, {ColorRGBA(0, 0, 0), 1.0f}};
    gradient.SetColorKeys(falling, 2);
    // The floor matters for a falling channel: -127.5 becomes -128 and gives 127, where rounding
    // towards zero would give 128.
    ExpectColor(ColorRGBABytes(127, 127, 127, 255), gradient.Evaluate(0.5f));
}

TEST(GradientNEWTest, ClampsOutsideTheKeys)
{
    GradientNEW gradient;
    const ColorKey keys[2] = {{ColorRGBA(1, 0, 0), 0.25f}, {ColorRGBA(0, 0, 1), 0.75f}};
    gradient.SetColorKeys(keys, 2);
    // 0.1 lies before the first key and 0.25 exactly on it; both must give that key's colour
    // unblended.
    for (float t : {0.0f, 0.1f, 0.25f})
        ExpectColor(ColorRGBABytes(255, 0, 0, 255), gradient.Evaluate(t));
    for (float t : {0.75f, 0.9f, 1.0f})
        ExpectColor(ColorRGBABytes(0, 0, 255, 255), gradient.Evaluate(t));

    // An alpha key lists its value first and its time second, so this rises from 0 at time 0 to 1
    // at time 0.5.
    const AlphaKey alpha[2] = {{0.0f, 0.0f}, {1.0f, 0.5f}};
    gradient.SetAlphaKeys(alpha, 2);
    // 0.25 becomes 16384, halfway to the key at 32768, so alpha is floor(255 * 128 / 256) = 127.
    EXPECT_EQ(127, gradient.Evaluate(0.25f).a);
    EXPECT_EQ(255, gradient.Evaluate(0.8f).a);
    // The alpha keys leave the colours alone.
    EXPECT_EQ(255, gradient.Evaluate(0.1f).r);
}

TEST(GradientNEWTest, KeyConversionAndFixUps)
{
    GradientNEW gradient;
    // One key carries four cases: 1.5 is cut to 255, -0.2 and NaN become 0, and the colour's own
    // alpha of 0 is ignored because opacity comes from the alpha keys.
    const ColorKey one = {ColorRGBA(1.5f, -0.2f, std::nanf(""), 0.0f), 0.4f};
    gradient.SetColorKeys(&one, 1);
    ASSERT_EQ(2, gradient.GetNumColorKeys());
    ExpectColor(ColorRGBABytes(255, 0, 0, 255), gradient.GetKey(0));
    // A single key is doubled to span the whole range, so its time of 0.4 is lost and the copies
    // sit at 0 and 65535.
    ExpectColor(ColorRGBABytes(255, 0, 0, 255), gradient.GetKey(1));
    EXPECT_EQ(0, gradient.GetColorTime(0));
    EXPECT_EQ(65535, gradient.GetColorTime(1));

    const AlphaKey alpha = {0.5f, 0.3f};
    gradient.SetAlphaKeys(&alpha, 1);
    ASSERT_EQ(2, gradient.GetNumAlphaKeys());
    // Storing a key rounds to nearest, 0.5 * 255 + 0.5 = 128, unlike blending, which rounds down
    // and gives 127 for the same half.
    EXPECT_EQ(128, gradient.GetKey(0).a);
    EXPECT_EQ(128, gradient.GetKey(1).a);
    EXPECT_EQ(65535, gradient.GetAlphaTime(1));
    // Alpha keys do not touch the colour bytes.
    EXPECT_EQ(255, gradient.GetKey(1).r);
}

TEST(GradientNEWTest, NoKeysLeaveOpaqueWhiteNotTheKeysOfBefore)
{
    GradientNEW gradient;
    const ColorKey red = {ColorRGBA(1, 0, 0), 0.5f};
    const AlphaKey faint = {0.25f, 0.5f};
    gradient.SetKeys(&red, 1, &faint, 1);
    // A lone key of each kind holds everywhere, so the time makes no difference. Alpha is 0.25 *
    // 255 + 0.5 = 64.25, stored as 64.
    ExpectColor(ColorRGBABytes(255, 0, 0, 64), gradient.Evaluate(0.7f));
    gradient.SetKeys(nullptr, 0, nullptr, 0);
    EXPECT_EQ(2, gradient.GetNumColorKeys());
    EXPECT_EQ(2, gradient.GetNumAlphaKeys());
    for (float time : {0.0f, 0.5f, 1.0f})
        ExpectColor(ColorRGBABytes(255, 255, 255, 255), gradient.Evaluate(time));
}

TEST(GradientNEWTest, ColorKeysAreSortedAndLimitedToEight)
{
    GradientNEW gradient;
    ColorKey keys[10];
    for (int i = 0; i < 10; ++i)
        keys[i] = {ColorRGBA(i / 10.0f, 0, 0), 1.0f - i / 10.0f};
    // The keys arrive in falling time order. The first eight given are kept and only then sorted:
    // keys 8 and 9 (times 0.2 and 0.1) are dropped, though they would come first after a sort.
    gradient.SetColorKeys(keys, 10);
    ASSERT_EQ(8, gradient.GetNumColorKeys());
    for (int i = 0; i < 8; ++i)
    {
        // Sorted by time: key 7 (time 0.3) comes first, key 0 (time 1) last.
        const int source = 7 - i;
        // Repeats the float expression that made the key's time, so an inexact value such as 0.3
        // rounds alike on both sides.
        EXPECT_EQ(static_cast<uint16_t>((1.0f - source / 10.0f) * 65535.0f + 0.5f), gradient.GetColorTime(i));
        EXPECT_EQ(static_cast<uint8_t>(source / 10.0f * 255.0f + 0.5f), gradient.GetKey(i).r);
    }

    const AlphaKey alpha[3] = {{1.0f, 0.9f}, {0.0f, 0.1f}, {0.5f, 0.5f}};
    gradient.SetAlphaKeys(alpha, 3);
    // Slot i holds the i-th colour key and the i-th alpha key together, though after sorting their
    // times need not match.
    EXPECT_EQ(0, gradient.GetKey(0).a);
    EXPECT_EQ(128, gradient.GetKey(1).a);
    EXPECT_EQ(255, gradient.GetKey(2).a);

    GradientNEW both;
    both.SetKeys(keys, 2, alpha, 3);
    EXPECT_EQ(2, both.GetNumColorKeys());
    EXPECT_EQ(3, both.GetNumAlphaKeys());
}

TEST(GradientNEWTest, BakeSharedTimesGiveTwoStops)
{
    GradientNEW gradient;
    BakedGradient baked;
    gradient.Bake(baked);
    ASSERT_EQ(2u, baked.stopCount);
    EXPECT_EQ(0u, baked.times[0]);
    EXPECT_EQ(65535u, baked.times[1]);
    // 16777216 is 2^24, so the value is 256 + 1 = 257. The added one makes up for the division
    // rounding down: 32768 * 257 >> 16 = 128, the half expected at mid-range.
    EXPECT_EQ(16777216u / 65535u + 1u, baked.reciprocalSpans[0]);
    ExpectColor(kWhite, baked.colors[0]);
    ExpectColor(kWhite, baked.colors[1]);
}

TEST(GradientNEWTest, BakeMergesAndSortsKeyTimes)
{
    GradientNEW gradient;
    const ColorKey colors[3] = {{ColorRGBA(1, 0, 0), 0.0f}, {ColorRGBA(0, 1, 0), 0.5f}, {ColorRGBA(0, 0, 1), 1.0f}};
    // Out of order on purpose. The times 0, 0.5 and 1 coincide with colour keys and only 0.25 is
    // new, so seven keys merge into four stops.
    const AlphaKey alphas[4] = {{1.0f, 1.0f}, {0.0f, 0.25f}, {1.0f, 0.0f}, {0.2f, 0.5f}};
    gradient.SetKeys(colors, 3, alphas, 4);
    BakedGradient baked;
    gradient.Bake(baked);
    const uint32_t expectedTimes[4] = {0u, 16384u, 32768u, 65535u};
    ASSERT_EQ(4u, baked.stopCount);
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(expectedTimes[k], baked.times[k]);
        // A baked stop must equal what direct evaluation gives at the same time, including where
        // only one of the two lists has a key.
        ExpectColor(gradient.Evaluate(expectedTimes[k] / 65535.0f), baked.colors[k]);
    }
    EXPECT_EQ(16777216u / 16384u + 1u, baked.reciprocalSpans[0]);
    EXPECT_EQ(16777216u / 16384u + 1u, baked.reciprocalSpans[1]);
    EXPECT_EQ(16777216u / 32767u + 1u, baked.reciprocalSpans[2]);
    // The last stop has no span after it, so its reciprocal is 0 and not a division by zero.
    EXPECT_EQ(0u, baked.reciprocalSpans[3]);
    ExpectColor(ColorRGBABytes(0, 255, 0, 51), baked.colors[2]);
}
}
