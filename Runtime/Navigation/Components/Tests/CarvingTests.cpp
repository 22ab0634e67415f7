#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "NavigationFixture.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Navigation/Bake/Testing/NavBakeScenes.h"
#include "Runtime/Navigation/Components/CarveTile.h"

namespace
{
class CarvingTest : public NavigationTest
{
protected:
    // A carving box of half-size (0.5, 1, 0.5) (the default obstacle without bounds) at the point.
    NavMeshObstacle* MakeBox(const Vector3f& position, float threshold = 0.0f)
    {
        Orvun::GameObject& object = Make("Box", position);
        NavMeshObstacle* obstacle = Add<NavMeshObstacle>(object);
        obstacle->SetHeight(1.0f);
        obstacle->SetMoveThreshold(threshold);
        obstacle->SetCarving(true);
        return obstacle;
    }
    // Whether a ground polygon of the scene's mesh covers the point in x-z.
    bool Walkable(float x, float z)
    {
        NavMesh* navMesh = GetSceneNavMesh();
        NavMeshHit hit;
        return navMesh->SamplePosition(hit, Vector3f(x, 0, z), NavAreaFilter(), 0.05f);
    }
    int GroundPolygons()
    {
        const NavMeshTileSlot* slot = Manager().GetMesh()->GetTileSlot(0);
        return slot->header ? slot->header->polyCount - slot->header->offMeshConCount : 0;
    }
    static CarveEntry EntryFor(const Matrix4x4f& matrix, const Vector3f& halfSize)
    {
        CarveEntry entry;
        entry.shape.matrix = matrix;
        entry.shape.halfSize = halfSize;
        AABB world;
        TransformAABBByCorners(AABB(Vector3f(), halfSize), matrix, world);
        entry.bounds = {world.GetMin(), world.GetMax()};
        entry.obstacle = nullptr;
        return entry;
    }
    static CarvePiece Piece(std::initializer_list<float> xz)
    {
        CarvePiece piece;
        const float* v = xz.begin();
        for (size_t i = 0; i < xz.size() / 2; ++i)
        {
            piece.verts[piece.count * 3] = v[2 * i];
            piece.verts[piece.count * 3 + 1] = 0.0f;
            piece.verts[piece.count * 3 + 2] = v[2 * i + 1];
            ++piece.count;
        }
        return piece;
    }
};

TEST_F(CarvingTest, AnAlignedBoxHasSixPlanesAndATurnedOneBevelsTheHorizontalAxes)
{
    const float centre[3] = {0, 0, 0};
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 3) = 1.0f;
    CarveHull hull;
    ASSERT_TRUE(BuildCarveHull(EntryFor(matrix, Vector3f(0.5f, 1, 0.5f)), centre, 2.0f, 0.25f, hull));
    ASSERT_EQ(6u, hull.size());
    // The box grown by the radius sideways and the agent height downwards only.
    const float inside[3] = {1.74f, -2.9f, 0.74f};
    const float outsideSide[3] = {1.76f, 0.0f, 0.0f};
    const float outsideTop[3] = {1.0f, 1.01f, 0.0f};
    const float outsideBottom[3] = {1.0f, -3.01f, 0.0f};
    const auto contains = [&hull](const float* p) {
        for (const CarvePlane& plane : hull)
            if (plane.normal[0] * p[0] + plane.normal[1] * p[1] + plane.normal[2] * p[2] + plane.offset > 0.0f)
                return false;
        return true;
    };
    EXPECT_TRUE(contains(inside));
    EXPECT_FALSE(contains(outsideSide));
    EXPECT_FALSE(contains(outsideTop));
    EXPECT_FALSE(contains(outsideBottom));

    Matrix4x4f turned;
    QuaternionToMatrix4x4(EulerToQuaternion(Vector3f(0, kPI / 4, 0)), turned);
    ASSERT_TRUE(BuildCarveHull(EntryFor(turned, Vector3f(0.5f, 1, 0.5f)), centre, 2.0f, 0.25f, hull));
    EXPECT_EQ(10u, hull.size());

    Matrix4x4f flat = Matrix4x4f::identity;
    flat.Get(1, 1) = 0.0f;  // no height: no hull
    EXPECT_FALSE(BuildCarveHull(EntryFor(flat, Vector3f(0.5f, 1, 0.5f)), centre, 2.0f, 0.25f, hull));
}

