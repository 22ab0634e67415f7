// 300 fixed steps of 1,000 unit crates piling up on a ground box: through the 2D physics manager
// (rigid bodies with box colliders on game objects: the step and the pose write-back into the
// transforms) beside the same Box2D world built and stepped directly.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>

#include "Benchmarks/StepFreshWorlds.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr int kBodies = 1000;
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;

// 40 columns of 25 crates, 1.5 apart, the lowest row 1 above the ground.
Vector2f CratePosition(int i)
{
    return Vector2f(1.5f * static_cast<float>(i % 40) - 30.0f, 1.5f + 1.5f * static_cast<float>(i / 40));
}

struct EngineWorld : PlayerTest
{
    EngineWorld()
    {
        Thread::RecordMainThread();
        AnnouncePhysics2DClasses();
        SetUp();
        Install<TimeManager>(kTimeManagerSlot).SetFixedDeltaTime(kStep);
        Install<Physics2DSettings>(kPhysics2DSettingsSlot);
        manager = GetPhysics2DManager();
        Orvun::GameObject* ground = Orvun::CreateGameObject("Ground", "Transform", "BoxCollider2D", nullptr);
        ground->GetTransform()->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
        ground->GetTransform()->SetLocalScale(Vector3f(100.0f, 1.0f, 1.0f));
        for (int i = 0; i < kBodies; ++i)
        {
            Orvun::GameObject* crate =
                Orvun::CreateGameObject("Crate", "Transform", "Rigidbody2D", "BoxCollider2D", nullptr);
            const Vector2f p = CratePosition(i);
            crate->GetTransform()->SetPosition(Vector3f(p.x, p.y, 0.0f));
        }
    }
    ~EngineWorld() override { TearDown(); }
    void TestBody() override {}

    Physics2DManager* manager = nullptr;
};

struct Box2DWorld
{
    Box2DWorld() : world(b2Vec2(0.0f, -9.81f))
    {
        b2BodyDef groundDef;
        groundDef.position.Set(0.0f, -0.5f);
        b2PolygonShape ground;
        ground.SetAsBox(50.0f, 0.5f);
        // The engine's shapes take friction 0.4 without a material.
        b2FixtureDef fixture;
        fixture.friction = 0.4f;
        fixture.shape = &ground;
        world.CreateBody(&groundDef)->CreateFixture(&fixture);
        b2PolygonShape crate;
        crate.SetAsBox(0.5f, 0.5f);
        fixture.shape = &crate;
        fixture.density = 1.0f;
        for (int i = 0; i < kBodies; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            const Vector2f p = CratePosition(i);
            def.position.Set(p.x, p.y);
            def.angularDamping = 0.05f;
            world.CreateBody(&def)->CreateFixture(&fixture);
        }
    }

    b2World world;
};

void ManagerFixedUpdate(benchmark::State& state)
{
    StepFreshWorlds<EngineWorld>(state, kSteps, [](EngineWorld& world) { world.manager->FixedUpdate(); });
}

void Box2DStepDirectly(benchmark::State& state)
{
    StepFreshWorlds<Box2DWorld>(state, kSteps, [](Box2DWorld& world) { world.world.Step(kStep, 8, 3); });
}
}  // namespace

BENCHMARK(Box2DStepDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ManagerFixedUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
