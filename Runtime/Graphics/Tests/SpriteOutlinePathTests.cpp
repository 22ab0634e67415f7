/*
 * Checks two building blocks of outline handling in isolation: the choice of a neighbour direction
 * code, and the vertex normals.
 */
#include "SpriteOutlineTestSupport.h"

namespace
{
using namespace SpriteOutlineTesting;

TEST(NeighbourDirectionTest, OneStepPastTheWayBack)
{
    // Equal points have no direction, hence -1. Otherwise the result is the code of the way back
    // plus one, modulo 8, so 7 wraps to 0.
    EXPECT_EQ(-1, NeighbourDirection(3, 4, 3, 4));
    EXPECT_EQ(1, NeighbourDirection(0, 0, 1, 0)); // back is (-1, 0), code 0
    EXPECT_EQ(3, NeighbourDirection(1, 0, 1, 1)); // back is (0, -1), code 2
    EXPECT_EQ(0, NeighbourDirection(0, 9, 5, 2)); // only the signs count: (-1, 1), code 7
    EXPECT_EQ(6, NeighbourDirection(9, 9, 1, 1)); // (1, 1), code 5
}

TEST(SpriteOutlinePathTest, NormalsPointAwayFromTheCoveredArea)
{
    SpriteOutlinePath path;
    path.GetPoints() = Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    ASSERT_TRUE(path.ComputeNormal(0));
    const float h = std::sqrt(0.5f);
    EXPECT_FLOAT_EQ(-h, path.GetPoints()[0].normalX);
    EXPECT_FLOAT_EQ(-h, path.GetPoints()[0].normalY);
    ASSERT_TRUE(path.ComputeNormal(2));
    EXPECT_FLOAT_EQ(h, path.GetPoints()[2].normalX);
    EXPECT_FLOAT_EQ(h, path.GetPoints()[2].normalY);

    // Two points enclose no area, so no normal is computed.
    path.GetPoints().resize(2);
    EXPECT_FALSE(path.ComputeNormal(0));
}
}  // namespace
