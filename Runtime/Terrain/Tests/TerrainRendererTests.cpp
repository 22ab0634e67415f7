/*
 * Checks the terrain renderer's choice of patch levels and the border vertices it helps to build,
 * on terrains of 513 x 513 samples. The selection tests call SetupLOD for a camera and read the
 * outcome back from the state of the quadtree patches. With two linked terrains,
 * EnforceLODConstraints follows on both before levels and edge masks are compared on a common grid
 * of cells. The last test selects no levels: it fills patch vertices directly and compares the two
 * sides of the shared border.
 */
#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Terrain/TerrainRenderer.h"
#include "TerrainFixture.h"

namespace
{
constexpr float kFieldOfView = 60.0f;
constexpr float kNear = 0.3f;
constexpr float kViewportHeight = 480.0f;
}  // namespace

class TerrainRendererTest : public TerrainTest
{
protected:
    // A 513 x 513 terrain of 512 x 60 x 512 world units: rolling hills with some noise, or flat.
    TerrainData* Hills(unsigned seed, bool flat = false)
    {
        // 513 samples make 512 intervals, which is 32 patches of 16 intervals per side at level 0.
        // With a size of 512, one interval is one world unit, so the tests can use sample and
        // world coordinates interchangeably.
        TerrainData* terrain = NewTerrain(513);
        terrain->GetHeightmap().SetSize(Vector3f(512.0f, 60.0f, 512.0f));
        // The flat variant keeps the heights the new terrain came with, so the seed has no effect
        // on it.
        if (flat)
            return terrain;
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float phase = unit(random) * 6.0f;
        std::vector<float> heights(513 * 513);
        // Rows run along y, with x varying fastest. The sum lies between 0.2 and 0.82, so no
        // height leaves the range 0 to 1.
        for (int y = 0; y < 513; ++y)
            for (int x = 0; x < 513; ++x)
                heights[static_cast<size_t>(y) * 513 + x] =
                    0.5f + 0.3f * std::sin(x * 0.02f + phase) * std::cos(y * 0.03f) + 0.02f * unit(random);
        terrain->GetHeightmap().SetHeights(0, 0, 513, 513, heights.data(), false);
        return terrain;
    }

    // The pointers refer to the renderer's own patches, so they must not outlive it. Collect them
    // again after each SetupLOD or EnforceLODConstraints, as the drawn set may have changed.
    static std::vector<const QuadTreeNode*> Drawn(const TerrainRenderer& renderer)
    {
        std::vector<const QuadTreeNode*> drawn;
        for (const QuadTreeNode& patch : renderer.GetPatches())
            if (patch.state == QuadTreeNode::kDrawn)
                drawn.push_back(&patch);
        return drawn;
    }
};

TEST_F(TerrainRendererTest, ACameraInsideAFlatPatchSubdividesItDownToTheFinestLevelAllowed)
{
    TerrainData* terrain = Hills(0, true);
    TerrainRenderer renderer(PPtr<TerrainData>(terrain), Vector3f(0, 0, 0), -1);
    // Level 5 is the root: 16 << 5 = 512 intervals, the whole terrain. Level 0 is the finest.
    ASSERT_EQ(renderer.GetLevels(), 5);
    for (int maximum : {0, 2})
    {
        SCOPED_TRACE(maximum);
        renderer.SetupLOD(Vector3f(100.0f, 0.0f, 300.0f), kFieldOfView, kNear, kViewportHeight, maximum, 5.0f, 1000.0f);
        EXPECT_EQ(renderer.GetMaxLODLevel(), maximum);
        // Flat patches have no error, yet the one under the camera is split as far as allowed.
        int under = 0;
        for (const QuadTreeNode* patch : Drawn(renderer))
        {
            // The side in samples, which here is also world units; patch->y runs along world z.
            // For the camera at (100, 300), the expected patch is (6, 18) at level 0, covering
            // 96..112 by 288..304, and (1, 4) at level 2, covering 64..128 by 256..320.
            const int side = 16 << patch->level;
            if (patch->x * side <= 100 && 100 < (patch->x + 1) * side && patch->y * side <= 300 &&
                300 < (patch->y + 1) * side)
            {
                ++under;
                EXPECT_EQ(patch->level, maximum);
            }
        }
        // Exactly one match rules out both a hole under the camera and a parent drawn together
        // with its child.
        EXPECT_EQ(under, 1);
    }
}

