/*
 * Checks blending, layering, subtraction and delta addition of value arrays against results worked
 * out by hand. The fixture builds one constant first, because the mask and the arrays take their
 * part sizes from it, and then switches the whole mask on. Each test fills arrays through the slot
 * accessors, runs an operation and reads the output back. The defaults array starts at zeros, the
 * identity quaternion and unit scale, and a test overwrites just the slots it needs. All blocks
 * come from the fixture's one allocator, and no test destroys them singly.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Values/ValueArrayBlending.h"

namespace
{
using namespace kelvara;

// One entry of every kind but bool, and a bool beside them.
class ValueArrayBlendingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The position kind appears twice, giving position slots 0 and 1, so that one can be
        // masked out while the other stays on.
        const uint32_t types[] = {PositionValue, QuaternionValue, ScaleValue, FloatValue, IntValue, BoolValue,
                                  PositionValue};
        m_Constant = CreateValueArrayConstant(types, 7, m_Allocator);
        m_Mask = CreateValueArrayMask(m_Constant, m_Allocator);
        // A new mask starts all false, and the blends would then skip the entries the tests look
        // at.
        SetValueArrayMask(m_Mask, true);
        m_Defaults = Values();
    }
    ValueArray* Values() { return CreateValueArray(m_Constant, m_Allocator); }
    static float4& Position(ValueArray* v, int i = 0) { return v->m_PositionValues.Get()[i]; }
    static float4& Quaternion(ValueArray* v) { return v->m_QuaternionValues.Get()[0]; }
    static float4& Scale(ValueArray* v) { return v->m_ScaleValues.Get()[0]; }
    static float& Float(ValueArray* v) { return v->m_FloatValues.Get()[0]; }
    static int32_t& Int(ValueArray* v) { return v->m_IntValues.Get()[0]; }
    static bool& Bool(ValueArray* v) { return v->m_BoolValues.Get()[0]; }

    // The constant, mask and arrays live in this allocator's memory, so it has to outlast their
    // use.
    memory::ChainedAllocator m_Allocator{4096};
    ValueArrayConstant* m_Constant = nullptr;
    ValueArrayMask* m_Mask = nullptr;
    ValueArray* m_Defaults = nullptr;
};

// Takes a tolerance because blended results pass through roots and normalisation, where exact
// equality would be too strict.
void ExpectNear(const float4& actual, float x, float y, float z, float w)
{
    EXPECT_NEAR(x, actual.x, 1e-6);
    EXPECT_NEAR(y, actual.y, 1e-6);
    EXPECT_NEAR(z, actual.z, 1e-6);
    EXPECT_NEAR(w, actual.w, 1e-6);
}

// The sources weigh 0.25 + 0.25, so the defaults get the missing 0.5. Position z shows this share
// alone: 0.5 * 4 = 2.
TEST_F(ValueArrayBlendingTest, WeightsBelowOneAreToppedUpWithTheDefaults)
{
    ValueArray* a = Values();
    ValueArray* b = Values();
    ValueArray* out = Values();
    Position(a) = {1, 0, 0, 0};
    Position(b) = {0, 1, 0, 0};
    Position(m_Defaults) = {0, 0, 4, 0};
    Float(a) = 1;
    Float(b) = 3;
    Float(m_Defaults) = 8;
    // Scales combine as a product of powers. A weighted sum would give 0.25 * 4 + 0.25 * 4 + 0.5 *
    // 2 = 3 in x, while the product gives about 2.83.
    Scale(a) = {4, 1, 1, 1};
    Scale(b) = {4, 1, 1, 1};
    Scale(m_Defaults) = {2, 1, 1, 1};
    const ValueArray* sources[] = {a, b};
    const float quarter[] = {0.25f, 0.25f};
    BlendValueArrays(m_Defaults, out, sources, quarter, 2, m_Mask);
    ExpectNear(Position(out), 0.25f, 0.25f, 2, 0);
    EXPECT_FLOAT_EQ(0.25f + 0.75f + 4.0f, Float(out));
    EXPECT_NEAR(2 * std::sqrt(2.0f), Scale(out).x, 1e-5);  // 4^0.25 * 4^0.25 * 2^0.5

    // Weights that sum to exactly one leave the defaults no share, so z falls to 0.
    const float whole[] = {0.5f, 0.5f};
    BlendValueArrays(m_Defaults, out, sources, whole, 2, m_Mask);
    ExpectNear(Position(out), 0.5f, 0.5f, 0, 0);
    // The sum of 1.5 leaves nothing for the defaults either. Dividing by it would give about 0.667
    // and 0.333 instead of 1 and 0.5.
    const float above[] = {1.0f, 0.5f};
    BlendValueArrays(m_Defaults, out, sources, above, 2, m_Mask);
    ExpectNear(Position(out), 1, 0.5f, 0, 0);  // not renormalised

    // With a count of zero the sources are not used and the defaults carry the full weight.
    BlendValueArrays(m_Defaults, out, sources, whole, 0, m_Mask);
    ExpectNear(Position(out), 0, 0, 4, 0);
    EXPECT_EQ(8.0f, Float(out));
}

// A quaternion and its negation are the same rotation. A plain weighted sum of these two would be
// zero and could not be normalised, so the blend has to bring them to one sign before adding.
TEST_F(ValueArrayBlendingTest, OppositeQuaternionsAccumulateInsteadOfCancelling)
{
    ValueArray* a = Values();
    ValueArray* b = Values();
    ValueArray* out = Values();
    const float s = std::sqrt(0.5f);
    Quaternion(a) = {s, 0, 0, s};
    Quaternion(b) = {-s, 0, 0, -s};
    const ValueArray* sources[] = {a, b};
    const float weights[] = {0.5f, 0.5f};
    BlendValueArrays(m_Defaults, out, sources, weights, 2, m_Mask);
    ExpectNear(Quaternion(out), s, 0, 0, s);
}

// Ints are picked whole, not averaged: the largest weight wins, and a tie goes to the earlier
// array. With 0.3, 0.4, 0.4 that is b, not c.
TEST_F(ValueArrayBlendingTest, IntsComeFromTheFirstOfTheHeaviestArrays)
{
    ValueArray* a = Values();
    ValueArray* b = Values();
    ValueArray* c = Values();
    ValueArray* out = Values();
    Int(a) = 1;
    Int(b) = 2;
    Int(c) = 3;
    const ValueArray* sources[] = {a, b, c};
    const float equal[] = {0.3f, 0.3f, 0.3f};
    BlendValueArrays(m_Defaults, out, sources, equal, 3, m_Mask);
    EXPECT_EQ(1, Int(out));
    const float heavier[] = {0.3f, 0.4f, 0.4f};
    BlendValueArrays(m_Defaults, out, sources, heavier, 3, m_Mask);
    EXPECT_EQ(2, Int(out));
    // Ints take nothing from the defaults, so with no sources the output keeps what it held; a
    // default int would have shown up as 0 here.
    Int(out) = 9;
    BlendValueArrays(m_Defaults, out, sources, heavier, 0, m_Mask);
    EXPECT_EQ(9, Int(out));
}

TEST_F(ValueArrayBlendingTest, AFullWeightLayerCopiesItsValuesAndClearsTheFirstWriteMask)
{
    ValueArray* layer = Values();
    ValueArray* out = Values();
    ValueArrayMask* firstWrite = CreateValueArrayMask(m_Constant, m_Allocator);
    SetValueArrayMask(firstWrite, true);
    Position(layer) = {1, 2, 3, 0};
    Quaternion(layer) = {0, 1, 0, 0};
    // The negative x shows that the sign survives at full weight, although scales blend by powers
    // of their magnitude.
    Scale(layer) = {-2, 3, 4, 1};
    Float(layer) = 5;
    Int(layer) = 6;
    BlendValueArrayLayer(m_Defaults, layer, m_Mask, 1.0f, false, out, firstWrite);
    ExpectNear(Position(out), 1, 2, 3, 0);
    ExpectNear(Quaternion(out), 0, 1, 0, 0);
    ExpectNear(Scale(out), -2, 3, 4, 1);
    EXPECT_EQ(5.0f, Float(out));
    EXPECT_EQ(6, Int(out));
    // The layer wrote slot 0 of the five parts a mask has, so each of those flags must have gone
    // from true to false.
    EXPECT_FALSE(firstWrite->m_PositionValues.Get()[0] || firstWrite->m_QuaternionValues.Get()[0] ||
                 firstWrite->m_ScaleValues.Get()[0] || firstWrite->m_FloatValues.Get()[0] ||
                 firstWrite->m_IntValues.Get()[0]);
}

TEST_F(ValueArrayBlendingTest, LayerIntsSwitchAboveHalfAndOverrideScalesKeepTheBaseSignsAtHalf)
{
    ValueArray* layer = Values();
    ValueArray* out = Values();
    // This mask stays at its all-false start, and the expected numbers below blend from what the
    // output already holds, not from the defaults.
    ValueArrayMask* firstWrite = CreateValueArrayMask(m_Constant, m_Allocator);
    Int(layer) = 6;
    Int(out) = 1;
    Scale(layer) = {3, -1, 1, 1};
    Scale(out) = {-2, 1, 1, 1};
    // At exactly one half neither the int nor the signs switch to the layer. The x magnitude is
    // 2^0.5 * 3^0.5 = sqrt(6), with the minus sign of the base.
    BlendValueArrayLayer(m_Defaults, layer, m_Mask, 0.5f, false, out, firstWrite);
    EXPECT_EQ(1, Int(out));
    ExpectNear(Scale(out), -std::sqrt(6.0f), 1, 1, 1);
    // The previous call wrote its result into the output, so the base scale is set again.
    Scale(out) = {-2, 1, 1, 1};
    BlendValueArrayLayer(m_Defaults, layer, m_Mask, 0.51f, false, out, firstWrite);
    EXPECT_EQ(6, Int(out));
    ExpectNear(Scale(out), std::pow(2.0f, 0.49f) * std::pow(3.0f, 0.51f), -1, 1, 1);

    // Additive: added on top, quaternions composed.
    Position(out) = {1, 1, 1, 0};
    // Half of the layer's 2 is added to the base 1, giving x = 2.
    Position(layer) = {2, 0, 0, 0};
    Quaternion(out) = {0, 0, 0, 1};
    const float s = std::sqrt(0.5f);
    Quaternion(layer) = {s, 0, 0, s};
    BlendValueArrayLayer(m_Defaults, layer, m_Mask, 0.5f, true, out, firstWrite);
    ExpectNear(Position(out), 2, 1, 1, 0);
    // The weight scales the xyz part while w stays s, and the result is normalised: (0.5 * s, s)
    // has length n of about 0.79, giving about 0.447 and 0.894.
    const float n = std::sqrt(0.25f * 0.5f + 0.5f);
    ExpectNear(Quaternion(out), 0.5f * s / n, 0, 0, s / n);
}

TEST_F(ValueArrayBlendingTest, AValueMinusItselfIsTheIdentityAndADeltaAddsItsWeight)
{
    ValueArray* v = Values();
    Position(v) = {1, 2, 3, 0};
    const float s = std::sqrt(0.5f);
    Quaternion(v) = {0, s, 0, s};
    Scale(v) = {2, -4, 0.5f, 1};
    Float(v) = 7;
    Int(v) = 3;
    ValueArray* copy = Values();
    CopyValueArray(v, copy);
    // The first array is the reference and the second is changed in place, so subtracting equal
    // arrays leaves the identity of each kind: 0 for positions and floats, 1 for scales. Ints have
    // no difference and keep their 3.
    SubtractValueArray(v, copy, m_Mask);
    ExpectNear(Position(copy), 0, 0, 0, 0);
    ExpectNear(Quaternion(copy), 0, 0, 0, 1);
    ExpectNear(Scale(copy), 1, 1, 1, 1);
    EXPECT_EQ(0.0f, Float(copy));
    EXPECT_EQ(3, Int(copy));

    ValueArray* out = Values();
    Position(out) = {1, 1, 1, 1};
    Float(out) = 1;
    Scale(out) = {1, 1, 1, 1};
    // The defaults still hold identity values, so v itself acts as the delta. Position x becomes 1
    // + 0.5 * 1, the float 1 + 0.5 * 7 = 4.5, and scale y goes from 1 to -(4^0.5) = -2, its sign
    // carried over.
    AddValueArrayDelta(v, m_Defaults, out, 0.5f, m_Mask);
    ExpectNear(Position(out), 1.5f, 2, 2.5f, 1);
    EXPECT_EQ(4.5f, Float(out));
    ExpectNear(Scale(out), std::sqrt(2.0f), -2, std::sqrt(0.5f), 1);
    // Half of a 90-degree turn about y.
    const float half = std::sqrt(0.25f * 0.5f + 0.5f);
    ExpectNear(Quaternion(out), 0, 0.5f * s / half, 0, s / half);
    // A zero reference scale divides by the largest float instead of infinity.
    Scale(m_Defaults) = {0, 1, 1, 1};
    Scale(copy) = {0.5f, 1, 1, 1};
    SubtractValueArray(m_Defaults, copy, m_Mask);
    EXPECT_EQ(0.5f * FLT_MAX, Scale(copy).x);
}

// The second position differs between source (5) and output (9), so any write to it would show.
// The same mask is passed to all four operations.
TEST_F(ValueArrayBlendingTest, MaskedOutEntriesAndBoolsAreNeverTouched)
{
    ValueArray* a = Values();
    ValueArray* out = Values();
    Position(a, 1) = {5, 5, 5, 5};
    Position(out, 1) = {9, 9, 9, 9};
    Position(a, 0) = {1, 1, 1, 1};
    Bool(a) = true;
    // Only slot 1 is switched off; slot 0 must still be blended, which shows that the mask works
    // per entry.
    m_Mask->m_PositionValues.Get()[1] = false;
    const ValueArray* sources[] = {a};
    const float weights[] = {1};
    BlendValueArrays(m_Defaults, out, sources, weights, 1, m_Mask);
    ExpectNear(Position(out, 1), 9, 9, 9, 9);
    ExpectNear(Position(out, 0), 1, 1, 1, 1);
    EXPECT_FALSE(Bool(out));
    ValueArrayMask* firstWrite = CreateValueArrayMask(m_Constant, m_Allocator);
    BlendValueArrayLayer(m_Defaults, a, m_Mask, 1, false, out, firstWrite);
    ExpectNear(Position(out, 1), 9, 9, 9, 9);
    EXPECT_FALSE(Bool(out));
    SubtractValueArray(a, out, m_Mask);
    ExpectNear(Position(out, 1), 9, 9, 9, 9);
    AddValueArrayDelta(a, m_Defaults, out, 1, m_Mask);
    ExpectNear(Position(out, 1), 9, 9, 9, 9);
    EXPECT_FALSE(Bool(out));
}
}  // namespace
