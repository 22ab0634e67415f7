/*
 * Turns the index strips of a 17 x 17 vertex patch back into triangles and checks them as plane
 * geometry, with no graphics device. Each strip is expanded to a list, its degenerate triangles
 * are dropped and its indices become grid points; signed areas then give winding and coverage for
 * all 16 edge masks. A second test bounds the size of the triangle list built for a mask.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/Meshes/TriangleStrips.h"
#include "Runtime/Terrain/PatchIndexStrips.h"

namespace
{
struct Point
{
    double x, y;
};

Point VertexPoint(uint16_t index)
{
    // The quotient is x and the remainder y: index 35 is the point (2, 1).
    return {static_cast<double>(index / 17), static_cast<double>(index % 17)};
}

double Cross(Point a, Point b, Point c)
{
    // Twice the signed area of the triangle; the sign tells on which side of the line from a to b
    // the point c lies.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The strip's drawn triangles.
std::vector<std::array<uint16_t, 3>> StripTriangles(const PatchIndexStrip& strip)
{
    std::vector<uint16_t> list(3 * CountTrianglesInStrip(strip.indices, strip.count));
    Destripify(strip.indices, strip.count, list.data());
    std::vector<std::array<uint16_t, 3>> triangles;
    // A strip repeats indices to get from one run to the next. Such triangles have no area and
    // would spoil both the triangle counts and the winding count.
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        if (list[i] != list[i + 1] && list[i + 1] != list[i + 2] && list[i] != list[i + 2])
            triangles.push_back({list[i], list[i + 1], list[i + 2]});
    return triangles;
}
}  // namespace

TEST(PatchIndexStripTest, EveryMaskCoversEachQuadOnceWithOneWindingAndStitchedEdgesUseEvenVertices)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        SCOPED_TRACE(mask);
        const PatchIndexStrip strip = GetIndicesForEdgeMask(mask);
        ASSERT_GT(strip.count, 0u);
        // Only the low four bits choose a strip, and the same pointer must come back each time.
        EXPECT_EQ(GetIndicesForEdgeMask(mask + 16).indices, strip.indices) << "one strip per mask, kept";
        const std::vector<std::array<uint16_t, 3>> triangles = StripTriangles(strip);
        if (mask == 15)
        {
            // 16 x 16 quads of two triangles each.
            EXPECT_EQ(triangles.size(), 512u);
        }
        if (mask == 0)
        {
            // Each stitched edge leaves out its 8 odd vertices and loses a triangle for each: 512
            // - 4 * 8 = 480.
            EXPECT_EQ(triangles.size(), 480u);
        }

        // Rasterised at 8 x 8 sample points per quad, off every axis line and diagonal (the only
        // directions edges take): each covered exactly once.
        std::vector<int> covered(128 * 128, 0);
        int wound = 0, oddOnStitchedEdge = 0;
        for (const auto& triangle : triangles)
        {
            const Point a = VertexPoint(triangle[0]), b = VertexPoint(triangle[1]), c = VertexPoint(triangle[2]);
            ASSERT_LT(triangle[0], 289);
            ASSERT_LT(triangle[1], 289);
            ASSERT_LT(triangle[2], 289);
            if (Cross(a, b, c) < 0.0)
                ++wound;
            for (int i = 0; i < 128; ++i)
                for (int j = 0; j < 128; ++j)
                {
                    const Point p{(i + 0.3) / 8.0, (j + 0.6) / 8.0};
                    const double ab = Cross(a, b, p), bc = Cross(b, c, p), ca = Cross(c, a, p);
                    // Either orientation counts as inside, so coverage does not depend on the
                    // winding, which is checked separately.
                    if ((ab < 0 && bc < 0 && ca < 0) || (ab > 0 && bc > 0 && ca > 0))
                        ++covered[i * 128 + j];
                }
            for (uint16_t index : triangle)
            {
                const int x = index / 17, y = index % 17;
                const bool odd = (x % 2 == 1 && (y == 0 || y == 16)) || (y % 2 == 1 && (x == 0 || x == 16));
                // A clear bit means a stitched edge. Mask 5 keeps every vertex at x = 0 and y = 16
                // and stitches x = 16 and y = 0. A coarser neighbour has no vertex at the odd
                // positions, so using one there would open a crack.
                const bool stitched = (x == 0 && !(mask & 1)) || (x == 16 && !(mask & 2)) ||
                                      (y == 16 && !(mask & 4)) || (y == 0 && !(mask & 8));
                if (odd && stitched)
                    ++oddOnStitchedEdge;
            }
        }
        EXPECT_EQ(wound, static_cast<int>(triangles.size())) << "every triangle wound as the interior's";
        EXPECT_EQ(oddOnStitchedEdge, 0);
        int wrong = 0;
        for (int count : covered)
            wrong += count != 1;
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PatchIndexStripTest, TheTriangleListStaysWithinItsBound)
{
    std::vector<uint32_t> triangles;
    for (int mask = 0; mask < 16; ++mask)
    {
        // The bound is 6 * 289; a full patch of 512 triangles needs 1536 indices. One vector
        // serves all the masks, so entries left over from an earlier mask would count against it
        // too.
        BuildPatchTriangles(mask, triangles);
        EXPECT_LE(triangles.size(), 1734u) << mask;
    }
}