TEST_F(CarvingTest, ClippingKeepsEveryVertexOfASixGonCutByTwelvePlanes)
{
    // A hexagon cut by twelve planes that each add a corner: the result needs all 18 slots.
    float hexagon[6 * 3];
    for (int i = 0; i < 6; ++i)
    {
        const float angle = -static_cast<float>(i) * kTwoPI / 6.0f;
        hexagon[i * 3] = std::cos(angle);
        hexagon[i * 3 + 1] = 0;
        hexagon[i * 3 + 2] = std::sin(angle);
    }
    ASSERT_TRUE(IsValidCarvePolygon(hexagon, 6));
    CarveHull hull;
    for (int i = 0; i < 12; ++i)
    {
        const float angle = static_cast<float>(i) * kTwoPI / 12.0f + 0.26f;
        hull.push_back({{std::cos(angle), 0, std::sin(angle)}, -0.9f});
    }
    float out[kCarveClipVertices * 3];
    const int count = ClipPolygonByHull(hexagon, 6, hull, out);
    EXPECT_EQ(kCarveClipVertices, count);
    EXPECT_TRUE(IsValidCarvePolygon(out, count));
}

TEST_F(CarvingTest, TwoTrianglesMergeIntoAQuadButNotIntoASevenGon)
{
    std::vector<CarvePiece> pieces = {Piece({0, 0, 0, 1, 1, 1}), Piece({0, 0, 1, 1, 1, 0})};
    MergePieces(pieces);
    ASSERT_EQ(1u, pieces.size());
    EXPECT_EQ(4, pieces[0].count);
    // A pentagon and a quadrilateral sharing an edge would make seven corners.
    std::vector<CarvePiece> large = {Piece({0, 0, -1, 1, 0, 2, 1, 2.5f, 2, 2}),
                                     Piece({0, 0, 2, 2, 2.5f, 1, 1.5f, -0.5f})};
    ASSERT_TRUE(IsValidCarvePolygon(large[0].verts, 5));
    ASSERT_TRUE(IsValidCarvePolygon(large[1].verts, 4));
    MergePieces(large);
    EXPECT_EQ(2u, large.size());
    // A union with a reflex corner stays apart.
    std::vector<CarvePiece> bent = {Piece({0, 0, 0, 1, 1, 1}), Piece({0, 0, 1, 1, 2, 1.5f})};
    MergePieces(bent);
    EXPECT_EQ(2u, bent.size());
}

TEST_F(CarvingTest, APolygonInsideAHullIsRemovedAndItsNeighboursAreCut)
{
    GridTileLayout layout = Floor();
    BindScene(SetOf({MakeGridTileInput(layout)}));
    ASSERT_EQ(100, GroundPolygons());
    MakeBox(Vector3f(5.5f, 0, 5.5f));
    RunFrames(1);
    // The box of 1 x 1 grown by the radius 0.5 covers x and z from 4.5 to 6.5.
    EXPECT_FALSE(Walkable(5.5f, 5.5f));
    EXPECT_FALSE(Walkable(4.6f, 6.4f));
    EXPECT_TRUE(Walkable(4.4f, 5.5f));
    EXPECT_TRUE(Walkable(5.5f, 6.6f));
    EXPECT_TRUE(Walkable(1.5f, 1.5f));
    NavMeshTriangulation triangulation;
    GetSceneNavMesh()->Triangulate(triangulation);
    for (size_t i = 0; i < triangulation.vertices.size(); ++i)
    {
        const Vector3f& v = triangulation.vertices[i];
        EXPECT_FALSE(v.x > 4.51f && v.x < 6.49f && v.z > 4.51f && v.z < 6.49f) << v.x << ", " << v.z;
    }
}

TEST_F(CarvingTest, ACarvedTriangleWithoutAHeightMeshGetsTheFanEdgeFlags)
{
    BindFloor();
    Orvun::GameObject& object = Make("Turned", Vector3f(5.0f, 0, 5.0f));
    object.GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0, kPI / 4, 0)));
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(object);
    obstacle->SetCarving(true);
    RunFrames(1);
    const NavMeshTileSlot* slot = Manager().GetMesh()->GetTileSlot(0);
    ASSERT_NE(nullptr, slot->header);
    int triangles = 0;
    for (int p = 0; p < slot->header->polyCount; ++p)
    {
        const NavMeshPoly& poly = slot->polys[p];
        const NavMeshDetailMesh& detail = slot->detailMeshes[p];
        if (poly.vertCount == 3 && detail.triCount == 1)
        {
            ++triangles;
            EXPECT_EQ(21, slot->detailTris[detail.triBase].edgeFlags);
        }
    }
    EXPECT_GT(triangles, 0);
}

