/*
 * Builds small RGBA test images, runs the outline generator on them and checks the resulting mesh
 * by point sampling. The fixture's Generate turns a pixel predicate into an image and feeds it to
 * the generator, whose paths are read back through Paths. WindingNumber tells from the paths
 * whether a point is covered, Mesh::Coverage tells the same from the triangles, and
 * ExpectMeshCoversOutlines requires the two to agree at its samples. Orientation carries meaning:
 * counter-clockwise is positive, so a clockwise hole cancels the outline around it.
 */
#pragma once
// What the sprite outline tests share: images built from a predicate, corner sets and areas of
// outlines, a triangulated mesh with its coverage, and a fixture around the generator.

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

namespace SpriteOutlineTesting
{
typedef std::pair<float, float> Corner;

// RGBA pixels, opaque where the predicate holds.
inline std::vector<uint8_t> MakeImage(int width, int height, const std::function<bool(int, int)>& solid,
                               uint8_t alpha = 255)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // The colour is written to transparent pixels too, so alpha alone tells the two kinds
            // apart.
            pixel[0] = 200;
            pixel[3] = solid(x, y) ? alpha : 0;
        }
    return pixels;
}

inline bool InFrame(int x, int y, int size, int border)
{
    // With size 6 and border 1 the free interior is 1 to 4 on both axes, since 5 >= 6 - 1 is frame
    // again.
    return x < border || y < border || x >= size - border || y >= size - border;
}

inline std::set<Corner> CornerSet(const std::vector<SpriteOutlinePoint>& points)
{
    // A set forgets order, starting vertex and repeats, so a test that cares about the vertex
    // count must check it separately.
    std::set<Corner> corners;
    for (const SpriteOutlinePoint& point : points)
        corners.insert(Corner(point.x, point.y));
    return corners;
}

inline SpriteOutlinePoint Point(float x, float y)
{
    SpriteOutlinePoint point = {};
    point.x = x;
    point.y = y;
    return point;
}

inline std::vector<SpriteOutlinePoint> Points(const std::vector<Corner>& corners)
{
    std::vector<SpriteOutlinePoint> points;
    for (const Corner& corner : corners)
        points.push_back(Point(corner.first, corner.second));
    return points;
}

// Doubled signed area: positive counter-clockwise.
inline double SignedArea(const std::vector<SpriteOutlinePoint>& points)
{
    // Shoelace sum over the closed polygon: a 4 x 4 square gives 32 counter-clockwise and -32
    // clockwise, an empty list 0.
    double area = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const SpriteOutlinePoint& a = points[i];
        const SpriteOutlinePoint& b = points[(i + 1) % points.size()];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    }
    return area;
}

inline int WindingNumber(const std::vector<SpriteOutlinePath>& paths, double x, double y)
{
    int winding = 0;
    for (const SpriteOutlinePath& path : paths)
    {
        const std::vector<SpriteOutlinePoint>& p = path.GetPoints();
        for (size_t i = 0; i < p.size(); ++i)
        {
            const SpriteOutlinePoint& a = p[i];
            const SpriteOutlinePoint& b = p[(i + 1) % p.size()];
            // Positive when the point lies left of a->b. The half-open y ranges below make an
            // outline that passes up or down through a vertex at the sample's height count once.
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
        // Half the cross product, so this is the true area with a sign, unlike SignedArea, which
        // is doubled.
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
            // A point on an edge has a zero side and is not counted. Both orientations are
            // accepted, and a flat triangle has no inside to count.
            count += positive == 3 || negative == 3;
        }
        return count;
    }
};

inline double MeshArea(const Mesh& mesh)
{
    double area = 0;
    for (size_t t = 0; t < mesh.indices.size() / 3; ++t)
        area += std::fabs(mesh.TriangleArea(t));
    return area;
}

inline Mesh Triangulate(const SpriteOutlineGenerator& generator)
{
    Mesh mesh;
    generator.Triangulate(mesh.vertices, mesh.indices);
    return mesh;
}

