// Ray casts from script through OrvunEngine.Physics against 10,000 boxes beside the same rays cast
// natively through the physics manager on the same scene: one closest hit straight down onto a
// box, and all hits along a row of a hundred boxes.
//
// Ratios to read: BM_ScriptRaycast / BM_NativeRaycast and BM_ScriptRaycastAll / BM_NativeRaycastAll
// (what the bindings and the managed hit records add), per ray.

#include <benchmark/benchmark.h>
#include <mono/metadata/object.h>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
// Boxes per side of the grid, 10,000 in all. It is also the number of hits expected from a row
// ray.
constexpr int kSide = 100;
constexpr int kRaysPerLoop = 1000;
constexpr int kRowRaysPerLoop = 100;

// Aims at the box with index i, row by row: ray 250 goes down at x = 50, z = 2. It starts at y =
// 10 and meets the box's top at 0.25, after 9.75 units. Indices past 9,999 start again at the
// first box.
Ray DownRay(int i)
{
    return Ray(Vector3f(float(i % kSide), 10.0f, float((i / kSide) % kSide)), Vector3f(0.0f, -1.0f, 0.0f));
}

// Runs along row i through the box centres. From x = -5 it needs 104.25 units to get past the last
// box, so the 200 given by the native caller reaches the whole row.
Ray RowRay(int i) { return Ray(Vector3f(-5.0f, 0.0f, float(i % kSide)), Vector3f(1.0f, 0.0f, 0.0f)); }

// Calls a script method that casts count rays and returns its hits as a boxed int. A null result
// becomes 0, which never equals the expected count, so the caller reports an error. The method
// lookup happens on each call and is timed, but spread over all the rays of that call.
int RunScript(const char* method, int count)
{
    ScriptingInvocation invocation(
        GetScriptingManager().GetScriptingMethodRegistry().GetMethod("PhysicsQueryBench", "Rays", method));
    invocation.Arguments().AddInt(count);
    MonoObject* result = invocation.Invoke();
    return result ? *static_cast<int*>(mono_object_unbox(result)) : 0;
}

void BM_ScriptRaycast(benchmark::State& state)
{
    for (auto _ : state)
        if (RunScript("Raycast", kRaysPerLoop) != kRaysPerLoop)
            state.SkipWithError("a ray missed its box");
    state.SetItemsProcessed(state.iterations() * kRaysPerLoop);
}
BENCHMARK(BM_ScriptRaycast);

void BM_NativeRaycast(benchmark::State& state)
{
    PhysicsManager& physics = GetPhysicsManager();
    for (auto _ : state)
    {
        int hits = 0;
        // The loop makes the same number of casts as one script call, so the two benchmarks
        // compare ray for ray.
        for (int i = 0; i < kRaysPerLoop; ++i)
        {
            RaycastHit hit;
            hits += physics.Raycast(DownRay(i), 100.0f, hit, 0xfffffffbu);
        }
        if (hits != kRaysPerLoop)
            state.SkipWithError("a ray missed its box");
    }
    state.SetItemsProcessed(state.iterations() * kRaysPerLoop);
}
BENCHMARK(BM_NativeRaycast);

void BM_ScriptRaycastAll(benchmark::State& state)
{
    // Each of the 100 rays must find all 100 boxes of its row, so one call has to return 10,000.
    for (auto _ : state)
        if (RunScript("RaycastAll", kRowRaysPerLoop) != kRowRaysPerLoop * kSide)
            state.SkipWithError("a row ray missed a box");
    state.SetItemsProcessed(state.iterations() * kRowRaysPerLoop);
}
BENCHMARK(BM_ScriptRaycastAll);

void BM_NativeRaycastAll(benchmark::State& state)
{
    PhysicsManager& physics = GetPhysicsManager();
    for (auto _ : state)
    {
        size_t hits = 0;
        for (int i = 0; i < kRowRaysPerLoop; ++i)
            hits += physics.RaycastAll(RowRay(i), 200.0f, 0xfffffffbu).size();
        // Checking the sum also uses the results, so the casts cannot be optimised away.
        if (hits != size_t(kRowRaysPerLoop) * kSide)
            state.SkipWithError("a row ray missed a box");
    }
    state.SetItemsProcessed(state.iterations() * kRowRaysPerLoop);
}
BENCHMARK(BM_NativeRaycastAll);

void AnnounceClasses()
{
    AnnouncePlayerClasses();
    AnnounceMeshesClasses();
    AnnounceRenderingClasses();
}

// Half-unit boxes on a 1-unit grid in the plane y = 0.
void BuildScene()
{
    // The managers take their slots before the first box is made, so the colliders are created
    // with the physics manager in place.
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kPhysicsManagerSlot, CreateGameManagerFromCode(PhysicsManager::kClassID));
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
        {
            Orvun::GameObject* box = Orvun::CreateGameObject("Box", "Transform", "BoxCollider", nullptr);
            // Centred on y = 0 and scaled to half a unit, the boxes reach from -0.25 to 0.25; the
            // heights of both DownRay and RowRay depend on that.
            box->GetTransform()->SetPosition(Vector3f(float(x), 0.0f, float(z)));
            box->GetTransform()->SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
        }
}
}  // namespace

// The modules are connected before the host starts. The scene is passed as a function for the host
// to call, and the host's return value becomes the exit code.
int main(int argc, char** argv)
{
    ConnectPlayer();
    ConnectPhysics();
    // The mouse events end with a 2D query.
    ConnectPhysics2D();
    return RunBenchmarksInScriptingHost(argc, argv, "PhysicsQueryBenchScripts.dll", &AnnounceClasses, &BuildScene);
}
