#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Geometry/Stripifier.h"

namespace
{
typedef std::array<uint32_t, 3> Triangle;
typedef std::map<Triangle, int> TriangleCounts;

bool IsDegenerate(const Triangle& t)
{
    return t[0] == t[1] || t[0] == t[2] || t[1] == t[2];
}

// The same triangle with the same facing gives the same rotation: smallest index first.
Triangle Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

TriangleCounts ListTriangles(const std::vector<uint32_t>& indices)
{
    TriangleCounts counts;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Triangle t = {indices[i], indices[i + 1], indices[i + 2]};
        if (!IsDegenerate(t))
            ++counts[Canonical(t[0], t[1], t[2])];
    }
    return counts;
}

// Re-expands a strip the way the GPU draws it: odd triangles swap their first two vertices.
TriangleCounts StripTriangles(const uint32_t* strip, uint32_t length)
{
    TriangleCounts counts;
    for (uint32_t i = 0; i + 2 < length; ++i)
    {
        Triangle t = {strip[i], strip[i + 1], strip[i + 2]};
        if (i & 1)
            std::swap(t[0], t[1]);
        if (!IsDegenerate(t))
            ++counts[Canonical(t[0], t[1], t[2])];
    }
    return counts;
}

std::vector<uint32_t> Grid(int width, int height, int flipEvery = 0)
{
    std::vector<uint32_t> indices;
    int triangle = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t v00 = y * (width + 1) + x, v10 = v00 + 1, v01 = v00 + width + 1, v11 = v01 + 1;
            const uint32_t quad[2][3] = {{v00, v10, v01}, {v10, v11, v01}};
            for (const uint32_t* t : quad)
            {
                const bool flip = flipEvery > 0 && ++triangle % flipEvery == 0;
                indices.insert(indices.end(), {t[0], flip ? t[2] : t[1], flip ? t[1] : t[2]});
            }
        }
    return indices;
}

// Triangles of a grid in a random order, each rotated at random and some flipped.
std::vector<uint32_t> ShuffledGrid(int width, int height, unsigned seed)
{
    std::vector<uint32_t> grid = Grid(width, height);
    std::vector<Triangle> triangles;
    for (size_t i = 0; i < grid.size(); i += 3)
        triangles.push_back({grid[i], grid[i + 1], grid[i + 2]});
    std::mt19937 random(seed);
    std::shuffle(triangles.begin(), triangles.end(), random);
    std::vector<uint32_t> indices;
    for (Triangle t : triangles)
    {
        std::rotate(t.begin(), t.begin() + random() % 3, t.end());
        if (random() % 5 == 0)
            std::swap(t[1], t[2]);
        // Drop some to leave holes and lone triangles.
        if (random() % 7 != 0)
            indices.insert(indices.end(), t.begin(), t.end());
    }
    return indices;
}

std::vector<uint32_t> Cube()
{
    return {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
            1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
}

std::vector<uint32_t> Fan(uint32_t spokes)
{
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < spokes; ++i)
        indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % spokes});
    return indices;
}

