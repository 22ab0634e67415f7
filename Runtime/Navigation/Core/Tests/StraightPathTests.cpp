// Corners of a polygon path: the funnel over its portals.

#include <gtest/gtest.h>

#include "NavMeshBuilders.h"
#include "Runtime/Navigation/Core/NavQuery.h"

namespace
{
// Checks the corners a straight path takes through a list of polygons, by position, flag and
// reported status. Tests put one tile in a mesh with Load, get a polygon path from Search or write
// it by hand, and pass it to ExpectCorners. Load has to run first, because it makes the query and
// the reference base that the rest depends on.
struct Corner
{
    float x, z;
    // As the tests expect it: 1 at the start, 2 at the end, 4 where an off-mesh connection begins,
    // 0 at a plain turn.
    uint8_t flag;
};

class StraightPathTest : public testing::Test
{
protected:
    void TearDown() override
    {
        DestroyNavQuery(m_Query);
        DestroyTiledNavMesh(m_Mesh);
    }

    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    void Load(const std::vector<uint8_t>& tile)
    {
        m_Mesh = LoadTiles(MakeTileParams(10), {tile});
        ASSERT_TRUE(m_Mesh);
        m_Query = CreateNavQuery(m_Mesh, 512);
        ASSERT_TRUE(m_Query);
        // The tile's reference with no polygon index in it; a test ORs an index in to name one
        // polygon.
        m_Base = m_Mesh->GetPolyRefBase(m_Mesh->GetTileAt(0, 0, 0));
    }

    // Runs the sliced search in steps of 100 until it is no longer in progress. The final status
    // is dropped, so callers check the path's length instead.
    std::vector<NavPolyRef> Search(NavPolyRef start, NavPolyRef end, const float* a, const float* b)
    {
        NavStatus status = m_Query->InitSlicedFindPath(start, end, a, b, &m_Filter);
        while (NavStatusInProgress(status))
            status = m_Query->UpdateSlicedFindPath(100, nullptr);
        std::vector<NavPolyRef> path(256);
        int count = 0;
        m_Query->FinalizeSlicedFindPath(path.data(), &count, 256);
        path.resize(size_t(count));
        return path;
    }

    // maxPoints may not exceed 32, the size of the local buffers. Heights are not compared.
    void ExpectCorners(const std::vector<Corner>& expected, const float* a, const float* b,
                       const std::vector<NavPolyRef>& path, NavStatus status = kNavSuccess, int maxPoints = 32)
    {
        float points[32 * 3];
        uint8_t flags[32];
        NavPolyRef refs[32];
        int count = 0;
        EXPECT_EQ(status, m_Query->FindStraightPath(a, b, path.data(), int(path.size()), points, flags, refs, &count,
                                                    maxPoints));
        ASSERT_EQ(expected.size(), size_t(count));
        for (int i = 0; i < count; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(expected[size_t(i)].x, points[i * 3], 1e-5f);
            EXPECT_NEAR(expected[size_t(i)].z, points[i * 3 + 2], 1e-5f);
            EXPECT_EQ(expected[size_t(i)].flag, flags[i]);
        }
    }

    TiledNavMesh* m_Mesh = nullptr;
    NavQuery* m_Query = nullptr;
    NavPolyRef m_Base = 0;
    NavAreaFilter m_Filter;
};

TEST_F(StraightPathTest, OnePolygonGivesItsStartAndEnd)
{
    GridTileLayout layout;
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout)));
    const float a[3] = {0.2f, 0, 0.3f}, b[3] = {0.8f, 0, 0.6f};
    ExpectCorners({{0.2f, 0.3f, 1}, {0.8f, 0.6f, 2}}, a, b, {m_Base});
    // With start and end equal there is one corner, and it carries the end flag.
    ExpectCorners({{0.2f, 0.3f, 2}}, a, a, {m_Base});
}

TEST_F(StraightPathTest, APathRoundAWallTurnsAtItsCorner)
{
    GridTileLayout layout;
    layout.cells = 3;
    layout.tileSize = 3;
    layout.blocked = {false, true, true, false, true, true, false, false, false};
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout)));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {2.5f, 0, 2.5f};
    const std::vector<NavPolyRef> path =
        Search(m_Base | NavPolyRef(GridCellPoly(layout, 0, 0)), m_Base | NavPolyRef(GridCellPoly(layout, 2, 2)), a, b);
    // The open cells form an L: (0,0), (0,1), (0,2), (1,2), (2,2).
    ASSERT_EQ(5u, path.size());
    ExpectCorners({{0.5f, 0.5f, 1}, {1, 2, 0}, {2.5f, 2.5f, 2}}, a, b, path);
    // Two points only fit: the corner is the last, with the buffer reported full.
    ExpectCorners({{0.5f, 0.5f, 1}, {1, 2, 0}}, a, b, path, kNavSuccess | kNavBufferTooSmall, 2);
}

TEST_F(StraightPathTest, AConnectionsStartIsACornerFlaggedAsOffMesh)
{
    ASSERT_NO_FATAL_FAILURE(Load(WriteNavMeshTile(SplitGridWithConnection(-1))));
    const GridTileLayout layout = SplitGridSpec();
    const float a[3] = {1.5f, 0, 5.5f}, b[3] = {8.5f, 0, 5.5f};
    const std::vector<NavPolyRef> path =
        Search(m_Base | NavPolyRef(GridCellPoly(layout, 1, 5)), m_Base | NavPolyRef(GridCellPoly(layout, 8, 5)), a, b);
    // Cells 1, 2 and 3 of the row, the connection, then cells 7 and 8.
    ASSERT_EQ(6u, path.size());
    ExpectCorners({{1.5f, 5.5f, 1}, {3.5f, 5.5f, 4}, {7.5f, 5.5f, 0}, {8.5f, 5.5f, 2}}, a, b, path);
}

TEST_F(StraightPathTest, AnUnlinkedStepEndsThePathAtTheNearestPointOfItsLastPolygon)
{
    const GridTileLayout layout = SplitGridSpec();
    ASSERT_NO_FATAL_FAILURE(Load(MakeGridTile(layout)));
    const float a[3] = {4.5f, 0, 5.5f}, b[3] = {8.5f, 0, 7.5f};
    const std::vector<NavPolyRef> path = {m_Base | NavPolyRef(GridCellPoly(layout, 4, 5)),
                                          m_Base | NavPolyRef(GridCellPoly(layout, 6, 5))};
    // Column 5 lies between the two cells, so they share no portal. The end (8.5, 7.5) is brought
    // to the nearest point of cell (4, 5), which is (5, 6).
    ExpectCorners({{4.5f, 5.5f, 1}, {5, 6, 0}}, a, b, path, kNavSuccess | kNavPartialResult);
    float points[6];
    // Starts at 1 so that the zero below proves the refused call wrote it.
    int count = 1;
    const NavPolyRef none[1] = {0};
    EXPECT_EQ(0x80000008u, m_Query->FindStraightPath(a, b, none, 1, points, nullptr, nullptr, &count, 2));
    EXPECT_EQ(0, count);
}
}
