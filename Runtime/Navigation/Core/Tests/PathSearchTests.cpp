// The sliced path search and the point queries of NavQuery.

#include <gtest/gtest.h>

#include <cfloat>

#include "NavMeshBuilders.h"
#include "Runtime/Navigation/Core/NavQuery.h"

namespace
{
// Checks the sliced search and the point queries on small tiles built in memory. A test builds a
// tile, loads it with Load, and names polygons by adding their number within the tile to m_Base.
// Search runs the start, the updates and the finalizing call in that order. The query's node pool
// still holds the nodes of the last search afterwards, and several tests read positions and costs
// from it.
class PathSearchTest : public testing::Test
{
protected:
    void TearDown() override
    {
        DestroyNavQuery(m_Query);
        DestroyTiledNavMesh(m_Mesh);
    }

    // Room for 2048 polygons per tile covers the largest grid here, 40 x 40 = 1600 cells. The
    // members are overwritten without being freed, so a test that loads twice must destroy the old
    // query and mesh first.
    void Load(const std::vector<uint8_t>& tile, int maxNodes = 2048)
    {
        m_Mesh = LoadTiles(MakeTileParams(10, 256, 2048), {tile});
        ASSERT_TRUE(m_Mesh);
        m_Query = CreateNavQuery(m_Mesh, maxNodes);
        ASSERT_TRUE(m_Query);
        m_Base = m_Mesh->GetPolyRefBase(m_Mesh->GetTileAt(0, 0, 0));
    }

    // The layout must be the one the tile was built from, since the polygon's number is worked out
    // from it.
    NavPolyRef Cell(const GridTileLayout& layout, int i, int j) const { return m_Base | NavPolyRef(GridCellPoly(layout, i, j)); }

    NavStatus Search(NavPolyRef start, NavPolyRef end, const float* startPos, const float* endPos,
                     std::vector<NavPolyRef>& path, int maxPath = 256)
    {
        NavStatus status = m_Query->InitSlicedFindPath(start, end, startPos, endPos, &m_Filter);
        while (NavStatusInProgress(status))
            status = m_Query->UpdateSlicedFindPath(10, nullptr);
        // A failed start or update is returned as it is, with the path left untouched. Otherwise
        // the finalizing call gives the status, including the bits for a partial or cut path.
        if (NavStatusFailed(status))
            return status;
        path.assign(size_t(maxPath), 0);
        int count = 0;
        status = m_Query->FinalizeSlicedFindPath(path.data(), &count, maxPath);
        path.resize(size_t(count));
        return status;
    }

    TiledNavMesh* m_Mesh = nullptr;
    NavQuery* m_Query = nullptr;
    NavPolyRef m_Base = 0;
    NavAreaFilter m_Filter;
};

TEST_F(PathSearchTest, AcrossAGridThePathIsCompleteAndLinked)
{
    GridTileLayout layout;
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout)));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {9.5f, 0, 7.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(kNavSuccess, Search(Cell(layout, 0, 0), Cell(layout, 9, 7), a, b, path));
    ASSERT_GE(path.size(), 17u);  // at least 9 + 7 steps on a grid of squares
    EXPECT_EQ(Cell(layout, 0, 0), path.front());
    EXPECT_EQ(Cell(layout, 9, 7), path.back());
    // A portal exists only between linked polygons, so asking for one between each pair proves
    // that the path has no jumps.
    for (size_t i = 0; i + 1 < path.size(); ++i)
    {
        float l[3], r[3];
        EXPECT_EQ(kNavSuccess, m_Query->GetPortalPoints(path[i], path[i + 1], l, r, nullptr, nullptr)) << i;
    }
}

TEST_F(PathSearchTest, StartEqualToEndIsAOnePolygonPath)
{
    GridTileLayout layout;
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout)));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {0.7f, 0, 0.2f};
    // The start call already reports success, not progress, so no update is needed. Both points
    // lie outside cell (3, 3): only the references decide.
    EXPECT_EQ(kNavSuccess, m_Query->InitSlicedFindPath(Cell(layout, 3, 3), Cell(layout, 3, 3), a, b, &m_Filter));
    std::vector<NavPolyRef> path;
    EXPECT_EQ(kNavSuccess, Search(Cell(layout, 3, 3), Cell(layout, 3, 3), a, b, path));
    EXPECT_EQ(std::vector<NavPolyRef>{Cell(layout, 3, 3)}, path);
}

