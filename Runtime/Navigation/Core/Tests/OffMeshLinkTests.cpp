// Off-mesh links added at run time, and the operations they share with baked connections.

#include <gtest/gtest.h>

#include <functional>

#include "NavMeshBuilders.h"
#include "Runtime/Navigation/Core/NavQuery.h"

namespace
{
// Runs links added to a loaded mesh, and connections baked into tile data, through the same calls
// for end points, user values, costs and searches. A test loads its tiles first, then turns ground
// points into polygon references with At, which needs the query that Load creates, and runs whole
// searches with Search. References link the steps: the one returned for a link is what later calls
// query, change or remove, and 0 means that no link was made. At, Search and the filter checks
// share m_Filter, so a cost or mask set on it holds for the rest of that test.
class OffMeshLinkTest : public testing::Test
{
protected:
    // The query works on the mesh, so it goes first. A test that creates no query, or whose
    // loading failed, passes null here.
    void TearDown() override
    {
        DestroyNavQuery(m_Query);
        DestroyTiledNavMesh(m_Mesh);
    }

    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // it in ASSERT_NO_FATAL_FAILURE, or they would go on with null pointers.
    void Load(const std::vector<std::vector<uint8_t>>& tiles)
    {
        m_Mesh = LoadTiles(MakeTileParams(10), tiles);
        ASSERT_TRUE(m_Mesh);
        m_Query = CreateNavQuery(m_Mesh, 1024);
        ASSERT_TRUE(m_Query);
    }

    // Tiles of 10 x 10 cells at the given grid cells.
    void LoadGrid(const std::vector<std::pair<int, int>>& cells)
    {
        std::vector<std::vector<uint8_t>> tiles;
        for (const auto& cell : cells)
        {
            GridTileLayout layout;
            layout.tileX = cell.first;
            layout.tileY = cell.second;
            tiles.push_back(MakeGridTile(layout));
        }
        Load(tiles);
    }

    // The search box is narrow in x and z, so a point well inside a cell picks that cell's
    // polygon. The point has height 0, which suits the flat grids here. The result is 0 when
    // nothing is found, so a misplaced point shows up as a null reference in the calls that use
    // it.
    NavPolyRef At(float x, float z) const
    {
        const float centre[3] = {x, 0, z}, extents[3] = {0.1f, 1, 0.1f};
        NavPolyRef ref = 0;
        m_Query->FindNearestPoly(centre, extents, &m_Filter, &ref, nullptr);
        return ref;
    }

    // Steps the search until it is no longer in progress, then trims the path to the count
    // written. The status returned is that of the finalizing call, which replaces the one from the
    // start or the updates, so a refused start shows only through it.
    NavStatus Search(NavPolyRef start, NavPolyRef end, const float* a, const float* b, std::vector<NavPolyRef>& path)
    {
        NavStatus status = m_Query->InitSlicedFindPath(start, end, a, b, &m_Filter);
        while (NavStatusInProgress(status))
            status = m_Query->UpdateSlicedFindPath(50, nullptr);
        path.assign(256, 0);
        int count = 0;
        status = m_Query->FinalizeSlicedFindPath(path.data(), &count, 256);
        path.resize(size_t(count));
        return status;
    }

