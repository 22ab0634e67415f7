/*
 * Runs outline generation on small blocks whose opaque pixels are given by a predicate over x and
 * y, then checks the resulting paths, bounds and triangle mesh. Paths() and m_Generator hold the
 * state of the latest generation, so a test may generate several times and check after each run.
 * GetArea reports twice the enclosed area and is positive for holes too, whereas SignedArea is
 * positive for outer outlines and negative for holes. Corners lie on pixel edges: pixel x spans x
 * to x + 1.
 */
#include "SpriteOutlineTestSupport.h"

namespace
{
using namespace SpriteOutlineTesting;

TEST_F(SpriteOutlineTest, SpecksAreDroppedAndSquaresKept)
{
    // A lone pixel has a doubled area of just 2 and yields no path; the 2 x 2 square below has 8
    // and is kept.
    Generate(5, 5, [](int x, int y) { return x == 2 && y == 3; });
    EXPECT_TRUE(Paths().empty());

    Generate(5, 5, [](int x, int y) { return x >= 1 && x <= 2 && y >= 1 && y <= 2; });
    ASSERT_EQ(1u, Paths().size());
    const SpriteOutlinePath& square = Paths()[0];
    EXPECT_EQ(kSpriteOutlineOuter, square.GetKind());
    EXPECT_EQ(8.0f, square.GetArea());
    // The staircase reduction keeps only the run ends: the four corners.
    EXPECT_EQ((std::set<Corner>{{1, 1}, {3, 1}, {3, 3}, {1, 3}}), CornerSet(square.GetPoints()));
    EXPECT_EQ(4u, square.GetBasePoints().size());
    EXPECT_GT(SignedArea(square.GetPoints()), 0);
}

TEST_F(SpriteOutlineTest, FrameWithAHole)
{
    Generate(6, 6, [](int x, int y) { return InFrame(x, y, 6, 1); });
    ASSERT_EQ(2u, Paths().size());
    const SpriteOutlinePath& outer = Paths()[0];
    const SpriteOutlinePath& hole = Paths()[1];
    EXPECT_EQ(kSpriteOutlineOuter, outer.GetKind());
    EXPECT_EQ(72.0f, outer.GetArea());
    EXPECT_EQ((std::set<Corner>{{0, 0}, {6, 0}, {6, 6}, {0, 6}}), CornerSet(outer.GetPoints()));
    EXPECT_DOUBLE_EQ(72.0, SignedArea(outer.GetPoints()));
    // The hole runs one pixel inside the transparent square, clockwise.
    EXPECT_EQ(kSpriteOutlineHole, hole.GetKind());
    EXPECT_EQ(8.0f, hole.GetArea());
    EXPECT_EQ((std::set<Corner>{{2, 2}, {4, 2}, {4, 4}, {2, 4}}), CornerSet(hole.GetPoints()));
    EXPECT_DOUBLE_EQ(-8.0, SignedArea(hole.GetPoints()));
    ExpectMeshCoversOutlines(m_Generator, 6, 6);
    // The mesh leaves out only the 2 x 2 hole outline, not the whole 4 x 4 transparent centre, so
    // it also covers a ring of 12 transparent pixels.
    EXPECT_DOUBLE_EQ(36.0 - 4.0, MeshArea(Triangulate(m_Generator)));

    Rectf bounds;
    ASSERT_TRUE(m_Generator.GetBounds(bounds));
    EXPECT_EQ(0, bounds.x);
    EXPECT_EQ(0, bounds.y);
    EXPECT_EQ(6, bounds.width);
    EXPECT_EQ(6, bounds.height);
}

TEST_F(SpriteOutlineTest, HolesNeedHoleDetectionAndSize)
{
    // Without hole detection the hole is traced and removed, but never becomes a path.
    Generate(6, 6, [](int x, int y) { return InFrame(x, y, 6, 1); }, 0, 0);
    ASSERT_EQ(1u, Paths().size());
    EXPECT_EQ(kSpriteOutlineOuter, Paths()[0].GetKind());

    // The automatic reduction drops holes below a quarter of the block: 8 < 36 / 4.
    Generate(6, 6, [](int x, int y) { return InFrame(x, y, 6, 1); }, -1);
    ASSERT_EQ(1u, Paths().size());

    // A transparent centre of 3 x 3 pixels has no free corners enclosing area 4 or more.
    Generate(5, 5, [](int x, int y) { return InFrame(x, y, 5, 1); });
    ASSERT_EQ(1u, Paths().size());

    // A large hole survives the automatic reduction.
    Generate(12, 12, [](int x, int y) { return InFrame(x, y, 12, 1); }, -1);
    ASSERT_EQ(2u, Paths().size());
    EXPECT_EQ(kSpriteOutlineHole, Paths()[1].GetKind());
    // The transparent centre is 10 x 10 and the hole outline 8 x 8, giving 128, well above the
    // limit of 144 / 4 = 36.
    EXPECT_EQ(2.0f * 8 * 8, Paths()[1].GetArea());
}

TEST_F(SpriteOutlineTest, SeveralIslands)
{
    const int origins[][2] = {{1, 1}, {8, 2}, {3, 9}};
    Generate(16, 14, [&](int x, int y) {
        for (const auto& origin : origins)
            if (x >= origin[0] && x < origin[0] + 3 && y >= origin[1] && y < origin[1] + 3)
                return true;
        return false;
    });
    ASSERT_EQ(3u, Paths().size());
    // Collecting the corners in a set keeps the test independent of the order in which the islands
    // are found.
    std::set<Corner> lowerLeftCorners;
    for (const SpriteOutlinePath& path : Paths())
    {
        EXPECT_EQ(kSpriteOutlineOuter, path.GetKind());
        EXPECT_EQ(18.0f, path.GetArea());
        EXPECT_EQ(4u, path.GetPoints().size());
        EXPECT_EQ(path.GetMinX() + 3, path.GetMaxX());
        EXPECT_EQ(path.GetMinY() + 3, path.GetMaxY());
        lowerLeftCorners.insert(Corner(path.GetMinX(), path.GetMinY()));
    }
    EXPECT_EQ((std::set<Corner>{{1, 1}, {8, 2}, {3, 9}}), lowerLeftCorners);
    ExpectMeshCoversOutlines(m_Generator, 16, 14);
    EXPECT_DOUBLE_EQ(3 * 9.0, MeshArea(Triangulate(m_Generator)));

    // The bounds join all islands: x runs from 1 to 8 + 3 = 11 and y from 1 to 9 + 3 = 12, hence
    // 10 x 11.
    Rectf bounds;
    ASSERT_TRUE(m_Generator.GetBounds(bounds));
    EXPECT_EQ(1, bounds.x);
    EXPECT_EQ(1, bounds.y);
    EXPECT_EQ(10, bounds.width);
    EXPECT_EQ(11, bounds.height);
}

TEST_F(SpriteOutlineTest, FullyOpaqueBlock)
{
    Generate(7, 5, [](int, int) { return true; }, -1, 1, 0, 1.0f);
    ASSERT_EQ(1u, Paths().size());
    EXPECT_EQ(70.0f, Paths()[0].GetArea());
    // Grown by the offset, then clipped back to the block.
    EXPECT_EQ((std::set<Corner>{{0, 0}, {7, 0}, {7, 5}, {0, 5}}), CornerSet(Paths()[0].GetPoints()));
    const Mesh mesh = Triangulate(m_Generator);
    EXPECT_EQ(4u, mesh.vertices.size());
    ASSERT_EQ(6u, mesh.indices.size());
    // Absolute values make the sum independent of the winding of the two triangles.
    EXPECT_DOUBLE_EQ(35.0, std::fabs(mesh.TriangleArea(0)) + std::fabs(mesh.TriangleArea(1)));
    ExpectMeshCoversOutlines(m_Generator, 7, 5);
}

TEST_F(SpriteOutlineTest, FullyTransparentBlock)
{
    Generate(8, 8, [](int, int) { return false; }, -1, 1, 3, 1.0f);
    EXPECT_TRUE(Paths().empty());
    Rectf bounds(1, 2, 3, 4);
    EXPECT_FALSE(m_Generator.GetBounds(bounds));
    // The mesh starts with one vertex and one index to show that triangulating without paths
    // neither clears the caller's arrays nor appends to them.
    Mesh mesh;
    mesh.vertices.push_back(Vector2f(9, 9));
    mesh.indices.push_back(0);
    m_Generator.Triangulate(mesh.vertices, mesh.indices);
    EXPECT_EQ(1u, mesh.vertices.size());
    EXPECT_EQ(1u, mesh.indices.size());
}

TEST_F(SpriteOutlineTest, EmptyBlockHasNoOutlines)
{
    // A real outline must exist first, so that the empty result afterwards proves the old paths
    // were discarded.
    Generate(4, 4, [](int, int) { return true; });
    ASSERT_EQ(1u, Paths().size());
    m_Generator.GenerateOutlines(nullptr, 0, 0, -1, 0, 1, 1, 1.0f);
    EXPECT_TRUE(Paths().empty());
    const uint8_t pixel[4] = {255, 255, 255, 255};
    m_Generator.GenerateOutlines(pixel, -1, 1, -1, 0, 1, 1, 1.0f);
    EXPECT_TRUE(Paths().empty());
}

TEST_F(SpriteOutlineTest, DiagonalNeighboursFormOneOutline)
{
    Generate(3, 3, [](int x, int y) { return (x == 0 && y == 0) || (x == 1 && y == 1); });
    ASSERT_EQ(1u, Paths().size());
    // Two pixels count 4 in doubled area, and each of the two diagonal steps adds a half-pixel
    // triangle, counting 1: 4 + 2 = 6.
    EXPECT_EQ(6.0f, Paths()[0].GetArea());
    // The diagonal steps pass outside the shared corner (1, 1).
    EXPECT_EQ(0u, CornerSet(Paths()[0].GetBasePoints()).count(Corner(1, 1)));
}

TEST_F(SpriteOutlineTest, TracedInwardCornersAreCutDiagonally)
{
    // The trace steps diagonally past the inward corner of an L, adding half a pixel.
    Generate(10, 10, [](int x, int y) { return x < 4 || y < 3; });
    ASSERT_EQ(1u, Paths().size());
    // The L covers 4 * 10 + 6 * 3 = 58 pixels, so 2 * 58 + 1 for the cut corner gives 117.
    EXPECT_EQ(117.0f, Paths()[0].GetArea());
    EXPECT_EQ((std::set<Corner>{{10, 0}, {10, 3}, {5, 3}, {4, 4}, {4, 10}, {0, 10}, {0, 0}}),
              CornerSet(Paths()[0].GetBasePoints()));
    // Reduction 0 still removes one vertex before comparing the count with the target.
    EXPECT_EQ(6u, Paths()[0].GetPoints().size());
}

TEST_F(SpriteOutlineTest, AutomaticReduction)
{
    Generate(10, 10, [](int, int) { return true; });
    ASSERT_EQ(1u, Paths().size());
    // One outer outline of 4 points weighs 4 - 2.
    uint32_t bits = 0x39D55555;
    // The factor is built from its bit pattern because the next check compares floats exactly; the
    // expected expression must keep its order of operations, or rounding could differ.
    float scale;
    std::memcpy(&scale, &bits, sizeof(scale));
    EXPECT_EQ(1.0f - scale * 200.0f / 2.0f, m_Generator.AutoReduction(200));
    // Extreme arguments in either direction show that the result is held between 0 and 1.
    EXPECT_EQ(0.0f, m_Generator.AutoReduction(1e6f));
    EXPECT_EQ(1.0f, m_Generator.AutoReduction(-100));
}
}  // namespace
