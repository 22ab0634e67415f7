/*
 * Follows generic animated values from sampled curves to a layer's result. Curves are first spread
 * into typed value arrays through the clip's index maps, which also fills a mask of the values
 * that really came from a curve. That mask then decides which values get loop start and stop
 * values, and a mask of the same kind limits which values the leaves may write when they are
 * mixed. The tests share one fixture whose defaults, curve samples and clip deltas all differ, so
 * a result shows which source it was read from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/Evaluation/Controller/LeafValues.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"

namespace
{
using namespace kelvara;

// Two positions, a rotation, a scale, two floats and an int; the clip animates the second
// position, the rotation, the scale, the first float and the int, from curves 0-11.
class LeafValuesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const uint32_t types[] = {PositionValue, PositionValue, QuaternionValue, ScaleValue,
                                  FloatValue,    FloatValue,    IntValue};
        m_Constant = CreateValueArrayConstant(types, 7, m_Allocator);
        m_Defaults = Values();
        m_Defaults->m_PositionValues.Get()[0] = float4{7, 7, 7, 0};
        m_Defaults->m_PositionValues.Get()[1] = float4{8, 8, 8, 0};
        m_Defaults->m_FloatValues.Get()[1] = 5;
        m_Defaults->m_IntValues.Get()[0] = 99;
        m_Mask = CreateValueArrayMask(m_Constant, m_Allocator);

        std::vector<LinearSlotCurve> curves;
        // Curve c starts and stops at c in the clip's deltas, while its sample below is c + 0.5. A
        // whole number in a loop result therefore comes from the deltas and a half from the
        // sample.
        for (int c = 0; c < 12; ++c)
            curves.push_back({c, float(c), 0});
        m_Clip.m_Clip = BuildLinearMuscleClip(curves, m_Allocator);
        m_Clip.m_PositionIndex = m_PositionMap;
        m_Clip.m_QuaternionIndex = m_QuaternionMap;
        m_Clip.m_ScaleIndex = m_ScaleMap;
        m_Clip.m_FloatIndex = m_FloatMap;
        m_Clip.m_IntIndex = m_IntMap;
        m_Clip.m_ObjectReferenceCurveMapping = reinterpret_cast<const uint8_t*>(m_References);
        m_Clip.m_ObjectReferenceCount = 3;
        for (int c = 0; c < 12; ++c)
            m_Curves[c] = 0.5f + float(c);
    }
    // Each call makes a separate array of the same layout. Elements a test has not written read as
    // 0, which several checks use as the sign of an untouched value.
    ValueArray* Values() { return CreateValueArray(m_Constant, m_Allocator); }

    memory::ChainedAllocator m_Allocator{16384};
    ValueArrayConstant* m_Constant = nullptr;
    ValueArray* m_Defaults = nullptr;
    ValueArrayMask* m_Mask = nullptr;
    // An entry is the first curve of its value, and -1 means that no curve drives it. The second
    // position starts at curve 0 and takes 0-2, the rotation takes 3-6, the scale 7-9, and the
    // float and the int one curve each.
    int16_t m_PositionMap[2] = {-1, 0};
    int16_t m_QuaternionMap[1] = {3};
    int16_t m_ScaleMap[1] = {7};
    int16_t m_FloatMap[2] = {10, -1};
    int16_t m_IntMap[1] = {11};
    int32_t m_References[3] = {1001, 1002, 1003};
    AnimationSet::Clip m_Clip;
    float m_Curves[12];
};

TEST_F(LeafValuesTest, SampledCurvesFillTheValuesTheClipAnimatesAndTheDefaultsTheRest)
{
    ValueArray* values = Values();
    // An int curve holds an index into m_References, so 2 selects 1003. The fixture's own 11.5
    // would lie outside the three entries and give the default instead.
    m_Curves[11] = 2;
    ClipOutputToValues(m_Defaults, m_Clip, m_Curves, 4, values, m_Mask);

    const float4 unmapped = values->m_PositionValues.Get()[0], position = values->m_PositionValues.Get()[1];
    EXPECT_EQ(7.0f, unmapped.x);
    EXPECT_FALSE(m_Mask->m_PositionValues.Get()[0]);
    EXPECT_EQ(0.5f, position.x);
    EXPECT_EQ(2.5f, position.z);
    // Positions and scales have only three curves. The fourth component is filled in, with 0 for a
    // position and 1 for a scale.
    EXPECT_EQ(0.0f, position.w);
    EXPECT_TRUE(m_Mask->m_PositionValues.Get()[1]);
    EXPECT_EQ(6.5f, values->m_QuaternionValues.Get()[0].w);
    EXPECT_EQ(9.5f, values->m_ScaleValues.Get()[0].z);
    EXPECT_EQ(1.0f, values->m_ScaleValues.Get()[0].w);
    EXPECT_EQ(10.5f, values->m_FloatValues.Get()[0]);
    EXPECT_EQ(5.0f, values->m_FloatValues.Get()[1]);
    EXPECT_FALSE(m_Mask->m_FloatValues.Get()[1]);
    EXPECT_EQ(1003, values->m_IntValues.Get()[0]);
    EXPECT_TRUE(m_Mask->m_IntValues.Get()[0]);
}

TEST_F(LeafValuesTest, AnIntCurveOutsideTheObjectReferenceMappingKeepsTheDefault)
{
    ValueArray* values = Values();
    // The valid range is 0 up to but not including 3, and it has to be tested on the float:
    // truncated first, -0.5 would become 0 and wrongly select 1001. NaN fails every ordered
    // comparison and has no defined conversion to an integer.
    for (float entry : {3.0f, 3.5f, -0.5f, -7.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()})
    {
        m_Curves[11] = entry;
        // Set again for each entry, so that the false checked below is the work of this call and
        // not left over from the previous one.
        m_Mask->m_IntValues.Get()[0] = true;
        ClipOutputToValues(m_Defaults, m_Clip, m_Curves, 4, values, m_Mask);
        EXPECT_EQ(99, values->m_IntValues.Get()[0]) << entry;
        EXPECT_FALSE(m_Mask->m_IntValues.Get()[0]) << entry;
    }
    // The index is truncated, not rounded: 0.9 selects entry 0.
    m_Curves[11] = 0.9f;
    ClipOutputToValues(m_Defaults, m_Clip, m_Curves, 4, values, m_Mask);
    EXPECT_EQ(1001, values->m_IntValues.Get()[0]);
}

TEST_F(LeafValuesTest, LoopBlendValuesAreTheCurvesStartAndStopDeltasOfTheMaskedValues)
{
    ValueArray* start = Values();
    ValueArray* stop = Values();
    ValueArray* sampled = Values();
    // Has to come before GetLoopBlendValues, since it sets the mask that call reads. The scale is
    // then masked out by hand, with a 5 in start to show that its curves are skipped.
    ClipOutputToValues(m_Defaults, m_Clip, m_Curves, 4, sampled, m_Mask);
    m_Mask->m_ScaleValues.Get()[0] = false;
    start->m_ScaleValues.Get()[0].x = 5;
    // Deltas are indexed by curve, not by value. Entry 1 is the y of the second position, which
    // now runs from 1 to 4, and entry 10 is the first float, which runs from -2 to 10.
    ValueDelta* deltas = const_cast<ValueDelta*>(m_Clip.m_Clip->m_ValueArrayDelta.data.Get());
    deltas[1].m_Stop = 4;
    deltas[10].m_Start = -2;
    GetLoopBlendValues(m_Clip, m_Mask, sampled, start, stop);

    EXPECT_EQ(1.0f, start->m_PositionValues.Get()[1].y);
    EXPECT_EQ(4.0f, stop->m_PositionValues.Get()[1].y);
    EXPECT_EQ(6.0f, start->m_QuaternionValues.Get()[0].w);
    EXPECT_EQ(-2.0f, start->m_FloatValues.Get()[0]);
    EXPECT_EQ(10.0f, stop->m_FloatValues.Get()[0]);
    // Masked out or not animated: left as the arrays were.
    EXPECT_EQ(5.0f, start->m_ScaleValues.Get()[0].x);
    EXPECT_EQ(0.0f, start->m_PositionValues.Get()[0].x);
}

TEST_F(LeafValuesTest, ACurveWithoutItsDeltaStandsStillOverTheLoop)
{
    ValueArray* start = Values();
    ValueArray* stop = Values();
    ValueArray* sampled = Values();
    ClipOutputToValues(m_Defaults, m_Clip, m_Curves, 4, sampled, m_Mask);
    // A clip made without its start and stop values keeps none to read.
    ClipMuscleConstant& muscle = const_cast<ClipMuscleConstant&>(*m_Clip.m_Clip);
    // Only the count is set to 0 and the data stays in place, so the count alone must keep the
    // deltas from being read. Start and stop then both equal the sample, for example 1.5 for the
    // position's y, and their difference is zero.
    const uint32_t kept = muscle.m_ValueArrayDelta.count;
    muscle.m_ValueArrayDelta.count = 0;
    GetLoopBlendValues(m_Clip, m_Mask, sampled, start, stop);
    muscle.m_ValueArrayDelta.count = kept;
    EXPECT_EQ(sampled->m_PositionValues.Get()[1].y, start->m_PositionValues.Get()[1].y);
    EXPECT_EQ(sampled->m_PositionValues.Get()[1].y, stop->m_PositionValues.Get()[1].y);
    EXPECT_EQ(sampled->m_QuaternionValues.Get()[0].w, stop->m_QuaternionValues.Get()[0].w);
    EXPECT_EQ(sampled->m_FloatValues.Get()[0], start->m_FloatValues.Get()[0]);
    // Without this, the comparisons above could also pass on arrays that hold nothing but zeros.
    EXPECT_NE(0.0f, sampled->m_FloatValues.Get()[0]);
}

TEST_F(LeafValuesTest, LeavesAreCopiedMixedOrDefaultedUnderTheLayerMask)
{
    ValueArray* a = Values();
    ValueArray* b = Values();
    ValueArray* layer = Values();
    ValueArray* snapshot = Values();
    ValueArrayMask* snapshotMask = CreateValueArrayMask(m_Constant, m_Allocator);
    SetValueArrayMask(m_Mask, false);
    m_Mask->m_FloatValues.Get()[0] = true;
    a->m_FloatValues.Get()[0] = 2;
    b->m_FloatValues.Get()[0] = 6;
    a->m_FloatValues.Get()[1] = 3;
    ValueArray* leaves[] = {a, b};

    struct Case
    {
        uint32_t count;
        float weights[2];
        float expected;
    };
    // Two leaves give 0.25 * 2 + 0.75 * 6 = 5. Without leaves the value returns to its default, 0,
    // instead of keeping the 5 of the case before, unlike leaf motions and poses.
    for (const Case& c : {Case{1, {1, 0}, 2}, Case{2, {0.25f, 0.75f}, 5}, Case{0, {0, 0}, 0}})
    {
        // The marker differs from both the leaf's 3 and the default 5, so a write from either
        // source past the mask would show.
        layer->m_FloatValues.Get()[1] = -1;
        EXPECT_FALSE(BlendLeafValues(m_Defaults, m_Mask, leaves, c.weights, c.count, layer, snapshot, snapshotMask,
                                     nullptr));
        EXPECT_FLOAT_EQ(c.expected, layer->m_FloatValues.Get()[0]) << c.count;
        EXPECT_FLOAT_EQ(c.expected, snapshot->m_FloatValues.Get()[0]) << c.count;
        EXPECT_TRUE(snapshotMask->m_FloatValues.Get()[0]);
        EXPECT_FALSE(snapshotMask->m_FloatValues.Get()[1]);
        // Outside the layer mask nothing is written.
        EXPECT_EQ(-1.0f, layer->m_FloatValues.Get()[1]) << c.count;
    }
}

TEST_F(LeafValuesTest, ALeafSampledIntoTheOutputIsUsedInPlace)
{
    ValueArray* slot = Values();
    ValueArray* b = Values();
    ValueArray* layer = Values();
    ValueArray* output = Values();
    ValueArray* snapshot = Values();
    ValueArrayMask* snapshotMask = CreateValueArrayMask(m_Constant, m_Allocator);
    SetValueArrayMask(m_Mask, true);
    // The output stands in for the first leaf: its 4 is the real sample, and the 100 in slot must
    // not be read.
    output->m_FloatValues.Get()[0] = 4;
    slot->m_FloatValues.Get()[0] = 100;
    b->m_FloatValues.Get()[0] = 8;
    ValueArray* leaves[] = {slot, b};

    const float one[] = {1};
    // True tells the caller that the result is already in the output. The layer's array is then
    // not filled and must not be used as the result.
    EXPECT_TRUE(BlendLeafValues(m_Defaults, m_Mask, leaves, one, 1, layer, snapshot, snapshotMask, output));
    EXPECT_EQ(0.0f, layer->m_FloatValues.Get()[0]);
    // A transition's snapshot holds the leaf even though the layer's array was skipped.
    EXPECT_EQ(4.0f, snapshot->m_FloatValues.Get()[0]);

    // A mix needs the layer's array, so the call returns false: 0.5 * 4 + 0.5 * 8 = 6, where
    // reading slot would give 54. The caller's leaf list must still point at slot afterwards.
    const float half[] = {0.5f, 0.5f};
    EXPECT_FALSE(BlendLeafValues(m_Defaults, m_Mask, leaves, half, 2, layer, nullptr, nullptr, output));
    EXPECT_FLOAT_EQ(6.0f, layer->m_FloatValues.Get()[0]);
    EXPECT_EQ(slot, leaves[0]);
}
}  // namespace