    TiledNavMesh* m_Mesh = nullptr;
    NavQuery* m_Query = nullptr;
    NavAreaFilter m_Filter;
};

TEST_F(OffMeshLinkTest, ALinkEndingDiagonallyOutsideUsesTheDiagonalCellsTile)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // With cells 10 wide, the start falls in cell (0, 0) and the end in cell (1, 1), since both
    // 10.5 and 10.6 lie past 10. The start floats at 0.2 to show that ends are snapped to the
    // ground.
    const float start[3] = {9.5f, 0.2f, 9.5f}, end[3] = {10.5f, 0, 10.6f};
    const NavPolyRef ref = m_Mesh->AddDynamicOffMeshLink(start, end, 77, true, 2);
    ASSERT_NE(0u, ref);
    const DynamicOffMeshLink* link = m_Mesh->GetDynamicOffMeshLink(ref);
    ASSERT_TRUE(link);
    // Side 1 is the neighbour at plus x and plus z. Area 2 gives the flag 1 << 2 = 4, which is why
    // area 32 is refused below: 32 bits hold areas 0 to 31 only.
    EXPECT_EQ(1, link->side);
    EXPECT_EQ(4u, link->flags);
    EXPECT_FLOAT_EQ(0, link->snappedStart[1]);
    EXPECT_FLOAT_EQ(10.6f, link->snappedEnd[2]);
    // A link is named within the tile of its start, whichever tile its end lies in, yet both end
    // polygons are linked to it because it was added as two-way.
    EXPECT_EQ(m_Mesh->GetTileAt(0, 0, 0), m_Mesh->GetTileByRef(ref));
    EXPECT_EQ(m_Mesh->GetTileAt(1, 1, 0), m_Mesh->GetTileByRef(At(10.5f, 10.6f)));
    EXPECT_TRUE(m_Mesh->HasLinkBetween(At(9.5f, 9.5f), ref));
    EXPECT_TRUE(m_Mesh->HasLinkBetween(At(10.5f, 10.6f), ref));
    EXPECT_FALSE(m_Mesh->HasLinkBetween(At(5.5f, 5.5f), ref));
    uint32_t user = 0;
    EXPECT_EQ(kNavSuccess, m_Mesh->GetOffMeshUserValue(ref, &user));
    EXPECT_EQ(77u, user);
    // Refused: no flag bit for the area, no ground near an end, no tile at the start.
    const float far[3] = {10.5f, 3, 10.5f}, outside[3] = {-3, 0, 5};
    EXPECT_EQ(0u, m_Mesh->AddDynamicOffMeshLink(start, end, 0, true, 32));
    EXPECT_EQ(0u, m_Mesh->AddDynamicOffMeshLink(start, far, 0, true, 0));
    EXPECT_EQ(0u, m_Mesh->AddDynamicOffMeshLink(outside, end, 0, true, 0));
}

// Two 8 x 8 tiles of 64 polygons each, references for 128 polygons per tile: the first tile takes
// 64 run-time links, each named within it; the next would name a polygon of the second tile.
TEST_F(OffMeshLinkTest, RunTimeLinksFillThePolygonBitsAndNoMore)
{
    m_Mesh = LoadTiles(MakeTileParams(8, 2, 128), MakeGridTileRow(2, 8));
    ASSERT_TRUE(m_Mesh);
    // All links share the same end points. Duplicates are accepted, and each gets a reference and
    // an index of its own.
    const float start[3] = {2.5f, 0, 2.5f}, end[3] = {5.5f, 0, 2.5f};
    for (int i = 0; i < 64; ++i)
    {
        NavStatus status = 0;
        const NavPolyRef ref = m_Mesh->AddDynamicOffMeshLink(start, end, uint32_t(i), true, 0, &status);
        ASSERT_NE(0u, ref) << i;
        EXPECT_EQ(kNavSuccess, status);
        // Starting from 99, a value no link here can have, an output left unwritten fails the
        // comparisons below.
        uint32_t slot = 99, index = 99;
        ASSERT_TRUE(m_Mesh->IsDynamicOffMeshLink(ref, &slot, &index)) << i;
        EXPECT_EQ(0u, slot);
        EXPECT_EQ(uint32_t(i), index);
    }
    NavStatus status = 0;
    // The 64 ground polygons and 64 links use up the numbers 0 to 127. A further link would need
    // 128, which does not fit in the seven bits that 128 polygons take.
    EXPECT_EQ(0u, m_Mesh->AddDynamicOffMeshLink(start, end, 64, true, 0, &status));
    EXPECT_EQ(kNavFailure | kNavBufferTooSmall, status);
    // Refused for another reason, the status says only that it failed.
    const float outside[3] = {-3, 0, 5};
    EXPECT_EQ(0u, m_Mesh->AddDynamicOffMeshLink(outside, end, 0, true, 0, &status));
    EXPECT_EQ(kNavFailure, status);
}