TEST_F(CarvingTest, MovingByTheThresholdDoesNotRecarveButFartherOrTurningDoes)
{
    BindFloor();
    NavMeshObstacle* obstacle = MakeBox(Vector3f(5.5f, 0, 5.5f), 0.5f);
    RunFrames(1);
    const uint32_t stamp = Manager().GetMesh()->GetChangeStamp();
    Transform& transform = TransformOf(*obstacle);
    transform.SetPosition(Vector3f(6.0f, 0, 5.5f));
    RunFrames(1);
    EXPECT_EQ(stamp, Manager().GetMesh()->GetChangeStamp());
    EXPECT_EQ(NavMeshObstacle::kMoved, obstacle->GetCarveFlags());
    transform.SetPosition(Vector3f(6.01f, 0, 5.5f));
    RunFrames(1);
    EXPECT_NE(stamp, Manager().GetMesh()->GetChangeStamp());
    EXPECT_EQ(0, obstacle->GetCarveFlags());
    EXPECT_EQ(Vector3f(6.01f, 0, 5.5f), obstacle->GetLastCarvedPosition());
    const uint32_t moved = Manager().GetMesh()->GetChangeStamp();
    transform.SetRotation(EulerToQuaternion(Vector3f(0, 0.01f, 0)));
    RunFrames(1);
    EXPECT_NE(moved, Manager().GetMesh()->GetChangeStamp());
}

TEST_F(CarvingTest, DisablingTheLastObstacleRestoresTheBakedTile)
{
    BindFloor();
    NavMeshObstacle* obstacle = MakeBox(Vector3f(5.5f, 0, 5.5f));
    RunFrames(1);
    ASSERT_NE(100, GroundPolygons());
    obstacle->SetEnabled(false);
    EXPECT_EQ(1u, Manager().GetCarving()->GetDirtyRegions().size());
    RunFrames(1);
    EXPECT_EQ(100, GroundPolygons());
    EXPECT_TRUE(Walkable(5.5f, 5.5f));
    EXPECT_TRUE(Manager().GetCarving()->GetDirtyRegions().empty());
}

TEST_F(CarvingTest, APathGoesRoundACarvedBoxAndThroughOnceItIsDisabled)
{
    BindFloor();
    Orvun::GameObject& object = Make("Wall", Vector3f(5.0f, 0, 4.0f));
    object.GetTransform()->SetLocalScale(Vector3f(1, 1, 8));  // x 4.5..5.5, z 0..8 before growing
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(object);
    obstacle->SetHeight(1.0f);
    obstacle->SetCarving(true);
    RunFrames(1);
    NavMeshPathData path;
    const Vector3f from(2.5f, 0, 1.5f), to(7.5f, 0, 1.5f);
    ASSERT_GT(GetSceneNavMesh()->CalculatePolygonPath(from, to, NavAreaFilter(), path), 0);
    EXPECT_EQ(NavMeshPathData::kComplete, path.status);
    Vector3f corners[32];
    int count = GetSceneNavMesh()->CalculatePathCorners(corners, 32, path);
    ASSERT_GE(count, 3);
    float highest = 0.0f;
    for (int i = 0; i < count; ++i)
        highest = std::max(highest, corners[i].z);
    // Round the box's far end, grown by the agent radius.
    EXPECT_GE(highest, 8.49f);
    obstacle->SetEnabled(false);
    RunFrames(1);
    ASSERT_GT(GetSceneNavMesh()->CalculatePolygonPath(from, to, NavAreaFilter(), path), 0);
    count = GetSceneNavMesh()->CalculatePathCorners(corners, 32, path);
    EXPECT_EQ(2, count);
}

TEST_F(CarvingTest, ANewEntryRestoresNothingBeforeItsFirstCarve)
{
    BindFloor();
    NavMeshObstacle* obstacle = MakeBox(Vector3f(5.5f, 0, 5.5f));
    const CarveEntry& entry = Manager().GetCarving()->GetEntries()[obstacle->GetCarvingIndex()];
    const CarveBounds everything = {Vector3f(-1e9f, -1e9f, -1e9f), Vector3f(1e9f, 1e9f, 1e9f)};
    EXPECT_FALSE(entry.bounds.Overlaps(everything));
}

