/*
 * Checks that triangulating sprite outlines covers the outlined area once and leaves holes open.
 * One test goes the whole way from a pixel predicate through outline generation to the mesh, over
 * several shapes and settings. The others fill the generator's path list by hand with small
 * polygons, so the expected areas and vertex counts can be worked out on paper.
 */
#include "SpriteOutlineTestSupport.h"

namespace
{
using namespace SpriteOutlineTesting;

TEST_F(SpriteOutlineTest, TriangulationCoversOutlinedShapes)
{
    struct Case
    {
        const char* name;
        int size;
        std::function<bool(int, int)> solid;
    };
    // The centre 11.5 is the middle of pixels 0 to 23, so the disk and the ring sit symmetrically
    // in their 24-pixel squares.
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
                SCOPED_TRACE(testing::Message() << shape.name << " reduction " << reduction << " offset " << offset);
                Generate(shape.size, shape.size, shape.solid, reduction, 1, 0, offset);
                // Without a path the coverage check below would have no outline to hold the mesh
                // against.
                ASSERT_FALSE(Paths().empty());
                ExpectMeshCoversOutlines(m_Generator, shape.size, shape.size);
            }
}

TEST(SpriteTriangulationTest, OverlappingOutlinesAreCoveredOnce)
{
    SpriteOutlineGenerator generator;
    std::vector<SpriteOutlinePath>& paths = generator.GetPaths();
    paths.resize(2);
    paths[0].Build(Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), 8, 8, kSpriteOutlineOuter, 32, 0);
    paths[1].Build(Points({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), 8, 8, kSpriteOutlineOuter, 32, 0);
    const Mesh mesh = Triangulate(generator);
    // The 4x4 squares share the 2x2 block from (2, 2) to (4, 4): 16 + 16 - 4 = 28. Counting the
    // block twice would give 32.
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
    // The hole's corners run in the opposite direction to those of the outer path.
    paths[1].Build(Points({{3, 3}, {3, 7}, {7, 7}, {7, 3}}), 10, 10, kSpriteOutlineHole, 32, 0);
    const Mesh mesh = Triangulate(generator);
    // 10 * 10 - 4 * 4 = 84, and the eight vertices are the four corners of each path with none
    // added.
    EXPECT_DOUBLE_EQ(84.0, MeshArea(mesh));
    EXPECT_EQ(0, mesh.Coverage(5.1, 5.2));
    EXPECT_EQ(8u, mesh.vertices.size());
}

TEST(SpriteTriangulationTest, VerticesRoundingToOnePointAreMerged)
{
    SpriteOutlineGenerator generator;
    std::vector<SpriteOutlinePath>& paths = generator.GetPaths();
    paths.resize(1);
    // (1.8, 0.1) and (2.2, -0.1) both round to (2, 0), so six points leave five vertices.
    paths[0].GetPoints() = Points({{0, 0}, {1.8f, 0.1f}, {2.2f, -0.1f}, {4, 0}, {4, 4}, {0, 4}});
    const Mesh mesh = Triangulate(generator);
    std::set<Corner> distinct;
    for (const Vector2f& vertex : mesh.vertices)
        distinct.insert(Corner(vertex.x, vertex.y));
    EXPECT_EQ(mesh.vertices.size(), distinct.size());
    EXPECT_EQ(5u, mesh.vertices.size());
    EXPECT_EQ(1u, distinct.count(Corner(2, 0)));
}
}  // namespace