// The triangles cover every sample the outlines cover under the non-zero rule exactly once, and
// nothing else; their area is the covered area.
inline void ExpectMeshCoversOutlines(const SpriteOutlineGenerator& generator, int width, int height)
{
    const Mesh mesh = Triangulate(generator);
    // Fatal checks end only this helper; the calling test runs on. This one comes first because
    // the loops below read indices in threes.
    ASSERT_EQ(0u, mesh.indices.size() % 3);
    std::set<Corner> distinct;
    for (const Vector2f& vertex : mesh.vertices)
    {
        EXPECT_EQ(std::floor(vertex.x), vertex.x);
        EXPECT_EQ(std::floor(vertex.y), vertex.y);
        distinct.insert(Corner(vertex.x, vertex.y));
    }
    EXPECT_EQ(mesh.vertices.size(), distinct.size()) << "vertices at one point are merged";
    // A negative index becomes a huge size_t and fails here as well, before TriangleArea uses it
    // to read a vertex.
    for (int index : mesh.indices)
        ASSERT_LT(static_cast<size_t>(index), mesh.vertices.size());
    // Counter-clockwise like the outer outlines (the sprite mesh builder reverses them); collinear
    // outline points may leave empty slivers, never clockwise triangles.
    for (size_t t = 0; t < mesh.indices.size() / 3; ++t)
        EXPECT_GE(mesh.TriangleArea(t), 0) << "triangle " << t;

    int coveredSamples = 0;
    const int samplesPerPixel = 4;
    for (int sy = -2 * samplesPerPixel; sy < (height + 2) * samplesPerPixel; ++sy)
        for (int sx = -2 * samplesPerPixel; sx < (width + 2) * samplesPerPixel; ++sx)
        {
            // Off every line between whole-number corners that these shapes use.
            const double x = (sx + 0.3183) / samplesPerPixel;
            const double y = (sy + 0.2718) / samplesPerPixel;
            // Reduced to 0 or 1, so a place under two overlapping outlines still demands a single
            // triangle.
            const int expected = WindingNumber(generator.GetPaths(), x, y) != 0;
            ASSERT_EQ(expected, mesh.Coverage(x, y)) << "at " << x << ", " << y;
            coveredSamples += expected;
        }
    const double area = MeshArea(mesh);
    EXPECT_NEAR(static_cast<double>(coveredSamples) / (samplesPerPixel * samplesPerPixel), area, area * 0.1 + 1);
}

class SpriteOutlineTest : public testing::Test
{
protected:
    void Generate(int width, int height, const std::function<bool(int, int)>& solid, float reduction = 0,
                  int holeDetection = 1, uint32_t extrusion = 0, float offset = 0)
    {
        m_Width = width;
        m_Height = height;
        const std::vector<uint8_t> pixels = MakeImage(width, height, solid);
        // The pixel buffer dies when this returns, so the checks that follow work on the
        // generator's own results.
        m_Generator.GenerateOutlines(pixels.data(), width, height, reduction, 0, holeDetection, extrusion, offset);
    }
    const std::vector<SpriteOutlinePath>& Paths() const { return m_Generator.GetPaths(); }

    SpriteOutlineGenerator m_Generator;
    int m_Width = 0;
    int m_Height = 0;
};

// A block 4k wide with k V-shaped notches along its top: 3 + 2k corners, all far from straight.
inline std::vector<SpriteOutlinePoint> NotchedBlock(int notches)
{
    // For 2 notches: (0, 0), (8, 0), (8, 10), (6, 7), (4, 10), (2, 7), (0, 10), which is 7 corners
    // counter-clockwise.
    std::vector<Corner> corners = {{0, 0}, {4.0f * notches, 0}, {4.0f * notches, 10}};
    for (int k = notches; k > 0; --k)
    {
        corners.push_back(Corner(4.0f * k - 2, 7));
        corners.push_back(Corner(4.0f * k - 4, 10));
    }
    return Points(corners);
}
}  // namespace SpriteOutlineTesting
