// The path corridor of a crowd agent and its cache of nearby walls, on grid tiles of unit cells.

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "NavMeshBuilders.h"
#include "Runtime/Navigation/Core/LocalWallSegments.h"
#include "Runtime/Navigation/Core/NavCorridor.h"

namespace
{
TEST(CorridorMergeTest, MergesFollowTheSharedPolygon)
{
    using Merge = int (*)(NavPolyRef*, int, int, const NavPolyRef*, int);
    const NavPolyRef A = 1, B = 2, C = 3, D = 4, E = 5, X = 6, Y = 7;
    // A moved start takes the last polygon that path and visited share and puts the visited ones
    // after it in front, reversed: {A, X, Y} before {A, B} gives {Y, X, A, B}. A moved end appends
    // them in order instead. A shortcut replaces the path up to the shared polygon and keeps the
    // rest. With nothing shared the path stays as it was, and what exceeds the capacity is cut
    // from the end.
    const struct
    {
        const char* name;
        Merge merge;
        std::vector<NavPolyRef> path, visited;
        int capacity;
        std::vector<NavPolyRef> expected;
    } cases[] = {
        {"start moved on", MergeCorridorStartMoved, {A, B, C}, {A, D, B}, 8, {B, C}},
        {"start strayed back", MergeCorridorStartMoved, {A, B}, {A, X, Y}, 8, {Y, X, A, B}},
        {"start moved, capacity", MergeCorridorStartMoved, {A, B}, {A, X, Y}, 3, {Y, X, A}},
        {"start moved, nothing shared", MergeCorridorStartMoved, {A, B}, {X, Y}, 8, {A, B}},
        {"end moved on", MergeCorridorEndMoved, {A, B, C}, {C, D, E}, 8, {A, B, C, D, E}},
        {"end moved, capacity", MergeCorridorEndMoved, {A, B, C}, {C, D, E}, 4, {A, B, C, D}},
        {"end moved back", MergeCorridorEndMoved, {A, B, C}, {B, X}, 8, {A, B, X}},
        {"end moved, nothing shared", MergeCorridorEndMoved, {A, B}, {X, Y}, 8, {A, B}},
        {"shortcut", MergeCorridorStartShortcut, {A, B, C, D}, {A, X, C}, 8, {A, X, C, D}},
        {"shortcut, capacity", MergeCorridorStartShortcut, {A, B, C, D}, {A, X, Y, C}, 4, {A, X, Y, C}},
        {"shortcut at its start", MergeCorridorStartShortcut, {A, B, C}, {A, X}, 8, {A, B, C}},
        {"shortcut, nothing shared", MergeCorridorStartShortcut, {A, B}, {X, Y}, 8, {A, B}},
    };
    for (const auto& c : cases)
    {
        std::vector<NavPolyRef> path = c.path;
        // The resize also gives the merge the full capacity to grow into, as the path usually
        // starts shorter.
        path.resize(size_t(c.capacity) + 1, 99);  // one guard past the capacity
        const int count = c.merge(path.data(), int(c.path.size()), c.capacity, c.visited.data(),
                                  int(c.visited.size()));
        EXPECT_EQ(c.expected, std::vector<NavPolyRef>(path.begin(), path.begin() + count)) << c.name;
        // The guard changes if a merge writes past the capacity it was given.
        EXPECT_EQ(99u, path.back()) << c.name;
    }
}

class NavCorridorTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The corridor and the query were made on the mesh, so the mesh goes last. This runs after
        // a failed Load too, when some pointers are still null.
        m_Corridor.Release();
        DestroyNavQuery(m_Query);
        DestroyTiledNavMesh(m_Mesh);
    }

    void Load(const GridTileLayout& layout, const std::vector<uint8_t>& tile)
    {
        // Kept so that Cell can turn grid cells into polygon indices of this layout, also when the
        // tile itself carries a connection.
        m_Spec = layout;
        m_Mesh = LoadTiles(MakeTileParams(10), {tile});
        // A fatal assertion leaves only this helper, which is why the tests wrap Load in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_Mesh);
        m_Query = CreateNavQuery(m_Mesh, 512);
        ASSERT_TRUE(m_Query);
        m_Base = m_Mesh->GetPolyRefBase(m_Mesh->GetTileAt(0, 0, 0));
        ASSERT_TRUE(m_Corridor.Init(m_Mesh, 256));
    }

    void Load(const GridTileLayout& layout) { Load(layout, MakeGridTile(layout)); }

    // The base has polygon index 0, so the index can be or-ed in. The cell must not be blocked:
    // GridCellPoly would give -1, which sets every bit.
    NavPolyRef Cell(int i, int j) const { return m_Base | NavPolyRef(GridCellPoly(m_Spec, i, j)); }

    // The corridor at a with the given path to b.
    void Place(const float* a, const float* b, const std::vector<NavPolyRef>& path)
    {
        // Reset puts the corridor at a on the first polygon, then SetCorridor supplies the target
        // and the path. The path must not be empty because of front().
        m_Corridor.Reset(path.front(), a);
        m_Corridor.SetCorridor(b, path.data(), int(path.size()), false);
    }

    std::vector<NavPolyRef> Path() const
    {
        return std::vector<NavPolyRef>(m_Corridor.GetPath(), m_Corridor.GetPath() + m_Corridor.GetPathCount());
    }

    GridTileLayout m_Spec;
    TiledNavMesh* m_Mesh = nullptr;
    NavQuery* m_Query = nullptr;
    NavPolyRef m_Base = 0;
    NavAreaFilter m_Filter;
    NavCorridor m_Corridor;
};