std::vector<uint32_t> Concat(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct MeshCase
{
    std::string name;
    std::vector<uint32_t> indices;
    // Expected joined length, or 0 when only the facing check applies.
    uint32_t joinedLength;
};

std::vector<MeshCase> MeshCases()
{
    std::vector<MeshCase> cases = {
        {"one triangle", {0, 1, 2}, 3},
        {"quad with consistent winding", {0, 1, 2, 1, 3, 2}, 4},
        {"two triangles with opposite windings", {0, 1, 2, 1, 2, 3}, 9},
        {"three separate triangles", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 15},
        {"back to back", {0, 1, 2, 0, 2, 1}, 0},
        {"the same triangle twice", {4, 5, 6, 4, 5, 6}, 0},
        {"cube", Cube(), 0},
        {"closed fan", Fan(8), 0},
        {"open fan", {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}, 0},
        {"grid", Grid(10, 10), 0},
        {"grid with flipped triangles", Grid(12, 9, 7), 0},
        {"large grid", Grid(60, 60), 0},
        {"repeated index alone", {0, 0, 1}, 3},
        {"all three indices equal", {5, 5, 5}, 3},
        {"degenerate triangles among real ones", Concat(Grid(3, 3), {0, 0, 1, 1, 1, 5, 4, 5, 5, 0, 1, 0}), 0},
        {"lone degenerates beside triangles", {0, 1, 2, 3, 3, 3, 2, 1, 4, 7, 8, 7}, 0},
    };
    for (unsigned seed = 1; seed <= 12; ++seed)
        cases.push_back({"shuffled grid " + std::to_string(seed), ShuffledGrid(9, 7, seed), 0});
    return cases;
}

TEST(StripifierTest, JoinedStripKeepsEveryTriangleAndItsFacing)
{
    for (const MeshCase& c : MeshCases())
    {
        SCOPED_TRACE(c.name);
        const uint32_t triangleCount = static_cast<uint32_t>(c.indices.size() / 3);
        Stripifier stripifier;
        ASSERT_TRUE(stripifier.Build(triangleCount, nullptr, c.indices.data()));
        StripResult result;
        ASSERT_TRUE(stripifier.Run(result));
        ASSERT_EQ(1u, result.stripCount);
        ASSERT_NE(nullptr, result.vertices);
        EXPECT_EQ(ListTriangles(c.indices), StripTriangles(result.vertices, result.stripLengths[0]));
        if (c.joinedLength)
        {
            EXPECT_EQ(c.joinedLength, result.stripLengths[0]);
        }
        // At worst every triangle is a strip of its own: three vertices and a bridge of three.
        EXPECT_LE(result.stripLengths[0], 6 * triangleCount);
    }
}

TEST(StripifierTest, GridsBecomeLongStrips)
{
    const std::vector<uint32_t> grid = Grid(20, 20);
    Stripifier stripifier;
    ASSERT_TRUE(stripifier.Build(800, nullptr, grid.data()));
    StripResult result;
    ASSERT_TRUE(stripifier.Run(result));
    // 800 triangles as a list take 2400 indices; as strips far fewer.
    EXPECT_LT(result.stripLengths[0], 1200u);
}

TEST(StripifierTest, SixteenBitIndicesGiveTheSameStrip)
{
    const std::vector<uint32_t> indices32 = ShuffledGrid(8, 8, 99);
    const std::vector<uint16_t> indices16(indices32.begin(), indices32.end());
    const uint32_t count = static_cast<uint32_t>(indices32.size() / 3);
    Stripifier from16;
    Stripifier from32;
    ASSERT_TRUE(from16.Build(count, indices16.data(), nullptr));
    ASSERT_TRUE(from32.Build(count, nullptr, indices32.data()));
    StripResult result16;
    StripResult result32;
    ASSERT_TRUE(from16.Run(result16));
    ASSERT_TRUE(from32.Run(result32));
    ASSERT_EQ(result32.stripLengths[0], result16.stripLengths[0]);
    EXPECT_TRUE(std::equal(result32.vertices, result32.vertices + result32.stripLengths[0], result16.vertices));
}

TEST(StripifierTest, ExactStripsOfSmallMeshes)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> indices;
        std::vector<uint32_t> strip;
    };
    const Case cases[] = {
        {"one triangle", {0, 1, 2}, {2, 0, 1}},
        // Forward from the first edge reaches the second triangle; the strip is then reversed.
        {"quad", {0, 1, 2, 1, 3, 2}, {3, 2, 1, 0}},
        // The second strip starts at an odd total: its first vertex is repeated.
        {"two separate triangles", {0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Stripifier stripifier;
        ASSERT_TRUE(stripifier.Build(static_cast<uint32_t>(c.indices.size() / 3), nullptr, c.indices.data()));
        StripResult result;
        ASSERT_TRUE(stripifier.Run(result));
        EXPECT_EQ(c.strip, std::vector<uint32_t>(result.vertices, result.vertices + result.stripLengths[0]));
    }
}

TEST(StripifierTest, AnEdgeSharedByThreeTrianglesFailsToBuild)
{
    const std::vector<uint32_t> indices = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    Stripifier stripifier;
    EXPECT_FALSE(stripifier.Build(3, nullptr, indices.data()));
    StripResult result;
    EXPECT_FALSE(stripifier.Run(result));
    EXPECT_EQ(0u, result.stripCount);
}

TEST(StripifierTest, NoTrianglesGiveNoStrip)
{
    Stripifier stripifier;
    ASSERT_TRUE(stripifier.Build(0, nullptr, nullptr));
    StripResult result;
    EXPECT_TRUE(stripifier.Run(result));
    EXPECT_EQ(0u, result.stripCount);

    Stripifier notBuilt;
    EXPECT_FALSE(notBuilt.Run(result));
}
}
