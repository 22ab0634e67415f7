#include "SpriteOutlineTestSupport.h"

namespace
{
using namespace SpriteOutlineTesting;

TEST_F(SpriteOutlineTest, SimplificationKeepsSolidPixelsCovered)
{
    const auto blob = [](int x, int y) {
        const double dx = x - 15.5, dy = y - 13.5;
        return dx * dx / 180 + dy * dy / 60 < 1 || (x > 20 && x < 26 && y > 2 && y < 25);
    };
    for (float reduction : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(reduction);
        Generate(32, 28, blob, reduction);
        ASSERT_EQ(1u, Paths().size());
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 32; ++x)
                if (blob(x, y))
                {
                    EXPECT_NE(0, WindingNumber(Paths(), x + 0.5, y + 0.5)) << x << ", " << y;
                }
    }
}

TEST(SpriteOutlinePathTest, ReductionTargets)
{
    SpriteOutlinePath path;
    path.Build(NotchedBlock(8), 32, 10, kSpriteOutlineOuter, 0, 0);
    ASSERT_EQ(19u, path.GetBasePoints().size());

    // target = 19 * 0.5 truncated = 9; the count ends one below it.
    path.Simplify(0.5f);
    EXPECT_EQ(8u, path.GetPoints().size());

    // Reduction 1 goes one below the minimum target of 5: the notches are cut off, leaving the block.
    path.Simplify(1);
    EXPECT_EQ((std::set<Corner>{{0, 0}, {32, 0}, {32, 10}, {0, 10}}), CornerSet(path.GetPoints()));
    EXPECT_EQ(4u, path.GetPoints().size());

    // Simplification always starts again from the base points.
    SpriteOutlinePath fresh;
    fresh.Build(NotchedBlock(8), 32, 10, kSpriteOutlineOuter, 0, 0);
    fresh.Simplify(0.5f);
    path.Simplify(0.5f);
    ASSERT_EQ(fresh.GetPoints().size(), path.GetPoints().size());
    for (size_t i = 0; i < fresh.GetPoints().size(); ++i)
    {
        EXPECT_EQ(fresh.GetPoints()[i].x, path.GetPoints()[i].x);
        EXPECT_EQ(fresh.GetPoints()[i].y, path.GetPoints()[i].y);
    }

    // Paths below five vertices are left alone.
    SpriteOutlinePath small;
    small.Build(Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), 4, 4, kSpriteOutlineOuter, 32, 0);
    small.Simplify(1);
    EXPECT_EQ(4u, small.GetPoints().size());
}

TEST_F(SpriteOutlineTest, SimplificationStopsWhenNoVertexIsRemovable)
{
    // A convex outline loses outward corners until the neighbours' normals stop allowing it.
    Generate(24, 24, [](int x, int y) { return (x - 11.5) * (x - 11.5) + (y - 11.5) * (y - 11.5) < 100; }, 1);
    ASSERT_EQ(1u, Paths().size());
    EXPECT_GT(Paths()[0].GetBasePoints().size(), 10u);
    EXPECT_GT(Paths()[0].GetPoints().size(), 4u);
    EXPECT_LT(Paths()[0].GetPoints().size(), Paths()[0].GetBasePoints().size());
}

TEST(SpriteOutlinePathTest, FewVerticesAreNotReducedButClipped)
{
    // A diamond reaching past its 10 x 10 block.
    SpriteOutlinePath path;
    path.Build(Points({{5, -5}, {15, 5}, {5, 15}, {-5, 5}}), 10, 10, kSpriteOutlineOuter, 400, 0);
    EXPECT_EQ(0, path.GetMinX());
    EXPECT_EQ(10, path.GetMaxX());
    path.Simplify(1);
    for (const SpriteOutlinePoint& point : path.GetPoints())
    {
        EXPECT_GE(point.x, 0);
        EXPECT_LE(point.x, 10);
        EXPECT_GE(point.y, 0);
        EXPECT_LE(point.y, 10);
    }
    // The block's corners lie on the diamond, so the clipped outline is the whole block.
    EXPECT_NEAR(200.0, SignedArea(path.GetPoints()), 1e-3);

    // Holes are not clipped.
    SpriteOutlinePath hole;
    hole.Build(Points({{5, 15}, {15, 5}, {5, -5}, {-5, 5}}), 10, 10, kSpriteOutlineHole, 400, 0);
    hole.Simplify(1);
    EXPECT_EQ(4u, hole.GetPoints().size());
    EXPECT_NEAR(-400.0, SignedArea(hole.GetPoints()), 1e-3);
}