TEST_F(TerrainRendererTest, TheMaximumLevelAndAZeroPixelErrorBoundTheSelection)
{
    TerrainRenderer renderer(PPtr<TerrainData>(Hills(1)), Vector3f(0, 0, 0), -1);
    const Vector3f far(2000.0f, 300.0f, 2000.0f);
    // As many levels as the terrain has: the root alone.
    renderer.SetupLOD(far, kFieldOfView, kNear, kViewportHeight, renderer.GetLevels(), 0.0f, 0.0f);
    // The level limit wins over the pixel error of 0, which would otherwise split the root. The
    // count is asserted because the next line indexes the first element.
    ASSERT_EQ(Drawn(renderer).size(), 1u);
    EXPECT_EQ(Drawn(renderer)[0], &renderer.GetPatches().back());
    // Pixel error 0 splits everything down to the level allowed; -1 counts as 0.
    for (const auto& [maximum, level] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 0}, {3, 3}})
    {
        SCOPED_TRACE(maximum);
        renderer.SetupLOD(far, kFieldOfView, kNear, kViewportHeight, maximum, 0.0f, 0.0f);
        EXPECT_TRUE(std::isinf(renderer.GetLODFactor()));
        const std::vector<const QuadTreeNode*> drawn = Drawn(renderer);
        // Each level down quadruples the patches: level 0 gives 1 << 10 = 1024 and level 3 gives 1
        // << 4 = 16.
        EXPECT_EQ(drawn.size(), static_cast<size_t>(1) << (2 * (5 - level)));
        for (const QuadTreeNode* patch : drawn)
            EXPECT_EQ(patch->level, level);
    }
    // A large pixel error from afar draws coarser than the finest level.
    renderer.SetupLOD(far, kFieldOfView, kNear, kViewportHeight, 0, 50.0f, 0.0f);
    // 1024 is the full grid of level 0 patches, so a smaller count means that some coarser patch
    // is drawn.
    EXPECT_LT(Drawn(renderer).size(), 1024u);
}

// Two linked terrains side by side along x, seen from many cameras: the drawn patches cover each
// terrain once, neighbours (across the border too) differ by one level at most, and each edge is
// stitched exactly where the patch beyond it is coarser.
TEST_F(TerrainRendererTest, DrawnNeighboursOfTwoLinkedTerrainsDifferByOneLevelAtMost)
{
    TerrainRenderer left(PPtr<TerrainData>(Hills(2)), Vector3f(0, 0, 0), -1);
    TerrainRenderer right(PPtr<TerrainData>(Hills(3)), Vector3f(512, 0, 0), -1);
    // The third argument is the neighbour towards +x and the first the one towards -x. The link is
    // set from both sides, since each renderer knows just its own neighbours.
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    std::mt19937 random(150151);
    // The ranges reach 100 units past the joint area of 1024 x 512, so cameras outside the
    // terrains are covered too.
    std::uniform_real_distribution<float> alongX(-100.0f, 1124.0f), alongZ(-100.0f, 612.0f), up(1.0f, 250.0f);
    // Cells of 16 samples over both terrains: the level of the patch drawn there.
    constexpr int kColumns = 64, kRows = 32;
    // These two record that the cameras really produced level changes and stitched edges; without
    // them the checks in the loop could pass on uniform grids.
    int sawLevels = 0, sawStitches = 0;
    for (int camera = 0; camera < 1000; ++camera)
    {
        const Vector3f position(alongX(random), up(random), alongZ(random));
        left.SetupLOD(position, kFieldOfView, kNear, kViewportHeight, 0, 5.0f, 1000.0f);
        right.SetupLOD(position, kFieldOfView, kNear, kViewportHeight, 0, 5.0f, 1000.0f);
        // Both selections are made before either is constrained, because the constraint spans the
        // border and would otherwise meet the other terrain's levels for the previous camera.
        left.EnforceLODConstraints();
        right.EnforceLODConstraints();
        std::vector<int> level(kColumns * kRows, -1), covers(kColumns * kRows, 0);
        for (const TerrainRenderer* renderer : {&left, &right})
            for (const QuadTreeNode* patch : Drawn(*renderer))
            {
                // Here the side counts cells, not samples. A level 2 patch with x = 3 covers
                // columns 12..15 on the left terrain and 44..47 on the right one.
                const int side = 1 << patch->level, offset = renderer == &right ? 32 : 0;
                for (int cy = patch->y * side; cy < (patch->y + 1) * side; ++cy)
                    for (int cx = patch->x * side; cx < (patch->x + 1) * side; ++cx)
                    {
                        level[cy * kColumns + offset + cx] = patch->level;
                        ++covers[cy * kColumns + offset + cx];
                    }
            }
        // This has to hold before the levels are compared: a count of 0 would leave -1 in the
        // level grid, and 2 would mean one patch overwrote another's level.
        for (int cell = 0; cell < kColumns * kRows; ++cell)
            ASSERT_EQ(covers[cell], 1) << "camera " << camera << " cell " << cell;
        int worst = 0;
        for (int cy = 0; cy < kRows; ++cy)
            for (int cx = 0; cx < kColumns; ++cx)
            {
                // Looking only towards +x and +y visits each pair of adjacent cells once. Columns
                // 31 and 32 are the pair across the border.
                if (cx + 1 < kColumns)
                    worst = std::max(worst, std::abs(level[cy * kColumns + cx] - level[cy * kColumns + cx + 1]));
                if (cy + 1 < kRows)
                    worst = std::max(worst, std::abs(level[cy * kColumns + cx] - level[(cy + 1) * kColumns + cx]));
            }
        ASSERT_LE(worst, 1) << "camera " << camera;
        sawLevels = std::max(sawLevels, worst);

        // The edge masks against the cells beyond each edge.
        const int stepX[4] = {-1, 1, 0, 0}, stepY[4] = {0, 0, 1, -1};
        for (const TerrainRenderer* renderer : {&left, &right})
            for (const QuadTreeNode* patch : Drawn(*renderer))
            {
                // A set bit means the edge keeps its full detail, a clear bit that it is stitched
                // to a coarser neighbour. Bits 0 to 3 stand for -x, +x, +y and -y.
                const int mask = renderer->CalculateEdgeMask(*patch);
                const int side = 1 << patch->level, offset = renderer == &right ? 32 : 0;
                const int cx = offset + patch->x * side, cy = patch->y * side;
                for (int direction = 0; direction < 4; ++direction)
                {
                    // One cell beyond the edge is enough, since a coarser patch is aligned to its
                    // own larger size and so spans the whole edge. For a level 1 patch at cell (6,
                    // 4), the cells read are (5, 4), (8, 4), (6, 6) and (6, 3).
                    const int bx = direction == 0 ? cx - 1 : direction == 1 ? cx + side : cx;
                    const int by = direction == 3 ? cy - 1 : direction == 2 ? cy + side : cy;
                    // Beyond the outer edges there is no patch, so nothing counts as coarser and
                    // the bit must be set.
                    const bool inside = bx >= 0 && bx < kColumns && by >= 0 && by < kRows;
                    const bool coarser = inside && level[by * kColumns + bx] > patch->level;
                    ASSERT_EQ((mask >> direction & 1) == 0, coarser)
                        << "camera " << camera << " patch " << patch->x << "," << patch->y << "@" << patch->level
                        << " direction " << direction << " (step " << stepX[direction] << "," << stepY[direction]
                        << ")";
                    sawStitches += coarser;
                }
            }
    }
    // The cameras give mixed levels and stitched edges, across the border as well as inside.
    EXPECT_EQ(sawLevels, 1);
    EXPECT_GT(sawStitches, 0);
}

