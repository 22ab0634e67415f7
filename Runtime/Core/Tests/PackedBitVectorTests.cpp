// Bit-packed floats, integers and quaternions: the codes they store and what comes back, and the
// checks a read vector must pass before it is unpacked.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Utilities/PackedBitVector.h"

namespace
{
// Item k of a vector of bit size bits.
uint32_t Code(const PackedBitVector& vector, uint32_t k, int bits)
{
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i)
    {
        // Items lie back to back, lowest bit first, so one may straddle two bytes: item 2 of a
        // 3-bit vector covers bits 6 to 8, the top two of byte 0 and the lowest of byte 1.
        // Widening k first keeps the product from wrapping at 32 bits.
        const uint64_t bit = uint64_t(k) * bits + i;
        value |= uint32_t((vector.m_Data[bit / 8] >> (bit % 8)) & 1u) << i;
    }
    return value;
}

TEST(PackedBitVectorTest, FloatsQuantiseOverTheirRangeAndTruncate)
{
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedBitVector vector;
    // Three chunks of one float at 2 bits each: codes run from 0 to 3, and 6 bits fit in one byte.
    vector.PackFloats(values, 1, sizeof(float), 3, 2, false);
    EXPECT_EQ(vector.m_NumItems, 3u);
    EXPECT_EQ(vector.m_BitSize, 2);
    EXPECT_EQ(vector.m_Start, 0.0f);
    EXPECT_EQ(vector.m_Range, 1.0f);
    ASSERT_EQ(vector.m_Data.size(), 1u);
    // 0.5 x 3 = 1.5 truncates to 1.
    EXPECT_EQ(Code(vector, 0, 2), 0u);
    EXPECT_EQ(Code(vector, 1, 2), 1u);
    EXPECT_EQ(Code(vector, 2, 2), 3u);
    float back[3];
    // A count of -1 unpacks everything from item 0 on. A code comes back as start + code / 3 x
    // range, so the truncated 1 returns as 1/3 and not as 0.5.
    vector.UnpackFloats(back, 1, sizeof(float), 0, -1);
    EXPECT_FLOAT_EQ(back[0], 0.0f);
    EXPECT_FLOAT_EQ(back[1], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(back[2], 1.0f);
}

TEST(PackedBitVectorTest, RangeAdjustmentFollowsTheRangesPowerOfTwo)
{
    struct Case
    {
        float high;
        int bits;
    };
    // The 8 bits asked for shift by the range's exponent: 4 = 2^2 gives 10, 0.25 = 2^-2 gives 6,
    // and 3 counts like 4. 1e9 is close to 2^30 and would take 38, but an item stops at 32.
    const Case cases[] = {{4.0f, 10}, {0.25f, 6}, {1.0f, 8}, {3.0f, 10}, {1e9f, 32}};
    for (const Case& c : cases)
    {
        const float values[] = {0.0f, c.high};
        PackedBitVector vector;
        vector.PackFloats(values, 1, sizeof(float), 2, 8, true);
        EXPECT_EQ(vector.m_BitSize, c.bits) << "range " << c.high;
    }
}

TEST(PackedBitVectorTest, ChunksSkipTheirStrideAndUnpackFromAnItem)
{
    // Two floats of every three-float chunk.
    const float chunks[] = {1, 2, 99, 3, 4, 99, 5, 6, 99};
    PackedBitVector vector;
    // The stride counts bytes from one chunk to the next, so each 99 is stepped over; had one been
    // packed, the range would be 98 instead of 5.
    vector.PackFloats(chunks, 2, 3 * sizeof(float), 3, 16, false);
    ASSERT_EQ(vector.m_NumItems, 6u);
    EXPECT_EQ(vector.m_Start, 1.0f);
    EXPECT_EQ(vector.m_Range, 5.0f);
    float back[4] = {};
    // The start counts items, not chunks: skipping items 0 and 1 leaves 3, 4, 5 and 6. The stride
    // now describes the destination, which has no gaps. One code step is 5 / 65535, about 0.00008,
    // hence the tolerance below.
    vector.UnpackFloats(back, 2, 2 * sizeof(float), 2, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(back[i], 3.0f + i, 1e-4f);
}

TEST(PackedBitVectorTest, EqualFloatsPackAsZerosAndComeBackAsTheStart)
{
    const float values[] = {2.5f, 2.5f};
    PackedBitVector vector;
    vector.PackFloats(values, 1, sizeof(float), 2, 8, false);
    // A zero range cannot be divided by when scaling to codes, so the codes are plain zeros. They
    // still take their 2 x 8 bits, which keeps the size in step with the item count.
    EXPECT_EQ(vector.m_Range, 0.0f);
    EXPECT_EQ(vector.m_Data, std::vector<uint8_t>(2, 0));
    float back[2];
    vector.UnpackFloats(back, 1, sizeof(float), 0, -1);
    EXPECT_EQ(back[0], 2.5f);
    EXPECT_EQ(back[1], 2.5f);
}

TEST(PackedBitVectorTest, IntegersTakeTheBitsOfTheirLargestValue)
{
    const uint32_t small[] = {0, 1, 2, 3, 4, 5};
    PackedBitVector vector;
    // The largest value, 5, needs 3 bits, and 6 x 3 = 18 bits round up to 3 bytes.
    vector.PackInts(small, 6);
    EXPECT_EQ(vector.m_BitSize, 3);
    EXPECT_EQ(vector.m_Data.size(), 3u);
    uint32_t back[6];
    vector.UnpackInts(back, 6);
    EXPECT_EQ(std::vector<uint32_t>(back, back + 6), std::vector<uint32_t>(small, small + 6));

    struct Case
    {
        uint32_t largest;
        int bits;
    };
    // The pairs sit on the edges of a width: 255 is the last value of 8 bits and 256 needs a
    // ninth. Zero needs no bits at all, and 32 is the width at which a mask made by a plain 32-bit
    // shift would be undefined.
    const Case cases[] = {{0, 0}, {1, 1}, {4, 3}, {255, 8}, {256, 9}, {0x7FFFFFFF, 31}, {0xFFFFFFFF, 32}};
    for (const Case& c : cases)
    {
        const uint32_t values[] = {0, c.largest};
        vector.PackInts(values, 2);
        EXPECT_EQ(vector.m_BitSize, c.bits) << c.largest;
        // Filled with 7 so that the zero-bit case has to write its zeros; an unpack that returned
        // early would leave the 7 behind.
        uint32_t two[2] = {7, 7};
        vector.UnpackInts(two, 2);
        EXPECT_EQ(two[1], c.largest);
    }
    // The vector still holds the 32-bit items of the last case, so packing nothing has to reset
    // the width and drop the bytes.
    vector.PackInts(small, 0);
    EXPECT_EQ(vector.m_BitSize, 0);
    EXPECT_TRUE(vector.m_Data.empty());
}

TEST(PackedBitVectorTest, SixteenBitIndicesRoundTrip)
{
    const uint16_t indices[] = {0, 65535, 300, 7};
    PackedBitVector vector;
    vector.PackInts(indices, 4);
    EXPECT_EQ(vector.m_BitSize, 16);
    uint16_t back[4];
    vector.UnpackInts(back, 4);
    EXPECT_EQ(std::vector<uint16_t>(back, back + 4), std::vector<uint16_t>(indices, indices + 4));
}

TEST(PackedBitVectorTest, TheIdentityQuaternionStoresWAsLargest)
{
    const Quaternionf identity(0, 0, 0, 1);
    PackedBitVector vector;
    vector.PackQuaternions(&identity, 1);
    ASSERT_EQ(vector.m_Data.size(), 4u);
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= uint32_t(vector.m_Data[i]) << (8 * i);
    // Two bits name the largest component, here 3 for w, and the third carries its sign, clear for
    // a positive one. With 9 + 10 + 10 bits for the other components, this fills the 32 bits.
    EXPECT_EQ(word & 7u, 3u);
    // x follows w, so it takes 9 bits; y and z take 10.
    EXPECT_EQ((word >> 3) & 511u, 255u);
    // Zero is the middle of a symmetric range: 1023 / 2 = 511.5 truncates to 511, as 511 / 2
    // truncates to 255 for x. No code means exactly zero, which is why the values read back need a
    // tolerance.
    EXPECT_EQ((word >> 12) & 1023u, 511u);
    EXPECT_EQ((word >> 22) & 1023u, 511u);
    Quaternionf back;
    vector.UnpackQuaternions(&back, 1);
    EXPECT_NEAR(back.x, 0.0f, 0.004f);
    EXPECT_NEAR(back.y, 0.0f, 0.002f);
    EXPECT_NEAR(back.z, 0.0f, 0.002f);
    // The largest component has no bits of its own; it is rebuilt from the other three through the
    // unit length.
    EXPECT_NEAR(back.w, 1.0f, 1e-4f);
}

TEST(PackedBitVectorTest, QuaternionsKeepTheSignOfTheirLargestComponent)
{
    const float s = std::sqrt(0.5f);
    // A quaternion and its negation are the same rotation, yet the comparison is by component, so
    // the sign must survive. The last two have ties for the largest, and sqrt(0.5) is the most
    // that a component other than the largest can reach.
    const Quaternionf rotations[] = {{0, 0, 0, -1}, {-0.8f, 0.6f, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, s, 0, s}};
    PackedBitVector vector;
    vector.PackQuaternions(rotations, 4);
    Quaternionf back[4];
    vector.UnpackQuaternions(back, 4);
    for (int q = 0; q < 4; ++q)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(back[q][c], rotations[q][c], 0.005f) << "rotation " << q << " component " << c;
}

TEST(PackedBitVectorTest, ReadVectorsMustBackTheirItems)
{
    PackedBitVector vector;
    const uint32_t values[] = {1, 2, 3, 4};
    vector.PackInts(values, 4); // 3 bits x 4 = 2 bytes
    EXPECT_TRUE(vector.HasItems(4));
    // Five items of 3 bits would still fit in the 2 bytes, so it is the stored item count that
    // refuses them.
    EXPECT_FALSE(vector.HasItems(5));
    // One byte holds 8 of the 12 bits needed.
    vector.m_Data.pop_back();
    EXPECT_FALSE(vector.HasItems(4));
    vector.m_Data.push_back(0);
    // The bytes are complete again and zero items need none, so only the width, above the 32 bits
    // of an item, can fail the check.
    vector.m_BitSize = 33;
    EXPECT_FALSE(vector.HasItems(0));

    PackedBitVector quaternions;
    const Quaternionf identity;
    quaternions.PackQuaternions(&identity, 1);
    EXPECT_TRUE(quaternions.HasQuaternions(1));
    // Two quaternions need 8 bytes, but the data still holds the 4 of one.
    quaternions.m_NumItems = 2;
    EXPECT_FALSE(quaternions.HasQuaternions(2));
}
} // namespace
