// Packed rotation curves: key times in 0.01 s steps, out-slopes kept unless they equal the
// in-slopes, and damaged vectors refused before they are unpacked.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/CompressedQuaternionCurve.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
// Identity rotations at the given times, with the slopes the Keyframe constructor sets. The path
// matters too: the damage messages quote it.
QuaternionCurve CurveAt(std::initializer_list<float> times)
{
    QuaternionCurve source;
    source.path = "Hips/Spine";
    for (float t : times)
        source.curve.AddKey(AnimationCurveQuat::Keyframe(t, Quaternionf::identity));
    return source;
}

// Unpacks the stored times before they are summed: the first entry is 0 and each later one is the
// distance to the key before it, in steps. The vector gets its full size first because UnpackInts
// writes straight into it.
std::vector<uint32_t> Steps(const CompressedQuaternionCurve& packed)
{
    std::vector<uint32_t> steps(packed.m_Times.m_NumItems);
    packed.m_Times.UnpackInts(steps.data(), uint32_t(steps.size()));
    return steps;
}

TEST(CompressedQuaternionCurveTest, KeyTimesAreStoredAsStepsAndRestoredExactly)
{
    QuaternionCurve source = CurveAt({0.0f, 0.5f, 1.25f});
    source.curve.SetPreInfinity(kWrapModeLoop);
    CompressedQuaternionCurve packed;
    packed.Compress(source);
    // 0.5 - 0 is 50 steps of 0.01 s and 1.25 - 0.5 is 75, so the third entry is a difference and
    // not 125.
    EXPECT_EQ(Steps(packed), (std::vector<uint32_t>{0, 50, 75}));
    QuaternionCurve back;
    packed.Decompress(back);
    ASSERT_EQ(back.curve.GetKeyCount(), 3);
    EXPECT_EQ(back.curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(back.curve.GetKey(1).time, 0.5f);
    EXPECT_EQ(back.curve.GetKey(2).time, 1.25f);
    EXPECT_EQ(back.path, "Hips/Spine");
    EXPECT_EQ(back.curve.GetPreInfinity(), kWrapModeLoop);
    EXPECT_EQ(back.curve.GetPostInfinity(), source.curve.GetPostInfinity());
}

TEST(CompressedQuaternionCurveTest, NegativeKeyTimesComeBackStartingAtZero)
{
    CompressedQuaternionCurve packed;
    packed.Compress(CurveAt({-0.5f, 0.0f}));
    // The first key becomes the origin: the -0.5 is not stored, only the 50 steps between the
    // keys, so the whole curve moves 0.5 s later.
    EXPECT_EQ(Steps(packed), (std::vector<uint32_t>{0, 50}));
    QuaternionCurve back;
    packed.Decompress(back);
    ASSERT_EQ(back.curve.GetKeyCount(), 2);
    EXPECT_EQ(back.curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(back.curve.GetKey(1).time, 0.5f);
}

TEST(CompressedQuaternionCurveTest, OutSlopesAreLeftOutOnlyWhenTheyEqualTheInSlopes)
{
    QuaternionCurve equal = CurveAt({0.0f, 1.0f});
    CompressedQuaternionCurve packed;
    packed.Compress(equal);
    // Two keys of four quaternion components give 8 in-slopes; stored out-slopes double that to
    // 16, as below.
    EXPECT_EQ(packed.m_Slopes.m_NumItems, 8u);

    // Finite in-slopes with a broken tangent: the out-slopes must survive.
    QuaternionCurve broken;
    AnimationCurveQuat::Keyframe first(0.0f, Quaternionf::identity);
    // One differing component on one key is enough to store the out-slopes of both keys.
    first.inSlope = Quaternionf(0.5f, 0, 0, 0);
    first.outSlope = Quaternionf(-0.5f, 0, 0, 0);
    broken.curve.AddKey(first);
    broken.curve.AddKey(AnimationCurveQuat::Keyframe(1.0f, Quaternionf::identity));
    packed.Compress(broken);
    EXPECT_EQ(packed.m_Slopes.m_NumItems, 16u);
    EXPECT_EQ(packed.m_Slopes.m_BitSize, CompressedQuaternionCurve::kSlopeBits);
    QuaternionCurve back;
    packed.Decompress(back);
    ASSERT_EQ(back.curve.GetKeyCount(), 2);
    EXPECT_NEAR(back.curve.GetKey(0).inSlope.x, 0.5f, 0.02f);
    EXPECT_NEAR(back.curve.GetKey(0).outSlope.x, -0.5f, 0.02f);
    EXPECT_NEAR(back.curve.GetKey(1).outSlope.x, 0.0f, 0.02f);
}

TEST(CompressedQuaternionCurveTest, AnEmptyCurveStaysEmpty)
{
    CompressedQuaternionCurve packed;
    packed.Compress(QuaternionCurve());
    EXPECT_EQ(packed.m_Times.m_BitSize, 0);
    EXPECT_EQ(packed.m_Slopes.m_BitSize, CompressedQuaternionCurve::kSlopeBits);
    // With no slopes to take a minimum from, the start stays at infinity.
    EXPECT_EQ(packed.m_Slopes.m_Start, std::numeric_limits<float>::infinity());
    // Starts with a key so that the test shows Decompress removing what the target held.
    QuaternionCurve back = CurveAt({1.0f});
    packed.Decompress(back);
    EXPECT_EQ(back.curve.GetKeyCount(), 0);
}

TEST(CompressedQuaternionCurveTest, DamagedVectorsAreLeftOutWithAnError)
{
    LogCapture log;
    CompressedQuaternionCurve packed;
    packed.Compress(CurveAt({0.0f, 0.5f, 1.0f}));

    // More key times than values: no keys, and nothing allocated for the claimed count.
    CompressedQuaternionCurve shortValues = packed;
    // At 0 bits an item the times need no data at all, so a length check on the data alone would
    // accept any count; the count has to be held against the values too.
    shortValues.m_Times.m_NumItems = 0xFFFFFFFFu;
    shortValues.m_Times.m_BitSize = 0;
    QuaternionCurve back;
    shortValues.Decompress(back);
    EXPECT_EQ(back.curve.GetKeyCount(), 0);
    EXPECT_TRUE(log.Contains("Compressed rotation curve 'Hips/Spine' is damaged"));

    CompressedQuaternionCurve wideTimes = packed;
    // Three times at 40 bits would need 120 bits, and one such value would not fit a uint32_t.
    wideTimes.m_Times.m_BitSize = 40;
    wideTimes.Decompress(back);
    EXPECT_EQ(back.curve.GetKeyCount(), 0);
    EXPECT_TRUE(log.Contains("key times are short"));

    // Short slopes only zero the slopes.
    CompressedQuaternionCurve shortSlopes = packed;
    shortSlopes.m_Slopes.m_Data.resize(2);
    shortSlopes.Decompress(back);
    ASSERT_EQ(back.curve.GetKeyCount(), 3);
    EXPECT_EQ(back.curve.GetKey(1).inSlope, Quaternionf(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains("slopes are short"));
}
} // namespace
