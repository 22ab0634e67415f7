// Baking through Recast: what the tiles hold, that the set loads into our mesh, and that our
// straight paths match Detour's over the same bake.

#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <random>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Navigation/Bake/Testing/NavBakeScenes.h"
#include "Runtime/Navigation/Core/NavQuery.h"

namespace
{
// Owns a mesh loaded from a bake and a query over it, for one Load per object. The tests declare
// the bake first, so its tile bytes outlive the mesh.
struct LoadedBake
{
    TiledNavMesh* mesh = nullptr;
    NavQuery* query = nullptr;

    ~LoadedBake()
    {
        // The query goes first because it was created on the mesh.
        DestroyNavQuery(query);
        DestroyTiledNavMesh(mesh);
    }

    bool Load(const NavBakeResult& bake)
    {
        mesh = CreateTiledNavMesh();
        if (NavStatusFailed(mesh->LoadTileSet(bake.tileSet.data(), int32_t(bake.tileSet.size()))))
            return false;
        query = CreateNavQuery(mesh, 2048);
        return query != nullptr;
    }
};

// A 20 x 20 floor, area 0 below z = 10 and area 5 beyond, with a thin wall across x = 10.
NavBakeInput FloorWithWall()
{
    // The wall runs from z = 4 to 16, leaving 4 units of floor at each end to walk round. Its top
    // is 0.4 wide, less than twice the default agent radius, so no surface should remain up there
    // although its area is walkable.
    NavBakeInput input;
    AddFloor(input, 0, 0, 20, 10, 0, 0);
    AddFloor(input, 0, 10, 20, 20, 0, 5);
    const float lo[3] = {9.8f, 0, 4}, hi[3] = {10.2f, 2.5f, 16};
    AddBox(input, lo, hi, 0);
    return input;
}

// Gathers a polygon's corners through its indices into the tile's vertices; verts needs room for
// kNavMaxPolyVerts points.
void PolygonVerts(const NavMeshTileSlot* slot, int index, float* verts)
{
    const NavMeshPoly& poly = slot->polys[index];
    for (int k = 0; k < poly.vertCount; ++k)
        NavCopy(&verts[k * 3], &slot->verts[poly.verts[k] * 3]);
}

TEST(NavMeshBakeTest, AFloorWithAWallKeepsItsPolygonsClearOfTheWall)
{
    const NavBakeSettings settings;
    NavBakeResult bake;
    ASSERT_TRUE(BakeNavMesh(FloorWithWall(), settings, bake));
    EXPECT_EQ(4u, bake.tiles.size());  // 16-unit tiles over 20 x 20
    LoadedBake loaded;
    ASSERT_TRUE(loaded.Load(bake));
    EXPECT_EQ(4, loaded.mesh->GetLoadedTileCount());

    // The wall's footprint grown by the agent radius, less a cell for the rasteriser.
    const float r = settings.agentRadius - settings.cellSize;
    // With the default settings r is 0.3, so the rectangle spans 9.5 to 10.5 in x and 3.7 to 16.3
    // in z. The heights stay 0 because the overlap test is in the plane.
    const float keepOut[12] = {9.8f - r, 0, 4 - r, 9.8f - r, 0, 16 + r, 10.2f + r, 0, 16 + r, 10.2f + r, 0, 4 - r};
    int polygons = 0;
    for (int t = 0; t < loaded.mesh->GetSlotCount(); ++t)
    {
        const NavMeshTileSlot* slot = loaded.mesh->GetTileSlot(t);
        ASSERT_TRUE(slot->header);
        EXPECT_EQ(0u, slot->header->flags);
        for (int i = 0; i < slot->header->polyCount; ++i, ++polygons)
        {
            SCOPED_TRACE(testing::Message() << "tile " << t << " polygon " << i);
            const NavMeshPoly& poly = slot->polys[i];
            float verts[kNavMaxPolyVerts * 3];
            PolygonVerts(slot, i, verts);
            EXPECT_FALSE(OverlapPolygons2D(verts, poly.vertCount, keepOut, 4));
            float centreZ = 0;
            for (int k = 0; k < poly.vertCount; ++k)
                centreZ += verts[k * 3 + 2] / float(poly.vertCount);
            // Polygons centred within half a unit of z = 10 are passed over, as the border between
            // the areas only falls there to within the bake's cells and edge simplification.
            if (centreZ < 9.5f || centreZ > 10.5f)
            {
                EXPECT_EQ(centreZ < 10 ? 0 : 5, poly.GetArea());
            }
            // The flags hold one bit picked by the area: area 5 gives 32.
            EXPECT_EQ(1u << poly.GetArea(), poly.flags);
        }
    }
    EXPECT_GT(polygons, 8);

    // Across the wall the path goes round one of its ends.
    const NavAreaFilter filter;
    // Both points lie 5 from the wall's middle line, level with its centre, so the two ways round
    // are equally long and the test accepts either.
    const float a[3] = {5, 0, 10}, b[3] = {15, 0, 10}, extents[3] = {1, 1, 1};
    NavPolyRef startRef, endRef;
    float startPos[3], endPos[3];
    loaded.query->FindNearestPoly(a, extents, &filter, &startRef, startPos);
    loaded.query->FindNearestPoly(b, extents, &filter, &endRef, endPos);
    ASSERT_TRUE(startRef && endRef);
    // The search runs in slices of up to 64 iterations; the path can be taken out only once the
    // status is no longer in progress.
    NavStatus status = loaded.query->InitSlicedFindPath(startRef, endRef, startPos, endPos, &filter);
    while (NavStatusInProgress(status))
        status = loaded.query->UpdateSlicedFindPath(64, nullptr);
    NavPolyRef path[128];
    int count = 0;
    // Compared with plain success, not merely tested for not failing, so a result with any further
    // detail in its status fails here.
    ASSERT_EQ(kNavSuccess, loaded.query->FinalizeSlicedFindPath(path, &count, 128));
    float points[32 * 3];
    int corners = 0;
    ASSERT_TRUE(NavStatusSucceeded(
        loaded.query->FindStraightPath(startPos, endPos, path, count, points, nullptr, nullptr, &corners, 32)));
    // Start, end and at least one turn at an end of the wall.
    ASSERT_GE(corners, 3);
    bool round = false;
    float length = 0;
    for (int i = 0; i < corners; ++i)
    {
        round = round || points[i * 3 + 2] < 4 || points[i * 3 + 2] > 16;
        if (i > 0)
            length += NavDist(&points[(i - 1) * 3], &points[i * 3]);
    }
    EXPECT_TRUE(round);
    // The way past a bare wall end is two legs of 5 by 6, about 15.6 together, against 10 straight
    // through the wall. The 0.5 taken off is slack for the baked surface.
    EXPECT_GT(length, 2 * std::sqrt(5.0f * 5.0f + 6.0f * 6.0f) - 0.5f);
}

// A block on the floor is walked on at any area, and only cuts its footprint when not walkable.
// The references leave room past the largest tile for what carving and run-time links add: eight
// times its polygons.
TEST(NavMeshBakeTest, ReferencesHoldEightTimesTheLargestTilesPolygons)
{
    NavBakeInput floor;
    AddFloor(floor, 0, 0, 20, 20, 0, 0);
    for (const NavBakeInput& input : {floor, FloorWithWall()})
    {
        NavBakeResult bake;
        ASSERT_TRUE(BakeNavMesh(input, NavBakeSettings(), bake));
        int32_t largest = 0;
        // Each tile's data begins with its header, so the count is read without loading the tile.
        for (const NavTileSetEntry& entry : bake.tiles)
            largest = std::max(largest, reinterpret_cast<const NavMeshTileHeader*>(entry.data.data())->polyCount);
        EXPECT_EQ(largest << kNavBakePolygonRoomBits, bake.params.maxPolys);
        LoadedBake loaded;
        ASSERT_TRUE(loaded.Load(bake));
        // The capacity may exceed the request, hence "at least". The 10 salt bits below make sure
        // that the room for polygons is not bought by squeezing them out of the reference.
        EXPECT_GE(loaded.mesh->GetPolyCapacity(), uint64_t(largest) << kNavBakePolygonRoomBits);
        EXPECT_GE(loaded.mesh->GetSaltBits(), 10u);
    }
}

TEST(NavMeshBakeTest, ANotWalkableBlockHasNoSurfaceOnTop)
{
    // Area 3 is the control: it shows that the query does find the block's top when there is one,
    // so the miss for the other area means something.
    for (uint8_t area : {uint8_t(3), kNavBakeNotWalkable})
    {
        SCOPED_TRACE(int(area));
        NavBakeInput input;
        AddFloor(input, 0, 0, 12, 12, 0, 0);
        const float lo[3] = {4, 0, 4}, hi[3] = {8, 1, 8};
        AddBox(input, lo, hi, area);
        NavBakeResult bake;
        ASSERT_TRUE(BakeNavMesh(input, NavBakeSettings(), bake));
        LoadedBake loaded;
        ASSERT_TRUE(loaded.Load(bake));
        // The search box covers heights 0.7 to 1.3, so the floor at 0 cannot be mistaken for the
        // block's top at 1.
        const float centre[3] = {6, 1, 6}, extents[3] = {0.2f, 0.3f, 0.2f};
        const NavAreaFilter filter;
        NavPolyRef ref = 0;
        float nearest[3];
        loaded.query->FindNearestPoly(centre, extents, &filter, &ref, nearest);
        EXPECT_EQ(area != kNavBakeNotWalkable, ref != 0);
    }
}

TEST(NavMeshBakeTest, InputThatIsNotTrianglesIsRefusedWithAnError)
{
    LogCapture log;
    NavBakeInput input = FloorWithWall();
    // The size counts floats, three to a vertex, so as an index it lies well past the last vertex:
    // 48 where 0 to 15 are valid. The area pushed below keeps the two arrays in step, leaving the
    // index as the only error.
    input.triangles.push_back(int(input.verts.size()));
    input.triangles.push_back(0);
    input.triangles.push_back(1);
    input.areas.push_back(0);
    NavBakeResult bake;
    EXPECT_FALSE(BakeNavMesh(input, NavBakeSettings(), bake));
    EXPECT_EQ(1, log.Count("Baking the navigation mesh failed: triangle index"));
    input = FloorWithWall();
    // One above the highest area, and not the not-walkable value, which is the one exception. The
    // input is rebuilt first so that the bad index cannot be what is reported.
    input.areas[0] = 63;
    EXPECT_FALSE(BakeNavMesh(input, NavBakeSettings(), bake));
    EXPECT_EQ(1, log.Count("Baking the navigation mesh failed: area 63 above 62"));
    // One entry for each refused bake and nothing besides.
    EXPECT_EQ(2u, log.Entries().size());
}

// Our funnel against Detour's over seeded bakes of rooms and corridors, on the polygon paths
// Detour's own search finds; the references map by tile cell and polygon index.
TEST(NavMeshBakeTest, StraightPathsMatchDetoursOnBakedMeshes)
{
    int compared = 0;
    for (uint32_t seed = 1; seed <= 4; ++seed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        NavBakeResult bake;
        ASSERT_TRUE(BakeNavMesh(MakeRoomsAndCorridors(seed, 4), NavBakeSettings(), bake));
        LoadedBake loaded;
        ASSERT_TRUE(loaded.Load(bake));
        dtNavMeshQuery* detour = dtAllocNavMeshQuery();
        ASSERT_TRUE(dtStatusSucceed(detour->init(bake.detourMesh, 2048)));
        dtQueryFilter detourFilter;
        // Finds our tile at the same cell and layer 0, then puts the polygon's index in the low
        // bits of its base reference. This holds only while both meshes keep a tile's polygons in
        // the same order.
        const auto ours = [&](dtPolyRef ref) {
            const dtMeshTile* tile;
            const dtPoly* poly;
            bake.detourMesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
            const NavMeshTileSlot* slot = loaded.mesh->GetTileAt(tile->header->x, tile->header->y, 0);
            return loaded.mesh->GetPolyRefBase(slot) | NavPolyRef(poly - tile->polys);
        };
        std::mt19937 random(seed);
        for (int trial = 0; trial < 25; ++trial)
        {
            float a[3], b[3];
            RoomCentre(int(random() % 4), int(random() % 4), a);
            RoomCentre(int(random() % 4), int(random() % 4), b);
            // Shifts one point along x and the other along z, by -1 to 0.99. A room reaches 3 from
            // its centre, so both stay well inside the floor.
            a[0] += float(random() % 200) / 100.0f - 1;
            b[2] += float(random() % 200) / 100.0f - 1;
            const float extents[3] = {0.5f, 1, 0.5f};
            dtPolyRef startRef = 0, endRef = 0;
            float startPos[3], endPos[3];
            detour->findNearestPoly(a, extents, &detourFilter, &startRef, startPos);
            detour->findNearestPoly(b, extents, &detourFilter, &endRef, endPos);
            if (!startRef || !endRef)
                continue;
            dtPolyRef detourPath[256];
            int count = 0;
            detour->findPath(startRef, endRef, startPos, endPos, &detourFilter, detourPath, &count, 256);
            if (count == 0 || detourPath[count - 1] != endRef)
                continue;  // no complete path: nothing for the funnels to agree on
            float expected[64 * 3], got[64 * 3];
            int expectedCount = 0, gotCount = 0;
            detour->findStraightPath(startPos, endPos, detourPath, count, expected, nullptr, nullptr, &expectedCount,
                                     64);
            // Both funnels get Detour's end points and the same polygons, so a difference can only
            // come from the funnels themselves.
            NavPolyRef path[256];
            for (int i = 0; i < count; ++i)
                path[i] = ours(detourPath[i]);
            ASSERT_TRUE(NavStatusSucceeded(loaded.query->FindStraightPath(startPos, endPos, path, count, got, nullptr,
                                                                          nullptr, &gotCount, 64)));
            // Must stop the test on a mismatch, since the loop below reads both arrays up to one
            // count.
            ASSERT_EQ(expectedCount, gotCount) << "trial " << trial;
            for (int i = 0; i < gotCount * 3; ++i)
                EXPECT_NEAR(expected[i], got[i], 1e-4f) << "trial " << trial << " coordinate " << i;
            ++compared;
        }
        dtFreeNavMeshQuery(detour);
    }
    // Trials without a complete path are skipped, so this keeps the test from passing on too few
    // comparisons: more than 40 of the 100 must get this far.
    EXPECT_GT(compared, 40);
}
}