TEST_F(OffMeshLinkTest, AOneWayLinkIsTraversedFromItsStartOnly)
{
    ASSERT_NO_FATAL_FAILURE(Load({MakeGridTile(SplitGridSpec())}));
    const float left[3] = {4.5f, 0, 2.5f}, right[3] = {6.5f, 0, 2.5f};
    // The fourth argument, false, makes the link one-way: the start polygon gets a link to it and
    // the end polygon gets none. The two halves of the split grid have no other way across, so a
    // search shows at once whether the link can be used.
    const NavPolyRef ref = m_Mesh->AddDynamicOffMeshLink(left, right, 0, false, 0);
    ASSERT_NE(0u, ref);
    EXPECT_TRUE(m_Mesh->HasLinkBetween(At(4.5f, 2.5f), ref));
    EXPECT_FALSE(m_Mesh->HasLinkBetween(At(6.5f, 2.5f), ref));
    const float a[3] = {1.5f, 0, 2.5f}, b[3] = {8.5f, 0, 2.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(kNavSuccess, Search(At(1.5f, 2.5f), At(8.5f, 2.5f), a, b, path));
    EXPECT_NE(path.end(), std::find(path.begin(), path.end(), ref));
    // From the right half the link cannot be entered, so the search still succeeds but its path
    // stops short of the goal.
    EXPECT_EQ(kNavSuccess | kNavPartialResult, Search(At(8.5f, 2.5f), At(1.5f, 2.5f), b, a, path));

    // Its start is a corner flagged as off-mesh, its end an ordinary corner.
    float points[16 * 3];
    uint8_t flags[16];
    int count = 0;
    // The path now holds the partial result of the reverse search, so the forward one is run again
    // before its corners are taken.
    Search(At(1.5f, 2.5f), At(8.5f, 2.5f), a, b, path);
    ASSERT_EQ(kNavSuccess, m_Query->FindStraightPath(a, b, path.data(), int(path.size()), points, flags, nullptr,
                                                     &count, 16));
    // The four corners are a, the link's start, its end, and b. Each point takes three floats, so
    // points[3] and points[6] are the x of the second and third.
    ASSERT_EQ(4, count);
    EXPECT_EQ(4, flags[1]);
    EXPECT_FLOAT_EQ(4.5f, points[3]);
    EXPECT_FLOAT_EQ(6.5f, points[6]);
    float start[3], end[3];
    // The first argument is the polygon the link is entered from, and it must be linked to it.
    // Cell (1, 2), tried last, lies on the path but does not touch the link, so the call fails.
    EXPECT_EQ(kNavSuccess, m_Mesh->GetOffMeshEndPoints(At(4.5f, 2.5f), ref, start, end));
    EXPECT_FLOAT_EQ(4.5f, start[0]);
    EXPECT_FLOAT_EQ(6.5f, end[0]);
    EXPECT_EQ(kNavFailure, m_Mesh->GetOffMeshEndPoints(At(1.5f, 2.5f), ref, start, end));

    m_Mesh->RemoveDynamicOffMeshLink(ref);
    // -1 marks an empty list. The removed reference is still good for finding the tile it was
    // named in.
    EXPECT_EQ(-1, m_Mesh->FirstExtraLink(m_Mesh->GetTileByRef(ref), At(4.5f, 2.5f)));
    EXPECT_EQ(kNavSuccess | kNavPartialResult, Search(At(1.5f, 2.5f), At(8.5f, 2.5f), a, b, path));
}

TEST_F(OffMeshLinkTest, RemovingTheStartTileDropsTheLinkAndItsBackLink)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({{0, 0}, {1, 0}}));
    const float start[3] = {9.5f, 0, 5.5f}, end[3] = {10.5f, 0, 5.5f};
    const NavPolyRef ref = m_Mesh->AddDynamicOffMeshLink(start, end, 0, true, 0);
    ASSERT_NE(0u, ref);
    const NavPolyRef endPoly = At(10.5f, 5.5f);
    // The end's polygon and slot are looked up before the removal, and stay usable because only
    // the other tile goes.
    const NavMeshTileSlot* endSlot = m_Mesh->GetTileByRef(endPoly);
    ASSERT_NE(-1, m_Mesh->FirstExtraLink(endSlot, endPoly));
    // Seen from the end's tile, side 4 points back towards minus x, where the start's tile lies.
    // This back link belongs to a tile that stays loaded, so removing the start tile has to clear
    // it there too, or it would lead to a link that is gone.
    EXPECT_EQ(4, m_Mesh->GetExtraLink(endSlot, m_Mesh->FirstExtraLink(endSlot, endPoly)).side);
    ASSERT_EQ(kNavSuccess, m_Mesh->RemoveTile(m_Mesh->GetTileRef(m_Mesh->GetTileAt(0, 0, 0)), nullptr, nullptr));
    EXPECT_FALSE(m_Mesh->GetDynamicOffMeshLink(ref));
    EXPECT_EQ(-1, m_Mesh->FirstExtraLink(endSlot, endPoly));
}