TEST_F(PathSearchTest, AnUnreachableEndGivesAPartialPathToTheNearestPolygon)
{
    const GridTileLayout layout = SplitGridSpec();
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout)));
    const float a[3] = {0.5f, 0, 5.5f}, b[3] = {8.5f, 0, 5.5f};
    std::vector<NavPolyRef> path;
    const NavStatus status = Search(Cell(layout, 0, 5), Cell(layout, 8, 5), a, b, path);
    EXPECT_EQ(kNavSuccess | kNavPartialResult, status);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(Cell(layout, 0, 5), path.front());
    // The wall leaves column 4 as the last one that can be reached, and its cell in row 5 is the
    // nearest to the goal at x = 8.5.
    EXPECT_EQ(Cell(layout, 4, 5), path.back());
}

TEST_F(PathSearchTest, ASmallPoolOnALargeMeshRunsOutOfNodes)
{
    GridTileLayout layout;
    layout.cells = 40;
    // The grid has 1600 cells, each 0.25 wide, against 64 nodes. Running out is not a failure: the
    // search still succeeds, with a detail bit set and the pool filled to its limit.
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout), 64));
    const float a[3] = {0.1f, 0, 0.1f}, b[3] = {9.9f, 0, 9.9f};
    std::vector<NavPolyRef> path;
    const NavStatus status = Search(Cell(layout, 0, 0), Cell(layout, 39, 39), a, b, path);
    EXPECT_TRUE(NavStatusSucceeded(status));
    EXPECT_TRUE(NavStatusDetail(status, kNavOutOfNodes));
    EXPECT_EQ(64, m_Query->GetNodePool().GetNodeCount());
}

TEST_F(PathSearchTest, NodesSitOnThePortalClampedToItsInnerPart)
{
    GridTileLayout layout;
    layout.tileSize = 2;
    layout.cells = 2;
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout)));
    struct Case
    {
        const char* name;
        float startZ;
        float nodeZ;
    };
    // The portal from cell (0, 0) to (1, 0) runs along x = 1 from z = 1 to z = 0.
    const Case cases[] = {{"before the portal", 1.4f, 0.95f}, {"past it", -0.5f, 0.05f}, {"within", 0.3f, 0.3f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float a[3] = {0.9f, 0, c.startZ}, b[3] = {1.5f, 0, 0.5f};
        std::vector<NavPolyRef> path;
        ASSERT_EQ(kNavSuccess, Search(Cell(layout, 0, 0), Cell(layout, 1, 0), a, b, path));
        const NavSearchNode* node = m_Query->GetNodePool().FindNode(Cell(layout, 1, 0));
        ASSERT_TRUE(node);
        EXPECT_FLOAT_EQ(1, node->pos[0]);
        EXPECT_NEAR(c.nodeZ, node->pos[2], 1e-6f);
    }
}

TEST_F(PathSearchTest, APortalShorterThanAHundredthPlacesTheNodeOnItsLeftPoint)
{
    // The shared edge runs from z = 0.505 to z = 0.5, a length of 0.005. The usual clamping would
    // put the node for a start at z = 0.2 at 0.505 - 0.95 * 0.005 = 0.50025, so the expected 0.505
    // shows that the left point was taken unchanged.
    const NavTileWriterInput input = PolygonTileInput({
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0.505f}, {1, 0, 0.5f}},
        {{1, 0, 0.5f}, {1, 0, 0.505f}, {2, 0, 1}, {2, 0, 0}},
    });
    ASSERT_NO_FATAL_FAILURE(Load(WriteNavMeshTile(input)));
    const float a[3] = {0.5f, 0, 0.2f}, b[3] = {1.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(kNavSuccess, Search(m_Base | 0, m_Base | 1, a, b, path));
    const NavSearchNode* node = m_Query->GetNodePool().FindNode(m_Base | 1);
    ASSERT_TRUE(node);
    EXPECT_FLOAT_EQ(1, node->pos[0]);
    EXPECT_FLOAT_EQ(0.505f, node->pos[2]);
}

