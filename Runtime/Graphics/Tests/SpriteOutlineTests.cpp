/*
 * Checks the sprite outline pipeline stage by stage, from the corner grid through traced and
 * simplified paths to the triangle mesh, mostly against values worked out by hand. Fixture tests
 * paint an image from a predicate, let m_Generator trace it and read paths, bounds or mesh back.
 * Path tests fill a SpriteOutlinePath by Build or by writing its points and then call single
 * steps. Those steps have an order: normals and corner kinds come before costs, and costs before a
 * collapse. Mesh tests compare triangles with the winding number of the paths, where
 * counter-clockwise outlines count up and clockwise holes count down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Sprites/CornerGrid.h"
#include "Runtime/Graphics/Sprites/SpriteOutlineGenerator.h"

namespace
{
typedef std::pair<float, float> Corner;

// RGBA pixels, opaque where the predicate holds.
std::vector<uint8_t> MakeImage(int width, int height, const std::function<bool(int, int)>& solid,
                               uint8_t alpha = 255)
{
    // The cast comes before the multiplications so that the size is computed in size_t. Zero
    // filling leaves green and blue at 0 in every pixel.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            pixel[0] = 200;
            // Alpha is the fourth byte. Red is 200 even where the predicate fails, so a pixel is
            // transparent by its alpha and not by being black.
            pixel[3] = solid(x, y) ? alpha : 0;
        }
    return pixels;
}

bool InFrame(int x, int y, int size, int border)
{
    // For size 12 and border 1 the interior is 1 to 10. A border of at least half the size fills
    // the whole square.
    return x < border || y < border || x >= size - border || y >= size - border;
}

std::set<Corner> CornerSet(const std::vector<SpriteOutlinePoint>& points)
{
    // Coordinates are compared exactly as floats, without regard to order or starting vertex. Two
    // equal points collapse into one, so the number of vertices needs its own check.
    std::set<Corner> corners;
    for (const SpriteOutlinePoint& point : points)
        corners.insert(Corner(point.x, point.y));
    return corners;
}

SpriteOutlinePoint Point(float x, float y)
{
    // Initialised as a whole first, so cost, penalty, normal and the other fields hold no garbage
    // when a test fills a path directly.
    SpriteOutlinePoint point = {};
    point.x = x;
    point.y = y;
    return point;
}

std::vector<SpriteOutlinePoint> Points(const std::vector<Corner>& corners)
{
    std::vector<SpriteOutlinePoint> points;
    for (const Corner& corner : corners)
        points.push_back(Point(corner.first, corner.second));
    return points;
}

// Doubled signed area: positive counter-clockwise.
double SignedArea(const std::vector<SpriteOutlinePoint>& points)
{
    double area = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const SpriteOutlinePoint& a = points[i];
        // The modulo joins the last point to the first. For the square (1, 1)-(3, 3) the sum is 8,
        // the same doubled scale that GetArea uses.
        const SpriteOutlinePoint& b = points[(i + 1) % points.size()];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    }
    return area;
}

int WindingNumber(const std::vector<SpriteOutlinePath>& paths, double x, double y)
{
    int winding = 0;
    for (const SpriteOutlinePath& path : paths)
    {
        const std::vector<SpriteOutlinePoint>& p = path.GetPoints();
        for (size_t i = 0; i < p.size(); ++i)
        {
            const SpriteOutlinePoint& a = p[i];
            const SpriteOutlinePoint& b = p[(i + 1) % p.size()];
            // Only edges that span the sample's height and lie to its right count, +1 going up and
            // -1 going down, so a point in a frame's hole gets 1 - 1 = 0.
            const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            if (a.y <= y && b.y > y && side > 0)
                ++winding;
            else if (a.y > y && b.y <= y && side < 0)
                --winding;
        }
    }
    return winding;
}

struct Mesh
{
    std::vector<Vector2f> vertices;
    std::vector<int> indices;

    double TriangleArea(size_t t) const
    {
        const Vector2f& a = vertices[indices[3 * t]];
        const Vector2f& b = vertices[indices[3 * t + 1]];
        const Vector2f& c = vertices[indices[3 * t + 2]];
        // Signed and not doubled: (0, 0), (4, 0), (0, 4) gives 8. Callers keep t below
        // indices.size() / 3.
        return 0.5 * ((b.x - a.x) * static_cast<double>(c.y - a.y) - (c.x - a.x) * static_cast<double>(b.y - a.y));
    }
    int Coverage(double x, double y) const
    {
        int count = 0;
        for (size_t t = 0; t < indices.size() / 3; ++t)
        {
            const Vector2f* v[3] = {&vertices[indices[3 * t]], &vertices[indices[3 * t + 1]],
                                               &vertices[indices[3 * t + 2]]};
            int positive = 0, negative = 0;
            for (int k = 0; k < 3; ++k)
            {
                const Vector2f& a = *v[k];
                const Vector2f& b = *v[(k + 1) % 3];
                const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
                positive += side > 0;
                negative += side < 0;
            }
            // The point must be strictly inside, in either orientation. A sample on an edge shared
            // by two triangles would count for neither, so callers have to pass points that lie
            // off the edges.
            count += positive == 3 || negative == 3;
        }
        return count;
    }
};

double MeshArea(const Mesh& mesh)
{
    // Absolute values are summed, so triangles of opposite orientation cannot cancel. Overlapping
    // triangles are counted twice and show up as too much area.
    double area = 0;
    for (size_t t = 0; t < mesh.indices.size() / 3; ++t)
        area += std::fabs(mesh.TriangleArea(t));
    return area;
}

Mesh Triangulate(const SpriteOutlineGenerator& generator)
{
    Mesh mesh;
    generator.Triangulate(mesh.vertices, mesh.indices);
    return mesh;
}

// The triangles cover every sample the outlines cover under the non-zero rule exactly once, and
// nothing else; their area is the covered area.
void ExpectMeshCoversOutlines(const SpriteOutlineGenerator& generator, int width, int height)
{
    const Mesh mesh = Triangulate(generator);
    // ASSERT leaves this function only, so the caller's later checks still run after a failure
    // here.
    ASSERT_EQ(0u, mesh.indices.size() % 3);
    std::set<Corner> distinct;
    for (const Vector2f& vertex : mesh.vertices)
    {
        EXPECT_EQ(std::floor(vertex.x), vertex.x);
        EXPECT_EQ(std::floor(vertex.y), vertex.y);
        distinct.insert(Corner(vertex.x, vertex.y));
    }
    EXPECT_EQ(mesh.vertices.size(), distinct.size()) << "vertices at one point are merged";
    for (int index : mesh.indices)
        ASSERT_LT(static_cast<size_t>(index), mesh.vertices.size());
    // Counter-clockwise like the outer outlines (the sprite mesh builder reverses them); collinear
    // outline points may leave empty slivers, never clockwise triangles.
    for (size_t t = 0; t < mesh.indices.size() / 3; ++t)
        EXPECT_GE(mesh.TriangleArea(t), 0) << "triangle " << t;

    int coveredSamples = 0;
    const int samplesPerPixel = 4;
    // Sampling starts two pixels outside the block and ends two pixels past it, so triangles that
    // reach beyond the outlines there are caught too.
    for (int sy = -2 * samplesPerPixel; sy < (height + 2) * samplesPerPixel; ++sy)
        for (int sx = -2 * samplesPerPixel; sx < (width + 2) * samplesPerPixel; ++sx)
        {
            // Off every line between whole-number corners that these shapes use.
            const double x = (sx + 0.3183) / samplesPerPixel;
            const double y = (sy + 0.2718) / samplesPerPixel;
            const int expected = WindingNumber(generator.GetPaths(), x, y) != 0;
            ASSERT_EQ(expected, mesh.Coverage(x, y)) << "at " << x << ", " << y;
            coveredSamples += expected;
        }
    const double area = MeshArea(mesh);
    // Each sample stands for 1/16 of a pixel. The slack of a tenth plus 1 absorbs sampling error
    // along slanted edges: an area of 32 may be off by 4.2.
    EXPECT_NEAR(static_cast<double>(coveredSamples) / (samplesPerPixel * samplesPerPixel), area, area * 0.1 + 1);
}

TEST(CornerGridTest, OnePixelSetsItsFourCorners)
{
    // Corners sit between pixels: 5 pixels in a row need 6 corners, and pixel (x, y) sets the
    // corners from (x, y) to (x + 1, y + 1).
    const std::vector<uint8_t> pixels = MakeImage(5, 5, [](int x, int y) { return x == 2 && y == 3; });
    const CornerGrid grid = BuildCornerGrid(pixels.data(), 5, 5, 0, 0);
    EXPECT_EQ(6, grid.GetWidth());
    EXPECT_EQ(6, grid.GetHeight());
    EXPECT_EQ(4, grid.CountSet());
    EXPECT_TRUE(grid.Get(2, 3));
    EXPECT_TRUE(grid.Get(3, 3));
    EXPECT_TRUE(grid.Get(2, 4));
    EXPECT_TRUE(grid.Get(3, 4));
    // Reading outside the grid gives false instead of failing, below zero as well as above; 6 is
    // one past the last column, 5.
    EXPECT_FALSE(grid.Get(-1, 3));
    EXPECT_FALSE(grid.Get(6, 0));
}

TEST(CornerGridTest, ExtrusionGrowsByCityBlockDistance)
{
    const std::vector<uint8_t> pixel = MakeImage(5, 5, [](int x, int y) { return x == 2 && y == 3; });
    const std::vector<uint8_t> diamond =
        MakeImage(5, 5, [](int x, int y) { return std::abs(x - 2) + std::abs(y - 3) <= 1; });
    // The pixel grown by 1 must match a drawn diamond of 5 pixels, which has 12 corners. Growth by
    // a square would give 3 x 3 pixels and 16 corners. The farthest pixel from (2, 3) is 5 steps
    // away, so the distance of 32 used further down fills the block.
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
    // Growth measures the distance from opaque pixels. With none to start from, even a distance of
    // 32 must leave nothing set rather than a filled block.
    const std::vector<uint8_t> pixels = MakeImage(4, 4, [](int, int) { return false; });
    EXPECT_EQ(0, BuildCornerGrid(pixels.data(), 4, 4, 0, 32).CountSet());
}

TEST(CornerGridTest, AlphaEqualToTheToleranceIsTransparent)
{
    // The comparison is strict: alpha 100 passes tolerance 99 and sets all 4 x 4 corners, but does
    // not pass tolerance 100. With tolerance 255 no pixel can pass.
    const std::vector<uint8_t> pixels = MakeImage(3, 3, [](int, int) { return true; }, 100);
    EXPECT_EQ(0, BuildCornerGrid(pixels.data(), 3, 3, 100, 0).CountSet());
    EXPECT_EQ(16, BuildCornerGrid(pixels.data(), 3, 3, 99, 0).CountSet());
    EXPECT_EQ(0, BuildCornerGrid(pixels.data(), 3, 3, 255, 0).CountSet());
}

TEST(NeighbourDirectionTest, OneStepPastTheWayBack)
{
    // Equal points have no direction and give -1. Otherwise the result is the code of the step
    // from the second point back to the first, plus one, modulo 8, so code 7 wraps to 0.
    EXPECT_EQ(-1, NeighbourDirection(3, 4, 3, 4));
    EXPECT_EQ(1, NeighbourDirection(0, 0, 1, 0)); // back is (-1, 0), code 0
    EXPECT_EQ(3, NeighbourDirection(1, 0, 1, 1)); // back is (0, -1), code 2
    EXPECT_EQ(0, NeighbourDirection(0, 9, 5, 2)); // only the signs count: (-1, 1), code 7
    EXPECT_EQ(6, NeighbourDirection(9, 9, 1, 1)); // (1, 1), code 5
}

class SpriteOutlineTest : public testing::Test
{
protected:
    // The defaults switch hole detection on and leave growth off, so a test names only what it
    // changes. A negative reduction selects the automatic one.
    void Generate(int width, int height, const std::function<bool(int, int)>& solid, float reduction = 0,
                  int holeDetection = 1, uint32_t extrusion = 0, float offset = 0)
    {
        m_Width = width;
        m_Height = height;
        // The image lives only for this call, while the paths stay in m_Generator for the checks
        // that follow.
        const std::vector<uint8_t> pixels = MakeImage(width, height, solid);
        m_Generator.GenerateOutlines(pixels.data(), width, height, reduction, 0, holeDetection, extrusion, offset);
    }
    // A reference into the generator: it shows the result of the latest run, so references to
    // single paths must not be kept across calls of Generate.
    const std::vector<SpriteOutlinePath>& Paths() const { return m_Generator.GetPaths(); }

    SpriteOutlineGenerator m_Generator;
    int m_Width = 0;
    int m_Height = 0;
};

TEST_F(SpriteOutlineTest, SpecksAreDroppedAndSquaresKept)
{
    // One pixel encloses a doubled area of 2 and is dropped as a speck; the 2 x 2 square below
    // reaches 8 and is kept.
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
    // The frame also sets the corners on its inner edge, 1 and 5, so only corners 2 to 4 are free.
    // That leaves a hole of 2 x 2, doubled area 8, within a transparent square of 4 x 4.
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
    // The mesh follows the traced hole and not the transparent pixels: its area is 32, although
    // the frame has just 20 opaque pixels.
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
    // Only corners 2 and 3 are free on each axis, a square of doubled area 2, which is under the
    // limit.
    ASSERT_EQ(1u, Paths().size());

    // A large hole survives the automatic reduction.
    Generate(12, 12, [](int x, int y) { return InFrame(x, y, 12, 1); }, -1);
    ASSERT_EQ(2u, Paths().size());
    EXPECT_EQ(kSpriteOutlineHole, Paths()[1].GetKind());
    // Free corners run from 2 to 10, so the side is 8. The doubled area of 128 is well above the
    // automatic limit of 144 / 4 = 36.
    EXPECT_EQ(2.0f * 8 * 8, Paths()[1].GetArea());
}

TEST_F(SpriteOutlineTest, SeveralIslands)
{
    const int origins[][2] = {{1, 1}, {8, 2}, {3, 9}};
    // Free corners separate the blocks from each other. If two of them touched, even at one
    // corner, they would be traced as a single outline, as DiagonalNeighboursFormOneOutline shows.
    Generate(16, 14, [&](int x, int y) {
        for (const auto& origin : origins)
            if (x >= origin[0] && x < origin[0] + 3 && y >= origin[1] && y < origin[1] + 3)
                return true;
        return false;
    });
    ASSERT_EQ(3u, Paths().size());
    // Gathered in a set so that the check does not depend on the order in which the islands are
    // found.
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

    Rectf bounds;
    ASSERT_TRUE(m_Generator.GetBounds(bounds));
    // The bounds join all paths: x runs from 1 to 8 + 3 = 11 and y from 1 to 9 + 3 = 12.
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
    // Four corners need two triangles. A leftover clip point on one of the sides would raise both
    // counts.
    EXPECT_EQ(4u, mesh.vertices.size());
    ASSERT_EQ(6u, mesh.indices.size());
    EXPECT_DOUBLE_EQ(35.0, std::fabs(mesh.TriangleArea(0)) + std::fabs(mesh.TriangleArea(1)));
    ExpectMeshCoversOutlines(m_Generator, 7, 5);
}

TEST_F(SpriteOutlineTest, FullyTransparentBlock)
{
    // Extrusion 3 and offset 1 have nothing to grow from, so no path may appear.
    Generate(8, 8, [](int, int) { return false; }, -1, 1, 3, 1.0f);
    EXPECT_TRUE(Paths().empty());
    Rectf bounds(1, 2, 3, 4);
    EXPECT_FALSE(m_Generator.GetBounds(bounds));
    // Filled beforehand to see that without paths Triangulate neither clears the caller's arrays
    // nor appends to them. A caller that reuses its arrays has to empty them first.
    Mesh mesh;
    mesh.vertices.push_back(Vector2f(9, 9));
    mesh.indices.push_back(0);
    m_Generator.Triangulate(mesh.vertices, mesh.indices);
    EXPECT_EQ(1u, mesh.vertices.size());
    EXPECT_EQ(1u, mesh.indices.size());
}

TEST_F(SpriteOutlineTest, EmptyBlockHasNoOutlines)
{
    // The first run leaves one path, so the empty results below also show that old paths are
    // thrown away when the block has no size.
    Generate(4, 4, [](int, int) { return true; });
    ASSERT_EQ(1u, Paths().size());
    // With a size of zero the pixel pointer may be null. A negative width, tried next, counts as
    // empty too.
    m_Generator.GenerateOutlines(nullptr, 0, 0, -1, 0, 1, 1, 1.0f);
    EXPECT_TRUE(Paths().empty());
    const uint8_t pixel[4] = {255, 255, 255, 255};
    m_Generator.GenerateOutlines(pixel, -1, 1, -1, 0, 1, 1, 1.0f);
    EXPECT_TRUE(Paths().empty());
}

TEST_F(SpriteOutlineTest, DiagonalNeighboursFormOneOutline)
{
    // The two pixels touch only at one corner. The outline adds half a pixel on both sides of it:
    // 2 + 2 * 0.5 = 3, doubled 6.
    Generate(3, 3, [](int x, int y) { return (x == 0 && y == 0) || (x == 1 && y == 1); });
    ASSERT_EQ(1u, Paths().size());
    EXPECT_EQ(6.0f, Paths()[0].GetArea());
    // The diagonal steps pass outside the shared corner (1, 1).
    EXPECT_EQ(0u, CornerSet(Paths()[0].GetBasePoints()).count(Corner(1, 1)));
}

TEST_F(SpriteOutlineTest, TriangulationCoversOutlinedShapes)
{
    struct Case
    {
        const char* name;
        int size;
        // A std::function, because each lambda has its own type and they must share one array.
        std::function<bool(int, int)> solid;
    };
    const Case shapes[] = {
        {"disk", 24, [](int x, int y) { return (x - 11.5) * (x - 11.5) + (y - 11.5) * (y - 11.5) < 100; }},
        {"ring", 24,
         [](int x, int y) {
             const double d = (x - 11.5) * (x - 11.5) + (y - 11.5) * (y - 11.5);
             return d < 110 && d > 30;
         }},
        {"L", 10, [](int x, int y) { return x < 4 || y < 3; }},
        {"thick frame", 16, [](int x, int y) { return InFrame(x, y, 16, 4); }},
    };
    for (const Case& shape : shapes)
        for (float reduction : {0.0f, 0.5f, 1.0f, -1.0f})
            for (float offset : {0.0f, 1.0f})
            {
                // Four shapes with 4 reductions and 2 offsets make 32 runs. The trace names the
                // combination, since a failure in the sampling loop reports just a position.
                SCOPED_TRACE(testing::Message() << shape.name << " reduction " << reduction << " offset " << offset);
                Generate(shape.size, shape.size, shape.solid, reduction, 1, 0, offset);
                ASSERT_FALSE(Paths().empty());
                ExpectMeshCoversOutlines(m_Generator, shape.size, shape.size);
            }
}

TEST_F(SpriteOutlineTest, SimplificationKeepsSolidPixelsCovered)
{
    // An ellipse crossed by a vertical bar that covers x 21 to 25 and y 3 to 24. The bar sticks
    // out above and below, so the outline has inward corners at the joins as well as outward ones.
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
                    // Pixel centres are tested. Removing a vertex may add area but must not
                    // uncover a solid pixel, which is why the removal of an outward corner pushes
                    // its neighbours out.
                    EXPECT_NE(0, WindingNumber(Paths(), x + 0.5, y + 0.5)) << x << ", " << y;
                }
    }
}

// A block 4k wide with k V-shaped notches along its top: 3 + 2k corners, all far from straight.
std::vector<SpriteOutlinePoint> NotchedBlock(int notches)
{
    // Starts with the bottom and the right side; the loop then walks the top from right to left,
    // which keeps the outline counter-clockwise. With 8 notches the block is 32 wide and has 19
    // corners, the last at (0, 10).
    std::vector<Corner> corners = {{0, 0}, {4.0f * notches, 0}, {4.0f * notches, 10}};
    for (int k = notches; k > 0; --k)
    {
        corners.push_back(Corner(4.0f * k - 2, 7));
        corners.push_back(Corner(4.0f * k - 4, 10));
    }
    return Points(corners);
}

TEST_F(SpriteOutlineTest, TracedInwardCornersAreCutDiagonally)
{
    // The trace steps diagonally past the inward corner of an L, adding half a pixel.
    Generate(10, 10, [](int x, int y) { return x < 4 || y < 3; });
    ASSERT_EQ(1u, Paths().size());
    // The 58 opaque pixels count 116 when doubled. The cut from (5, 3) to (4, 4) adds a triangle
    // of half a pixel, doubled 1.
    EXPECT_EQ(117.0f, Paths()[0].GetArea());
    EXPECT_EQ((std::set<Corner>{{10, 0}, {10, 3}, {5, 3}, {4, 4}, {4, 10}, {0, 10}, {0, 0}}),
              CornerSet(Paths()[0].GetBasePoints()));
    // Reduction 0 still removes one vertex before comparing the count with the target.
    EXPECT_EQ(6u, Paths()[0].GetPoints().size());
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
    // Of the 19 points 15 go: the 8 notch bottoms and the 7 peaks between them, which lie on the
    // straight top at y = 10 once the notches are gone.
    EXPECT_EQ((std::set<Corner>{{0, 0}, {32, 0}, {32, 10}, {0, 10}}), CornerSet(path.GetPoints()));
    EXPECT_EQ(4u, path.GetPoints().size());

    // Simplification always starts again from the base points.
    SpriteOutlinePath fresh;
    fresh.Build(NotchedBlock(8), 32, 10, kSpriteOutlineOuter, 0, 0);
    fresh.Simplify(0.5f);
    path.Simplify(0.5f);
    // This path was down to 4 points before its last call. Working on from those could not bring
    // back 8, so equal points in equal order show the restart.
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
    // Reduction 1 would end at 4 points if vertices could go freely, as it does for the notched
    // block. More than 4 left means that it ran out of removable vertices first.
    EXPECT_GT(Paths()[0].GetPoints().size(), 4u);
    EXPECT_LT(Paths()[0].GetPoints().size(), Paths()[0].GetBasePoints().size());
}

TEST(SpriteOutlinePathTest, FewVerticesAreNotReducedButClipped)
{
    // A diamond reaching past its 10 x 10 block.
    SpriteOutlinePath path;
    path.Build(Points({{5, -5}, {15, 5}, {5, 15}, {-5, 5}}), 10, 10, kSpriteOutlineOuter, 400, 0);
    // The extents are limited to the block right after Build, before Simplify has run.
    EXPECT_EQ(0, path.GetMinX());
    EXPECT_EQ(10, path.GetMaxX());
    path.Simplify(1);
    // Simplify clips an outer path even when it has too few points to reduce, so no separate call
    // of ClipToBounds is needed here.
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
    // The same diamond in clockwise order, hence the negative area. It keeps its 4 points and full
    // size although it reaches 5 past the block on each side.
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
    // The vertex outside the block, (14, 4), is replaced by two points on the block's side: 3 - 1
    // + 2 = 4.
    ASSERT_EQ(4u, p.size());
    std::vector<Corner> corners;
    for (const SpriteOutlinePoint& point : p)
        corners.push_back(Corner(point.x, point.y));
    EXPECT_NE(corners.end(), std::find(corners.begin(), corners.end(), Corner(2, 2)));
    EXPECT_NE(corners.end(), std::find(corners.begin(), corners.end(), Corner(2, 8)));
    int onSide = 0;
    // The x of an intersection must be exactly 10, while y is computed and gets a tolerance.
    // Either height is accepted for either point, as the test does not fix their order.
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

TEST(SpriteOutlinePathTest, NormalsPointAwayFromTheCoveredArea)
{
    SpriteOutlinePath path;
    // Writing the points directly skips Build, so the normals checked below come from the
    // ComputeNormal calls alone.
    path.GetPoints() = Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    ASSERT_TRUE(path.ComputeNormal(0));
    // At (0, 0) the adjoining sides face -x and -y. The unit vector halfway between them has two
    // components of size sqrt(0.5), about 0.707; at (4, 4) both signs turn round.
    const float h = std::sqrt(0.5f);
    EXPECT_FLOAT_EQ(-h, path.GetPoints()[0].normalX);
    EXPECT_FLOAT_EQ(-h, path.GetPoints()[0].normalY);
    ASSERT_TRUE(path.ComputeNormal(2));
    EXPECT_FLOAT_EQ(h, path.GetPoints()[2].normalX);
    EXPECT_FLOAT_EQ(h, path.GetPoints()[2].normalY);

    // Two points enclose nothing, so there is no outward direction and the call reports failure.
    path.GetPoints().resize(2);
    EXPECT_FALSE(path.ComputeNormal(0));
}

TEST(SpriteOutlinePathTest, CornerKinds)
{
    SpriteOutlinePath path;
    // Counter-clockwise: (4, 0) is convex, (2, 2) is the inward corner of the notch.
    path.GetPoints() = Points({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}});
    for (int i = 0; i < 5; ++i)
        path.ComputeCorner(i);
    // A kind of -1 marks an outward corner and 1 an inward one.
    EXPECT_EQ(-1, path.GetPoints()[1].cornerKind);
    EXPECT_EQ(1, path.GetPoints()[3].cornerKind);
    ASSERT_TRUE(path.InwardCornerCost(3));
    // The doubled area of the cut-off triangle (4, 4), (2, 2), (0, 4).
    EXPECT_EQ(8.0f, path.GetPoints()[3].cost);
    // True does not mean that the vertex may go: asked about the outward corner (4, 0), the
    // function stores a cost of -1, the mark for not removable.
    ASSERT_TRUE(path.InwardCornerCost(1));
    EXPECT_EQ(-1.0f, path.GetPoints()[1].cost);

    // Collinear points: the kind follows the tie rule.
    SpriteOutlinePath line;
    // Three points in a line have no turn whose sign could decide. Running towards +x, as along a
    // bottom side, counts as outward; the same points in the other direction count as inward.
    line.GetPoints() = Points({{0, 0}, {1, 0}, {2, 0}, {2, 2}});
    line.ComputeCorner(1); // P.y == N.y and N.x > P.x
    EXPECT_EQ(-1, line.GetPoints()[1].cornerKind);
    line.GetPoints() = Points({{2, 0}, {1, 0}, {0, 0}, {0, 2}});
    line.ComputeCorner(1); // N.x < P.x
    EXPECT_EQ(1, line.GetPoints()[1].cornerKind);
}

// Fills in what the cost functions build on, normals and corner kinds, but computes no cost. The
// whole outline must be done before the first OutwardCornerCost, because that depends on the
// normals of both neighbours, and it must be done again when the points are replaced.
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
    // The neighbours' normals, worked out: in the first case about (-0.7, -0.7) and (0.7, -0.7),
    // dot product 0; in the second (0.7, -0.7) and (-0.7, 0.7), dot product -1; in the third (0,
    // -1) twice, dot product 1. All three vertices are refused.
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
        // The call succeeds and records the refusal as cost -1 with no displacement. A false
        // return is a different answer, seen below for an outline of 4 points.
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
    // A negative cost keeps a vertex out of the search. With no candidate left, CheapestVertex
    // gives -1 and CollapseCheapest returns false with the points untouched, which lets a calling
    // loop stop.
    EXPECT_EQ(-1, refused.CheapestVertex());
    EXPECT_FALSE(refused.CollapseCheapest());
    EXPECT_EQ(5u, refused.GetPoints().size());

    SpriteOutlinePath small;
    small.GetPoints() = Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // With fewer than five vertices both calls decline, so repeated collapsing cannot shrink an
    // outline below 4.
    EXPECT_FALSE(small.OutwardCornerCost(0));
    EXPECT_FALSE(small.CollapseCheapest());
}

TEST(SpriteOutlinePathTest, OutwardCollapseMovesNeighboursOntoTheCorner)
{
    // A regular 16-gon: removing a vertex pushes both neighbours out until their new edge passes
    // through the removed vertex.
    std::vector<Corner> corners;
    // Each step turns by pi / 8, a sixteenth of the circle, counter-clockwise from (10, 0).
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
    // A copy and not a reference, because the collapse changes the points in place and the old
    // positions, costs and displacements are compared afterwards.
    const std::vector<SpriteOutlinePoint> before = path.GetPoints();
    ASSERT_TRUE(path.CollapseCheapest());
    const std::vector<SpriteOutlinePoint>& after = path.GetPoints();
    ASSERT_EQ(15u, after.size());

    // The costs are equal up to rounding: find the vertex that went.
    int removed = -1;
    // Tries each r as the removed index: points before r keep their index and later ones move down
    // by one. The two neighbours are skipped because the collapse moved them; the others must be
    // exactly where they were.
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
        // A refused candidate would be left with cost -1. The second check states the rule of
        // choice: the vertex that goes has the smallest sum of cost and penalty, not merely the
        // smallest cost.
        EXPECT_GE(point.cost, 0);
        EXPECT_GE(point.cost + point.penalty, q.cost + q.penalty);
    }
    // Among the 15 points left, the neighbours sit at removed - 1 and removed, wrapped around. For
    // removed 0 as well as for removed 15 that gives 14 and 0.
    const SpriteOutlinePoint& movedP = after[(removed + 14) % 15];
    const SpriteOutlinePoint& movedN = after[removed % 15];
    const SpriteOutlinePoint& oldP = before[(removed + 15) % 16];
    // The displacement is the distance a neighbour travels. A zero cross product below means that
    // the removed corner lies on the line between the moved neighbours, so the removal cuts
    // nothing off.
    EXPECT_NEAR(q.displacement, std::hypot(movedP.x - oldP.x, movedP.y - oldP.y), 1e-4);
    const double cross = (movedN.x - movedP.x) * (q.y - movedP.y) - (movedN.y - movedP.y) * (q.x - movedP.x);
    EXPECT_NEAR(0.0, cross, 1e-3);
    // Both neighbours carry the removed vertex's cost as a penalty. It adds to their own cost, so
    // the next choice leans towards other parts of the outline.
    EXPECT_FLOAT_EQ(q.cost, movedP.penalty);
    EXPECT_FLOAT_EQ(q.cost, movedN.penalty);
    // b - 2, b - 1, b + 1, b + 2, renumbered after the removal.
    std::vector<int> dirty;
    // Moving b - 1 and b + 1 also changes an edge at b - 2 and b + 2, hence four entries. For
    // removed 0 the old indices 14, 15, 1, 2 become 13, 14, 0, 1; the comparison covers their
    // order too.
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
    // Kinds and costs are set by hand instead of by the cost functions: -1 bars every vertex, then
    // 0 and 2 are offered at costs 0 and 1. A cost of 0 is still a valid candidate.
    for (SpriteOutlinePoint& point : path.GetPoints())
    {
        point.cornerKind = 1;
        point.cost = -1;
    }
    path.GetPoints()[0].cost = 0;
    path.GetPoints()[2].cost = 1;
    EXPECT_TRUE(path.SegmentCrosses(0, 9, 9, 0));
    EXPECT_FALSE(path.SegmentCrosses(9, 0, 6, 9));

    // One call tries vertex 0, refuses it by setting its cost to -1 and goes on to vertex 2. True
    // therefore means that some vertex went, not that the cheapest one did.
    ASSERT_TRUE(path.CollapseCheapest());
    ASSERT_EQ(7u, path.GetPoints().size());
    EXPECT_EQ(-1.0f, path.GetPoints()[0].cost);
    EXPECT_EQ((std::set<Corner>{{0, 0}, {9, 0}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}}), CornerSet(path.GetPoints()));
    // Cutting an inward corner moves no point, so just the two direct neighbours are penalised and
    // listed as dirty. The old index 3 has become 2.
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
    // The chord of a removal starts and ends on outline vertices, so meeting a side at a shared
    // corner must not count, or every removal would be refused. Ending in the middle of a side
    // does count. The last chord starts at a corner as well but leaves the square through x = 4 at
    // y = 3.33.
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

TEST_F(SpriteOutlineTest, AutomaticReduction)
{
    Generate(10, 10, [](int, int) { return true; });
    ASSERT_EQ(1u, Paths().size());
    // One outer outline of 4 points weighs 4 - 2.
    uint32_t bits = 0x39D55555;
    float scale;
    // memcpy carries the bit pattern into the float unchanged, with neither a numeric conversion
    // nor an aliasing violation. The exact comparison below depends on it.
    std::memcpy(&scale, &bits, sizeof(scale));
    EXPECT_EQ(1.0f - scale * 200.0f / 2.0f, m_Generator.AutoReduction(200));
    // The result is held between 0 and 1 at both ends: a very large argument ends at 0, a negative
    // one at 1.
    EXPECT_EQ(0.0f, m_Generator.AutoReduction(1e6f));
    EXPECT_EQ(1.0f, m_Generator.AutoReduction(-100));
}

TEST(SpriteTriangulationTest, OverlappingOutlinesAreCoveredOnce)
{
    SpriteOutlineGenerator generator;
    // The paths are placed straight into the generator, so Triangulate runs on chosen outlines
    // without an image or a trace.
    std::vector<SpriteOutlinePath>& paths = generator.GetPaths();
    paths.resize(2);
    paths[0].Build(Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), 8, 8, kSpriteOutlineOuter, 32, 0);
    paths[1].Build(Points({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), 8, 8, kSpriteOutlineOuter, 32, 0);
    const Mesh mesh = Triangulate(generator);
    // Two squares of 16 share a 2 x 2 square, so 16 + 16 - 4 = 28. At (3.1, 3.2) the winding
    // number is 2, yet exactly one triangle may cover the point.
    EXPECT_DOUBLE_EQ(28.0, MeshArea(mesh));
    EXPECT_EQ(1, mesh.Coverage(3.1, 3.2));
    ExpectMeshCoversOutlines(generator, 8, 8);
}

TEST(SpriteTriangulationTest, HoleStaysEmpty)
{
    SpriteOutlineGenerator generator;
    std::vector<SpriteOutlinePath>& paths = generator.GetPaths();
    paths.resize(2);
    paths[0].Build(Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 10, 10, kSpriteOutlineOuter, 200, 0);
    // Up, right, then down is clockwise, so the winding number inside is 1 - 1 = 0. In the order
    // of the outer square it would be 2, and the non-zero rule would fill the hole.
    paths[1].Build(Points({{3, 3}, {3, 7}, {7, 7}, {7, 3}}), 10, 10, kSpriteOutlineHole, 32, 0);
    const Mesh mesh = Triangulate(generator);
    // The hole takes 16 from 100. The 8 corners of the two squares suffice, with no vertex added.
    EXPECT_DOUBLE_EQ(84.0, MeshArea(mesh));
    EXPECT_EQ(0, mesh.Coverage(5.1, 5.2));
    EXPECT_EQ(8u, mesh.vertices.size());
}

TEST(SpriteTriangulationTest, VerticesRoundingToOnePointAreMerged)
{
    SpriteOutlineGenerator generator;
    std::vector<SpriteOutlinePath>& paths = generator.GetPaths();
    paths.resize(1);
    // The second and third point both round to (2, 0), so 6 outline points become 5 mesh vertices.
    // The merged vertex stays although it then lies on the straight side from (0, 0) to (4, 0).
    paths[0].GetPoints() = Points({{0, 0}, {1.8f, 0.1f}, {2.2f, -0.1f}, {4, 0}, {4, 4}, {0, 4}});
    const Mesh mesh = Triangulate(generator);
    std::set<Corner> distinct;
    for (const Vector2f& vertex : mesh.vertices)
        distinct.insert(Corner(vertex.x, vertex.y));
    EXPECT_EQ(mesh.vertices.size(), distinct.size());
    EXPECT_EQ(5u, mesh.vertices.size());
    EXPECT_EQ(1u, distinct.count(Corner(2, 0)));
}
} // namespace