TEST_F(OffMeshLinkTest, ABakedConnectionEnteredFromItsEndRunsBackwards)
{
    ASSERT_NO_FATAL_FAILURE(Load({WriteNavMeshTile(SplitGridWithConnection(-1))}));
    // A tile reference has its polygon bits at zero, so adding the number of the first off-mesh
    // polygon gives the reference of the baked connection.
    const NavPolyRef con = m_Mesh->GetTileRef(m_Mesh->GetTileAt(0, 0, 0)) |
                           NavPolyRef(m_Mesh->GetTileAt(0, 0, 0)->header->offMeshBase);
    float start[3], end[3];
    ASSERT_EQ(kNavSuccess, m_Mesh->GetOffMeshEndPoints(At(3.5f, 5.5f), con, start, end));
    EXPECT_FLOAT_EQ(3.5f, start[0]);
    EXPECT_FLOAT_EQ(7.5f, end[0]);
    // The connection runs from x = 3.5 to x = 7.5. Entered from the polygon at its end, the two
    // points come back swapped, so a caller can move from start to end whichever way it travels.
    ASSERT_EQ(kNavSuccess, m_Mesh->GetOffMeshEndPoints(At(7.5f, 5.5f), con, start, end));
    EXPECT_FLOAT_EQ(7.5f, start[0]);
    EXPECT_FLOAT_EQ(3.5f, end[0]);
    // Here there is no polygon to come from, and a ground polygon stands in the connection's
    // place.
    EXPECT_EQ(kNavFailure, m_Mesh->GetOffMeshEndPoints(0, At(3.5f, 5.5f), start, end));

    uint32_t user;
    uint16_t kind;
    int active;
    m_Mesh->SetOffMeshUserValue(con, 9);
    ASSERT_TRUE(m_Mesh->GetOffMeshLinkInfo(con, &user, &kind, &active));
    EXPECT_EQ(9u, user);
    EXPECT_EQ(1, active);
    // Deactivating keeps the connection in the mesh, so its details can still be read, but the
    // filter rejects it. Activating it again brings back flag 8, the bit of its area 3.
    m_Mesh->SetOffMeshConnectionActive(con, 0);
    ASSERT_TRUE(m_Mesh->GetOffMeshLinkInfo(con, &user, &kind, &active));
    EXPECT_EQ(0, active);
    EXPECT_FALSE(m_Query->PassesFilter(con, &m_Filter));
    m_Mesh->SetOffMeshConnectionActive(con, 1);
    EXPECT_EQ(8u, m_Mesh->GetPolyFlags(con));
}