TEST_F(PathSearchTest, AConnectionsCostOverrideReplacesItsAreaCost)
{
    // 10 is a real override. -1 stands for none, so the cost of area 3 applies.
    for (float override : {10.0f, -1.0f})
    {
        SCOPED_TRACE(override);
        // On the first pass both pointers are still null. On the second they hold the mesh and
        // query of the first, which Load would otherwise leak.
        DestroyNavQuery(m_Query);
        DestroyTiledNavMesh(m_Mesh);
        ASSERT_NO_FATAL_FAILURE(Load(WriteNavMeshTile(SplitGridWithConnection(override))));
        const GridTileLayout layout = SplitGridSpec();
        m_Filter.areaCost[3] = 7;
        const NavPolyRef connection = m_Base | NavPolyRef(m_Mesh->GetTileAt(0, 0, 0)->header->offMeshBase);
        const float a[3] = {1.5f, 0, 5.5f}, b[3] = {8.5f, 0, 5.5f};
        std::vector<NavPolyRef> path;
        ASSERT_EQ(kNavSuccess, Search(Cell(layout, 1, 5), Cell(layout, 8, 5), a, b, path));
        const std::vector<NavPolyRef> expected = {Cell(layout, 1, 5), Cell(layout, 2, 5), Cell(layout, 3, 5), connection,
                                                  Cell(layout, 7, 5), Cell(layout, 8, 5)};
        EXPECT_EQ(expected, path);
        const float perUnit = override > 0 ? override : 7;
        EXPECT_FLOAT_EQ(perUnit, m_Query->GetAreaCost(connection, &m_Filter));
        // The connection runs 4 units from its start to its end.
        const NavSearchNode* at = m_Query->GetNodePool().FindNode(connection);
        const NavSearchNode* after = m_Query->GetNodePool().FindNode(Cell(layout, 7, 5));
        ASSERT_TRUE(at && after);
        EXPECT_FLOAT_EQ(3.5f, at->pos[0]);
        EXPECT_FLOAT_EQ(7.5f, after->pos[0]);
        // The cost grows by length times cost per unit: 4 * 10 = 40 with the override and 4 * 7 =
        // 28 without.
        EXPECT_NEAR(4 * perUnit, after->cost - at->cost, 1e-4f);
    }
}

TEST_F(PathSearchTest, AreasFromThirtyTwoAreImpassableAndNeverCosted)
{
    GridTileLayout layout;
    layout.cells = 3;
    layout.tileSize = 3;
    // Only the first row stays open, so the polygon with area 40 is the single way from polygon 0
    // to polygon 2.
    layout.blocked = {false, false, false, true, true, true, true, true, true};
    layout.areas = {0, 40, 0, 0, 0, 0, 0, 0, 0};
    NavTileWriterInput input = MakeGridTileInput(layout);
    input.polys[1].flags = 0xFFFFFFFFu;  // even with every flag bit set
    ASSERT_NO_FATAL_FAILURE(Load(WriteNavMeshTile(input)));
    EXPECT_FALSE(m_Query->PassesFilter(m_Base | 1, &m_Filter));
    // The cost is FLT_MAX because the filter has no entry for area 40. Reading its table with that
    // number would run past the end.
    EXPECT_EQ(FLT_MAX, m_Query->GetAreaCost(m_Base | 1, &m_Filter));
    EXPECT_EQ(1.0f, m_Query->GetAreaCost(m_Base | 0, &m_Filter));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {2.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    EXPECT_EQ(kNavSuccess | kNavPartialResult, Search(m_Base | 0, m_Base | 2, a, b, path));
    // Polygon 1 may not be entered, so the partial path holds nothing but the start.
    EXPECT_EQ(std::vector<NavPolyRef>{m_Base | 0}, path);
    // The nearest polygon to a point over it is one of its neighbours.
    NavPolyRef nearest = 0;
    const float centre[3] = {1.5f, 0, 0.5f}, extents[3] = {0.4f, 1, 0.4f};
    m_Query->FindNearestPoly(centre, extents, &m_Filter, &nearest, nullptr);
    EXPECT_NE(m_Base | 1, nearest);
}

TEST_F(PathSearchTest, StartsThatCannotBeSearchedAreRefused)
{
    GridTileLayout layout;
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout)));
    const float a[3] = {0.5f, 0, 0.5f};
    EXPECT_EQ(0x80000008u, m_Query->InitSlicedFindPath(0, Cell(layout, 1, 1), a, a, &m_Filter));
    // The tile has 100 polygons, so number 500 names none. Bad references are reported with
    // 0x80000008, while a start that the filter rejects, as below, gives plain kNavFailure.
    EXPECT_EQ(0x80000008u, m_Query->InitSlicedFindPath(Cell(layout, 0, 0), m_Base | 500, a, a, &m_Filter));
    m_Filter.includeMask = 2;
    EXPECT_EQ(kNavFailure, m_Query->InitSlicedFindPath(Cell(layout, 0, 0), Cell(layout, 1, 1), a, a, &m_Filter));
    // The count starts at 5 to show that a failed finalizing call still sets it to 0.
    int count = 5;
    NavPolyRef path[4];
    EXPECT_EQ(kNavFailure, m_Query->FinalizeSlicedFindPath(path, &count, 4));
    EXPECT_EQ(0, count);
    // 65536 nodes are more than a query accepts. The creating function returns null, and Init
    // called directly gives the status.
    EXPECT_FALSE(CreateNavQuery(m_Mesh, 65536));
    NavQuery query;
    EXPECT_EQ(0x80000008u, query.Init(m_Mesh, 65536));
}

