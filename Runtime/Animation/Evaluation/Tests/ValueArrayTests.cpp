/*
 * Checks how value arrays, their constants and their masks are created, looked up, copied,
 * remapped and freed. What the fixture's helpers make is recorded in lists and freed in TearDown,
 * while a test that creates a mask frees it itself. Expected slots follow the order of the types
 * given to a constant, because each kind counts up within its own part. The last test uses
 * allocators that allow a fixed number of allocations, to check failure paths and the number of
 * blocks.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/Memory/InPlaceAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/LimitedAllocator.h"
#include "Runtime/Animation/Evaluation/Values/ValueArray.h"

namespace
{
using namespace kelvara;

class ValueArrayTest : public testing::Test
{
protected:
    // The fixture owns the result, so a test must not destroy it. Each call makes a new constant,
    // even for the same list of types.
    ValueArrayConstant* Constant(std::initializer_list<uint32_t> types)
    {
        std::vector<uint32_t> list(types);
        ValueArrayConstant* constant = CreateValueArrayConstant(list.data(), uint32_t(list.size()), m_Allocator);
        m_Constants.push_back(constant);
        return constant;
    }
    // Recorded for TearDown like the constants. The array takes its part sizes from the constant
    // given here.
    ValueArray* Values(const ValueArrayConstant* constant)
    {
        ValueArray* values = CreateValueArray(constant, m_Allocator);
        m_Values.push_back(values);
        return values;
    }
    // Releases what the helpers recorded, using the allocator it came from. Constants added to the
    // list by hand are covered too.
    void TearDown() override
    {
        for (ValueArray* values : m_Values)
            DestroyValueArray(values, m_Allocator);
        for (ValueArrayConstant* constant : m_Constants)
            DestroyValueArrayConstant(constant, m_Allocator);
    }

    memory::KelvaraAllocator m_Allocator{kMemAnimation};
    std::vector<ValueArrayConstant*> m_Constants;
    std::vector<ValueArray*> m_Values;
};

// Compares exactly, since these tests only copy values or read first values and do no arithmetic
// on them.
void ExpectFloat4(const float4& actual, float x, float y, float z, float w)
{
    EXPECT_EQ(x, actual.x);
    EXPECT_EQ(y, actual.y);
    EXPECT_EQ(z, actual.z);
    EXPECT_EQ(w, actual.w);
}

// Even with no entries the array is a real block holding its header, so the pointer is not null
// while its counts are zero and its links null.
TEST_F(ValueArrayTest, AnEmptyConstantGivesAnArrayOfZeroCountsAndNullParts)
{
    ValueArray* values = Values(Constant({}));
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(0u, Constant({})->m_ValueArray.count);
    EXPECT_TRUE(Constant({})->m_ValueArray.data.IsNull());
    const uint32_t counts[] = {values->m_BoolCount, values->m_IntCount, values->m_FloatCount,
                               values->m_PositionCount, values->m_QuaternionCount, values->m_ScaleCount};
    for (uint32_t count : counts)
        EXPECT_EQ(0u, count);
    EXPECT_TRUE(values->m_BoolValues.IsNull() && values->m_IntValues.IsNull() && values->m_FloatValues.IsNull() &&
                values->m_PositionValues.IsNull() && values->m_QuaternionValues.IsNull() &&
                values->m_ScaleValues.IsNull());
}

// The raw kinds 2 and 5 and the unbound kind belong to no part, so they get index 0 and take no
// slot from the others.
TEST_F(ValueArrayTest, EachKindTakesTheNextSlotOfItsPartAndStartsAtItsDefault)
{
    ValueArrayConstant* constant = Constant({BoolValue, FloatValue, TriggerValue, 2, QuaternionValue, 5, ScaleValue,
                                             UnboundValue, IntValue, FloatValue, PositionValue});
    const ValueConstant* entries = constant->m_ValueArray.data.Get();
    // The trigger gets 1 because the bool before it took slot 0 of their shared part, and the
    // second float gets 1 although seven entries lie between the two.
    const uint32_t slots[] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0};
    for (size_t i = 0; i < 11; ++i)
    {
        EXPECT_EQ(slots[i], entries[i].m_Index) << i;
        // Creating a constant sets kinds and slots only; ids stay zero until the caller writes
        // them.
        EXPECT_EQ(0u, entries[i].m_ID) << i;
    }
    ValueArray* values = Values(constant);
    EXPECT_EQ(2u, values->m_BoolCount);  // bool and trigger share one part
    EXPECT_EQ(1u, values->m_IntCount);
    EXPECT_EQ(2u, values->m_FloatCount);
    EXPECT_EQ(1u, values->m_PositionCount);
    EXPECT_EQ(1u, values->m_QuaternionCount);
    EXPECT_EQ(1u, values->m_ScaleCount);
    EXPECT_FALSE(values->m_BoolValues.Get()[1]);
    ExpectFloat4(values->m_PositionValues.Get()[0], 0, 0, 0, 0);
    ExpectFloat4(values->m_QuaternionValues.Get()[0], 0, 0, 0, 1);
    ExpectFloat4(values->m_ScaleValues.Get()[0], 1, 1, 1, 1);
    // Parts are placed on 16-byte boundaries inside the block.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(values->m_PositionValues.Get()) % 16);
}

// The search runs from the front, so of the two entries with id 9 it answers entry 1, not 2.
TEST_F(ValueArrayTest, FindValueIndexAnswersTheLowerOfTwoEqualIdsAndMinusOneOtherwise)
{
    ValueArrayConstant* constant = CreateValueArrayConstantOfType(FloatValue, 3, m_Allocator);
    m_Constants.push_back(constant);
    ValueConstant* entries = constant->m_ValueArray.data.Get();
    entries[0].m_ID = 5;
    entries[1].m_ID = 9;
    entries[2].m_ID = 9;
    // A constant of a single kind numbers its slots by position.
    EXPECT_EQ(2u, entries[2].m_Index);
    EXPECT_EQ(1, FindValueIndex(constant, 9));
    EXPECT_EQ(0, FindValueIndex(constant, 5));
    EXPECT_EQ(-1, FindValueIndex(constant, 7));
    EXPECT_EQ(-1, FindValueIndex(nullptr, 5));
    // Copies the first two of three entries with ids, kinds and slots. Id 9 is still found at 1,
    // because its first holder lies inside the copied range.
    ValueArrayConstant* copy = CopyValueArrayConstant(constant, 2, m_Allocator);
    m_Constants.push_back(copy);
    EXPECT_EQ(2u, copy->m_ValueArray.count);
    EXPECT_EQ(0, FindValueIndex(copy, 5));
    EXPECT_EQ(1, FindValueIndex(copy, 9));
    EXPECT_EQ(FloatValue, copy->m_ValueArray.data.Get()[1].m_Type);
}

// The smaller count limits each part: min(3, 5) = 3 floats are written and the remaining two keep
// their -1.
TEST_F(ValueArrayTest, CopyingThreeFloatsIntoFiveLeavesTheLastTwo)
{
    ValueArray* three = Values(Constant({FloatValue, FloatValue, FloatValue, BoolValue}));
    ValueArray* five = Values(Constant({FloatValue, FloatValue, FloatValue, FloatValue, FloatValue, BoolValue}));
    for (int i = 0; i < 3; ++i)
        three->m_FloatValues.Get()[i] = float(i + 1);
    for (int i = 0; i < 5; ++i)
        five->m_FloatValues.Get()[i] = -1;
    // Written as a raw byte because a bool cannot be given the value 3. Its low bit is 1, so the
    // copy must store exactly 1.
    reinterpret_cast<uint8_t*>(three->m_BoolValues.Get())[0] = 3;
    CopyValueArray(three, five);
    const float expected[] = {1, 2, 3, -1, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], five->m_FloatValues.Get()[i]) << i;
    EXPECT_EQ(1, reinterpret_cast<uint8_t*>(five->m_BoolValues.Get())[0]);  // the low bit only
}

// Sends values out through one map and partly back through another, between two layouts whose
// kinds sit in different orders.
TEST_F(ValueArrayTest, GatherAndScatterMoveMatchingKindsAndSkipTheRest)
{
    ValueArrayConstant* source = Constant({FloatValue, IntValue, 2, PositionValue, FloatValue});
    ValueArrayConstant* destination = Constant({IntValue, FloatValue, 5, PositionValue, IntValue});
    ValueArray* from = Values(source);
    ValueArray* to = Values(destination);
    from->m_FloatValues.Get()[0] = 1.5f;
    from->m_FloatValues.Get()[1] = 2.5f;
    from->m_IntValues.Get()[0] = 42;
    from->m_PositionValues.Get()[0] = {1, 2, 3, 4};
    to->m_IntValues.Get()[0] = 7;
    to->m_IntValues.Get()[1] = 8;
    // Destination entry i takes source entry map[i]: int from the int, float from the second float,
    // the unbound kinds and a float offered to an int are skipped.
    const int32_t gather[] = {1, 4, 2, 3, 0};
    GatherValueArray(source, from, destination, to, gather);
    EXPECT_EQ(42, to->m_IntValues.Get()[0]);
    EXPECT_EQ(2.5f, to->m_FloatValues.Get()[0]);
    ExpectFloat4(to->m_PositionValues.Get()[0], 1, 2, 3, 4);
    EXPECT_EQ(8, to->m_IntValues.Get()[1]);  // type mismatch: untouched

    // Source entry i goes to destination entry map[i]: the int offered to a float is skipped.
    ValueArray* back = Values(source);
    // Entry 1, a float holding 2.5, goes to entry 4, which is float slot 1. Entry 4, the int 8,
    // goes to entry 1. Float slot 0 receives nothing and stays at its first value, 0.
    const int32_t scatter[] = {0, 4, 2, 3, 1};
    ScatterValueArray(destination, to, source, back, scatter);
    EXPECT_EQ(0.0f, back->m_FloatValues.Get()[0]);
    EXPECT_EQ(2.5f, back->m_FloatValues.Get()[1]);
    EXPECT_EQ(8, back->m_IntValues.Get()[0]);
    ExpectFloat4(back->m_PositionValues.Get()[0], 1, 2, 3, 4);
}

// The constant has two entries for the bool part, yet the mask must report none, also after its
// flags are set.
TEST_F(ValueArrayTest, AMaskHasNoBoolPartAndItsOperationsCoverTheOtherFive)
{
    ValueArrayConstant* constant = Constant({BoolValue, TriggerValue, FloatValue, IntValue, ScaleValue});
    // These two masks are not recorded by the fixture, so the test destroys them at its end.
    ValueArrayMask* mask = CreateValueArrayMask(constant, m_Allocator);
    ValueArrayMask* other = CreateValueArrayMask(constant, m_Allocator);
    ASSERT_TRUE(mask && other);
    EXPECT_EQ(0u, mask->m_BoolCount);
    EXPECT_TRUE(mask->m_BoolValues.IsNull());
    EXPECT_EQ(1u, mask->m_FloatCount);
    EXPECT_FALSE(mask->m_FloatValues.Get()[0]);
    SetValueArrayMask(mask, true);
    EXPECT_EQ(0u, mask->m_BoolCount);
    EXPECT_TRUE(mask->m_IntValues.Get()[0] && mask->m_FloatValues.Get()[0] && mask->m_ScaleValues.Get()[0]);
    // Only the int flag is on in the second mask. The and therefore keeps int alone, the invert
    // turns int off and the others on, the or brings int back, and the copy returns to int alone.
    other->m_IntValues.Get()[0] = true;
    AndValueArrayMask(mask, other);
    EXPECT_TRUE(mask->m_IntValues.Get()[0]);
    EXPECT_FALSE(mask->m_FloatValues.Get()[0]);
    InvertValueArrayMask(mask);
    EXPECT_FALSE(mask->m_IntValues.Get()[0]);
    EXPECT_TRUE(mask->m_FloatValues.Get()[0]);
    OrValueArrayMask(mask, other);
    EXPECT_TRUE(mask->m_IntValues.Get()[0]);
    CopyValueArrayMask(mask, other);
    EXPECT_TRUE(mask->m_IntValues.Get()[0]);
    EXPECT_FALSE(mask->m_FloatValues.Get()[0]);

    // Through such a mask no bool is copied.
    ValueArray* source = Values(constant);
    ValueArray* destination = Values(constant);
    source->m_BoolValues.Get()[0] = true;
    source->m_IntValues.Get()[0] = 5;
    source->m_FloatValues.Get()[0] = 6;
    CopyValueArrayMasked(source, destination, mask);
    EXPECT_FALSE(destination->m_BoolValues.Get()[0]);
    EXPECT_EQ(5, destination->m_IntValues.Get()[0]);
    EXPECT_EQ(0.0f, destination->m_FloatValues.Get()[0]);
    DestroyValueArrayMask(mask, m_Allocator);
    DestroyValueArrayMask(other, m_Allocator);
    // Destroying a null mask must do nothing.
    DestroyValueArrayMask(nullptr, m_Allocator);
}

// A refused create returns null and holds nothing; a made array and mask are one block each, given
// back whole by their destroys.
TEST_F(ValueArrayTest, ACreateWhoseAllocationFailsReturnsNullAndAMadeOneIsOneBlock)
{
    ValueArrayConstant* constant = Constant({BoolValue, IntValue, FloatValue, PositionValue, QuaternionValue,
                                             ScaleValue});
    // Allows no allocation at all, so the first request of each create is refused.
    LimitedAllocator refusing(0);
    EXPECT_EQ(nullptr, CreateValueArray(constant, refusing));
    EXPECT_EQ(nullptr, CreateValueArrayMask(constant, refusing));
    EXPECT_EQ(0u, refusing.Live());
    // Two allocations are just enough for one array and one mask. A create that needed a second
    // block would fail here.
    LimitedAllocator enough(2);
    ValueArray* values = CreateValueArray(constant, enough);
    ValueArrayMask* mask = CreateValueArrayMask(constant, enough);
    ASSERT_NE(nullptr, values);
    ASSERT_NE(nullptr, mask);
    EXPECT_EQ(2u, enough.Live());
    // Every part has its own room: writing one leaves the others at their first values.
    values->m_PositionValues.Get()[0] = float4{7, 7, 7, 7};
    mask->m_PositionValues.Get()[0] = true;
    EXPECT_EQ(1.0f, values->m_QuaternionValues.Get()[0].w);
    EXPECT_EQ(1.0f, values->m_ScaleValues.Get()[0].x);
    EXPECT_EQ(0.0f, values->m_FloatValues.Get()[0]);
    EXPECT_EQ(0, values->m_IntValues.Get()[0]);
    EXPECT_FALSE(values->m_BoolValues.Get()[0]);
    EXPECT_FALSE(mask->m_QuaternionValues.Get()[0]);
    EXPECT_EQ(0u, mask->m_BoolCount);
    DestroyValueArray(values, enough);
    DestroyValueArrayMask(mask, enough);
    EXPECT_EQ(0u, enough.Live());
    // A constant takes two allocations, its header and then its entries. With none allowed the
    // header fails; with one allowed the entries fail, and the header must be given back for the
    // live count to be zero.
    for (int allowed = 0; allowed < 2; ++allowed)
    {
        LimitedAllocator constants(allowed);
        const uint32_t types[] = {FloatValue, IntValue};
        EXPECT_EQ(nullptr, CreateValueArrayConstant(types, 2, constants));
        EXPECT_EQ(0u, constants.Live());
    }
}
}  // namespace
