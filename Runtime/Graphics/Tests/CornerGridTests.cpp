/*
 * Checks how BuildCornerGrid turns an image's alpha into a grid of pixel corners, with its
 * tolerance and extrusion arguments. MakeImage builds each image from a predicate, and the results
 * are compared by count and by corner.
 */
#include "SpriteOutlineTestSupport.h"

namespace
{
using namespace SpriteOutlineTesting;

// Pixel (x, y) sets the corners from (x, y) to (x + 1, y + 1), so the grid is one larger than the
// image each way. Reading outside it gives false, not an error.
TEST(CornerGridTest, OnePixelSetsItsFourCorners)
{
    const std::vector<uint8_t> pixels = MakeImage(5, 5, [](int x, int y) { return x == 2 && y == 3; });
    const CornerGrid grid = BuildCornerGrid(pixels.data(), 5, 5, 0, 0);
    EXPECT_EQ(6, grid.GetWidth());
    EXPECT_EQ(6, grid.GetHeight());
    EXPECT_EQ(4, grid.CountSet());
    EXPECT_TRUE(grid.Get(2, 3));
    EXPECT_TRUE(grid.Get(3, 3));
    EXPECT_TRUE(grid.Get(2, 4));
    EXPECT_TRUE(grid.Get(3, 4));
    EXPECT_FALSE(grid.Get(-1, 3));
    EXPECT_FALSE(grid.Get(6, 0));
}

// One step turns the pixel into a diamond of five, so growing must give the same corners as that
// diamond drawn directly.
TEST(CornerGridTest, ExtrusionGrowsByCityBlockDistance)
{
    const std::vector<uint8_t> pixel = MakeImage(5, 5, [](int x, int y) { return x == 2 && y == 3; });
    const std::vector<uint8_t> diamond =
        MakeImage(5, 5, [](int x, int y) { return std::abs(x - 2) + std::abs(y - 3) <= 1; });
    const CornerGrid grown = BuildCornerGrid(pixel.data(), 5, 5, 0, 1);
    const CornerGrid expected = BuildCornerGrid(diamond.data(), 5, 5, 0, 0);
    EXPECT_EQ(expected.CountSet(), grown.CountSet());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(expected.Get(x, y), grown.Get(x, y)) << x << ", " << y;

    // Far enough, the whole block is solid.
    EXPECT_EQ(36, BuildCornerGrid(pixel.data(), 5, 5, 0, 32).CountSet());
}

TEST(CornerGridTest, ExtrusionOfAnEmptyBlockStaysEmpty)
{
    // With no solid pixel there is nothing to measure a distance from, even at 32 steps.
    const std::vector<uint8_t> pixels = MakeImage(4, 4, [](int, int) { return false; });
    EXPECT_EQ(0, BuildCornerGrid(pixels.data(), 4, 4, 0, 32).CountSet());
}

TEST(CornerGridTest, AlphaEqualToTheToleranceIsTransparent)
{
    // Only alpha above the tolerance is solid: 100 fails against 100 and passes against 99, where
    // 3 x 3 pixels set 4 x 4 = 16 corners.
    const std::vector<uint8_t> pixels = MakeImage(3, 3, [](int, int) { return true; }, 100);
    EXPECT_EQ(0, BuildCornerGrid(pixels.data(), 3, 3, 100, 0).CountSet());
    EXPECT_EQ(16, BuildCornerGrid(pixels.data(), 3, 3, 99, 0).CountSet());
    EXPECT_EQ(0, BuildCornerGrid(pixels.data(), 3, 3, 255, 0).CountSet());
}
}  // namespace
