// Feeds tile-set and tile bytes to the navigation mesh: half the inputs damage a writer-made set
// of two tiles (one with an off-mesh connection and a detail vertex), the rest are taken as they
// are. Whatever loads is queried (nearest polygon, sliced search, straight path, both raycasts,
// wall distance), then its tiles are removed and restored from the set. The readers must refuse
// damaged bytes with a status and never read or write outside the blob.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target NavTileSetFuzz
//   mkdir -p build/fuzz/corpus-navtileset && build/fuzz/Fuzz/NavTileSetFuzz build/fuzz/corpus-navtileset -max_total_time=600

#include <cstdint>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Navigation/Core/NavQuery.h"
#include "Runtime/Navigation/Core/Testing/NavTestTiles.h"

namespace
{
std::vector<uint8_t> s_ValidSet;

std::vector<uint8_t> MakeValidSet()
{
    GridTileLayout layout;
    layout.cells = 3;
    layout.blocked = {false, false, false, false, true, false, false, false, false};
    NavTileWriterInput first = MakeGridTileInput(layout);
    // Polygon 0's detail mesh lifts its middle; the others are plain fans.
    for (size_t i = 0; i < first.polys.size(); ++i)
    {
        const uint32_t base = uint32_t(first.detailTris.size());
        if (i == 0)
        {
            first.detailMeshes.push_back({0, base, 1, 4});
            for (uint16_t k = 0; k < 4; ++k)
                first.detailTris.push_back({{k, uint16_t((k + 1) % 4), 4}, 0});
            continue;
        }
        first.detailMeshes.push_back({0, base, 0, 2});
        first.detailTris.push_back({{0, 1, 2}, 0});
        first.detailTris.push_back({{0, 2, 3}, 0});
    }
    first.detailVerts = {1.6f, 0.2f, 1.6f};
    NavTileWriterConnection con;
    con.start[0] = 1;
    con.start[2] = 1;
    con.end[0] = 12;
    con.end[2] = 5;
    con.side = 0;
    first.connections.push_back(con);
    layout.tileX = 1;
    layout.blocked.clear();
    layout.bvTree = false;
    return MakeTileSet(MakeTileParams(10), {WriteNavMeshTile(first), MakeGridTile(layout)});
}

void Query(NavQuery& query, const uint8_t* data, size_t size)
{
    const NavAreaFilter filter;
    float a[3] = {1.5f, 0, 1.5f}, b[3] = {18.5f, 0, 8.5f};
    if (size >= 2)
    {
        a[0] = float(data[0] % 200) / 10.0f;
        b[2] = float(data[1] % 100) / 10.0f;
    }
    const float extents[3] = {2, 4, 2};
    NavPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    query.FindNearestPoly(a, extents, &filter, &startRef, startPos);
    query.FindNearestPoly(b, extents, &filter, &endRef, endPos);
    if (!startRef || !endRef)
        return;
    NavPolyRef path[64];
    int count = 0;
    NavStatus status = query.InitSlicedFindPath(startRef, endRef, startPos, endPos, &filter);
    while (NavStatusInProgress(status))
        status = query.UpdateSlicedFindPath(8, nullptr);
    query.FinalizeSlicedFindPath(path, &count, 64);
    float points[16 * 3];
    uint8_t flags[16];
    NavPolyRef refs[16];
    int pointCount = 0;
    query.FindStraightPath(startPos, endPos, path, count, points, flags, refs, &pointCount, 16);
    float t, normal[3], cost, height, hit[3];
    uint32_t blocking;
    query.RaycastWithCost(startRef, startPos, endPos, &filter, &t, normal, &blocking, &cost, &height);
    query.RaycastWithPath(startRef, startPos, endPos, &filter, &t, hit, normal, path, &count, 64);
    query.FindDistanceToWall(startRef, startPos, &filter, &blocking, normal, hit);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    s_ValidSet = MakeValidSet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> set;
    if (size > 0 && (data[0] & 1))
        set = XorInto(s_ValidSet, size > 2 ? (size_t(data[1]) << 8 | data[2]) : 0, data + 1, size - 1);
    else
        set.assign(data, data + size);
    TiledNavMesh* mesh = CreateTiledNavMesh();
    mesh->LoadTileSet(set.data(), int32_t(set.size()));
    NavQuery* query = CreateNavQuery(mesh, 256);
    if (query)
    {
        Query(*query, data, size);
        for (int i = 0; i < mesh->GetSlotCount(); ++i)
        {
            const NavMeshTileSlot* slot = mesh->GetTileSlot(i);
            if (slot->header)
                mesh->RemoveTile(mesh->GetTileRef(slot), nullptr, nullptr);
            mesh->RestoreTileFromSet(set.data(), int32_t(set.size()), i);
        }
        Query(*query, data, size);
    }
    DestroyNavQuery(query);
    DestroyTiledNavMesh(mesh);
    return 0;
}