TEST_F(CarvingTest, ANonCarvingObstacleIsACrowdCylinderThatRefusesBadVelocities)
{
    BindFloor();
    Orvun::GameObject& object = Make("Post", Vector3f(5.5f, 0, 5.5f));
    object.GetTransform()->SetLocalScale(Vector3f(2, 3, 1));
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(object);
    ASSERT_NE(-1, obstacle->GetCrowdHandle());
    EXPECT_FLOAT_EQ(1.0f, obstacle->GetScaledRadius());
    EXPECT_FLOAT_EQ(6.0f, obstacle->GetScaledHeight());
    obstacle->SetVelocity(Vector3f(1, 0, 0));
    LogCapture log;
    obstacle->SetVelocity(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    EXPECT_EQ(1, log.Count("\"SetVelocity\" was given a velocity"));
    EXPECT_EQ(Vector3f(1, 0, 0), obstacle->GetVelocity());
    obstacle->SetCarving(true);
    EXPECT_EQ(-1, obstacle->GetCrowdHandle());
    obstacle->SetCarving(false);
    EXPECT_NE(-1, obstacle->GetCrowdHandle());
}

TEST_F(CarvingTest, ASetPastTheTileLimitsWritesNoBlob)
{
    const std::vector<uint8_t> blob = WriteNavMeshTile(MakeGridTileInput(Floor()));
    TiledNavMesh* mesh = LoadTiles(MakeTileParams(10), {blob});
    ASSERT_NE(nullptr, mesh);
    CarvePolygonSet set;
    for (int i = 0; i < 70000; ++i)
    {
        const float v[3] = {static_cast<float>(i) * 0.01f, 0, 0};
        set.AddVertex(v);
    }
    const float centre[3] = {5, 0, 5};
    EXPECT_TRUE(WriteCarvedTile(set, *mesh->GetTileSlot(0), centre).empty());
    DestroyTiledNavMesh(mesh);
}

TEST_F(CarvingTest, SnappingRoundsToTheHundredthBothWays)
{
    EXPECT_FLOAT_EQ(1.23f, SnapToCarveGrid(1.2349f));
    EXPECT_FLOAT_EQ(1.24f, SnapToCarveGrid(1.2351f));
    EXPECT_FLOAT_EQ(-1.23f, SnapToCarveGrid(-1.2349f));
    EXPECT_FLOAT_EQ(-1.24f, SnapToCarveGrid(-1.2351f));
    EXPECT_FLOAT_EQ(0.0f, SnapToCarveGrid(-0.004f));
}
}  // namespace

