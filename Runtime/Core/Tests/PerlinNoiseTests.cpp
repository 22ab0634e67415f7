/*
 * Compares PerlinNoise2D with fixed reference values and then with properties that need no table:
 * zeros on the lattice, mirror symmetry, a period of 256, and a bounded, gradual change. The tests
 * share no state, so each can run alone. Exact comparisons are used where both calls should reach
 * the same cell and fraction; a tolerance is used against the rounded reference values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/PerlinNoise.h"

namespace
{
// Values of the 3D reference noise at z = 0, evaluated in double precision from the same inputs.
TEST(PerlinNoiseTest, MatchesTheReferenceNoiseInThePlane)
{
    struct Case
    {
        float x, y, expected;
    };
    const Case cases[] = {
        {0.5f, 0.5f, -0.25f},
        {1.25f, 3.75f, -0.208957672f},
        {10.1f, 200.9f, -0.105020181f},
        {255.5f, 0.3f, -0.333691993f},
        {0.37f, 0.81f, -0.0774119985f},
        {77.77f, 3.14f, -0.0835700364f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_NEAR(PerlinNoise2D(c.x, c.y), c.expected, 1e-6f);
    }
}

TEST(PerlinNoiseTest, IsZeroAtEveryLatticePoint)
{
    // 256, 1000 and 4096 lie at or past the period, so wrapped cells are covered too.
    for (float x : {0.0f, 1.0f, 17.0f, 255.0f, 256.0f, 1000.0f})
        for (float y : {0.0f, 3.0f, 128.0f, 4096.0f})
            EXPECT_EQ(PerlinNoise2D(x, y), 0.0f) << x << ", " << y;
}

TEST(PerlinNoiseTest, IsMirroredAndRepeatsEvery256Cells)
{
    for (float x : {0.3f, 2.75f, 100.125f})
        for (float y : {0.6f, 9.5f})
        {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const float n = PerlinNoise2D(x, y);
            EXPECT_EQ(PerlinNoise2D(-x, y), n);
            EXPECT_EQ(PerlinNoise2D(x, -y), n);
            EXPECT_EQ(PerlinNoise2D(-x, -y), n);
        }
    // Exactly representable on both sides, so the fraction is the same.
    EXPECT_EQ(PerlinNoise2D(256.5f, 0.25f), PerlinNoise2D(0.5f, 0.25f));
    // 512 is two whole periods and 512.25 is exact in float, so the fraction stays 0.25.
    EXPECT_EQ(PerlinNoise2D(0.5f, 512.25f), PerlinNoise2D(0.5f, 0.25f));
}

// Coordinates beyond the integer range keep their cell: 2^30 and 3e9 are multiples of 256.
TEST(PerlinNoiseTest, HugeCoordinatesKeepTheirCellAndNonFiniteOnesGiveNaN)
{
    EXPECT_EQ(PerlinNoise2D(1073741824.0f, 0.5f), PerlinNoise2D(0.0f, 0.5f));
    EXPECT_EQ(PerlinNoise2D(3e9f, 0.5f), PerlinNoise2D(0.0f, 0.5f));
    // Guards the two checks above, which a function returning zero everywhere would also pass.
    EXPECT_NE(PerlinNoise2D(0.0f, 0.5f), 0.0f);
    EXPECT_TRUE(std::isnan(PerlinNoise2D(INFINITY, 0.5f)));
    EXPECT_TRUE(std::isnan(PerlinNoise2D(0.5f, NAN)));
}

TEST(PerlinNoiseTest, IsBoundedAndContinuous)
{
    float previous = PerlinNoise2D(0.0f, 0.37f);
    // 4000 steps of 0.01 reach x = 40 and so cross many cell borders, where a mismatch between
    // neighbours would show as a jump.
    for (int i = 1; i <= 4000; ++i)
    {
        const float x = i * 0.01f;
        const float n = PerlinNoise2D(x, 0.37f);
        ASSERT_LE(std::fabs(n), 1.0f) << x;
        ASSERT_LT(std::fabs(n - previous), 0.05f) << x;
        previous = n;
    }
}
}