TEST_F(NavCorridorTest, ResetAndSetKeepTheirFlagsAndTheStamp)
{
    ASSERT_NO_FATAL_FAILURE(Load(GridTileLayout()));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {2.5f, 0, 0.5f};
    // Set beforehand so that the check after Reset proves the mark is cleared.
    m_Corridor.SetStale(true);
    m_Corridor.Reset(Cell(0, 0), a);
    EXPECT_TRUE(m_Corridor.IsValid());
    EXPECT_FALSE(m_Corridor.IsStale());
    EXPECT_EQ(std::vector<NavPolyRef>{Cell(0, 0)}, Path());

    m_Corridor.SetStale(true);
    const NavPolyRef path[2] = {Cell(0, 0), Cell(1, 0)};
    m_Corridor.SetCorridor(b, path, 2, true);
    EXPECT_TRUE(m_Corridor.IsValid());
    EXPECT_TRUE(m_Corridor.IsPartial());
    EXPECT_TRUE(m_Corridor.IsStale());  // setting a path leaves the stamp alone
    // A path of no polygons makes the corridor invalid, even though the pointer is good.
    m_Corridor.SetCorridor(b, path, 0, false);
    EXPECT_FALSE(m_Corridor.IsValid());
    EXPECT_FALSE(m_Corridor.IsPartial());

    // The point b lies in cell (2, 0) while the path ends at (1, 0). The corridor takes both as
    // given, and the jump puts the position at b and keeps only the last polygon.
    m_Corridor.SetCorridor(b, path, 2, false);
    m_Corridor.JumpToTarget();
    EXPECT_FLOAT_EQ(2.5f, m_Corridor.GetPosition()[0]);
    EXPECT_EQ(std::vector<NavPolyRef>{Cell(1, 0)}, Path());
}

TEST_F(NavCorridorTest, ACorridorIsStaleBySetStampAndWhenTheMeshChanges)
{
    ASSERT_NO_FATAL_FAILURE(Load(GridTileLayout()));
    const float a[3] = {0.5f, 0, 0.5f};
    m_Corridor.Reset(Cell(0, 0), a);
    EXPECT_FALSE(m_Corridor.IsStale());
    m_Corridor.SetStale(true);
    EXPECT_TRUE(m_Corridor.IsStale());
    m_Corridor.SetStale(false);
    EXPECT_FALSE(m_Corridor.IsStale());

    const float start[3] = {1.5f, 0, 1.5f}, end[3] = {4.5f, 0, 4.5f};
    // Adding a link changes the mesh, which makes the corridor stale without any call on it.
    ASSERT_NE(0u, m_Mesh->AddDynamicOffMeshLink(start, end, 0, true, 0));
    EXPECT_TRUE(m_Corridor.IsStale());
    // Clearing the mark accepts the mesh as it is now, so the earlier change no longer counts.
    m_Corridor.SetStale(false);
    EXPECT_FALSE(m_Corridor.IsStale());
}