namespace
{
// Obstacles that go while the scene has no mesh leave regions that a fresh mesh has no use for.
TEST_F(CarvingTest, ANewlyBoundMeshForgetsTheRegionsLeftWithoutOne)
{
    Install<NavMeshSettings>(kNavMeshSettingsSlot);  // a scene without a mesh
    for (int i = 0; i < 3; ++i)
    {
        NavMeshObstacle* obstacle = MakeBox(Vector3f(5.5f, 0, 5.5f));
        obstacle->SetEnabled(false);
    }
    EXPECT_EQ(3u, Manager().GetCarving()->GetDirtyRegions().size());
    BindFloor();
    EXPECT_TRUE(Manager().GetCarving()->GetDirtyRegions().empty());
}

// Before the manager's first binding there is no carver to join.
TEST_F(CarvingTest, AnObstacleEnabledBeforeTheFirstBindingCarvesOnceTheMeshIsBound)
{
    NavMeshObstacle* obstacle = MakeBox(Vector3f(5.5f, 0, 5.5f));
    EXPECT_EQ(-1, obstacle->GetCarvingIndex());
    BindFloor();
    EXPECT_EQ(0, obstacle->GetCarvingIndex());
    RunFrames(1);
    EXPECT_FALSE(Walkable(5.5f, 5.5f));
}

// An 8 x 8 tile of unit cells holds 64 polygons; references sized for exactly 64 leave the cut
// box no room, sized for 128 they do.
TEST_F(CarvingTest, ACarvePastTheReferencesPolygonLimitKeepsTheUncarvedTileAndNamesTheObstacle)
{
    struct Case
    {
        int maxPolys;
        bool carved;
    };
    for (const Case& c : {Case{64, false}, Case{128, true}})
    {
        SCOPED_TRACE(c.maxPolys);
        GridTileLayout layout;
        layout.tileSize = 8;
        layout.cells = 8;
        std::vector<std::vector<uint8_t>> blobs = {MakeGridTile(layout)};
        BindScene(MakeTileSet(MakeTileParams(8, 256, c.maxPolys), blobs));
        ASSERT_EQ(64, GroundPolygons());
        LogCapture log;
        NavMeshObstacle* box = MakeBox(Vector3f(4.5f, 0, 4.5f));
        RunFrames(3);
        EXPECT_EQ(1, Manager().GetMesh()->GetLoadedTileCount()) << "the tile is never lost";
        EXPECT_EQ(!c.carved, Walkable(4.5f, 4.5f));
        EXPECT_TRUE(Walkable(1.5f, 1.5f));
        EXPECT_EQ(c.carved ? 0 : 1,
                  log.Count("Carving the obstacle \"Box\" into the navigation tile (0, 0, layer 0) needs"))
            << log.AllText();
        EXPECT_EQ(c.carved ? 0u : 1u, log.Entries().size()) << log.AllText();
        if (!c.carved)
        {
            EXPECT_EQ(64, GroundPolygons()) << "uncarved";
        }
        box->SetEnabled(false);
        RunFrames(1);
        EXPECT_TRUE(Walkable(4.5f, 4.5f));
    }
}

// A set entry without a tile leaves its slot free, so fewer tiles are loaded than there are
// slots: the tile in the last slot is carved all the same.
TEST_F(CarvingTest, ATileInASlotPastTheLoadedCountIsCarved)
{
    GridTileLayout right = Floor();
    right.tileX = 1;
    BindScene(MakeTileSet(MakeTileParams(10), {MakeGridTile(Floor()), {}, MakeGridTile(right)}));
    ASSERT_EQ(2, Manager().GetMesh()->GetLoadedTileCount());
    NavMeshObstacle* box = MakeBox(Vector3f(15.5f, 0, 5.5f));
    RunFrames(1);
    EXPECT_FALSE(Walkable(15.5f, 5.5f));
    EXPECT_TRUE(Walkable(13.5f, 5.5f));
    box->SetEnabled(false);
    RunFrames(1);
    EXPECT_TRUE(Walkable(15.5f, 5.5f));
}

// Carving on a 20 x 20 floor baked with the bake's defaults (tiles of 16, so four of them).
class BakedFloorCarvingTest : public CarvingTest
{
protected:
    void SetUp() override
    {
        CarvingTest::SetUp();
        NavBakeResult bake;
        ASSERT_TRUE(BakeNavMesh(Scene(), NavBakeSettings(), bake));
        BindScene(bake.tileSet);
        m_Uncarved = WalkableArea();
    }
    virtual NavBakeInput Scene() const
    {
        NavBakeInput input;
        AddFloor(input, 0, 0, 20, 20, 0, 0);
        return input;
    }
    // A carving crate of 2 x 1 x 2 standing on the floor at (x, z).
    NavMeshObstacle* MakeCrate(float x, float z)
    {
        NavMeshObstacle* obstacle = Add<NavMeshObstacle>(Make("Crate", Vector3f(x, 0.5f, z)));
        obstacle->SetRadius(1.0f);
        obstacle->SetHeight(0.5f);
        obstacle->SetCarving(true);
        return obstacle;
    }
    // Whether a triangle of the mesh covers the point in x-z.
    bool Covered(float x, float z)
    {
        NavMeshTriangulation triangulation;
        GetSceneNavMesh()->Triangulate(triangulation);
        const float p[3] = {x, 0, z};
        for (size_t t = 0; t + 2 < triangulation.indices.size(); t += 3)
        {
            float verts[9];
            for (int k = 0; k < 3; ++k)
            {
                const Vector3f& v = triangulation.vertices[triangulation.indices[t + k]];
                verts[k * 3] = v.x;
                verts[k * 3 + 1] = v.y;
                verts[k * 3 + 2] = v.z;
            }
            if (PointInConvexPolygon2D(p, verts, 3))
                return true;
        }
        return false;
    }
    float WalkableArea()
    {
        NavMeshTriangulation triangulation;
        GetSceneNavMesh()->Triangulate(triangulation);
        float area = 0;
        for (size_t t = 0; t + 2 < triangulation.indices.size(); t += 3)
        {
            const Vector3f& a = triangulation.vertices[triangulation.indices[t]];
            const Vector3f& b = triangulation.vertices[triangulation.indices[t + 1]];
            const Vector3f& c = triangulation.vertices[triangulation.indices[t + 2]];
            area += std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) * 0.5f;
        }
        return area;
    }
    float m_Uncarved = 0;
};
}  // namespace

