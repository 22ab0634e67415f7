// Queries along the surface: sliding, both ray casts, the local neighbourhood, wall segments and
// the distance to the nearest wall.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "NavMeshBuilders.h"
#include "Runtime/Navigation/Core/NavQuery.h"

namespace
{
// Runs the surface queries on single-tile grids of unit cells, so that expected hits, distances
// and costs can be worked out from cell coordinates. Load builds the mesh and query and keeps the
// layout, from which Cell turns a column and row into a polygon reference; it must therefore run
// before either is used. Tests then change the filter's mask or area cost to open, close or
// reprice areas between calls.
class SurfaceQueryTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The query was created over the mesh, so it is destroyed first.
        DestroyNavQuery(m_Query);
        DestroyTiledNavMesh(m_Mesh);
    }

    void Load(const GridTileLayout& layout)
    {
        // Kept because Cell needs the same layout to find a cell's polygon index.
        m_Spec = layout;
        m_Mesh = LoadTiles(MakeTileParams(10), {MakeGridTile(layout)});
        ASSERT_TRUE(m_Mesh);
        m_Query = CreateNavQuery(m_Mesh, 512);
        ASSERT_TRUE(m_Query);
        m_Base = m_Mesh->GetPolyRefBase(m_Mesh->GetTileAt(0, 0, 0));
    }

    NavPolyRef Cell(int i, int j) const { return m_Base | NavPolyRef(GridCellPoly(m_Spec, i, j)); }

    // A 10 x 10 grid whose column 7 is area 1 (flag 2).
    static GridTileLayout ColumnAreaSpec()
    {
        GridTileLayout layout;
        layout.areas.assign(100, 0);
        // Areas are stored row by row, so column 7 of row j is entry j * 10 + 7; it covers x from
        // 7 to 8.
        for (int j = 0; j < 10; ++j)
            layout.areas[size_t(j * 10 + 7)] = 1;
        return layout;
    }

    GridTileLayout m_Spec;
    TiledNavMesh* m_Mesh = nullptr;
    NavQuery* m_Query = nullptr;
    NavPolyRef m_Base = 0;
    NavAreaFilter m_Filter;
};

TEST_F(SurfaceQueryTest, SlidingTowardsAPointBehindAWallStopsAtTheWall)
{
    ASSERT_NO_FATAL_FAILURE(Load(SplitGridSpec()));
    const float a[3] = {3.5f, 0, 5.5f}, b[3] = {6.5f, 0, 5.8f};
    float result[3];
    NavPolyRef visited[16];
    int count = 0;
    // The target lies past the blocked column that starts at x = 5. The result is the wall point
    // nearest to it, so x is cut to 5 while z keeps the target's 5.8.
    ASSERT_EQ(kNavSuccess, m_Query->MoveAlongSurface(Cell(3, 5), a, b, &m_Filter, result, visited, &count, 16));
    EXPECT_FLOAT_EQ(5, result[0]);
    EXPECT_FLOAT_EQ(5.8f, result[2]);
    ASSERT_EQ(2, count);
    EXPECT_EQ(Cell(3, 5), visited[0]);
    EXPECT_EQ(Cell(4, 5), visited[1]);

    // A target in open cell (4, 3) is reached exactly. Only the last visited cell is checked,
    // since cells (3, 5) and (4, 3) can be joined through different cells.
    const float inside[3] = {4.2f, 0, 3.3f};
    ASSERT_EQ(kNavSuccess, m_Query->MoveAlongSurface(Cell(3, 5), a, inside, &m_Filter, result, visited, &count, 16));
    EXPECT_FLOAT_EQ(4.2f, result[0]);
    EXPECT_FLOAT_EQ(3.3f, result[2]);
    EXPECT_EQ(Cell(4, 3), visited[count - 1]);
    // A visited list that does not fit keeps its start.
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall,
              m_Query->MoveAlongSurface(Cell(3, 5), a, inside, &m_Filter, result, visited, &count, 1));
    EXPECT_EQ(Cell(3, 5), visited[0]);
}