TEST_F(NavCorridorTest, CornersDropThoseAtThePositionAndStopAtALinksStart)
{
    ASSERT_NO_FATAL_FAILURE(Load(SplitGridSpec(), WriteNavMeshTile(SplitGridWithConnection(-1))));
    float corners[4 * 3];
    uint8_t flags[4];
    NavPolyRef refs[4];
    // The target near is 0.005 from the position, close enough for its corner to be dropped;
    // farther below, at 0.02, is kept.
    const float a[3] = {1.5f, 0, 5.5f}, near[3] = {1.505f, 0, 5.5f}, b[3] = {8.5f, 0, 5.5f};
    Place(a, near, {Cell(1, 5)});
    EXPECT_EQ(0, m_Corridor.FindCorners(corners, flags, refs, 4, m_Query, &m_Filter));
    const float farther[3] = {1.52f, 0, 5.5f};
    Place(a, farther, {Cell(1, 5)});
    EXPECT_EQ(1, m_Corridor.FindCorners(corners, flags, refs, 4, m_Query, &m_Filter));

    // The blocked column leaves the link as the only way from cell (1, 5) to (8, 5), so the path
    // found has to contain it.
    NavStatus status = m_Query->InitSlicedFindPath(Cell(1, 5), Cell(8, 5), a, b, &m_Filter);
    // Runs the search to its end in steps of 50 iterations; finalizing is only right once it is no
    // longer in progress.
    while (NavStatusInProgress(status))
        status = m_Query->UpdateSlicedFindPath(50, nullptr);
    std::vector<NavPolyRef> path(16);
    int count = 0;
    ASSERT_TRUE(NavStatusSucceeded(m_Query->FinalizeSlicedFindPath(path.data(), &count, 16)));
    path.resize(size_t(count));
    Place(a, b, path);
    // One corner although there is room for four and the target lies beyond: the list ends where
    // the link has to be entered.
    ASSERT_EQ(1, m_Corridor.FindCorners(corners, flags, refs, 4, m_Query, &m_Filter));
    EXPECT_FLOAT_EQ(3.5f, corners[0]);
    EXPECT_EQ(kNavStraightPathOffMeshConnection, flags[0]);
}

TEST_F(NavCorridorTest, EnteringALinkKeepsThePolygonsBeyondIt)
{
    ASSERT_NO_FATAL_FAILURE(Load(SplitGridSpec(), WriteNavMeshTile(SplitGridWithConnection(-1))));
    const float a[3] = {3.5f, 0, 5.5f}, b[3] = {7.5f, 0, 5.5f};
    NavPolyRef link = 0;
    // The grid has 90 polygons, so a span of 100 refs takes in the link as well. The loop ends at
    // the first ref that is a connection.
    for (NavPolyRef ref = m_Base; ref < m_Base + 100 && !link; ++ref)
    {
        const NavMeshOffMeshConnection* connection;
        const NavMeshPoly* poly;
        if (m_Mesh->GetOffMeshConnectionByRef(ref, connection, poly))
            link = ref;
    }
    ASSERT_NE(0u, link);
    Place(a, b, {Cell(3, 5), link, Cell(7, 5)});
    float start[3], end[3];
    // Cell (0, 0) is not on the path, so the call fails and, as the count shows, must not use up
    // any polygons.
    EXPECT_FALSE(m_Corridor.MoveOverOffMeshConnection(Cell(0, 0), start, end, m_Query));
    EXPECT_EQ(3, m_Corridor.GetPathCount());
    ASSERT_TRUE(m_Corridor.MoveOverOffMeshConnection(link, start, end, m_Query));
    // Everything up to and including the link is gone, and the position is already at the far end
    // although the agent has yet to travel there.
    EXPECT_EQ(std::vector<NavPolyRef>{Cell(7, 5)}, Path());
    EXPECT_FLOAT_EQ(3.5f, start[0]);
    EXPECT_FLOAT_EQ(7.5f, end[0]);
    EXPECT_FLOAT_EQ(7.5f, m_Corridor.GetPosition()[0]);
    EXPECT_FLOAT_EQ(5.5f, m_Corridor.GetPosition()[2]);
}
TEST_F(NavCorridorTest, MovingThePositionDropsPolygonsBehindAndStopsAtWalls)
{
    ASSERT_NO_FATAL_FAILURE(Load(SplitGridSpec()));
    const float a[3] = {3.5f, 0, 5.5f}, b[3] = {4.5f, 0, 8.5f};
    Place(a, b, {Cell(3, 5), Cell(4, 5), Cell(4, 6), Cell(4, 7), Cell(4, 8)});
    const float step[3] = {4.5f, 0, 5.5f};
    m_Corridor.MovePosition(step, m_Query, &m_Filter);
    // The step from cell (3, 5) to (4, 5) drops the polygon left behind; the rest of the path is
    // untouched.
    EXPECT_EQ((std::vector<NavPolyRef>{Cell(4, 5), Cell(4, 6), Cell(4, 7), Cell(4, 8)}), Path());
    EXPECT_FLOAT_EQ(4.5f, m_Corridor.GetPosition()[0]);

    // The wall is the edge of the blocked column at x = 5, so a move to 5.6 ends there, still in
    // cell (4, 5).
    const float intoWall[3] = {5.6f, 0, 5.5f};
    m_Corridor.MovePosition(intoWall, m_Query, &m_Filter);
    EXPECT_FLOAT_EQ(5, m_Corridor.GetPosition()[0]);
    EXPECT_EQ(Cell(4, 5), m_Corridor.GetFirstPoly());

    // Straying off the path walks back through the polygons strayed into.
    const float aside[3] = {3.5f, 0, 4.5f};
    m_Corridor.MovePosition(aside, m_Query, &m_Filter);
    EXPECT_EQ(Cell(3, 4), m_Corridor.GetFirstPoly());
    // The target end is kept: only the front of the path grows.
    EXPECT_EQ(Cell(4, 8), m_Corridor.GetLastPoly());
    EXPECT_TRUE(m_Corridor.IsValid());

    // Index 255 does not exist in a tile of 90 polygons. Moving from such a polygon leaves the
    // corridor invalid instead of moving it.
    Place(a, b, {m_Base | 0xFFu});
    m_Corridor.MovePosition(step, m_Query, &m_Filter);
    EXPECT_FALSE(m_Corridor.IsValid());
}

