// 1,000 path queries on each of two baked scenes (argument 0: the maze the crowds cross, where one
// way leads between any two cells; 1: 8 x 8 rooms joined by corridors, where many ways do):
// nearest polygons at both ends, the sliced search run to its end and the straight path, through
// our navigation core beside Detour's findNearestPoly, sliced search (the same node budget) and
// findStraightPath on the Detour tiles of the same bake. Both sides' paths are checked for every
// query first (PathScene::ComparePaths); where a check fails, both benchmarks fail.
//
// Crowds crossing a baked maze, 300 updates of 1/60 s from a fresh crowd per iteration: 100 agents
// in one job beside Detour's dtCrowd of 100 agents of the same size, speed, avoidance, separation,
// query range and path optimisation, and targets, on the Detour tiles of the same bake (each
// agent must end near its twin before either is timed), and 400 agents on 4 workers beside one job.
//
// The navigation manager's frame step with 100 agents (carving, links, the crowd, then each
// agent's state and transform) beside the update of the same manager's crowd alone, both on fresh
// scenes of the same bake and agents; and carving one tile of the maze with one box obstacle
// (restoring it from the baked set, then cutting the box out) beside restoring it alone.
//
// Ratios to read: BM_NavQueryPaths / BM_DetourPaths, per query, for each scene; BM_NavCrowd100 /
// BM_DetourCrowd100 and BM_NavCrowd400Workers / BM_NavCrowd400OneJob, per update;
// BM_NavMeshManagerUpdate100 / BM_NavMeshManagerCrowdOnly100, per update; BM_CarveTileOneBox /
// BM_RestoreTileAlone, per tile.

#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <random>
#include <vector>

#include "Benchmarks/BenchAllocators.h"
#include "Benchmarks/StepFreshWorlds.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Navigation/Bake/Testing/NavBakeScenes.h"
#include "Runtime/Navigation/Components/CarveTile.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshCarving.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/NavigationClasses.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Navigation/Core/NavCrowd.h"
#include "Runtime/Navigation/Core/NavQuery.h"

