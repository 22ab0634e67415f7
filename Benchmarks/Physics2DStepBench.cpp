// 300 fixed steps of 1,000 unit crates piling up on a ground box: through the 2D physics manager
// (rigid bodies with box colliders on game objects: the step and the pose write-back into the
// transforms and the contact reports) beside the same Box2D world built and stepped directly. Both
// must end with the same crates asleep and the same poses before anything is timed. In 300 steps
// nothing in the pile sleeps, so a row of 40 crates resting on the ground, which all fall asleep,
// must first sleep crate by crate alike on both sides.
//
// Ratio to read: ManagerFixedUpdate / Box2DStepDirectly.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Benchmarks/StepFreshWorlds.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr int kBodies = 1000;
// One row on the ground: every crate comes to rest and sleeps within the steps.
constexpr int kRestingBodies = 40;
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;

// 40 columns of crates 1.5 apart, the lowest row 1 above the ground.
Vector2f CratePosition(int i)
{
    return Vector2f(1.5f * static_cast<float>(i % 40) - 30.0f, 1.5f + 1.5f * static_cast<float>(i / 40));
}

// Where the crates ended: x, y and angle in creation order, and which sleep.
struct Outcome
{
    std::vector<Vector3f> poses;
    std::vector<bool> asleep;
    int Sleeping() const { return int(std::count(asleep.begin(), asleep.end(), true)); }
};

struct EngineWorld : PlayerTest
{
    explicit EngineWorld(int bodies = kBodies)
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
        for (int i = 0; i < bodies; ++i)
        {
            Orvun::GameObject* crate =
                Orvun::CreateGameObject("Crate", "Transform", "Rigidbody2D", "BoxCollider2D", nullptr);
            const Vector2f p = CratePosition(i);
            crate->GetTransform()->SetPosition(Vector3f(p.x, p.y, 0.0f));
            crates.push_back(crate);
        }
    }
    ~EngineWorld() override { TearDown(); }
    void TestBody() override {}
    void Step() { manager->FixedUpdate(); }

    // Read where scripts read it: the transforms the manager wrote.
    Outcome Result() const
    {
        Outcome outcome;
        for (Orvun::GameObject* crate : crates)
        {
            const Vector3f position = crate->GetTransform()->GetPosition();
            const Vector3f euler = QuaternionToEuler(crate->GetTransform()->GetRotation());
            outcome.poses.push_back(Vector3f(position.x, position.y, euler.z));
            outcome.asleep.push_back(crate->QueryComponent<Rigidbody2D>()->IsSleeping());
        }
        return outcome;
    }

    std::vector<Orvun::GameObject*> crates;

    Physics2DManager* manager = nullptr;
};

struct Box2DWorld
{
    explicit Box2DWorld(int bodies = kBodies) : world(b2Vec2(0.0f, -9.81f))
    {
        // As the engine lays it out: a collider without a body sits on one ground body at the
        // origin, in world coordinates.
        b2BodyDef groundDef;
        b2PolygonShape ground;
        ground.SetAsBox(50.0f, 0.5f, b2Vec2(0.0f, -0.5f), 0.0f);
        // The engine's shapes take friction 0.4 without a material.
        b2FixtureDef fixture;
        fixture.friction = 0.4f;
        fixture.shape = &ground;
        world.CreateBody(&groundDef)->CreateFixture(&fixture);
        b2PolygonShape crate;
        crate.SetAsBox(0.5f, 0.5f);
        fixture.shape = &crate;
        fixture.density = 1.0f;
        b2MassData unitSquare;
        unitSquare.mass = 1.0f;
        unitSquare.center.SetZero();
        unitSquare.I = float(1.0 / 6.0);
        for (int i = 0; i < bodies; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            const Vector2f p = CratePosition(i);
            def.position.Set(p.x, p.y);
            def.angularDamping = 0.05f;
            crates.push_back(world.CreateBody(&def));
            crates.back()->CreateFixture(&fixture);
            // The engine works a body's inertia out in double precision, where Box2D's own sum in
            // float lands one bit higher: in a pile of a thousand that bit moves crates.
            crates.back()->SetMassData(&unitSquare);
        }
    }
    void Step() { world.Step(kStep, 8, 3); }

    Outcome Result() const
    {
        Outcome outcome;
        for (const b2Body* crate : crates)
        {
            outcome.poses.push_back(Vector3f(crate->GetPosition().x, crate->GetPosition().y, crate->GetAngle()));
            outcome.asleep.push_back(!crate->IsAwake());
        }
        return outcome;
    }

    std::vector<b2Body*> crates;

    b2World world;
};

template <class World>
Outcome Simulate(int bodies)
{
    World world(bodies);
    for (int i = 0; i < kSteps; ++i)
        world.Step();
    return world.Result();
}

// The difference of two angles, brought into [-pi, pi]: the transform keeps the angle modulo a turn.
float AngleBetween(float a, float b)
{
    const float turn = 6.2831853f;
    const float d = std::fmod(std::fabs(a - b), turn);
    return std::min(d, turn - d);
}

// Both sides must do the same work: the same crates asleep, each crate where its twin is; the row
// must sleep, so that the comparison of sleep is one of something.
bool SameOutcome(int bodies, bool mustSleep)
{
    const Outcome engine = Simulate<EngineWorld>(bodies);
    const Outcome box2d = Simulate<Box2DWorld>(bodies);
    float worstDistance = 0.0f, worstAngle = 0.0f;
    for (size_t i = 0; i < engine.poses.size(); ++i)
    {
        const Vector3f& a = engine.poses[i];
        const Vector3f& b = box2d.poses[i];
        worstDistance = std::max(worstDistance, std::hypot(a.x - b.x, a.y - b.y));
        worstAngle = std::max(worstAngle, AngleBetween(a.z, b.z));
    }
    std::printf("Physics2DStepBench: %d / %d crates asleep through the manager, %d bare; poses apart by at most %g, "
                "%g rad\n",
                engine.Sleeping(), bodies, box2d.Sleeping(), worstDistance, worstAngle);
    return engine.asleep == box2d.asleep && (!mustSleep || box2d.Sleeping() == bodies) && worstDistance <= 1e-4f &&
           worstAngle <= 1e-4f;
}

void ManagerFixedUpdate(benchmark::State& state)
{
    StepFreshWorlds<EngineWorld>(state, kSteps, [](EngineWorld& world) { world.Step(); });
}

void Box2DStepDirectly(benchmark::State& state)
{
    StepFreshWorlds<Box2DWorld>(state, kSteps, [](Box2DWorld& world) { world.Step(); });
}
}  // namespace

BENCHMARK(Box2DStepDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ManagerFixedUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!SameOutcome(kRestingBodies, true) || !SameOutcome(kBodies, false))
    {
        std::fprintf(stderr, "Physics2DStepBench: the manager's crates did not end as the bare world's\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