TEST_F(NavCorridorTest, MovingTheTargetExtendsThePathBehindIt)
{
    ASSERT_NO_FATAL_FAILURE(Load(GridTileLayout()));
    const float a[3] = {0.5f, 0, 0.5f};
    Place(a, a, {Cell(0, 0)});
    const float target[3] = {2.5f, 0, 0.5f};
    m_Corridor.MoveTargetPosition(target, m_Query, &m_Filter);
    // The target crossed cells (1, 0) and (2, 0), and both are appended after the polygon the path
    // had.
    EXPECT_EQ((std::vector<NavPolyRef>{Cell(0, 0), Cell(1, 0), Cell(2, 0)}), Path());
    EXPECT_FLOAT_EQ(2.5f, m_Corridor.GetTarget()[0]);
    // There is no mesh below x = 0, so the target stops at the edge. On its way back it shortens
    // the path again to end at cell (0, 0).
    const float outside[3] = {-3, 0, 0.5f};
    m_Corridor.MoveTargetPosition(outside, m_Query, &m_Filter);
    EXPECT_FLOAT_EQ(0, m_Corridor.GetTarget()[0]);
    EXPECT_EQ(Cell(0, 0), m_Corridor.GetLastPoly());
}

TEST_F(NavCorridorTest, ShortcutsReplaceADetourByTheDirectPolygons)
{
    ASSERT_NO_FATAL_FAILURE(Load(GridTileLayout()));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {2.5f, 0, 0.5f};
    // Five polygons through row 1 against three straight along row 0, between the same ends.
    const std::vector<NavPolyRef> detour = {Cell(0, 0), Cell(0, 1), Cell(1, 1), Cell(2, 1), Cell(2, 0)};
    const std::vector<NavPolyRef> direct = {Cell(0, 0), Cell(1, 0), Cell(2, 0)};
    Place(a, b, detour);
    // The straight line to b stays inside row 0, so the polygons it crosses replace the detour.
    m_Corridor.OptimizePathVisibility(b, m_Query, &m_Filter);
    EXPECT_EQ(direct, Path());
    // Within the first polygon nothing is crossed, so nothing changes.
    Place(a, b, detour);
    const float inside[3] = {0.9f, 0, 0.9f};
    m_Corridor.OptimizePathVisibility(inside, m_Query, &m_Filter);
    EXPECT_EQ(detour, Path());

    // The path still is the detour here, as the call above changed nothing. This variant searches
    // over the polygons and needs no point to look at.
    EXPECT_TRUE(m_Corridor.OptimizePathTopology(m_Query, &m_Filter));
    EXPECT_EQ(direct, Path());
    // Two polygons leave nothing between them to improve, so the call reports no change.
    Place(a, b, {Cell(0, 0), Cell(1, 0)});
    EXPECT_FALSE(m_Corridor.OptimizePathTopology(m_Query, &m_Filter));
}

