// 2D queries over 1,000 box colliders on game objects (40 columns of 25, 1.5 apart): Raycast,
// RaycastAll, OverlapCircle and OverlapCircleAll through the 2D physics manager (trigger, layer and
// depth filtering, one answer per collider, sorting) beside the library's own RayCast, and its
// QueryAABB with b2TestOverlap of each candidate against the circle, with bare callbacks on the
// same world; and Physics2D.RaycastNonAlloc and OverlapCircleNonAlloc from script beside the
// manager calls they make. Before anything is timed, every row's RaycastAll and OverlapCircleAll
// must find as many colliders as the bare callbacks.
//
// Ratios to read: ManagerRaycast / Box2DRayCast, ManagerRaycastAll / Box2DRayCast,
// ManagerOverlapCircleAll / Box2DQueryAABBTestOverlap (what the manager adds to the library), and
// ScriptRaycastNonAlloc / ManagerRaycast, ScriptOverlapCircleNonAlloc / ManagerOverlapCircle (what
// the bindings and the managed results add), per query.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr int kColliders = 1000;
constexpr int kRays = 25;  // one along each row
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kEveryLayer = -1;

constexpr int kCircleCapacity = 64;

Physics2DManager& Manager() { return *GetPhysics2DManager(); }

float RowY(int row) { return 1.5f * float(row) + 0.2f; }

struct BareRay : b2RayCastCallback
{
    float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float) override
    {
        ++count;
        return 1.0f;
    }
    int count = 0;
};

// Each candidate of the box around the circle tested against the circle, as the manager tests it.
struct BareCircle : b2QueryCallback
{
    explicit BareCircle(const b2Vec2& centre)
    {
        circle.m_p = centre;
        circle.m_radius = 5.0f;
        identity.SetIdentity();
    }
    bool ReportFixture(b2Fixture* fixture) override
    {
        count += b2TestOverlap(&circle, 0, fixture->GetShape(), 0, identity, fixture->GetBody()->GetTransform());
        return true;
    }
    b2AABB Box() const
    {
        b2AABB box;
        box.lowerBound = circle.m_p - b2Vec2(circle.m_radius, circle.m_radius);
        box.upperBound = circle.m_p + b2Vec2(circle.m_radius, circle.m_radius);
        return box;
    }
    b2CircleShape circle;
    b2Transform identity;
    int count = 0;
};

b2Vec2 CircleCentre(int row) { return b2Vec2(30.0f, RowY(row)); }

void ManagerRaycast(benchmark::State& state)
{
    Physics2DManager& manager = Manager();
    RaycastHit2D hit;
    for (auto _ : state)
        for (int row = 0; row < kRays; ++row)
            benchmark::DoNotOptimize(manager.Raycast(Vector2f(-2.0f, RowY(row)), Vector2f(1, 0), kInfinity,
                                                     kEveryLayer, -kInfinity, kInfinity, &hit, 1));
    state.SetItemsProcessed(state.iterations() * kRays);
}

void ManagerRaycastAll(benchmark::State& state)
{
    Physics2DManager& manager = Manager();
    std::vector<RaycastHit2D> hits;
    for (auto _ : state)
        for (int row = 0; row < kRays; ++row)
            benchmark::DoNotOptimize(manager.RaycastAll(Vector2f(-2.0f, RowY(row)), Vector2f(1, 0), kInfinity,
                                                        kEveryLayer, -kInfinity, kInfinity, hits));
    state.SetItemsProcessed(state.iterations() * kRays);
}

void Box2DRayCast(benchmark::State& state)
{
    const b2World& world = *GetPhysics2DWorld();
    for (auto _ : state)
        for (int row = 0; row < kRays; ++row)
        {
            BareRay ray;
            world.RayCast(&ray, b2Vec2(-2.0f, RowY(row)), b2Vec2(99998.0f, RowY(row)));
            benchmark::DoNotOptimize(ray.count);
        }
    state.SetItemsProcessed(state.iterations() * kRays);
}

void ManagerOverlapCircleAll(benchmark::State& state)
{
    Physics2DManager& manager = Manager();
    std::vector<Collider2D*> colliders;
    for (auto _ : state)
        for (int row = 0; row < kRays; ++row)
            benchmark::DoNotOptimize(manager.OverlapCircleAll(Vector2f(CircleCentre(row).x, CircleCentre(row).y), 5.0f, kEveryLayer,
                                                              -kInfinity, kInfinity, colliders));
    state.SetItemsProcessed(state.iterations() * kRays);
}

