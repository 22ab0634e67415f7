// 1,000 path queries on a baked maze of rooms and corridors: nearest polygons at both ends, the
// sliced search run to its end and the straight path, through our navigation core beside Detour's
// findNearestPoly, findPath and findStraightPath on the Detour tiles of the same bake.
//
// Crowds crossing a baked maze, 300 updates of 1/60 s from a fresh crowd per iteration: 100 agents
// in one job beside Detour's dtCrowd of 100 agents of the same size, speed, avoidance settings and
// targets on the Detour tiles of the same bake, and 400 agents on 4 workers beside one job.
//
// Ratios to read: BM_NavQueryPaths / BM_DetourPaths, per query; BM_NavCrowd100 /
// BM_DetourCrowd100 and BM_NavCrowd400FourWorkers / BM_NavCrowd400OneJob, per update.

#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <random>
#include <vector>

#include "Benchmarks/BenchAllocators.h"
#include "Benchmarks/StepFreshWorlds.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Navigation/Bake/Testing/NavBakeScenes.h"
#include "Runtime/Navigation/Core/NavCrowd.h"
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

constexpr int kMazeCells = 8;
constexpr int kCrowdUpdates = 300;
constexpr float kCrowdDt = 1.0f / 60;
constexpr float kAgentRadius = 0.4f, kAgentHeight = 2, kAgentAcceleration = 8, kAgentSpeed = 3.5f;
const float kCrowdExtents[3] = {2, 1.5f, 2};

struct CrowdMaze
{
    NavBakeResult bake;
    TiledNavMesh* mesh = nullptr;

    CrowdMaze()
    {
        StartBenchAllocators();
        BakeNavMesh(MakeMaze(5, kMazeCells), NavBakeSettings(), bake);
        mesh = CreateTiledNavMesh();
        mesh->LoadTileSet(bake.tileSet.data(), int32_t(bake.tileSet.size()));
    }
};

CrowdMaze& GetCrowdMaze()
{
    static CrowdMaze maze;
    return maze;
}

template <int Agents>
struct OurCrowd
{
    NavCrowd crowd;

    OurCrowd()
    {
        crowd.Init(4, 100);
        crowd.SetNavMesh(GetCrowdMaze().mesh, 1.0f);
        NavCrowdAgentParams params = {};
        params.radius = kAgentRadius;
        params.height = kAgentHeight;
        params.maxAcceleration = kAgentAcceleration;
        params.maxSpeed = kAgentSpeed;
        params.avoidanceRank = 50;
        params.updateFlags = kNavCrowdObstacleAvoidance | kNavCrowdAutoTraverseOffMesh | kNavCrowdAutoBraking;
        params.walkableMask = 0xFFFFFFFFu;
        const NavAreaFilter filter;
        for (int k = 0; k < Agents; ++k)
        {
            float start[3], goal[3], nearest[3];
            MazeCrowdPlace(k, kMazeCells, start, goal);
            int index = -1;
            NavPolyRef ref = 0;
            crowd.AddAgent(index, start, params);
            crowd.GetQuery()->FindNearestPoly(goal, kCrowdExtents, &filter, &ref, nearest);
            crowd.RequestMoveTarget(index, ref, nearest);
        }
    }
};

struct DetourCrowd
{
    dtCrowd* crowd = dtAllocCrowd();

    DetourCrowd()
    {
        crowd->init(100, 1.0f, GetCrowdMaze().bake.detourMesh);
        // The same sampling as our crowd's defaults.
        const dtObstacleAvoidanceParams avoidance = {0.7f, 0.2f, 0.1f, 0.8f, 1.0f, 2.0f, 33, 7, 3, 3};
        crowd->setObstacleAvoidanceParams(0, &avoidance);
        dtCrowdAgentParams params = {};
        params.radius = kAgentRadius;
        params.height = kAgentHeight;
        params.maxAcceleration = kAgentAcceleration;
        params.maxSpeed = kAgentSpeed;
        params.collisionQueryRange = kAgentRadius * 12;
        params.pathOptimizationRange = kAgentRadius * 30;
        params.separationWeight = 2;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        for (int k = 0; k < 100; ++k)
        {
            float start[3], goal[3], nearest[3];
            MazeCrowdPlace(k, kMazeCells, start, goal);
            const int index = crowd->addAgent(start, &params);
            dtPolyRef ref = 0;
            crowd->getNavMeshQuery()->findNearestPoly(goal, kCrowdExtents, crowd->getFilter(0), &ref, nearest);
            crowd->requestMoveTarget(index, ref, nearest);
        }
    }
    ~DetourCrowd() { dtFreeCrowd(crowd); }
};

void BM_NavCrowd100(benchmark::State& state)
{
    StepFreshWorlds<OurCrowd<100>>(state, kCrowdUpdates,
                                   [](OurCrowd<100>& world) { world.crowd.Update(kCrowdDt, nullptr); });
}
BENCHMARK(BM_NavCrowd100);

void BM_DetourCrowd100(benchmark::State& state)
{
    StepFreshWorlds<DetourCrowd>(state, kCrowdUpdates,
                                 [](DetourCrowd& world) { world.crowd->update(kCrowdDt, nullptr); });
}
BENCHMARK(BM_DetourCrowd100);

void BM_NavCrowd400OneJob(benchmark::State& state)
{
    StepFreshWorlds<OurCrowd<400>>(state, kCrowdUpdates,
                                   [](OurCrowd<400>& world) { world.crowd.Update(kCrowdDt, nullptr); });
}
BENCHMARK(BM_NavCrowd400OneJob)->UseRealTime();

void BM_NavCrowd400FourWorkers(benchmark::State& state)
{
    JobScheduler scheduler(4);
    StepFreshWorlds<OurCrowd<400>>(state, kCrowdUpdates,
                                   [&](OurCrowd<400>& world) { world.crowd.Update(kCrowdDt, &scheduler); });
}
BENCHMARK(BM_NavCrowd400FourWorkers)->UseRealTime();
}

BENCHMARK_MAIN();
