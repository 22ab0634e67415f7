// 300 fixed steps of 1,000 falling boxes landing on a floor: through the physics manager (rigid
// bodies with box colliders on game objects: the step, the pose write-back into the transforms
// and the report dispatch) beside the Bullet world the manager built, stepped directly (what the
// manager and the kit add to Bullet's own step), and beside the same boxes in a plain Bullet world
// of Bullet's own settings.
//
// Ratios to read: ManagerFixedUpdate / ManagersWorldStepDirectly, and ManagerFixedUpdate /
// BulletStepDirectly.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "Benchmarks/StepFreshWorlds.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr int kBodies = 1000;
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;

// A 10 x 10 x 10 block of unit boxes, 1.5 apart, its lowest layer 1 above the floor.
Vector3f BoxPosition(int i)
{
    return Vector3f(1.5f * static_cast<float>(i % 10), 1.5f + 1.5f * static_cast<float>(i / 100),
                    1.5f * static_cast<float>((i / 10) % 10));
}

struct EngineWorld : PlayerTest
{
    EngineWorld()
    {
        Thread::RecordMainThread();
        AnnouncePhysicsModule();
        SetUp();
        Install<TimeManager>(kTimeManagerSlot).SetFixedDeltaTime(kStep);
        manager = &Install<PhysicsManager>(kPhysicsManagerSlot);
        Orvun::GameObject* floor = Orvun::CreateGameObject("Floor", "Transform", "BoxCollider", nullptr);
        floor->GetTransform()->SetPosition(Vector3f(7.0f, -0.5f, 7.0f));
        floor->GetTransform()->SetLocalScale(Vector3f(40.0f, 1.0f, 40.0f));
        for (int i = 0; i < kBodies; ++i)
        {
            Orvun::GameObject* box = Orvun::CreateGameObject("Box", "Transform", "Rigidbody", "BoxCollider", nullptr);
            box->GetTransform()->SetPosition(BoxPosition(i));
        }
    }
    ~EngineWorld() override { TearDown(); }
    void TestBody() override {}

    PhysicsManager* manager = nullptr;
};

struct BulletWorld
{
    BulletWorld()
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration), box(btVector3(0.5f, 0.5f, 0.5f)),
          ground(btVector3(20.0f, 0.5f, 20.0f))
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        Add(ground, 0.0f, btVector3(7.0f, -0.5f, 7.0f));
        for (int i = 0; i < kBodies; ++i)
        {
            const Vector3f p = BoxPosition(i);
            Add(box, 1.0f, btVector3(p.x, p.y, p.z));
        }
    }
    ~BulletWorld()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void Add(btCollisionShape& shape, float mass, const btVector3& position)
    {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f)
            shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(position);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape box;
    btBoxShape ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

void ManagerFixedUpdate(benchmark::State& state)
{
    StepFreshWorlds<EngineWorld>(state, kSteps, [](EngineWorld& world) { world.manager->FixedUpdate(); });
}

void ManagersWorldStepDirectly(benchmark::State& state)
{
    StepFreshWorlds<EngineWorld>(state, kSteps, [](EngineWorld&) { GetPhysicsScene()->world().stepSimulation(kStep, 0); });
}

void BulletStepDirectly(benchmark::State& state)
{
    StepFreshWorlds<BulletWorld>(state, kSteps, [](BulletWorld& world) { world.world.stepSimulation(kStep, 0); });
}
}  // namespace

BENCHMARK(BulletStepDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ManagersWorldStepDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ManagerFixedUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
