// 1,000 path queries from script through OrvunEngine.NavMesh on the scene's baked maze of rooms and
// corridors beside the same queries made natively on the same NavMesh asset: the path search alone
// (NavMesh.CalculatePath beside NavMesh::CalculatePolygonPath), and the search with its corners
// (NavMeshPath.corners after it, beside NavMesh::CalculatePathCorners).
//
// Ratios to read: BM_ScriptCalculatePath / BM_NativeCalculatePolygonPath and
// BM_ScriptPathCorners / BM_NativePathCorners (what the bindings, the path object and the managed
// corner array add), per query.

#include <benchmark/benchmark.h>

#include <mono/metadata/object.h>

#include <iterator>
#include <random>
#include <vector>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Navigation/Bake/Testing/NavBakeScenes.h"
#include "Runtime/Navigation/Bindings/NavigationBindings.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr int kRooms = 8;
constexpr int kQueries = 1000;

// Start and end of each query, between random room centres.
std::vector<Vector3f>& Ends()
{
    static std::vector<Vector3f> ends;
    return ends;
}

// The same ends for the scripts.
MonoArray* Paths_QueryEnds()
{
    MonoArray* ends = NewManagedArray(GetScriptingManager().GetCommonClasses().vector3, Ends().size());
    std::copy(Ends().begin(), Ends().end(), GetManagedArrayStart<Vector3f>(ends));
    return ends;
}
const InternalCallEntry kBenchNatives[] = {
    {"NavigationScriptBench.Paths::QueryEnds", BindingFunction(Paths_QueryEnds)},
};

// What the native queries found: paths, and corners over all paths.
int s_Paths = 0, s_Corners = 0;

int RunScript(const char* method)
{
    ScriptingInvocation invocation(
        GetScriptingManager().GetScriptingMethodRegistry().GetMethod("NavigationScriptBench", "Paths", method));
    invocation.Arguments().AddInt(kQueries);
    MonoObject* result = invocation.Invoke();
    return result ? *static_cast<int*>(mono_object_unbox(result)) : -1;
}

void BM_ScriptCalculatePath(benchmark::State& state)
{
    for (auto _ : state)
        if (RunScript("CalculatePath") != s_Paths)
            state.SkipWithError("the scripts found other paths");
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_ScriptCalculatePath);

void BM_NativeCalculatePolygonPath(benchmark::State& state)
{
    const NavMesh& navMesh = *GetSceneNavMesh();
    NavMeshPathData path;
    for (auto _ : state)
        for (int i = 0; i < kQueries; ++i)
            benchmark::DoNotOptimize(navMesh.CalculatePolygonPath(Ends()[2 * i], Ends()[2 * i + 1], NavAreaFilter(), path));
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_NativeCalculatePolygonPath);

void BM_ScriptPathCorners(benchmark::State& state)
{
    for (auto _ : state)
        if (RunScript("CalculatePathAndCorners") != s_Corners)
            state.SkipWithError("the scripts found other corners");
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_ScriptPathCorners);

void BM_NativePathCorners(benchmark::State& state)
{
    const NavMesh& navMesh = *GetSceneNavMesh();
    NavMeshPathData path;
    std::vector<Vector3f> corners(NavMeshPathData::kMaxPolygons + 2);
    for (auto _ : state)
        for (int i = 0; i < kQueries; ++i)
            if (const int count = navMesh.CalculatePolygonPath(Ends()[2 * i], Ends()[2 * i + 1], NavAreaFilter(), path))
                benchmark::DoNotOptimize(navMesh.CalculatePathCorners(corners.data(), count + 2, path));
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_NativePathCorners);

// The maze baked as the content tool bakes a level, named by the scene's settings.
void BuildScene()
{
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kNavMeshLayersSlot, CreateGameManagerFromCode(NavMeshLayers::kClassID));
    NavBakeResult bake;
    BakeNavMesh(MakeRoomsAndCorridors(7, kRooms), NavBakeSettings(), bake);
    NavMesh* navMesh =
        static_cast<NavMesh*>(CreateObjectFromClassId(NavMesh::kClassID, 0, kMemManager, kCreateObjectDefault));
    navMesh->GetMeshData().assign(bake.tileSet.data(), bake.tileSet.data() + bake.tileSet.size());
    navMesh->OnLoaded(kLoadModeDefault);
    NavMeshSettings* settings = static_cast<NavMeshSettings*>(
        CreateObjectFromClassId(NavMeshSettings::kClassID, 0, kMemManager, kCreateObjectDefault));
    settings->SetNavMesh(PPtr<NavMesh>(navMesh));
    SetGameManager(kNavMeshSettingsSlot, settings);
    settings->OnLoaded(kLoadModeDefault);

    std::mt19937 random(11);
    for (int i = 0; i < 2 * kQueries; ++i)
    {
        Vector3f centre;
        RoomCentre(int(random() % kRooms), int(random() % kRooms), &centre.x);
        Ends().push_back(centre);
    }
    NavMeshPathData path;
    Vector3f corners[NavMeshPathData::kMaxPolygons + 2];
    for (int i = 0; i < kQueries; ++i)
        if (const int count = navMesh->CalculatePolygonPath(Ends()[2 * i], Ends()[2 * i + 1], NavAreaFilter(), path))
        {
            ++s_Paths;
            s_Corners += navMesh->CalculatePathCorners(corners, count + 2, path);
        }
}
}  // namespace

int main(int argc, char** argv)
{
    ConnectPlayer();
    ConnectNavigation();
    AddInternalCalls(kBenchNatives, std::size(kBenchNatives));
    return RunBenchmarksInScriptingHost(argc, argv, "NavigationScriptBenchScripts.dll", &AnnouncePlayerClasses,
                                        &BuildScene);
}