namespace
{
constexpr int kQueries = 1000;

constexpr int kMazeCells = 8;
constexpr int kRooms = 8;
constexpr int kCrowdUpdates = 300;
constexpr float kCrowdDt = 1.0f / 60;
// The crowd updates inline, on this thread only.
JobScheduler* const kInline = nullptr;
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

const float kExtents[3] = {1, 2, 1};
constexpr int kSearchNodes = 2048;
constexpr int kMaxPath = 256;
constexpr int kMaxCorners = 64;

// One query through our core: nearest polygons at both ends, the sliced search run to its end,
// the straight path; the corner count. complete, when given, tells whether the search reached the
// end polygon with nodes to spare and the path fitted.
int OurPathQuery(NavQuery& query, const float* from, const float* to, float* corners, bool* complete = nullptr)
{
    const NavAreaFilter filter;
    NavPolyRef path[kMaxPath];
    NavPolyRef startRef, endRef;
    float startPos[3], endPos[3];
    query.FindNearestPoly(from, kExtents, &filter, &startRef, startPos);
    query.FindNearestPoly(to, kExtents, &filter, &endRef, endPos);
    NavStatus status = query.InitSlicedFindPath(startRef, endRef, startPos, endPos, &filter);
    while (NavStatusInProgress(status))
        status = query.UpdateSlicedFindPath(kSearchNodes, nullptr);
    int count = 0, cornerCount = 0;
    status = query.FinalizeSlicedFindPath(path, &count, kMaxPath) | (status & kNavStatusDetailMask);
    if (complete)
        *complete = (status & (kNavPartialResult | kNavOutOfNodes | kNavBufferTooSmall)) == 0;
    query.FindStraightPath(startPos, endPos, path, count, corners, nullptr, nullptr, &cornerCount, kMaxCorners);
    return cornerCount;
}

// The same query through Detour's own sliced search, with the same node budget.
int DetourPathQuery(dtNavMeshQuery& query, const float* from, const float* to, float* corners,
                    bool* complete = nullptr)
{
    const dtQueryFilter filter;
    dtPolyRef path[kMaxPath];
    dtPolyRef startRef, endRef;
    float startPos[3], endPos[3];
    query.findNearestPoly(from, kExtents, &filter, &startRef, startPos);
    query.findNearestPoly(to, kExtents, &filter, &endRef, endPos);
    dtStatus status = query.initSlicedFindPath(startRef, endRef, startPos, endPos, &filter);
    while (dtStatusInProgress(status))
        status = query.updateSlicedFindPath(kSearchNodes, nullptr);
    int count = 0, cornerCount = 0;
    status = query.finalizeSlicedFindPath(path, &count, kMaxPath) | (status & DT_STATUS_DETAIL_MASK);
    if (complete)
        *complete = (status & (DT_PARTIAL_RESULT | DT_OUT_OF_NODES | DT_BUFFER_TOO_SMALL)) == 0;
    query.findStraightPath(startPos, endPos, path, count, corners, nullptr, nullptr, &cornerCount, kMaxCorners);
    return cornerCount;
}

// Whether every point of the path's legs lies on the mesh (within 5 cm in xz), sampled every
// 10 cm or so.
bool StaysOnMesh(NavQuery& query, const float* corners, int count)
{
    const NavAreaFilter filter;
    const float extents[3] = {1, 2, 1};
    for (int k = 1; k < count; ++k)
    {
        const float* a = &corners[(k - 1) * 3];
        const float* b = &corners[k * 3];
        const int samples = 1 + int(std::hypot(b[0] - a[0], b[2] - a[2]) / 0.1f);
        for (int t = 0; t <= samples; ++t)
        {
            float point[3], nearest[3];
            for (int c = 0; c < 3; ++c)
                point[c] = a[c] + (b[c] - a[c]) * float(t) / float(samples);
            NavPolyRef ref = 0;
            query.FindNearestPoly(point, extents, &filter, &ref, nearest);
            if (!ref || std::hypot(nearest[0] - point[0], nearest[2] - point[2]) > 0.05f)
                return false;
        }
    }
    return true;
}

float PathLength(const float* corners, int count)
{
    float sum = 0;
    for (int k = 1; k < count; ++k)
        sum += std::hypot(corners[k * 3] - corners[k * 3 - 3], corners[k * 3 + 2] - corners[k * 3 - 1]);
    return sum;
}

struct PathScene
{
    NavBakeResult roomsBake;
    // The maze is the crowds' bake, loaded into a mesh of its own that the carving benchmark
    // leaves alone.
    const NavBakeResult& bake;
    TiledNavMesh* mesh = CreateTiledNavMesh();
    std::vector<float> starts, ends;
    // Empty when every query passes the checks (below); else the first failure.
    std::string disagreement;
    int identical = 0;  // queries whose corners are Detour's, one for one
    int shorter = 0, longer = 0;  // queries whose path is shorter or longer than Detour's by 0.5 %

    explicit PathScene(bool rooms) : bake(rooms ? roomsBake : GetCrowdMaze().bake)
    {
        if (rooms)
            BakeNavMesh(MakeRoomsAndCorridors(7, kRooms), NavBakeSettings(), roomsBake);
        mesh->LoadTileSet(bake.tileSet.data(), int32_t(bake.tileSet.size()));
        std::mt19937 random(11);
        for (int i = 0; i < kQueries; ++i)
        {
            float a[3], b[3];
            const int cells = rooms ? kRooms : kMazeCells;
            const auto centre = rooms ? RoomCentre : MazeCellCentre;
            centre(int(random() % cells), int(random() % cells), a);
            centre(int(random() % cells), int(random() % cells), b);
            starts.insert(starts.end(), a, a + 3);
            ends.insert(ends.end(), b, b + 3);
        }
        disagreement = ComparePaths(!rooms);
    }