// Two terrains sharing their border samples: the border vertices of linked terrains lie in the
// same places with the same normals, at every level; without the links the normals differ.
TEST_F(TerrainRendererTest, BorderVerticesAndNormalsOfLinkedTerrainsAreEqual)
{
    TerrainData* leftData = Hills(4);
    TerrainData* rightData = Hills(5);
    std::vector<float> column(513);
    // The left terrain's last column becomes the right one's first. The two seeds give different
    // hills, so without this copy the border heights would not match.
    leftData->GetHeightmap().GetHeights(512, 0, 1, 513, column.data());
    ASSERT_TRUE(rightData->GetHeightmap().SetHeights(0, 0, 1, 513, column.data(), false));
    TerrainRenderer left(PPtr<TerrainData>(leftData), Vector3f(0, 0, 0), -1);
    TerrainRenderer right(PPtr<TerrainData>(rightData), Vector3f(512, 0, 0), -1);
    // A patch has 17 x 17 = 289 vertices at every level; coarser levels just space them wider.
    constexpr int kFloats = 289 * Heightmap::kPatchVertexFloats;
    for (bool linked : {true, false})
    {
        left.SetNeighbors(nullptr, nullptr, linked ? &right : nullptr, nullptr);
        right.SetNeighbors(linked ? &left : nullptr, nullptr, nullptr, nullptr);
        for (int level : {0, 2})
        {
            SCOPED_TRACE(level * 2 + linked);
            // The last patch column touches the border: 31 at level 0, and (32 >> 2) - 1 = 7 at
            // level 2.
            const int last = (32 >> level) - 1;
            std::vector<float> a(kFloats), b(kFloats);
            leftData->GetHeightmap().FillPatchVertices(last, 1, level, &left, a.data());
            rightData->GetHeightmap().FillPatchVertices(0, 1, level, &right, b.data());
            int placed = 0, alike = 0;
            for (int j = 0; j <= 16; ++j)
            {
                // Vertices are stored column by column along x, so the left patch's last column
                // starts at 16 * 17 = 272 and the right patch's first column at 0.
                const float* edge = &a[(16 * 17 + j) * Heightmap::kPatchVertexFloats];
                const float* start = &b[j * Heightmap::kPatchVertexFloats];
                // Floats 0 to 2 are the position and 3 to 5 the normal. Positions are relative to
                // their own terrain, hence the 512 added to x. The comparison is exact on purpose,
                // as nearly equal border vertices would not count as the same place.
                placed += edge[0] == start[0] + 512.0f && edge[1] == start[1] && edge[2] == start[2];
                alike += edge[3] == start[3] && edge[4] == start[4] && edge[5] == start[5];
            }
            EXPECT_EQ(placed, 17);
            if (linked)
            {
                EXPECT_EQ(alike, 17);
            }
            else
            {
                // Some normals may still agree by chance, so a single differing vertex is enough.
                EXPECT_LT(alike, 17);
            }
        }
    }
}