TEST_F(BakedFloorCarvingTest, ACrateTakesExactlyItsGrownFootprintWhereverItStands)
{
    // Grown by the agent radius a crate takes 3 x 3 of floor; the floor, eroded by the bake,
    // runs from 0.8 to 19.2, so every crate here keeps its grown footprint on it. One crate in
    // each tile, some by a tile border, and (18, 14) by the floor's edge.
    const Vector3f places[] = {{5, 0, 5},     {17.6f, 0, 14}, {6, 0, 17.6f}, {17.5f, 0, 17.5f}, {14, 0, 3},
                               {3, 0, 12.3f}, {9.7f, 0, 9.2f}, {16, 0, 6},   {11, 0, 16},       {2.4f, 0, 2.4f}};
    for (const Vector3f& place : places)
    {
        SCOPED_TRACE(testing::Message() << place.x << ", " << place.z);
        NavMeshObstacle* crate = MakeCrate(place.x, place.z);
        RunFrames(1);
        EXPECT_EQ(4, Manager().GetMesh()->GetLoadedTileCount());
        EXPECT_NEAR(m_Uncarved - 9.0f, WalkableArea(), 0.01f * 9.0f);
        EXPECT_FALSE(Covered(place.x, place.z));
        EXPECT_FALSE(Covered(place.x + 1.45f, place.z - 1.45f)) << "the hull's corner";
        EXPECT_TRUE(Covered(place.x - 1.55f, place.z)) << "beside it";
        crate->SetEnabled(false);
        RunFrames(1);
        EXPECT_NEAR(m_Uncarved, WalkableArea(), 1e-3f);
    }
}

// The floor of 20 x 20 with pillars of 0.4 x 0.4 every 2.5 m, which cut it into many polygons, so
// that a search takes more than one update's share of iterations.
class PillaredFloorCarvingTest : public BakedFloorCarvingTest
{
protected:
    NavBakeInput Scene() const override
    {
        NavBakeInput input = BakedFloorCarvingTest::Scene();
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
            {
                const float x = 1.25f + 2.5f * float(i), z = 1.25f + 2.5f * float(j);
                const float low[3] = {x - 0.2f, 0, z - 0.2f}, high[3] = {x + 0.2f, 1.5f, z + 0.2f};
                AddBox(input, low, high, 0);
            }
        return input;
    }
};

// A crate carving again every frame away from the agents' ways, in the tiles they walk in: the
// tiles are rebuilt under them each time, but the crate cuts none of their corridors, so they keep
// walking at their speed.
TEST_F(PillaredFloorCarvingTest, ACrateCarvingEveryFrameDoesNotStopAgentsWhoseWayItDoesNotCut)
{
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3f> goals;
    for (int k = 0; k < 12; ++k)
    {
        // Along the lanes between the pillars, three agents to a lane.
        const float x = 0.6f + 5 * float(k / 4), z = 2.5f * float(1 + k % 4);
        agents.push_back(MakeAgent("Walker", Vector3f(x, 0, z)));
        goals.push_back(Vector3f(x + 9, 0, z));
        ASSERT_TRUE(agents.back()->SetDestination(goals.back()));
    }
    NavMeshObstacle* crate = MakeCrate(2.5f, 16);
    RunFrames(30);
    int stillFrames = 0, walkedFrames = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        std::vector<Vector3f> before;
        for (NavMeshAgent* agent : agents)
            before.push_back(PositionOf(*agent));
        // Past its move threshold every frame, so every frame carves its tiles again.
        TransformOf(*crate).SetPosition(Vector3f(2.5f + 0.2f * float(frame), 0.5f, 16));
        RunFrames(1);
        for (size_t a = 0; a < agents.size(); ++a)
        {
            const Vector3f now = PositionOf(*agents[a]);
            if (Magnitude(now - goals[a]) < 1)
                continue;  // arrived or about to
            ++walkedFrames;
            // A sixtieth of a second at the default 3.5 m/s is 0.058 m.
            if (Magnitude(now - before[a]) < 0.02f)
                ++stillFrames;
        }
    }
    EXPECT_GT(walkedFrames, 400);
    EXPECT_EQ(0, stillFrames) << "of " << walkedFrames;
}