TEST(LocalWallSegmentsTest, TheCacheKeepsTheEightNearestInOrder)
{
    LocalWallSegments walls;
    // FLT_MAX as the centre marks a cache that has not been filled.
    EXPECT_EQ(FLT_MAX, walls.GetCentre()[0]);
    // Each segment starts at x = its distance, so its points show where it went.
    const auto add = [&](float d) {
        const float segment[6] = {d, 0, 0, d, 0, 1};
        walls.AddSegment(d, segment);
    };
    for (float d : {5.f, 2.f, 8.f, 1.f, 7.f, 3.f, 6.f, 4.f})
        add(d);
    // The cache is full and 9 is farther than its last entry, so it is not taken.
    add(9);
    ASSERT_EQ(8, walls.GetSegmentCount());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(float(i + 1), walls.GetSegment(i).distanceSqr);
        EXPECT_EQ(float(i + 1), walls.GetSegment(i).p[0]);
        EXPECT_EQ(1.f, walls.GetSegment(i).q[2]);
    }
    // Nearer than all the others: it goes in front, each entry moves back one, and the segment at
    // 8 falls out. Entry i then holds distance i, apart from the first.
    add(0.5f);
    ASSERT_EQ(8, walls.GetSegmentCount());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i == 0 ? 0.5f : float(i), walls.GetSegment(i).p[0]);
}

TEST_F(NavCorridorTest, WallsAreTheUnpassableEdgesWithinRange)
{
    GridTileLayout layout = SplitGridSpec();
    layout.areas.assign(100, 0);
    layout.areas[size_t(5 * 10 + 3)] = 1;  // cell (3, 5), flag 2
    ASSERT_NO_FATAL_FAILURE(Load(layout));
    LocalWallSegments walls;
    const float p[3] = {4.5f, 0, 5.5f};
    // Range 0.8 is 0.64 squared. The wall of cell (4, 5) is 0.5 away, which is 0.25 squared. Those
    // of (4, 4) and (4, 6) are nearest at a corner, 0.25 + 0.25 = 0.5, and the next ones are out
    // of range.
    walls.Update(Cell(4, 5), p, 0.8f, m_Query, &m_Filter);
    EXPECT_EQ(4.5f, walls.GetCentre()[0]);
    // The blocked column at x = 5, along cells (4, 5) and its neighbours within 0.8.
    ASSERT_EQ(3, walls.GetSegmentCount());
    EXPECT_FLOAT_EQ(0.25f, walls.GetSegment(0).distanceSqr);
    for (int i = 0; i < walls.GetSegmentCount(); ++i)
    {
        EXPECT_FLOAT_EQ(5, walls.GetSegment(i).p[0]);
        EXPECT_FLOAT_EQ(5, walls.GetSegment(i).q[0]);
        EXPECT_LE(walls.GetSegment(i).distanceSqr, 0.64f);
        if (i > 0)
        {
            EXPECT_LE(walls.GetSegment(i - 1).distanceSqr, walls.GetSegment(i).distanceSqr);
        }
    }

    // A neighbour the filter excludes walls its edge off too.
    m_Filter.includeMask = ~2u;
    walls.Update(Cell(4, 5), p, 0.8f, m_Query, &m_Filter);
    // Besides x = 4 along cell (4, 5), the excluded cell's edges with cells (3, 4) and (3, 6).
    ASSERT_EQ(6, walls.GetSegmentCount());
    // Entries 0 and 1 are the walls at x = 4 and x = 5, both at 0.25; the other four are all
    // nearest at a corner, at 0.5.
    EXPECT_FLOAT_EQ(0.25f, walls.GetSegment(1).distanceSqr);
    EXPECT_FLOAT_EQ(0.5f, walls.GetSegment(2).distanceSqr);
    bool westWall = false;
    // Searches all entries because walls at equal distance may come in either order.
    for (int i = 0; i < walls.GetSegmentCount(); ++i)
        westWall = westWall || (walls.GetSegment(i).p[0] == 4 && walls.GetSegment(i).q[0] == 4);
    EXPECT_TRUE(westWall);

    // Ref 0 is no polygon: the update empties the cache and sets the centre back to FLT_MAX, so no
    // walls of the old place remain.
    walls.Update(0, p, 0.8f, m_Query, &m_Filter);
    EXPECT_EQ(0, walls.GetSegmentCount());
    EXPECT_EQ(FLT_MAX, walls.GetCentre()[2]);
}
}  // namespace
