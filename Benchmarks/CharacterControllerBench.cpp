// 200 character controllers walking over a 20,000-triangle mesh floor: each one's Move (the
// component's bookkeeping, the kit's penetration test and its collide and slide, up, along and
// down) beside Bullet convexSweepTests of the same capsules over the same motions in the same
// world. A Move sweeps more than once, so both sides count sweeps: the Move side the scene
// queries its moves make (every one a sweep on this floor), the bare side one per capsule.
// Before anything is timed, every controller must have settled on the floor where a bare sweep
// straight down stops its capsule.
//
// Ratio to read: per sweep, MoveEveryController / BulletConvexSweepOfTheSameCapsules (the
// inverse of their items_per_second); sweeps_per_move says how many sweeps a Move made.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxController.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
// 101 x 101 vertices, 100 x 100 quads of two triangles over a gentle wave.
constexpr int kSide = 100;
constexpr int kControllers = 200;

float Height(int x, int z) { return 0.3f * std::sin(0.2f * float(x)) * std::cos(0.15f * float(z)); }

// Back and forth, so the walkers stay over the floor however long the benchmark runs.
Vector3f MotionAt(int64_t iteration, int controller)
{
    const float sign = (iteration / 50) % 2 ? -1.0f : 1.0f;
    return Vector3f(0.05f * sign, -0.02f, 0.03f * sign * (controller % 2 ? 1.0f : -1.0f));
}

// The closest hit of a sweep, the controller's own capsule left out as the kit leaves it out.
struct ClosestOtherHit : btCollisionWorld::ClosestConvexResultCallback
{
    ClosestOtherHit(const btVector3& from, const btVector3& to, const btCollisionObject* own)
        : ClosestConvexResultCallback(from, to), own(own)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return proxy->m_clientObject != own && ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* own;
};

// The controller's capsule, skin included, as one Bullet shape.
btCapsuleShape CapsuleOf(const NxController& kit) { return btCapsuleShape(kit.getRadius() + kit.getSkinWidth(), kit.getHeight()); }

btTransform PoseOf(const NxController& kit)
{
    const NxExtendedVec3& p = kit.getPosition();
    return btTransform(btQuaternion::getIdentity(), btVector3(float(p.x), float(p.y), float(p.z)));
}

// Where a bare sweep of the controller's capsule down by the distance stops its centre.
float HeightBelow(const CharacterController& controller, float distance)
{
    const NxController& kit = *controller.GetController();
    btCapsuleShape capsule = CapsuleOf(kit);
    const btTransform start = PoseOf(kit);
    btTransform end = start;
    end.setOrigin(start.getOrigin() - btVector3(0.0f, distance, 0.0f));
    ClosestOtherHit result(start.getOrigin(), end.getOrigin(), kit.getActor()->body());
    GetPhysicsScene()->world().convexSweepTest(&capsule, start, end, result);
    return start.getOrigin().y() - distance * (result.hasHit() ? result.m_closestHitFraction : 1.0f);
}

// The kit stops a vertical move 0.002 short of what it touched.
constexpr float kSettleTolerance = 0.005f;

