/*
 * Checks how input values are normalized and how the flag word behaves when two threads write to
 * it. The value tests build an input, pass a four-float array to NormalizeInputValue, which edits
 * it in place, and compare the result. The last test shares one flag word between threads and
 * needs no fixture, device or package.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Runtime/Shaders/Procedural/SubstanceInput.h"

namespace
{
SubstanceInput Input(int internalType, bool ranged, float minimum = 0, float maximum = 10)
{
    SubstanceInput input;
    input.internalType = internalType;
    input.minimum = minimum;
    input.maximum = maximum;
    if (ranged)
        input.flags.Set(kSubstanceInputRanged);
    return input;
}

TEST(SubstanceInputTest, ValuesSnapToTheirTypeAndRange)
{
    // The rounding rows fit adding 0.5 and truncating: 12.7 becomes 13, while -0.7 becomes 0, not
    // -1. The saturated row expects 2147483648 because a float cannot hold 2147483647.
    const struct
    {
        const char* name;
        int internalType;
        bool ranged;
        float candidate;
        float expected;
    } cases[] = {
        {"ranged integer above", 4, true, 12.7f, 10.0f},
        {"ranged integer below", 4, true, -0.7f, 0.0f},
        {"ranged integer inside", 4, true, 4.4f, 4.0f},
        {"integer rounds", 4, false, 12.7f, 13.0f},
        {"integer rounds a negative toward zero", 4, false, -0.7f, 0.0f},
        {"float unranged", 0, false, 12.7f, 12.7f},
        {"float ranged", 0, true, 12.7f, 10.0f},
        {"float ranged below", 0, true, -3.0f, 0.0f},
        {"huge integer saturates", 4, false, 1e30f, 2147483648.0f},
        {"image unchanged", 5, true, 12.7f, 12.7f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SubstanceInput input = Input(c.internalType, c.ranged);
        float value[4] = {c.candidate, c.candidate, c.candidate, c.candidate};
        NormalizeInputValue(input, value);
        EXPECT_FLOAT_EQ(c.expected, value[0]);
    }
    // A NaN stays NaN in a ranged float.
    SubstanceInput input = Input(0, true);
    float nan[4] = {NAN, 0, 0, 0};
    NormalizeInputValue(input, nan);
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(nan[0]));
    // Only the components of the type change: int2 leaves the third.
    SubstanceInput pair = Input(8, false);
    float value[4] = {1.6f, 2.4f, 3.7f, 0};
    NormalizeInputValue(pair, value);
    EXPECT_EQ(2.0f, value[0]);
    EXPECT_EQ(2.0f, value[1]);
    EXPECT_EQ(3.7f, value[2]);
}

TEST(SubstanceInputTest, EnumerationsKeepAMatchingValueAndElseTakeTheFirstItem)
{
    SubstanceInput input;
    input.type = kSubstanceInputKindEnum;
    input.enumValues = {{2, "two"}, {5, "five"}};
    // 5.9 matches item 5 by its integer part and keeps its fraction; rounding would give 6, which
    // is not listed. 3.0 matches neither item, so it becomes 2.
    float kept[4] = {5.9f, 0, 0, 0};
    NormalizeInputValue(input, kept);
    EXPECT_FLOAT_EQ(5.9f, kept[0]);
    float replaced[4] = {3.0f, 0, 0, 0};
    NormalizeInputValue(input, replaced);
    EXPECT_FLOAT_EQ(2.0f, replaced[0]);
}

// Scripts set CachedFlag while the worker clears ModifiedFlag: neither change may be lost.
TEST(SubstanceInputTest, TwoWritersOfTheFlagWordKeepEachOthersBits)
{
    SubstanceInputFlagWord flags(0);
    std::thread worker([&] {
        for (int i = 0; i < 20000; ++i)
        {
            flags.Set(kSubstanceInputModified);
            flags.Clear(kSubstanceInputModified);
        }
    });
    for (int i = 0; i < 20000; ++i)
    {
        flags.Set(kSubstanceInputCached);
        EXPECT_TRUE(flags.Has(kSubstanceInputCached));
        flags.Clear(kSubstanceInputCached);
    }
    // The worker holds the flag word by reference, so it must finish before the final value is
    // read.
    worker.join();
    EXPECT_EQ(0u, flags.Get());
    SubstanceInput copied;
    EXPECT_EQ(uint32_t(kSubstanceInputNeedsApply), copied.flags.Get());
}
}