TEST_F(PathSearchTest, APathLongerThanItsBufferIsCutAtTheEnd)
{
    GridTileLayout layout;
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout)));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {5.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    // The full path has six polygons, cells (0, 0) to (5, 0). The buffer of three keeps those
    // nearest the start, and the status says that it was too small.
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, Search(Cell(layout, 0, 0), Cell(layout, 5, 0), a, b, path, 3));
    EXPECT_EQ((std::vector<NavPolyRef>{Cell(layout, 0, 0), Cell(layout, 1, 0), Cell(layout, 2, 0)}), path);
}

TEST_F(PathSearchTest, AHeightMeshTileAnswersClosestPointsFromItsFans)
{
    // A flat quad whose detail mesh lifts its middle to 5.
    NavTileWriterInput input = PolygonTileInput({{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}});
    input.detailMeshes.push_back({0, 0, 1, 4});
    input.detailVerts = {0.5f, 5, 0.5f};
    // The quad has corners 0 to 3, so index 4 is the added middle vertex. The triangles are (0, 1,
    // 4), (1, 2, 4), (2, 3, 4) and (3, 0, 4), where % 4 closes the ring.
    for (uint16_t k = 0; k < 4; ++k)
        input.detailTris.push_back({{k, uint16_t((k + 1) % 4), 4}, 0});
    const float centre[3] = {0.5f, 9, 0.5f};
    for (uint32_t flags : {0u, kNavTileHeightMesh})
    {
        SCOPED_TRACE(flags);
        DestroyNavQuery(m_Query);
        DestroyTiledNavMesh(m_Mesh);
        input.headerFlags = flags;
        ASSERT_NO_FATAL_FAILURE(Load(WriteNavMeshTile(input)));
        float closest[3], height = -1;
        ASSERT_EQ(kNavSuccess, m_Query->ClosestPointOnPoly(m_Base, centre, closest));
        // With the flag set, the closest point comes from the flat polygon at height 0 and no
        // height can be asked for. Without it, the detail triangles give 5.
        const float expected = flags ? 0.0f : 5.0f;
        EXPECT_NEAR(expected, closest[1], 1e-5f);
        EXPECT_EQ(flags ? kNavFailure : kNavSuccess, m_Query->GetPolyHeight(m_Base, centre, &height));
        float nearest[3];
        // The point is at height 9, so the box needs a tall reach to touch a surface at 0 or 5.
        const float extents[3] = {1, 10, 1};
        const NavMeshTileSlot* slot = m_Mesh->GetTileAt(0, 0, 0);
        EXPECT_EQ(m_Base, m_Mesh->FindNearestPolyInTile(slot, centre, extents, nearest));
        EXPECT_NEAR(expected, nearest[1], 1e-5f);
    }
}