TEST_F(SurfaceQueryTest, ARayWithinOnePolygonCostsItsLengthTimesTheAreaCost)
{
    ASSERT_NO_FATAL_FAILURE(Load(GridTileLayout()));
    m_Filter.areaCost[0] = 3;
    const float a[3] = {2.1f, 0, 2.1f}, b[3] = {2.7f, 0, 2.9f};
    // The outputs start with values the query should not give, so the checks below show that it
    // wrote them.
    float t = -1, normal[3] = {9, 9, 9}, cost = 0;
    uint32_t blocking = 5;
    ASSERT_EQ(kNavSuccess, m_Query->RaycastWithCost(Cell(2, 2), a, b, &m_Filter, &t, normal, &blocking, &cost, nullptr));
    EXPECT_EQ(1, t);
    EXPECT_EQ(0u, blocking);
    EXPECT_EQ(0, normal[0]);
    EXPECT_EQ(0, normal[2]);
    EXPECT_NEAR(1.0f * 3, cost, 1e-5f);  // 0.6, 0.8 is one unit
}

TEST_F(SurfaceQueryTest, ARayEnteringAnExcludedAreaStopsAtItsBorder)
{
    ASSERT_NO_FATAL_FAILURE(Load(ColumnAreaSpec()));
    // Only flag 1 passes, which shuts out column 7 with its flag 2.
    m_Filter.includeMask = 1;
    const float a[3] = {5.5f, 0, 0.5f}, b[3] = {9.5f, 0, 0.5f};
    float t = -1, normal[3], cost = 0, height = -7;
    uint32_t blocking = 0;
    ASSERT_EQ(kNavSuccess, m_Query->RaycastWithCost(Cell(5, 0), a, b, &m_Filter, &t, normal, &blocking, &cost, &height));
    // The border at x = 7 is 1.5 along a ray of length 4: 1.5 / 4 = 0.375.
    EXPECT_NEAR(0.375f, t, 1e-6f);
    // The flags of the polygon that stopped the ray, not those of the one it was leaving.
    EXPECT_EQ(2u, blocking);
    // A ray that is stopped has no finite cost.
    EXPECT_EQ(FLT_MAX, cost);
    // The normal faces back towards the ray's start.
    EXPECT_FLOAT_EQ(-1, normal[0]);
    EXPECT_FLOAT_EQ(0, normal[2]);
    EXPECT_FLOAT_EQ(0, height);
    // With the area allowed the ray crosses it.
    m_Filter.includeMask = 3;
    ASSERT_EQ(kNavSuccess, m_Query->RaycastWithCost(Cell(5, 0), a, b, &m_Filter, &t, normal, &blocking, &cost, nullptr));
    EXPECT_EQ(1, t);
    // Four units long, with both areas at a cost of 1.
    EXPECT_NEAR(4, cost, 1e-5f);
}

TEST_F(SurfaceQueryTest, ARayWithPathEndingOnTheMeshReturnsItsPolygons)
{
    ASSERT_NO_FATAL_FAILURE(Load(SplitGridSpec()));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {3.5f, 0, 0.5f};
    float t, hit[3] = {}, normal[3];
    NavPolyRef path[8];
    int count = 0;
    ASSERT_EQ(kNavSuccess, m_Query->RaycastWithPath(Cell(0, 0), a, b, &m_Filter, &t, hit, normal, path, &count, 8));
    // This ray cast reports an end reached as FLT_MAX, where RaycastWithCost reports 1.
    EXPECT_EQ(FLT_MAX, t);
    ASSERT_EQ(4, count);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Cell(i, 0), path[i]);
    // Into the blocked column: a wall at x = 5, half way.
    const float c[3] = {3.5f, 0, 5.5f}, d[3] = {6.5f, 0, 5.5f};
    ASSERT_EQ(kNavSuccess, m_Query->RaycastWithPath(Cell(3, 5), c, d, &m_Filter, &t, hit, normal, path, &count, 8));
    EXPECT_NEAR(0.5f, t, 1e-6f);
    EXPECT_FLOAT_EQ(5, hit[0]);
    EXPECT_FLOAT_EQ(5.5f, hit[2]);
    EXPECT_FLOAT_EQ(-1, normal[0]);
    // Cells 3 and 4 of the row; the blocked column adds nothing.
    EXPECT_EQ(2, count);
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall,
              m_Query->RaycastWithPath(Cell(0, 0), a, b, &m_Filter, &t, hit, normal, path, &count, 2));
    EXPECT_EQ(2, count);
}