TEST_F(OffMeshLinkTest, ANegativeCostOverrideRestoresTheAreaCost)
{
    ASSERT_NO_FATAL_FAILURE(Load({WriteNavMeshTile(SplitGridWithConnection(-1))}));
    const float left[3] = {4.5f, 0, 2.5f}, right[3] = {6.5f, 0, 2.5f};
    const NavPolyRef link = m_Mesh->AddDynamicOffMeshLink(left, right, 0, true, 4);
    const NavPolyRef con = m_Mesh->GetTileRef(m_Mesh->GetTileAt(0, 0, 0)) |
                           NavPolyRef(m_Mesh->GetTileAt(0, 0, 0)->header->offMeshBase);
    // The connection has area 3 and the link area 4. Different costs for the two show that each
    // falls back to its own area.
    m_Filter.areaCost[3] = 6;
    m_Filter.areaCost[4] = 7;
    for (NavPolyRef ref : {link, con})
    {
        const float areaCost = ref == link ? 7.0f : 6.0f;
        m_Mesh->SetOffMeshCostOverride(ref, 2.5f);
        EXPECT_EQ(2.5f, m_Query->GetAreaCost(ref, &m_Filter));
        m_Mesh->SetOffMeshCostOverride(ref, -5);
        EXPECT_EQ(areaCost, m_Query->GetAreaCost(ref, &m_Filter));
    }
    // The -5 was stored as -1, the one value that stands for no override.
    EXPECT_EQ(-1, m_Mesh->GetDynamicOffMeshLink(link)->costOverride);
}

TEST_F(OffMeshLinkTest, EveryChangeAdvancesTheChangeStamp)
{
    ASSERT_NO_FATAL_FAILURE(Load({WriteNavMeshTile(SplitGridWithConnection(-1))}));
    const NavPolyRef con = m_Mesh->GetTileRef(m_Mesh->GetTileAt(0, 0, 0)) |
                           NavPolyRef(m_Mesh->GetTileAt(0, 0, 0)->header->offMeshBase);
    const float left[3] = {4.5f, 0, 2.5f}, right[3] = {6.5f, 0, 2.5f};
    NavPolyRef link = 0;
    NavTileRef tile = m_Mesh->GetTileRef(m_Mesh->GetTileAt(0, 0, 0));
    const std::vector<uint8_t> data = WriteNavMeshTile(SplitGridWithConnection(-1));
    struct Case
    {
        const char* name;
        std::function<void()> change;
    };
    // The cases run in order and depend on each other. The first sets the link that the next two
    // use, the connection is changed while its tile is still loaded, and the tile must be removed
    // before the same cell can be filled again.
    const Case cases[] = {
        {"adding a link", [&] { link = m_Mesh->AddDynamicOffMeshLink(left, right, 0, true, 0); }},
        {"its cost", [&] { m_Mesh->SetOffMeshCostOverride(link, 3); }},
        {"removing it", [&] { m_Mesh->RemoveDynamicOffMeshLink(link); }},
        {"deactivating a connection", [&] { m_Mesh->SetOffMeshConnectionActive(con, 0); }},
        {"removing a tile", [&] { m_Mesh->RemoveTile(tile, nullptr, nullptr); }},
        {"adding a tile",
         [&] { m_Mesh->AddTile(CopyToNavMemory(data), int32_t(data.size()), kNavTileFreeData, 0, &tile); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint32_t before = m_Mesh->GetChangeStamp();
        c.change();
        EXPECT_NE(before, m_Mesh->GetChangeStamp());
    }
    // Had adding the link failed, the two cases after it would have worked on a null reference.
    // The last case must also leave the tile loaded.
    EXPECT_NE(0u, link);
    EXPECT_EQ(1, m_Mesh->GetLoadedTileCount());
}

TEST_F(OffMeshLinkTest, ResettingDropsEveryRunTimeLink)
{
    ASSERT_NO_FATAL_FAILURE(Load({MakeGridTile(SplitGridSpec())}));
    const float left[3] = {4.5f, 0, 2.5f}, right[3] = {6.5f, 0, 2.5f};
    const NavPolyRef ref = m_Mesh->AddDynamicOffMeshLink(left, right, 0, true, 0);
    ASSERT_TRUE(m_Query->PassesFilter(ref, &m_Filter));
    m_Mesh->ResetAllDynamicLinks();
    EXPECT_FALSE(m_Query->PassesFilter(ref, &m_Filter));
    EXPECT_EQ(-1, m_Mesh->FirstExtraLink(m_Mesh->GetTileByRef(ref), At(4.5f, 2.5f)));
    // The pools are free again and serve a new link.
    EXPECT_NE(0u, m_Mesh->AddDynamicOffMeshLink(left, right, 0, true, 0));
}
}