    // Both sides must find, for every query, a complete path from the same first corner to the
    // same last one that keeps to the mesh. Where one way leads between any two cells (the maze)
    // both paths must also be as long within 0.5 %: our search places its nodes on portals
    // clamped to 5..95 % and aims at each polygon's closest point, Detour at edge midpoints, so
    // where a cell holds two polygon routes of equal length the funnels may differ by a corner,
    // and that is all. Where many ways lead (the rooms), the two ways of costing the polygons pick
    // other corridors now and then, both on the mesh and neither search short of nodes; there
    // ours must not be longer in all over the queries.
    std::string ComparePaths(bool oneWay)
    {
        NavQuery* ours = CreateNavQuery(mesh, kSearchNodes);
        dtNavMeshQuery* detour = dtAllocNavMeshQuery();
        std::string found;
        if (!ours || !detour || dtStatusFailed(detour->init(bake.detourMesh, kSearchNodes)))
            found = "no query";
        double ourTotal = 0, detourTotal = 0;
        for (int i = 0; i < kQueries && found.empty(); ++i)
        {
            float expected[kMaxCorners * 3], got[kMaxCorners * 3];
            bool expectedComplete = false, gotComplete = false;
            const int expectedCount =
                DetourPathQuery(*detour, &starts[i * 3], &ends[i * 3], expected, &expectedComplete);
            const int gotCount = OurPathQuery(*ours, &starts[i * 3], &ends[i * 3], got, &gotComplete);
            const std::string query = "query " + std::to_string(i) + ": ";
            if (expectedCount < 1 || gotCount < 1)
            {
                found = query + std::to_string(gotCount) + " corners, Detour " + std::to_string(expectedCount);
                continue;
            }
            // A shorter path from a search that stopped early or ran out of nodes would be no
            // answer: both must end at the end polygon with nodes to spare.
            if (!expectedComplete || !gotComplete)
            {
                found = query + (gotComplete ? "Detour's" : "our") + " search stopped short of the end";
                continue;
            }
            bool ends = true;
            for (int k = 0; k < 3; ++k)
                ends = ends && std::fabs(expected[k] - got[k]) <= 1e-4f &&
                       std::fabs(expected[(expectedCount - 1) * 3 + k] - got[(gotCount - 1) * 3 + k]) <= 1e-4f;
            if (!ends)
            {
                found = query + "the paths run between other ends";
                continue;
            }
            if (!StaysOnMesh(*ours, got, gotCount) || !StaysOnMesh(*ours, expected, expectedCount))
            {
                found = query + "a path leaves the mesh";
                continue;
            }
            const float ourLength = PathLength(got, gotCount), detourLength = PathLength(expected, expectedCount);
            ourTotal += ourLength;
            detourTotal += detourLength;
            shorter += ourLength < 0.995f * detourLength ? 1 : 0;
            longer += ourLength > 1.005f * detourLength ? 1 : 0;
            if (oneWay && std::fabs(ourLength - detourLength) > 0.005f * detourLength)
            {
                found = query + "a path of " + std::to_string(ourLength) + " m, Detour's " +
                        std::to_string(detourLength) + " m";
                continue;
            }
            bool same = gotCount == expectedCount;
            for (int k = 0; k < gotCount * 3 && same; ++k)
                same = std::fabs(expected[k] - got[k]) <= 1e-4f;
            identical += same ? 1 : 0;
        }
        if (found.empty() && !oneWay && ourTotal > detourTotal)
            found = "our paths are " + std::to_string(ourTotal) + " m in all, Detour's " + std::to_string(detourTotal);
        DestroyNavQuery(ours);
        dtFreeNavMeshQuery(detour);
        return found;
    }
};

PathScene& GetPathScene(bool rooms)
{
    static PathScene maze(false);
    if (!rooms)
        return maze;
    static PathScene roomsScene(true);
    return roomsScene;
}

void BM_NavQueryPaths(benchmark::State& state)
{
    PathScene& scene = GetPathScene(state.range(0) != 0);
    if (!scene.disagreement.empty())
    {
        state.SkipWithError(("the two sides' paths fail the checks: " + scene.disagreement).c_str());
        return;
    }
    NavQuery* query = CreateNavQuery(scene.mesh, kSearchNodes);
    float corners[kMaxCorners * 3];
    int total = 0;
    for (auto _ : state)
        for (int i = 0; i < kQueries; ++i)
            total += OurPathQuery(*query, &scene.starts[i * 3], &scene.ends[i * 3], corners);
    benchmark::DoNotOptimize(total);
    state.counters["identical"] = scene.identical;
    state.counters["shorter"] = scene.shorter;
    state.counters["longer"] = scene.longer;
    state.SetItemsProcessed(state.iterations() * kQueries);
    DestroyNavQuery(query);
}
BENCHMARK(BM_NavQueryPaths)->Arg(0)->Arg(1);

void BM_DetourPaths(benchmark::State& state)
{
    PathScene& scene = GetPathScene(state.range(0) != 0);
    if (!scene.disagreement.empty())
    {
        state.SkipWithError(("the two sides' paths fail the checks: " + scene.disagreement).c_str());
        return;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(scene.bake.detourMesh, kSearchNodes);
    float corners[kMaxCorners * 3];
    int total = 0;
    for (auto _ : state)
        for (int i = 0; i < kQueries; ++i)
            total += DetourPathQuery(*query, &scene.starts[i * 3], &scene.ends[i * 3], corners);
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kQueries);
    dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_DetourPaths)->Arg(0)->Arg(1);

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

template <int Agents>
struct DetourCrowd
{
    dtCrowd* crowd = dtAllocCrowd();