TEST(SpriteOutlinePathTest, ClipComputesIntersections)
{
    // A triangle poking out of the right side of its 10 x 10 block.
    SpriteOutlinePath path;
    path.Build(Points({{2, 2}, {14, 4}, {2, 8}}), 10, 10, kSpriteOutlineOuter, 72, 0);
    path.ClipToBounds();
    // Edge (2,2)-(14,4) meets x = 10 at y = 2 + 8 / 6; edge (14,4)-(2,8) at y = 4 + 4 / 3.
    const std::vector<SpriteOutlinePoint>& p = path.GetPoints();
    ASSERT_EQ(4u, p.size());
    std::vector<Corner> corners;
    for (const SpriteOutlinePoint& point : p)
        corners.push_back(Corner(point.x, point.y));
    EXPECT_NE(corners.end(), std::find(corners.begin(), corners.end(), Corner(2, 2)));
    EXPECT_NE(corners.end(), std::find(corners.begin(), corners.end(), Corner(2, 8)));
    int onSide = 0;
    for (const Corner& corner : corners)
        if (corner.first == 10)
        {
            ++onSide;
            EXPECT_TRUE(std::fabs(corner.second - (2 + 8.0 / 6)) < 1e-5 ||
                        std::fabs(corner.second - (4 + 4.0 / 3)) < 1e-5)
                << corner.second;
        }
    EXPECT_EQ(2, onSide);
}

TEST(SpriteOutlinePathTest, CornerKinds)
{
    SpriteOutlinePath path;
    // Counter-clockwise: (4, 0) is convex, (2, 2) is the inward corner of the notch.
    path.GetPoints() = Points({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}});
    for (int i = 0; i < 5; ++i)
        path.ComputeCorner(i);
    EXPECT_EQ(-1, path.GetPoints()[1].cornerKind);
    EXPECT_EQ(1, path.GetPoints()[3].cornerKind);
    ASSERT_TRUE(path.InwardCornerCost(3));
    // The doubled area of the cut-off triangle (4, 4), (2, 2), (0, 4).
    EXPECT_EQ(8.0f, path.GetPoints()[3].cost);
    ASSERT_TRUE(path.InwardCornerCost(1));
    EXPECT_EQ(-1.0f, path.GetPoints()[1].cost);

    // Collinear points: the kind follows the tie rule.
    SpriteOutlinePath line;
    line.GetPoints() = Points({{0, 0}, {1, 0}, {2, 0}, {2, 2}});
    line.ComputeCorner(1); // P.y == N.y and N.x > P.x
    EXPECT_EQ(-1, line.GetPoints()[1].cornerKind);
    line.GetPoints() = Points({{2, 0}, {1, 0}, {0, 0}, {0, 2}});
    line.ComputeCorner(1); // N.x < P.x
    EXPECT_EQ(1, line.GetPoints()[1].cornerKind);
}

void PrepareCosts(SpriteOutlinePath& path)
{
    const int n = static_cast<int>(path.GetPoints().size());
    for (int i = 0; i < n; ++i)
    {
        path.ComputeNormal(i);
        path.ComputeCorner(i);
    }
}

