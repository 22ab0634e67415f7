// 1,000 path queries on a baked maze of rooms and corridors: nearest polygons at both ends, the
// sliced search run to its end and the straight path, through our navigation core beside Detour's
// findNearestPoly, findPath and findStraightPath on the Detour tiles of the same bake.
//
// Ratio to read: BM_NavQueryPaths / BM_DetourPaths, per query.

#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <random>
#include <vector>

#include "Benchmarks/BenchAllocators.h"
#include "Runtime/Navigation/Bake/Testing/NavBakeScenes.h"
#include "Runtime/Navigation/Core/NavQuery.h"

namespace
{
constexpr int kRooms = 8;
constexpr int kQueries = 1000;

struct Maze
{
    NavBakeResult bake;
    TiledNavMesh* mesh = nullptr;
    std::vector<float> starts, ends;

    Maze()
    {
        StartBenchAllocators();
        BakeNavMesh(MakeRoomsAndCorridors(7, kRooms), NavBakeSettings(), bake);
        mesh = CreateTiledNavMesh();
        mesh->LoadTileSet(bake.tileSet.data(), int32_t(bake.tileSet.size()));
        std::mt19937 random(11);
        for (int i = 0; i < kQueries; ++i)
        {
            float a[3], b[3];
            RoomCentre(int(random() % kRooms), int(random() % kRooms), a);
            RoomCentre(int(random() % kRooms), int(random() % kRooms), b);
            starts.insert(starts.end(), a, a + 3);
            ends.insert(ends.end(), b, b + 3);
        }
    }
};

Maze& GetMaze()
{
    static Maze maze;
    return maze;
}

const float kExtents[3] = {1, 2, 1};

void BM_NavQueryPaths(benchmark::State& state)
{
    Maze& maze = GetMaze();
    NavQuery* query = CreateNavQuery(maze.mesh, 2048);
    const NavAreaFilter filter;
    NavPolyRef path[256];
    float corners[64 * 3];
    int total = 0;
    for (auto _ : state)
        for (int i = 0; i < kQueries; ++i)
        {
            NavPolyRef startRef, endRef;
            float startPos[3], endPos[3];
            query->FindNearestPoly(&maze.starts[i * 3], kExtents, &filter, &startRef, startPos);
            query->FindNearestPoly(&maze.ends[i * 3], kExtents, &filter, &endRef, endPos);
            NavStatus status = query->InitSlicedFindPath(startRef, endRef, startPos, endPos, &filter);
            while (NavStatusInProgress(status))
                status = query->UpdateSlicedFindPath(2048, nullptr);
            int count = 0, cornerCount = 0;
            query->FinalizeSlicedFindPath(path, &count, 256);
            query->FindStraightPath(startPos, endPos, path, count, corners, nullptr, nullptr, &cornerCount, 64);
            total += cornerCount;
        }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kQueries);
    DestroyNavQuery(query);
}
BENCHMARK(BM_NavQueryPaths);

void BM_DetourPaths(benchmark::State& state)
{
    Maze& maze = GetMaze();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(maze.bake.detourMesh, 2048);
    const dtQueryFilter filter;
    dtPolyRef path[256];
    float corners[64 * 3];
    int total = 0;
    for (auto _ : state)
        for (int i = 0; i < kQueries; ++i)
        {
            dtPolyRef startRef, endRef;
            float startPos[3], endPos[3];
            query->findNearestPoly(&maze.starts[i * 3], kExtents, &filter, &startRef, startPos);
            query->findNearestPoly(&maze.ends[i * 3], kExtents, &filter, &endRef, endPos);
            int count = 0, cornerCount = 0;
            query->findPath(startRef, endRef, startPos, endPos, &filter, path, &count, 256);
            query->findStraightPath(startPos, endPos, path, count, corners, nullptr, nullptr, &cornerCount, 64);
            total += cornerCount;
        }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kQueries);
    dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_DetourPaths);
}

BENCHMARK_MAIN();
