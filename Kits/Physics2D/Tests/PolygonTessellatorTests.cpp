/*
 * Checks Physics2DKit::CutIntoConvexPieces by geometry and not by exact lists of pieces, so the
 * tests hold wherever the cuts fall. Cut runs the tessellator and expects success; CheckPieces
 * then tests corner count and convexity piece by piece and returns the summed area, while Covers
 * asks Box2D whether a point lies in some piece. Comparing area and sample points with values
 * worked out by hand catches lost, overlapping and wrongly filled regions. Square and Regular
 * build input outlines of opposite winding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Kits/Physics2D/Physics2DKit.h"
#include "Kits/Physics2D/PolygonTessellator.h"

using Physics2DKit::Outline;

namespace
{
// Shoelace sum, closed by the modulo at the last corner. Counter-clockwise outlines give a
// positive area and clockwise ones a negative: Square(1) sums to 8 and returns 4.
double Area(const Outline& piece)
{
    double twice = 0.0;
    for (size_t i = 0; i < piece.size(); ++i)
    {
        const b2Vec2& a = piece[i];
        const b2Vec2& b = piece[(i + 1) % piece.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return 0.5 * twice;
}

std::vector<Outline> Cut(const std::vector<Outline>& outlines)
{
    std::vector<Outline> pieces;
    std::string problem;
    EXPECT_TRUE(Physics2DKit::CutIntoConvexPieces(outlines, pieces, problem)) << problem;
    return pieces;
}

// Every piece convex, counter-clockwise, small enough for the world; the total area.
double CheckPieces(const std::vector<Outline>& pieces)
{
    double total = 0.0;
    for (const Outline& piece : pieces)
    {
        EXPECT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), static_cast<size_t>(b2_maxPolygonVertices));
        for (size_t i = 0; i < piece.size(); ++i)
        {
            const b2Vec2 e1 = piece[(i + 1) % piece.size()] - piece[i];
            const b2Vec2 e2 = piece[(i + 2) % piece.size()] - piece[(i + 1) % piece.size()];
            // A negative cross product of neighbouring edges is a right turn, so a clockwise or
            // dented piece fails. The small tolerance admits collinear corners after float
            // rounding.
            EXPECT_GE(b2Cross(e1, e2), -1e-6f);
        }
        total += Area(piece);
    }
    return total;
}

bool Covers(const std::vector<Outline>& pieces, const b2Vec2& point)
{
    b2Transform identity;
    identity.SetIdentity();
    for (const Outline& piece : pieces)
    {
        b2PolygonShape shape;
        std::string problem;
        // A piece that MakePolygon refuses counts as not covering the point.
        if (Physics2DKit::MakePolygon(shape, piece.data(), static_cast<int>(piece.size()), problem) &&
            shape.TestPoint(identity, point))
            return true;
    }
    return false;
}

Outline Square(float half, float x = 0.0f)
{
    return {b2Vec2(x - half, -half), b2Vec2(x + half, -half), b2Vec2(x + half, half), b2Vec2(x - half, half)};
}

Outline Regular(int n, float radius)
{
    Outline points;
    for (int i = 0; i < n; ++i)
    {
        // Sine for x and cosine for y start at (0, radius) and go clockwise, the opposite of
        // Square.
        const float a = float(i) * 2.0f * b2_pi / float(n);
        points.push_back(b2Vec2(radius * std::sin(a), radius * std::cos(a)));
    }
    return points;
}
}  // namespace

TEST(PolygonTessellatorTest, AnLIsCutIntoConvexPiecesCoveringItInEitherWinding)
{
    const Outline l = {b2Vec2(0, 0), b2Vec2(2, 0), b2Vec2(2, 1), b2Vec2(1, 1), b2Vec2(1, 2), b2Vec2(0, 2)};
    const Outline reversed(l.rbegin(), l.rend());
    for (const Outline& outline : {l, reversed})
    {
        const std::vector<Outline> pieces = Cut({outline});
        EXPECT_GE(pieces.size(), 2u);
        // A 2 by 1 bar plus a 1 by 1 block is 3; the point (1.5, 1.5) below lies in the notch.
        EXPECT_NEAR(CheckPieces(pieces), 3.0, 1e-5);
        EXPECT_TRUE(Covers(pieces, b2Vec2(1.5f, 0.5f)));
        EXPECT_TRUE(Covers(pieces, b2Vec2(0.5f, 1.5f)));
        EXPECT_FALSE(Covers(pieces, b2Vec2(1.5f, 1.5f)));
    }
}

TEST(PolygonTessellatorTest, NestedOutlinesMakeHolesAndDoubledOnesCancel)
{
    const std::vector<Outline> ring = Cut({Square(2), Square(1)});
    // 4 by 4 minus 2 by 2 leaves 12. Both squares wind the same way, so the hole comes from
    // nesting and not from direction.
    EXPECT_NEAR(CheckPieces(ring), 12.0, 1e-5);
    EXPECT_FALSE(Covers(ring, b2Vec2(0, 0)));
    EXPECT_TRUE(Covers(ring, b2Vec2(1.5f, 0)));
    EXPECT_TRUE(Cut({Square(1), Square(1)}).empty());
    // Two apart are both kept.
    EXPECT_NEAR(CheckPieces(Cut({Square(1), Square(1, 5)})), 8.0, 1e-5);
}

TEST(PolygonTessellatorTest, ACrossingOutlineIsSplitAtItsCrossing)
{
    // A figure eight: two triangles meeting at (1, 1), a point the tessellator has to make.
    const std::vector<Outline> pieces = Cut({{b2Vec2(0, 0), b2Vec2(2, 2), b2Vec2(2, 0), b2Vec2(0, 2)}});
    ASSERT_EQ(pieces.size(), 2u);
    // Each triangle has base 2 and height 1, so the two add up to 2.
    EXPECT_NEAR(CheckPieces(pieces), 2.0, 1e-5);
    EXPECT_TRUE(Covers(pieces, b2Vec2(0.2f, 1.0f)));
    EXPECT_FALSE(Covers(pieces, b2Vec2(1.0f, 0.2f)));
}

TEST(PolygonTessellatorTest, PiecesHoldAtMostEightCornersAndAnEmptyOutlineAddsNothing)
{
    const struct
    {
        int corners;
        // Without added corners, n corners make n - 2 triangles and an eight-cornered piece holds
        // 6 of them, so 24 corners need 22 / 6 rounded up, 4 pieces.
        size_t fewestPieces;
    } cases[] = {{3, 1}, {8, 1}, {9, 2}, {24, 4}};
    for (const auto& c : cases)
    {
        const Outline outline = Regular(c.corners, 1.0f);
        const std::vector<Outline> pieces = Cut({outline, Outline()});
        EXPECT_GE(pieces.size(), c.fewestPieces) << c.corners;
        // The outline winds clockwise; the pieces anticlockwise.
        EXPECT_NEAR(CheckPieces(pieces), -Area(outline), 1e-5) << c.corners;
    }
    EXPECT_EQ(Cut({Regular(8, 1.0f)}).size(), 1u);
    EXPECT_TRUE(Cut({Outline()}).empty());
}

TEST(PolygonTessellatorTest, AnOutlineTheTessellatorRefusesGivesNoPiecesAndSaysWhy)
{
    Outline outline = Square(1);
    outline[2].x = std::numeric_limits<float>::infinity();
    // Starts non-empty to prove that a failure clears old pieces.
    std::vector<Outline> pieces = {Square(1)};
    std::string problem;
    EXPECT_FALSE(Physics2DKit::CutIntoConvexPieces({outline}, pieces, problem));
    EXPECT_TRUE(pieces.empty());
    EXPECT_NE(problem.find("could not be cut"), std::string::npos) << problem;
}
