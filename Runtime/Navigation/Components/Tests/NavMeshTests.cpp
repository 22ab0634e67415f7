#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "NavigationFixture.h"
#include "Runtime/Navigation/Components/HeightMeshQuery.h"
#include "Runtime/Navigation/Core/NavQuery.h"
#include "Runtime/Objects/ITerrainManager.h"

namespace
{
class NavMeshTest : public NavigationTest
{
protected:
    // The flags go into the tile's header, which is how a test asks for a tile with a height mesh.
    static NavTileWriterInput FloorInput(uint32_t flags = 0)
    {
        GridTileLayout layout = Floor();
        layout.headerFlags = flags;
        return MakeGridTileInput(layout);
    }
};

// Answers the heights it was given for every point, as terrains at the listed positions would.
class TestTerrains : public ITerrainManager
{
public:
    // The answer is the terrain's own y wherever the point lies, so a test picks the height
    // through the position of its heightmap entry.
    bool GetInterpolatedHeight(const Object*, const Vector3f& terrainPosition, const Vector3f&, float& height) override
    {
        height = terrainPosition.y;
        return true;
    }
    // Nothing else of a terrain is asked for here.
    NxHeightField* GetPhysicsHeightField(Heightmap&) override { return nullptr; }
    int GetMaterialIndex(Heightmap&) override { return 0; }
    Vector3f GetHeightmapSize(Heightmap&) override { return Vector3f(); }
    void CullAllTerrains(int) override {}
    void SetLightmapIndexOnAllTerrains(int) override {}
    void AddTerrainAndSetActive(TerrainInstance*) override {}
    void RemoveTerrain(TerrainInstance*) override {}
    TerrainInstance* GetActiveTerrain() override { return nullptr; }
    const std::list<TerrainInstance*>& GetActiveTerrains() override { return m_None; }
    void UnloadTerrainsFromGfxDevice() override {}
    void ReloadTerrainsToGfxDevice() override {}
    void CollectTreeRenderers(std::vector<SceneNode>&, std::vector<AABB>&) override {}

private:
    // GetActiveTerrains returns a reference, so the empty list has to live as long as this object.
    std::list<TerrainInstance*> m_None;
};

// Replaces the global terrain manager for the length of a scope. It does not own the pointer, so
// the manager must be declared before the swap to outlive it. Nested swaps undo themselves in
// reverse order, each putting back what it found.
class SwapTerrains
{
public:
    // The current manager is read in the initializer list, before the body replaces it.
    explicit SwapTerrains(ITerrainManager* terrains) : m_Saved(GetTerrainManagerInterface())
    {
        SetTerrainManagerInterface(terrains);
    }
    ~SwapTerrains() { SetTerrainManagerInterface(m_Saved); }

private:
    ITerrainManager* m_Saved;
};

TEST_F(NavMeshTest, AnEmptyBlobOrOneOfNoTilesBuildsNothingAndSaysNothing)
{
    LogCapture log;
    NavMesh* empty = MakeNavMesh({});
    NavMesh* noTiles = MakeNavMesh(MakeTileSet(MakeTileParams(10), {}));
    for (NavMesh* navMesh : {empty, noTiles})
    {
        EXPECT_EQ(nullptr, navMesh->GetRuntimeMesh());
        EXPECT_EQ(nullptr, navMesh->GetQuery());
        EXPECT_EQ(nullptr, navMesh->GetHeightQuery());
    }
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(NavMeshTest, ARefusedBlobSaysCreatingFailedAndLeavesTheAssetEmpty)
{
    std::vector<uint8_t> set = SetOf({FloorInput()});
    set[0] ^= 0xFF;  // the set's magic
    LogCapture log;
    NavMesh* navMesh = MakeNavMesh(set);
    EXPECT_EQ(1, log.Count("Creating NavMesh failed"));
    EXPECT_EQ(nullptr, navMesh->GetRuntimeMesh());
    NavMeshHit hit;
    // An asset that failed to build still answers a query, with false.
    EXPECT_FALSE(navMesh->SamplePosition(hit, Vector3f(5, 0, 5), NavAreaFilter(), 1.0f));
}

TEST_F(NavMeshTest, TheQueryExtentsAreTheFirstTilesAgentSize)
{
    // Two different sizes are loaded so that fixed extents could not pass: the radius goes to x
    // and z, the height to y.
    NavTileWriterInput input = FloorInput();
    input.walkableRadius = 0.5f;
    input.walkableHeight = 2.0f;
    NavMesh* navMesh = MakeNavMesh(SetOf({input}));
    ASSERT_NE(nullptr, navMesh->GetQuery());
    EXPECT_EQ(Vector3f(0.5f, 2.0f, 0.5f), navMesh->GetQueryExtents());
    input.walkableRadius = 0.25f;
    input.walkableHeight = 1.5f;
    navMesh = MakeNavMesh(SetOf({input}));
    EXPECT_EQ(Vector3f(0.25f, 1.5f, 0.25f), navMesh->GetQueryExtents());
}

TEST_F(NavMeshTest, AHeightQueryComesWithAHeightMeshOrAHeightmapOnly)
{
    // The flag puts a height mesh into the tile, while the heightmap is an entry on the asset
    // itself; either one is enough for a height query.
    struct Case
    {
        const char* name;
        uint32_t flags;
        bool heightmap;
        bool attached;
    } cases[] = {
        {"neither", 0, false, false},
        {"height mesh", kNavTileHeightMesh, false, true},
        {"heightmap", 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavTileWriterInput input = FloorInput(c.flags);
        input.walkableClimb = 0.4f;
        const std::vector<uint8_t> set = SetOf({input});
        NavMesh* navMesh = Create<NavMesh>();
        // Filled by hand instead of through MakeNavMesh, which would call OnLoaded before the
        // heightmap entry is in place.
        navMesh->GetMeshData().assign(set.data(), set.data() + set.size());
        if (c.heightmap)
            navMesh->GetHeightmaps().push_back(HeightmapData());
        navMesh->OnLoaded(kLoadModeDefault);
        ASSERT_NE(nullptr, navMesh->GetQuery());
        EXPECT_EQ(c.attached, navMesh->GetHeightQuery() != nullptr);
        // The mesh's query must hold the very object the asset owns up to, or null in the case
        // without height data; the cast brings both pointers to the same base type.
        EXPECT_EQ(static_cast<const NavHeightQuery*>(navMesh->GetHeightQuery()), navMesh->GetQuery()->GetHeightQuery());
        if (c.attached)
        {
            // The range is the climb with five percent added, here 0.42.
            EXPECT_FLOAT_EQ(0.4f * 1.05f, navMesh->GetHeightQuery()->GetVerticalRange());
        }
    }
}

TEST_F(NavMeshTest, TerrainHeightsAtTheProbeAreIgnoredAndTheHighestBelowWins)
{
    TestTerrains terrains;
    SwapTerrains swap(&terrains);
    NavTileWriterInput input = FloorInput();
    // A climb of 1 gives a vertical range of 1.05, which sets the probe height used below.
    input.walkableClimb = 1.0f;
    NavMesh* navMesh = Create<NavMesh>();
    const std::vector<uint8_t> set = SetOf({input});
    navMesh->GetMeshData().assign(set.data(), set.data() + set.size());
    // The probe of a point at y 3 is at 3 + 1.05; the mesh itself lies at 0.
    for (float y : {4.05f, 2.0f, 2.5f, -1.0f})
    {
        // The entries are not sorted by height, so the answer cannot come from taking the first or
        // the last one. 4.05 is level with the probe and drops out, and 2.5 beats 2.0 and -1.
        HeightmapData entry;
        entry.position = Vector3f(0, y, 0);
        navMesh->GetHeightmaps().push_back(entry);
    }
    navMesh->OnLoaded(kLoadModeDefault);
    const HeightMeshQuery* query = navMesh->GetHeightQuery();
    ASSERT_NE(nullptr, query);
    const NavMeshTileSlot* slot = navMesh->GetRuntimeMesh()->GetTileSlot(0);
    // Polygon 55 is the cell in column 5 and row 5, which covers 5 to 6 in x and z, so the point
    // lies over its middle.
    const float point[3] = {5.5f, 3.0f, 5.5f};
    float height = 0;
    ASSERT_EQ(kNavSuccess, query->GetHeight(slot, &slot->polys[55], point, &height));
    // 2.5 is 1.55 below the probe, the mesh 4.05: the terrain is closer.
    EXPECT_FLOAT_EQ(2.5f, height);

    // Without terrains the mesh's own triangles answer.
    SwapTerrains none(nullptr);
    // The inner swap holds until the end of the test, so the same point now falls through to the
    // mesh at 0.
    ASSERT_EQ(kNavSuccess, query->GetHeight(slot, &slot->polys[55], point, &height));
    EXPECT_FLOAT_EQ(0.0f, height);
    // Off the polygon there is no height, and the caller's own y comes back.
    const float away[3] = {0.5f, 3.0f, 0.5f};
    // The polygon is passed in and not searched for: the point is on the floor, but in cell 0 and
    // not in cell 55.
    EXPECT_EQ(kNavFailure, query->GetHeight(slot, &slot->polys[55], away, &height));
    EXPECT_FLOAT_EQ(3.0f, height);
}

TEST_F(NavMeshTest, SamplePositionReachesOnlyWithinItsDistanceAndAnswersTheAreaFlag)
{
    GridTileLayout layout = Floor();
    layout.areas.assign(100, 3);
    NavMesh* navMesh = MakeNavMesh(SetOf({MakeGridTileInput(layout)}));
    NavMeshHit hit;
    // The floor is 1.5 below the point and the distance allowed is 1.0; the second call, from 0.9,
    // is within it.
    EXPECT_FALSE(navMesh->SamplePosition(hit, Vector3f(5.5f, 1.5f, 5.5f), NavAreaFilter(), 1.0f));
    EXPECT_EQ(0u, hit.hit);
    // After a miss the position and distance are infinite, so they cannot be taken for a point on
    // the mesh.
    EXPECT_EQ(kInfinity, hit.distance);
    EXPECT_EQ(Vector3f::infinity, hit.position);
    ASSERT_TRUE(navMesh->SamplePosition(hit, Vector3f(5.5f, 0.9f, 5.5f), NavAreaFilter(), 1.0f));
    EXPECT_EQ(1u, hit.hit);
    // The mask is a bit for the area and not its number: area 3 gives 8.
    EXPECT_EQ(1u << 3, hit.mask);
    EXPECT_NEAR(0.9f, hit.distance, 1e-5f);
    EXPECT_NEAR(0.0f, hit.position.y, 1e-5f);
    // A sample meets no edge, so there is no normal to report.
    EXPECT_EQ(Vector3f(0, 0, 0), hit.normal);
}

TEST_F(NavMeshTest, APathAcrossTheFloorIsCompleteAndItsCornersNeedRoom)
{
    GridTileLayout layout = Floor();
    layout.blocked.assign(100, false);
    for (int j = 0; j < 9; ++j)
        layout.blocked[j * 10 + 5] = true;  // a wall along x = 5, open at the top
    NavMesh* navMesh = MakeNavMesh(SetOf({MakeGridTileInput(layout)}));
    NavMeshPathData path;
    const int count =
        navMesh->CalculatePolygonPath(Vector3f(2.5f, 0, 0.5f), Vector3f(7.5f, 0, 0.5f), NavAreaFilter(), path);
    // The straight line crosses only 6 cells, but row 9 is the one gap in the wall, so the path
    // has to climb there and come back down.
    ASSERT_GT(count, 10);
    EXPECT_EQ(NavMeshPathData::kComplete, path.status);
    EXPECT_EQ(count, path.polygonCount);
    // The path remembers which state of the mesh it was made for. The cast is needed because the
    // record keeps the stamp as a signed number.
    EXPECT_EQ(static_cast<int32_t>(navMesh->GetRuntimeMesh()->GetChangeStamp()), path.changeStamp);
    Vector3f corners[16];
    const int cornerCount = navMesh->CalculatePathCorners(corners, 16, path);
    ASSERT_GE(cornerCount, 4);  // start, round the wall's end on both sides, goal
    EXPECT_EQ(Vector3f(2.5f, 0, 0.5f), corners[0]);
    EXPECT_EQ(Vector3f(7.5f, 0, 0.5f), corners[cornerCount - 1]);
    // The blocked cells span x from 5 to 6 and z up to 9, so the path must bend at (5, 9) and (6,
    // 9). Each matching corner adds 1 to the sum.
    int roundTheEnd = 0;
    for (int i = 0; i < cornerCount; ++i)
        roundTheEnd += std::fabs(corners[i].z - 9.0f) < 1e-4f && (corners[i].x == 5.0f || corners[i].x == 6.0f);
    EXPECT_EQ(2, roundTheEnd);
    // Too little room ends with the buffer-too-small detail: no corners at all.
    EXPECT_EQ(0, navMesh->CalculatePathCorners(corners, 2, path));
}

TEST_F(NavMeshTest, AnEndWithoutAPolygonLeavesThePathAsItWas)
{
    NavMesh* navMesh = MakeNavMesh(SetOf({FloorInput()}));
    NavMeshPathData path;
    // Values that differ from those of a new record, so that an untouched path can be told from
    // one that was reset.
    path.polygonCount = 7;
    path.status = NavMeshPathData::kPartial;
    // The goal is 20 units past the floor's corner on both axes, too far to find a polygon.
    EXPECT_EQ(0, navMesh->CalculatePolygonPath(Vector3f(1, 0, 1), Vector3f(30, 0, 30), NavAreaFilter(), path));
    EXPECT_EQ(7, path.polygonCount);
    EXPECT_EQ(NavMeshPathData::kPartial, path.status);
}

TEST_F(NavMeshTest, ANewPathRecordIsInvalidAndEmpty)
{
    NavMeshPathData path;
    EXPECT_EQ(NavMeshPathData::kInvalid, path.status);
    EXPECT_EQ(0, path.polygonCount);
    EXPECT_EQ(0, path.changeStamp);
}

TEST_F(NavMeshTest, APathToAnUnreachableIslandIsPartialAndEndsNearestTheGoal)
{
    GridTileLayout layout = Floor();
    layout.blocked.assign(100, false);
    for (int j = 0; j < 10; ++j)
        layout.blocked[j * 10 + 5] = true;  // a wall all the way along x = 5
    NavMesh* navMesh = MakeNavMesh(SetOf({MakeGridTileInput(layout)}));
    NavMeshPathData path;
    const int count =
        navMesh->CalculatePolygonPath(Vector3f(1.5f, 0, 4.5f), Vector3f(8.5f, 0, 4.5f), NavAreaFilter(), path);
    ASSERT_GT(count, 0);
    // A goal that has a polygon but no way to it still yields a path, unlike a goal without a
    // polygon, which yields 0.
    EXPECT_EQ(NavMeshPathData::kPartial, path.status);
    // The end is pulled back to the reachable point nearest the goal: the wall's near side at x =
    // 5, in the goal's own row.
    EXPECT_NEAR(5.0f, path.end.x, 1e-4f);
    EXPECT_NEAR(4.5f, path.end.z, 1e-4f);
}

TEST_F(NavMeshTest, TriangulateGivesEachPolygonItsOwnVerticesAsFans)
{
    GridTileLayout layout = Floor();
    layout.areas.assign(100, 0);
    layout.areas[0] = 7;
    NavMesh* navMesh = MakeNavMesh(SetOf({MakeGridTileInput(layout)}));
    NavMeshTriangulation triangulation;
    navMesh->Triangulate(triangulation);
    // 100 square cells share no vertices, so there are 4 x 100 of them. Each square splits into
    // two triangles, which gives 200 areas and 3 x 200 indices.
    EXPECT_EQ(400u, triangulation.vertices.size());
    ASSERT_EQ(200u, triangulation.areas.size());
    EXPECT_EQ(600u, triangulation.indices.size());
    // Areas are listed by triangle: 0 and 1 are the halves of the first polygon, and 2 already
    // belongs to its neighbour.
    EXPECT_EQ(7, triangulation.areas[0]);
    EXPECT_EQ(7, triangulation.areas[1]);
    EXPECT_EQ(0, triangulation.areas[2]);
    // The fan (0, k - 1, k) of the first polygon.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 2, 3}),
              std::vector<int32_t>(triangulation.indices.begin(), triangulation.indices.begin() + 6));
}

TEST_F(NavMeshTest, RaycastStopsAtAWallAndReportsTheBlockingFlags)
{
    GridTileLayout layout = Floor();
    layout.blocked.assign(100, false);
    for (int j = 0; j < 10; ++j)
        layout.blocked[j * 10 + 5] = true;
    layout.areas.assign(100, 0);
    for (int j = 0; j < 10; ++j)
        layout.areas[j * 10 + 3] = 4;  // a strip the filter leaves out
    NavMesh* navMesh = MakeNavMesh(SetOf({MakeGridTileInput(layout)}));
    NavMeshHit hit;
    // True means the ray was stopped. It starts at x = 4.5 and meets the wall at 5, and the
    // distance is in world units, 0.5, not the share of the 4 units asked for.
    EXPECT_TRUE(navMesh->Raycast(hit, Vector3f(4.5f, 0, 4.5f), Vector3f(8.5f, 0, 4.5f), NavAreaFilter()));
    EXPECT_NEAR(5.0f, hit.position.x, 1e-4f);
    EXPECT_NEAR(0.5f, hit.distance, 1e-4f);
    EXPECT_EQ(0u, hit.mask);  // a wall has no polygon behind it
    // The normal points away from the wall, back towards the start.
    EXPECT_NEAR(-1.0f, hit.normal.x, 1e-4f);
    NavAreaFilter noStrip;
    // Clearing bit 4 shuts out area 4, so the strip from x = 3 to 4 blocks like a wall. Here there
    // is a polygon behind the edge, and the mask names its area.
    noStrip.includeMask = ~(1u << 4);
    EXPECT_TRUE(navMesh->Raycast(hit, Vector3f(1.5f, 0, 4.5f), Vector3f(4.5f, 0, 4.5f), noStrip));
    EXPECT_NEAR(3.0f, hit.position.x, 1e-4f);
    EXPECT_EQ(1u << 4, hit.mask);
    // With the default filter the strip is open ground: the ray ends on it unblocked, and the
    // position is the end asked for.
    EXPECT_FALSE(navMesh->Raycast(hit, Vector3f(1.5f, 0, 4.5f), Vector3f(3.5f, 0, 1.5f), NavAreaFilter()));
    EXPECT_EQ(0u, hit.mask);
    EXPECT_EQ(Vector3f(3.5f, 0, 1.5f), hit.position);
    // The strip's side at x = 4 is only 0.25 away, but the default filter can walk it, so it is no
    // edge. The wall at 5 is the nearest, at 0.75.
    EXPECT_TRUE(navMesh->DistanceToEdge(hit, Vector3f(4.25f, 0, 4.5f), NavAreaFilter()));
    EXPECT_NEAR(0.75f, hit.distance, 1e-4f);
    EXPECT_NEAR(5.0f, hit.position.x, 1e-4f);
}

TEST_F(NavMeshTest, TheStoredFormKeepsTheBlobAndHeightmaps)
{
    NavMesh* navMesh = Create<NavMesh>();
    const std::vector<uint8_t> set = SetOf({FloorInput()});
    // Only bytes are compared in this test, so a blob cut short by one will do.
    navMesh->GetMeshData().assign(set.data(), set.data() + set.size() - 1);  // an odd length pads
    HeightmapData entry;
    entry.position = Vector3f(1, 2, 3);
    navMesh->GetHeightmaps().push_back(entry);
    NavMesh* copy = Create<NavMesh>();
    ASSERT_TRUE(CopyThroughStoredForm(*navMesh, *copy));
    EXPECT_EQ(navMesh->GetMeshData().size(), copy->GetMeshData().size());
    EXPECT_EQ(0, std::memcmp(navMesh->GetMeshData().data(), copy->GetMeshData().data(), set.size() - 1));
    ASSERT_EQ(1u, copy->GetHeightmaps().size());
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetHeightmaps()[0].position);
    const std::vector<std::string> tree = DescribeTypeTree(BuildTypeTreeOf(*navMesh));
    // The lines are joined into one text, so a search finds its entry wherever it stands in the
    // tree.
    const std::string text = testing::PrintToString(tree);
    EXPECT_NE(std::string::npos, text.find("m_MeshData: vector"));
    EXPECT_NE(std::string::npos, text.find("data: UInt8"));
    EXPECT_NE(std::string::npos, text.find("data: HeightmapData"));
    EXPECT_NE(std::string::npos, text.find("position: Vector3f"));
    EXPECT_NE(std::string::npos, text.find("terrainData: PPtr<Object>"));
}

TEST_F(NavMeshTest, SettingsNamingAnotherClassBindNoMesh)
{
    NavMeshSettings* settings = Create<NavMeshSettings>();
    // The pointer is made from a bare instance ID, so it can name the layers object. The mismatch
    // shows only when the pointer is resolved, and the settings must then answer null instead of a
    // wrongly typed mesh.
    settings->SetNavMesh(PPtr<NavMesh>(m_Layers->GetInstanceID()));
    SetGameManager(kNavMeshSettingsSlot, settings);
    settings->OnLoaded(kLoadModeDefault);
    EXPECT_EQ(nullptr, settings->GetNavMesh());
    EXPECT_EQ(nullptr, Manager().GetCrowd());
}
}  // namespace