struct WalkerWorld : PlayerTest
{
    WalkerWorld()
    {
        Thread::RecordMainThread();
        AnnouncePhysicsModule();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        SetUp();
        Install<TimeManager>(kTimeManagerSlot);
        Install<PhysicsManager>(kPhysicsManagerSlot);
        std::vector<Vector3f> positions;
        std::vector<uint32_t> indices;
        for (int z = 0; z <= kSide; ++z)
            for (int x = 0; x <= kSide; ++x)
                positions.push_back(Vector3f(float(x), Height(x, z), float(z)));
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
            {
                const uint32_t a = uint32_t(z * (kSide + 1) + x), b = a + 1, c = a + kSide + 1, d = c + 1;
                for (uint32_t index : {a, c, b, b, c, d})
                    indices.push_back(index);
            }
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        Orvun::GameObject* ground = Orvun::CreateGameObject("Ground", "Transform", nullptr);
        auto* collider = static_cast<MeshCollider*>(Orvun::ProduceAndAddComponent(*ground, MeshCollider::kClassID, nullptr));
        collider->SetSharedMesh(MeshReference(mesh->GetInstanceID()));
        for (int i = 0; i < kControllers; ++i)
        {
            Orvun::GameObject* walker = Orvun::CreateGameObject("Walker", "Transform", nullptr);
            walker->GetTransform()->SetPosition(Vector3f(20.0f + 4.0f * float(i % 15), 1.5f, 20.0f + 4.0f * float(i / 15)));
            controllers.push_back(static_cast<CharacterController*>(
                Orvun::ProduceAndAddComponent(*walker, CharacterController::kClassID, nullptr)));
            // Standing on the floor before the first timed move, where a bare sweep down stops.
            const float floorHeight = HeightBelow(*controllers.back(), 2.0f);
            controllers.back()->Move(Vector3f(0.0f, -2.0f, 0.0f));
            const float height = float(controllers.back()->GetController()->getPosition().y);
            if (!(std::fabs(height - floorHeight) <= kSettleTolerance))
            {
                std::fprintf(stderr,
                             "CharacterControllerBench: walker %d settled at %g, the bare sweep down stops it at %g\n",
                             i, height, floorHeight);
                std::exit(1);
            }
        }
    }
    ~WalkerWorld() override { TearDown(); }
    void TestBody() override {}

    std::vector<CharacterController*> controllers;
};

WalkerWorld& World()
{
    static WalkerWorld* world = new WalkerWorld();
    return *world;
}

void MoveEveryController(benchmark::State& state)
{
    WalkerWorld& world = World();
    int64_t iteration = 0;
    int grounded = 0;
    const uint64_t queries = GetPhysicsScene()->getQueryCount();
    for (auto _ : state)
    {
        for (int i = 0; i < kControllers; ++i)
            grounded += world.controllers[size_t(i)]->Move(MotionAt(iteration, i)) & CharacterController::kCollidedBelow;
        ++iteration;
    }
    if (grounded == 0)
        state.SkipWithError("no controller stood on the floor");
    const int64_t sweeps = int64_t(GetPhysicsScene()->getQueryCount() - queries);
    state.counters["sweeps_per_move"] = double(sweeps) / double(state.iterations() * kControllers);
    state.SetItemsProcessed(sweeps);
}


// One closest-hit sweep of each controller's capsule, skin included, over its motion: one item each.
void BulletConvexSweepOfTheSameCapsules(benchmark::State& state)
{
    WalkerWorld& world = World();
    btDiscreteDynamicsWorld& bullet = GetPhysicsScene()->world();
    std::vector<btTransform> starts;
    std::vector<btCapsuleShape> capsules;
    std::vector<const btCollisionObject*> own;
    capsules.reserve(kControllers);
    for (CharacterController* controller : world.controllers)
    {
        const NxController& kit = *controller->GetController();
        own.push_back(kit.getActor()->body());
        starts.push_back(PoseOf(kit));
        capsules.push_back(CapsuleOf(kit));
    }
    int64_t iteration = 0;
    int hits = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kControllers; ++i)
        {
            const Vector3f m = MotionAt(iteration, i);
            btTransform end = starts[size_t(i)];
            end.setOrigin(end.getOrigin() + btVector3(m.x, m.y, m.z));
            ClosestOtherHit result(starts[size_t(i)].getOrigin(), end.getOrigin(), own[size_t(i)]);
            bullet.convexSweepTest(&capsules[size_t(i)], starts[size_t(i)], end, result);
            hits += result.hasHit();
        }
        ++iteration;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kControllers);
}
}  // namespace

BENCHMARK(BulletConvexSweepOfTheSameCapsules);
BENCHMARK(MoveEveryController);
BENCHMARK_MAIN();