TEST_F(SurfaceQueryTest, TheNearestWallIsTheMeshBorderOrAnExcludedArea)
{
    ASSERT_NO_FATAL_FAILURE(Load(ColumnAreaSpec()));
    struct Case
    {
        const char* name;
        float x, z;
        uint32_t mask;
        // What the query should report about the wall: 0 for the mesh border, else the flags of
        // the excluded polygon.
        uint32_t flags;
        float hitX, hitZ, normalX;
    };
    // The centres sit so that one wall is clearly nearest. In the second case x = 7 is 1.5 away
    // and the closest border 4.5; in the third x = 10 is 1.3 away, and column 7 is no wall because
    // the mask admits it.
    const Case cases[] = {
        {"the border at x = 0", 1.5f, 5.5f, 0xFFFFFFFFu, 0, 0, 5.5f, 1},
        {"the excluded column at x = 7", 5.5f, 5.5f, 1, 2, 7, 5.5f, -1},
        {"the border beyond the column when allowed", 8.7f, 5.5f, 0xFFFFFFFFu, 0, 10, 5.5f, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Filter.includeMask = c.mask;
        const float centre[3] = {c.x, 0, c.z};
        NavPolyRef start = 0;
        const float extents[3] = {0.1f, 1, 0.1f};
        m_Query->FindNearestPoly(centre, extents, &m_Filter, &start, nullptr);
        // Preset to 99 so that an expected 0 must come from the query.
        uint32_t flags = 99;
        float normal[3], hit[3];
        ASSERT_EQ(kNavSuccess, m_Query->FindDistanceToWall(start, centre, &m_Filter, &flags, normal, hit));
        EXPECT_EQ(c.flags, flags);
        EXPECT_FLOAT_EQ(c.hitX, hit[0]);
        EXPECT_FLOAT_EQ(c.hitZ, hit[2]);
        EXPECT_FLOAT_EQ(c.normalX, normal[0]);
    }
    // Mask 2 excludes the start polygon itself, and the query then fails instead of measuring.
    m_Filter.includeMask = 2;
    uint32_t flags;
    float normal[3], hit[3];
    const float centre[3] = {1.5f, 0, 1.5f};
    EXPECT_EQ(kNavFailure, m_Query->FindDistanceToWall(Cell(1, 1), centre, &m_Filter, &flags, normal, hit));
}

TEST_F(SurfaceQueryTest, TheLocalNeighbourhoodKeepsThePolygonsWhosePortalsLieWithinTheRadius)
{
    ASSERT_NO_FATAL_FAILURE(Load(GridTileLayout()));
    const float centre[3] = {5.5f, 0, 5.5f};
    NavPolyRef refs[16], parents[16];
    int count = 0;
    ASSERT_EQ(kNavSuccess,
              m_Query->FindLocalNeighbourhood(Cell(5, 5), centre, 1.2f, &m_Filter, refs, parents, &count, 16));
    // The start cell and the eight around it. A diagonal cell's portal comes as near as the
    // corner, about 0.71 away, while the next ring's portals begin 1.5 away, beyond the radius of
    // 1.2.
    ASSERT_EQ(9, count);
    EXPECT_EQ(Cell(5, 5), refs[0]);
    EXPECT_EQ(0u, parents[0]);
    for (int i = 1; i < count; ++i)
    {
        // A parent has to be listed before its child, so that one pass from the front can follow
        // the links.
        bool seen = false;
        for (int j = 0; j < i; ++j)
            seen = seen || refs[j] == parents[i];
        EXPECT_TRUE(seen) << "the parent of " << i << " comes before it";
    }
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall,
              m_Query->FindLocalNeighbourhood(Cell(5, 5), centre, 1.2f, &m_Filter, refs, nullptr, &count, 4));
    EXPECT_EQ(4, count);
}

