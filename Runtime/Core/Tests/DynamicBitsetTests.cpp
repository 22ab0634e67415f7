/*
 * Checks the size, word layout and fill behaviour of dynamic_bitset through its blocks, where bit
 * i sits in word i / 32 at position i % 32.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Containers/DynamicBitset.h"

namespace
{
TEST(DynamicBitsetTest, BitsLiveInThirtyTwoBitWords)
{
    dynamic_bitset bits;
    bits.resize(570);
    EXPECT_EQ(570u, bits.size());
    EXPECT_EQ(18u, bits.num_blocks());
    EXPECT_FALSE(bits.any());

    bits.set(33);
    bits.set(569);
    EXPECT_EQ(2u, bits.block(1));
    EXPECT_EQ(1u << (569 % 32), bits.block(17));
    EXPECT_TRUE(bits.test(33));
    EXPECT_FALSE(bits.test(32));

    bits.reset(33);
    EXPECT_FALSE(bits.test(33));
    bits.reset();
    EXPECT_FALSE(bits.any());
}

TEST(DynamicBitsetTest, ResizeFillsNewBitsAndKeepsTheLastWordClean)
{
    dynamic_bitset bits;
    bits.resize(10, true);
    EXPECT_EQ(0x3FFu, bits.block(0));

    bits.reset(3);
    bits.resize(40, true);
    // Bits 10 to 31 are filled in the first word, while bit 3 keeps its reset.
    EXPECT_EQ(0xFFFFFFF7u, bits.block(0));
    EXPECT_EQ(0xFFu, bits.block(1));

    bits.resize(36, false);
    EXPECT_EQ(0xFu, bits.block(1));
    bits.resize(70, false);
    // Bits 36 to 39, cut off above, must not come back.
    EXPECT_EQ(0xFu, bits.block(1));
    EXPECT_EQ(0u, bits.block(2));
    EXPECT_EQ(3u, bits.num_blocks());
}
}  // namespace