    DetourCrowd()
    {
        crowd->init(Agents, 1.0f, GetCrowdMaze().bake.detourMesh);
        // The same sampling as our crowd's defaults.
        const dtObstacleAvoidanceParams avoidance = {0.7f, 0.2f, 0.1f, 0.8f, 1.0f, 2.0f, 33, 7, 3, 3};
        crowd->setObstacleAvoidanceParams(0, &avoidance);
        dtCrowdAgentParams params = {};
        params.radius = kAgentRadius;
        params.height = kAgentHeight;
        params.maxAcceleration = kAgentAcceleration;
        params.maxSpeed = kAgentSpeed;
        // As ours: separation with weight 0.7, visibility and topology optimisation, no
        // anticipated turns. Ours finds neighbours along two seconds of its velocity; Detour within
        // a fixed range, this one the closest to ours in the distances walked.
        params.collisionQueryRange = kAgentRadius * 12;
        params.pathOptimizationRange = kAgentRadius * 30;
        params.separationWeight = 0.7f;
        params.updateFlags =
            DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        for (int k = 0; k < Agents; ++k)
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

// Both crowds after the benchmarks' updates, compared before anything is timed. The two crowds
// steer and avoid by different rules, so agents that meet take different ways round each other:
// each agent must end within kCrowdTolerance of its twin, the agents on average within
// kCrowdMeanTolerance, every agent must have walked from its start, and the crowds' mean walks
// must agree to a tenth. A crowd that stands still, walks elsewhere or slower fails both.
constexpr float kCrowdTolerance = 8.0f;
constexpr float kCrowdMeanTolerance = 4.0f;

template <int Agents>
bool CrowdsAgree(std::string& fault)
{
    OurCrowd<Agents> ours;
    DetourCrowd<Agents> detour;
    for (int i = 0; i < kCrowdUpdates; ++i)
    {
        ours.crowd.Update(kCrowdDt, kInline);
        detour.crowd->update(kCrowdDt, nullptr);
    }
    float worst = 0, meanApart = 0, shortestWalk = 1e9f, walks[2] = {0, 0};
    for (int k = 0; k < Agents; ++k)
    {
        float start[3], goal[3];
        MazeCrowdPlace(k, kMazeCells, start, goal);
        const float* a = ours.crowd.GetAgent(k)->position;
        const float* b = detour.crowd->getAgent(k)->npos;
        const float apart = std::hypot(a[0] - b[0], a[2] - b[2]);
        const float walked[2] = {std::hypot(a[0] - start[0], a[2] - start[2]), std::hypot(b[0] - start[0], b[2] - start[2])};
        worst = std::max(worst, apart);
        meanApart += apart / Agents;
        shortestWalk = std::min({shortestWalk, walked[0], walked[1]});
        walks[0] += walked[0] / Agents;
        walks[1] += walked[1] / Agents;
        if (apart > kCrowdTolerance && fault.empty())
            fault = "agent " + std::to_string(k) + " stands at (" + std::to_string(a[0]) + ", " + std::to_string(a[2]) +
                    ") in our crowd and at (" + std::to_string(b[0]) + ", " + std::to_string(b[2]) + ") in Detour's";
    }
    std::printf("NavigationBench: after %d updates the crowds' agents are apart by %g on average, %g at most; they "
                "walked %g and %g on average, %g at least\n",
                kCrowdUpdates, meanApart, worst, walks[0], walks[1], shortestWalk);
    if (fault.empty() && shortestWalk < 1)
        fault = "an agent did not leave its start";
    if (fault.empty() && (meanApart > kCrowdMeanTolerance || std::fabs(walks[0] - walks[1]) > 0.1f * walks[1]))
        fault = "the crowds walked apart: " + std::to_string(meanApart) + " on average, walks of " +
                std::to_string(walks[0]) + " and " + std::to_string(walks[1]);
    return fault.empty();
}

// Whether the crowds agree, worked out once for both benchmarks.
bool CrowdsAgreeOnce(benchmark::State& state)
{
    static std::string fault;
    static const bool agree = CrowdsAgree<100>(fault);
    if (!agree)
        state.SkipWithError(fault.c_str());
    return agree;
}

void BM_NavCrowd100(benchmark::State& state)
{
    if (!CrowdsAgreeOnce(state))
        return;
    StepFreshWorlds<OurCrowd<100>>(state, kCrowdUpdates,
                                   [](OurCrowd<100>& world) { world.crowd.Update(kCrowdDt, kInline); });
}
BENCHMARK(BM_NavCrowd100);

void BM_DetourCrowd100(benchmark::State& state)
{
    if (!CrowdsAgreeOnce(state))
        return;
    StepFreshWorlds<DetourCrowd<100>>(state, kCrowdUpdates,
                                 [](DetourCrowd<100>& world) { world.crowd->update(kCrowdDt, nullptr); });
}
BENCHMARK(BM_DetourCrowd100);

void BM_NavCrowd400OneJob(benchmark::State& state)
{
    StepFreshWorlds<OurCrowd<400>>(state, kCrowdUpdates,
                                   [](OurCrowd<400>& world) { world.crowd.Update(kCrowdDt, kInline); });
}
BENCHMARK(BM_NavCrowd400OneJob)->UseRealTime();

// The workers the process would get at engine start: one fewer than the processors it may use
// (run it under taskset). Their crowd must first end with every agent where the one job's does.
void BM_NavCrowd400Workers(benchmark::State& state)
{
    JobScheduler scheduler(JobWorkerCount());
    OurCrowd<400> alone, shared;
    for (int i = 0; i < kCrowdUpdates; ++i)
    {
        alone.crowd.Update(kCrowdDt, kInline);
        shared.crowd.Update(kCrowdDt, &scheduler);
    }
    for (int k = 0; k < 400; ++k)
        if (std::memcmp(alone.crowd.GetAgent(k)->position, shared.crowd.GetAgent(k)->position, sizeof(float[3])) != 0)
        {
            state.SkipWithError(("agent " + std::to_string(k) + " ends elsewhere on the workers").c_str());
            return;
        }
    StepFreshWorlds<OurCrowd<400>>(state, kCrowdUpdates,
                                   [&](OurCrowd<400>& world) { world.crowd.Update(kCrowdDt, &scheduler); });
    state.counters["workers"] = scheduler.GetWorkerCount();
}
BENCHMARK(BM_NavCrowd400Workers)->UseRealTime();

// A scene of the maze's bake with 100 agents bound for the mirrored places, as the player loads it.
struct ManagedCrowd : PlayerTest
{
    ManagedCrowd()
    {
        AnnounceNavigationClasses();
        SetUp();
        time = &Install<TimeManager>(kTimeManagerSlot);
        Install<NavMeshLayers>(kNavMeshLayersSlot);
        const std::vector<uint8_t>& set = GetCrowdMaze().bake.tileSet;
        NavMesh* navMesh = Create<NavMesh>();
        navMesh->GetMeshData().assign(set.data(), set.data() + set.size());
        navMesh->OnLoaded(kLoadModeDefault);
        NavMeshSettings* settings = Create<NavMeshSettings>();
        settings->SetNavMesh(PPtr<NavMesh>(navMesh));
        SetGameManager(kNavMeshSettingsSlot, settings);
        settings->OnLoaded(kLoadModeDefault);
        for (int k = 0; k < 100; ++k)
        {
            float start[3], goal[3];
            MazeCrowdPlace(k, kMazeCells, start, goal);
            Orvun::GameObject* walker = Orvun::CreateGameObject("Walker", "Transform", nullptr);
            walker->GetTransform()->SetPosition(Vector3f(start[0], start[1], start[2]));
            auto* agent =
                static_cast<NavMeshAgent*>(Orvun::ProduceAndAddComponent(*walker, NavMeshAgent::kClassID, nullptr));
            agent->SetRadius(kAgentRadius);
            agent->SetSpeed(kAgentSpeed);
            agent->SetDestination(Vector3f(goal[0], goal[1], goal[2]));
        }
    }
    ~ManagedCrowd() override { TearDown(); }
    void TestBody() override {}
    void Tick()
    {
        s_Realtime += kCrowdDt;
        time->Update();
    }

    TimeManager* time = nullptr;
};

void BM_NavMeshManagerUpdate100(benchmark::State& state)
{
    StepFreshWorlds<ManagedCrowd>(state, kCrowdUpdates, [](ManagedCrowd& world) {
        world.Tick();
        GetNavMeshManager()->Update();
    });
}
BENCHMARK(BM_NavMeshManagerUpdate100);

void BM_NavMeshManagerCrowdOnly100(benchmark::State& state)
{
    StepFreshWorlds<ManagedCrowd>(state, kCrowdUpdates, [](ManagedCrowd& world) {
        world.Tick();
        GetNavMeshManager()->GetCrowd()->Update(GetTimeManager().GetDeltaTime());
    });
}
BENCHMARK(BM_NavMeshManagerCrowdOnly100);

// A 2 x 2 x 2 box in the middle of the maze's first tile, as the carver holds it.
CarveEntry MazeBox(const NavMeshTileHeader& header)
{
    CarveEntry entry;
    entry.shape.matrix = Matrix4x4f::identity;
    entry.shape.matrix.Get(0, 3) = (header.bmin[0] + header.bmax[0]) * 0.5f;
    entry.shape.matrix.Get(2, 3) = (header.bmin[2] + header.bmax[2]) * 0.5f;
    entry.shape.halfSize = Vector3f(1.0f, 1.0f, 1.0f);
    const Vector3f centre = entry.shape.matrix.GetPosition();
    entry.bounds = {centre - entry.shape.halfSize, centre + entry.shape.halfSize};
    entry.obstacle = nullptr;
    return entry;
}

void BM_CarveTileOneBox(benchmark::State& state)
{
    CrowdMaze& maze = GetCrowdMaze();
    const std::vector<uint8_t>& set = maze.bake.tileSet;
    const CarveEntry entry = MazeBox(*maze.mesh->GetTileSlot(0)->header);
    const std::vector<const CarveEntry*> entries = {&entry};
    maze.mesh->RestoreTileFromSet(set.data(), int32_t(set.size()), 0);
    if (!CarveTile(*maze.mesh, 0, entries))
        state.SkipWithError("the box cuts nothing out of the tile");
    for (auto _ : state)
    {
        maze.mesh->RestoreTileFromSet(set.data(), int32_t(set.size()), 0);
        benchmark::DoNotOptimize(CarveTile(*maze.mesh, 0, entries));
    }
    maze.mesh->RestoreTileFromSet(set.data(), int32_t(set.size()), 0);
}
BENCHMARK(BM_CarveTileOneBox);

void BM_RestoreTileAlone(benchmark::State& state)
{
    CrowdMaze& maze = GetCrowdMaze();
    const std::vector<uint8_t>& set = maze.bake.tileSet;
    for (auto _ : state)
        benchmark::DoNotOptimize(maze.mesh->RestoreTileFromSet(set.data(), int32_t(set.size()), 0));
}
BENCHMARK(BM_RestoreTileAlone);
}

BENCHMARK_MAIN();
