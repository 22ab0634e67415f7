// 200 character controllers walking over a 20,000-triangle mesh floor: each one's Move (the
// component's bookkeeping and the kit's collide and slide, up, along and down) beside as many
// single Bullet convexSweepTests of the same capsules over the same motions in the same world.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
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
            // Standing on the floor before the first timed move.
            controllers.back()->Move(Vector3f(0.0f, -2.0f, 0.0f));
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
    for (auto _ : state)
    {
        for (int i = 0; i < kControllers; ++i)
            grounded += world.controllers[size_t(i)]->Move(MotionAt(iteration, i)) & CharacterController::kCollidedBelow;
        ++iteration;
    }
    if (grounded == 0)
        state.SkipWithError("no controller stood on the floor");
    state.SetItemsProcessed(state.iterations() * kControllers);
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

// One closest-hit sweep of each controller's capsule, skin included, over its motion.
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
        const NxExtendedVec3& p = kit.getPosition();
        starts.emplace_back(btQuaternion::getIdentity(), btVector3(float(p.x), float(p.y), float(p.z)));
        capsules.emplace_back(kit.getRadius() + kit.getSkinWidth(), kit.getHeight());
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