TEST_F(SurfaceQueryTest, WallSegmentsSplitABorderEdgeIntoAtMostSixteenPortals)
{
    GridTileLayout layout;
    layout.cells = 3;
    layout.tileSize = 3;
    ASSERT_NO_FATAL_FAILURE(Load(layout));
    // Seventeen neighbour intervals along the -x border edge (edge 0) of cell (0, 1), taken from
    // the tile's free links: no real border gives one edge more than four.
    NavMeshTileSlot* slot = const_cast<NavMeshTileSlot*>(m_Mesh->GetTileAt(0, 0, 0));
    NavMeshPoly& poly = slot->polys[GridCellPoly(layout, 0, 1)];
    for (int k = 0; k < 17; ++k)
    {
        const uint32_t index = slot->linksFreeList;
        ASSERT_NE(kNavNullLink, index);
        // Takes the head off the free list, so the link belongs to this polygon alone.
        slot->linksFreeList = slot->links[index].next;
        NavMeshLink& link = slot->links[index];
        link.ref = Cell(k % 3, 2);
        link.edge = 0;
        link.side = 4;
        // Inserted last first: the list is walked from its head, the last one pushed.
        link.bmin = uint8_t((16 - k) * 15);
        // Intervals are 10 wide and 15 apart: k = 0 covers 240 to 250 and k = 16 covers 0 to 10.
        // The gaps of 5 between them are what become walls.
        link.bmax = uint8_t((16 - k) * 15 + 10);
        // Pushed at the head, so the walk meets the intervals in rising order and the one from 240
        // comes last.
        link.next = poly.firstLink;
        poly.firstLink = index;
    }
    float segments[64 * 6];
    NavPolyRef refs[64];
    int count = 0;
    ASSERT_EQ(kNavSuccess,
              m_Query->GetPolyWallSegments(Cell(0, 1), &m_Filter, segments, refs, &count, 64));
    int portals = 0, walls = 0;
    for (int i = 0; i < count; ++i)
    {
        // A segment is six floats, start point then end point; both x values are 0 only on the
        // edge under test.
        if (segments[i * 6] != 0 || segments[i * 6 + 3] != 0)
            continue;  // not on the x = 0 edge
        (refs[i] ? portals : walls) += 1;
        // The first pushed, from 240 / 255 along the edge, was the seventeenth inserted.
        if (refs[i])
        {
            EXPECT_LT(segments[i * 6 + 2], 1 + 240.0f / 255.0f - 1e-3f);
        }
    }
    // Sixteen portals are kept, from 0 to 10 up to 225 to 235, and the seventeenth is dropped.
    EXPECT_EQ(16, portals);
    // Fifteen gaps between the kept portals, plus the stretch from 235 to 255 that the dropped one
    // would have split. The first portal starts at 0, so no wall comes before it.
    EXPECT_EQ(16, walls);
    // Without references the portals are left out and the walls stay.
    ASSERT_EQ(kNavSuccess, m_Query->GetPolyWallSegments(Cell(0, 1), &m_Filter, segments, nullptr, &count, 64));
    int onEdge = 0;
    for (int i = 0; i < count; ++i)
        onEdge += segments[i * 6] == 0 && segments[i * 6 + 3] == 0;
    EXPECT_EQ(16, onEdge);
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall,
              m_Query->GetPolyWallSegments(Cell(0, 1), &m_Filter, segments, refs, &count, 3));
    EXPECT_EQ(3, count);
}
}