TEST(SpriteOutlinePathTest, OutwardCornersNeedUsableNeighbourNormals)
{
    struct Case
    {
        const char* name;
        std::vector<Corner> corners;
        int vertex;
    };
    const Case cases[] = {
        // Neighbours on the two ends of a square's side: perpendicular normals (near 0).
        {"square with a mid-edge point", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 1},
        // Opposite normals across a corner.
        {"corner between opposite neighbours", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 3},
        // Neighbours on one straight line: equal normals (near 1).
        {"point on a straight side", {{-10, 0}, {0, 0}, {5, 0}, {10, 0}, {20, 0}, {20, 10}, {-10, 10}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteOutlinePath path;
        path.GetPoints() = Points(c.corners);
        PrepareCosts(path);
        ASSERT_EQ(-1, path.GetPoints()[c.vertex].cornerKind);
        ASSERT_TRUE(path.OutwardCornerCost(c.vertex));
        EXPECT_EQ(-1.0f, path.GetPoints()[c.vertex].cost);
        EXPECT_EQ(0.0f, path.GetPoints()[c.vertex].displacement);
    }

    // With every vertex refused, simplification stops above its target.
    SpriteOutlinePath refused;
    refused.GetPoints() = Points({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    PrepareCosts(refused);
    for (int i = 0; i < 5; ++i)
        refused.OutwardCornerCost(i);
    EXPECT_EQ(-1, refused.CheapestVertex());
    EXPECT_FALSE(refused.CollapseCheapest());
    EXPECT_EQ(5u, refused.GetPoints().size());

    SpriteOutlinePath small;
    small.GetPoints() = Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_FALSE(small.OutwardCornerCost(0));
    EXPECT_FALSE(small.CollapseCheapest());
}

TEST(SpriteOutlinePathTest, OutwardCollapseMovesNeighboursOntoTheCorner)
{
    // A regular 16-gon: removing a vertex pushes both neighbours out until their new edge passes
    // through the removed vertex.
    std::vector<Corner> corners;
    for (int k = 0; k < 16; ++k)
        corners.push_back(Corner(static_cast<float>(10 * std::cos(k * M_PI / 8)),
                                 static_cast<float>(10 * std::sin(k * M_PI / 8))));
    SpriteOutlinePath path;
    path.GetPoints() = Points(corners);
    PrepareCosts(path);
    for (int i = 0; i < 16; ++i)
    {
        ASSERT_EQ(-1, path.GetPoints()[i].cornerKind);
        ASSERT_TRUE(path.OutwardCornerCost(i));
        EXPECT_GT(path.GetPoints()[i].cost, 0);
        EXPECT_GT(path.GetPoints()[i].displacement, 0);
    }
    const std::vector<SpriteOutlinePoint> before = path.GetPoints();
    ASSERT_TRUE(path.CollapseCheapest());
    const std::vector<SpriteOutlinePoint>& after = path.GetPoints();
    ASSERT_EQ(15u, after.size());

    // The costs are equal up to rounding: find the vertex that went.
    int removed = -1;
    for (int r = 0; r < 16 && removed < 0; ++r)
    {
        bool matches = true;
        for (int i = 0; i < 15 && matches; ++i)
        {
            const int old = i < r ? i : i + 1;
            if (old == (r + 15) % 16 || old == (r + 1) % 16)
                continue;
            matches = after[i].x == before[old].x && after[i].y == before[old].y;
        }
        if (matches)
            removed = r;
    }
    ASSERT_GE(removed, 0);
    const SpriteOutlinePoint& q = before[removed];
    // The new edge runs exactly through the removed corner; the corner's own edges, which the
    // removal replaces, must not count as crossings, so nothing was refused on the way.
    for (const SpriteOutlinePoint& point : after)
    {
        EXPECT_GE(point.cost, 0);
        EXPECT_GE(point.cost + point.penalty, q.cost + q.penalty);
    }
    const SpriteOutlinePoint& movedP = after[(removed + 14) % 15];
    const SpriteOutlinePoint& movedN = after[removed % 15];
    const SpriteOutlinePoint& oldP = before[(removed + 15) % 16];
    EXPECT_NEAR(q.displacement, std::hypot(movedP.x - oldP.x, movedP.y - oldP.y), 1e-4);
    const double cross = (movedN.x - movedP.x) * (q.y - movedP.y) - (movedN.y - movedP.y) * (q.x - movedP.x);
    EXPECT_NEAR(0.0, cross, 1e-3);
    EXPECT_FLOAT_EQ(q.cost, movedP.penalty);
    EXPECT_FLOAT_EQ(q.cost, movedN.penalty);
    // b - 2, b - 1, b + 1, b + 2, renumbered after the removal.
    std::vector<int> dirty;
    for (int offset : {-2, -1, 1, 2})
    {
        const int index = (removed + offset + 16) % 16;
        dirty.push_back(index > removed ? index - 1 : index);
    }
    EXPECT_EQ(dirty, path.GetDirtyIndices());
}

TEST(SpriteOutlinePathTest, RemovalThatWouldCrossTheOutlineIsRefused)
{
    // A U shape. Vertex 0 is offered as the cheapest cut, but its chord (0, 9)-(9, 0) crosses the
    // inner side (3, 3)-(3, 9); vertex 2's chord (9, 0)-(6, 9) crosses nothing.
    SpriteOutlinePath path;
    path.GetPoints() = Points({{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}});
    for (SpriteOutlinePoint& point : path.GetPoints())
    {
        point.cornerKind = 1;
        point.cost = -1;
    }
    path.GetPoints()[0].cost = 0;
    path.GetPoints()[2].cost = 1;
    EXPECT_TRUE(path.SegmentCrosses(0, 9, 9, 0));
    EXPECT_FALSE(path.SegmentCrosses(9, 0, 6, 9));

    ASSERT_TRUE(path.CollapseCheapest());
    ASSERT_EQ(7u, path.GetPoints().size());
    EXPECT_EQ(-1.0f, path.GetPoints()[0].cost);
    EXPECT_EQ((std::set<Corner>{{0, 0}, {9, 0}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}}), CornerSet(path.GetPoints()));
    EXPECT_EQ(1.0f, path.GetPoints()[1].penalty);
    EXPECT_EQ(1.0f, path.GetPoints()[2].penalty);
    EXPECT_EQ((std::vector<int>{1, 2}), path.GetDirtyIndices());
}

TEST(SpriteOutlinePathTest, SegmentCrossing)
{
    SpriteOutlinePath square;
    square.GetPoints() = Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    struct Case
    {
        const char* name;
        float ax, ay, cx, cy;
        bool crosses;
    };
    const Case cases[] = {
        {"through two sides", -1, 2, 5, 2, true},
        {"inside", 1, 1, 3, 3, false},
        {"outside", 5, 5, 6, 9, false},
        {"ending on a side counts", 2, 2, 2, 4, true},
        {"parallel to a side", 1, -1, 3, -1, false},
        {"sharing a corner with the sides it touches", 0, 0, 4, 4, false},
        {"from a corner across the far sides", 0, 0, 6, 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.crosses, square.SegmentCrosses(c.ax, c.ay, c.cx, c.cy));
    }
}
}  // namespace