TEST_F(PathSearchTest, TheNearestPolygonComesFromANeighbouringCellWhenCloser)
{
    std::vector<std::vector<uint8_t>> tiles;
    GridTileLayout layout;
    layout.cells = 2;
    layout.blocked = {false, false, false, true};  // no polygon at x, z in [5, 10] of tile (0, 0)
    tiles.push_back(MakeGridTile(layout));
    layout.tileX = 1;
    // An empty list blocks nothing, so the second tile has all four of its polygons.
    layout.blocked.clear();
    tiles.push_back(MakeGridTile(layout));
    m_Mesh = LoadTiles(MakeTileParams(10), tiles);
    ASSERT_TRUE(m_Mesh);
    m_Query = CreateNavQuery(m_Mesh, 16);
    const float centre[3] = {9.5f, 0, 7.5f}, extents[3] = {2, 1, 2};
    NavPolyRef nearest = 0;
    float point[3];
    ASSERT_EQ(kNavSuccess, m_Query->FindNearestPoly(centre, extents, &m_Filter, &nearest, point));
    // The point at x = 9.5 is 0.5 from the edge of tile (1, 0), but 2.5 from the nearest polygon
    // of its own tile. Polygon 2 is column 0 of row 1 in a grid two cells wide: 1 * 2 + 0.
    EXPECT_EQ(m_Mesh->GetTileRef(m_Mesh->GetTileAt(1, 0, 0)) | 2u, nearest);
    EXPECT_FLOAT_EQ(10, point[0]);
    EXPECT_FLOAT_EQ(7.5f, point[2]);
}

TEST_F(PathSearchTest, ASearchWhoseCostsAreNotNumbersStillEnds)
{
    // Cells 7.5e37 wide at area cost 0: each step costs infinity times zero. Column 2 is blocked,
    // so the end is out of reach and the cells left of it keep reaching each other round their
    // squares.
    GridTileLayout layout;
    layout.cells = 4;
    layout.tileSize = 3e38f;
    layout.blocked.assign(16, false);
    for (int j = 0; j < 4; ++j)
        layout.blocked[size_t(j * 4 + 2)] = true;
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout)));
    // A width of 7.5e37 overflows when squared, and infinity times zero is not a number. Such a
    // cost compares false with every other, so a test for "not cheaper than before" never holds
    // and cannot by itself stop cells from being opened again.
    m_Filter.areaCost[0] = 0;
    const float a[3] = {3e37f, 0, 3e37f}, b[3] = {2.6e38f, 0, 3e37f};
    NavStatus status = m_Query->InitSlicedFindPath(Cell(layout, 0, 0), Cell(layout, 3, 0), a, b, &m_Filter);
    // The limit of 1000 rounds turns an endless search into a failed check, not a hung test.
    for (int i = 0; i < 1000 && NavStatusInProgress(status); ++i)
        status = m_Query->UpdateSlicedFindPath(10, nullptr);
    EXPECT_FALSE(NavStatusInProgress(status));
}

TEST_F(PathSearchTest, ATileWhoseExtentOverflowsIsRefused)
{
    NavTileWriterInput input = PolygonTileInput({{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}});
    // Each bound is a finite float, but their difference, 6e38, is beyond the float range and
    // becomes infinity.
    input.bmin[0] = -3e38f;
    input.bmax[0] = 3e38f;
    const std::vector<uint8_t> tile = WriteNavMeshTile(input);
    TiledNavMesh mesh;
    ASSERT_EQ(kNavSuccess, mesh.Init(MakeTileParams(10), 1));
    std::vector<uint8_t> data = tile;
    // The flags are 0, so the vector keeps its buffer. The mesh is a local one, and the fixture's
    // pointers stay null.
    EXPECT_EQ(0x80000008u, mesh.AddTile(data.data(), int32_t(data.size()), 0, 0, nullptr));
}
}