void ManagerOverlapCircle(benchmark::State& state)
{
    Physics2DManager& manager = Manager();
    Collider2D* colliders[kCircleCapacity];
    for (auto _ : state)
        for (int row = 0; row < kRays; ++row)
            benchmark::DoNotOptimize(manager.OverlapCircle(Vector2f(CircleCentre(row).x, CircleCentre(row).y), 5.0f, kEveryLayer, -kInfinity,
                                                           kInfinity, colliders, kCircleCapacity));
    state.SetItemsProcessed(state.iterations() * kRays);
}

void ScriptRaycastNonAlloc(benchmark::State& state)
{
    RunScriptRepeats(state, "Physics2DQueryBench", "Queries", "RaycastNonAlloc", kRays);
}

void ScriptOverlapCircleNonAlloc(benchmark::State& state)
{
    RunScriptRepeats(state, "Physics2DQueryBench", "Queries", "OverlapCircleNonAlloc", kRays);
}

void Box2DQueryAABBTestOverlap(benchmark::State& state)
{
    const b2World& world = *GetPhysics2DWorld();
    for (auto _ : state)
        for (int row = 0; row < kRays; ++row)
        {
            BareCircle circle(CircleCentre(row));
            world.QueryAABB(&circle, circle.Box());
            benchmark::DoNotOptimize(circle.count);
        }
    state.SetItemsProcessed(state.iterations() * kRays);
}
}  // namespace

BENCHMARK(Box2DRayCast)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManagerRaycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManagerRaycastAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(Box2DQueryAABBTestOverlap)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManagerOverlapCircleAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManagerOverlapCircle)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptRaycastNonAlloc)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptOverlapCircleNonAlloc)->Unit(benchmark::kMicrosecond);

namespace
{
void BuildScene()
{
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kPhysics2DSettingsSlot, CreateGameManagerFromCode(Physics2DSettings::kClassID));
    for (int i = 0; i < kColliders; ++i)
    {
        Orvun::GameObject* box = Orvun::CreateGameObject("Box", "Transform", "BoxCollider2D", nullptr);
        box->GetTransform()->SetPosition(Vector3f(1.5f * float(i % 40), 1.5f * float(i / 40), 0.0f));
    }
}

// The manager's answers and the bare callbacks' counts, row by row; a run that differs measures
// nothing and ends here.
void BuildSceneAndCompare()
{
    BuildScene();
    const b2World& world = *GetPhysics2DWorld();
    std::vector<RaycastHit2D> hits;
    std::vector<Collider2D*> colliders;
    for (int row = 0; row < kRays; ++row)
    {
        BareRay ray;
        world.RayCast(&ray, b2Vec2(-2.0f, RowY(row)), b2Vec2(99998.0f, RowY(row)));
        const int managerHits = Manager().RaycastAll(Vector2f(-2.0f, RowY(row)), Vector2f(1, 0), kInfinity, kEveryLayer,
                                                     -kInfinity, kInfinity, hits);
        BareCircle circle(CircleCentre(row));
        world.QueryAABB(&circle, circle.Box());
        const int managerOverlaps = Manager().OverlapCircleAll(Vector2f(CircleCentre(row).x, CircleCentre(row).y), 5.0f,
                                                               kEveryLayer, -kInfinity, kInfinity, colliders);
        if (managerHits != ray.count || managerOverlaps != circle.count || circle.count == 0)
        {
            std::fprintf(stderr,
                         "Physics2DQueryBench: row %d: the manager's ray hit %d colliders and its circle %d, the bare "
                         "ones %d and %d\n",
                         row, managerHits, managerOverlaps, ray.count, circle.count);
            std::exit(1);
        }
    }
}
}  // namespace

int main(int argc, char** argv)
{
    ConnectPlayer();
    ConnectPhysics2D();
    return RunBenchmarksInScriptingHost(argc, argv, "Physics2DQueryBenchScripts.dll", &AnnouncePlayerClasses,
                                        &BuildSceneAndCompare);
}
