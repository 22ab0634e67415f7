// One update of a particle system holding 100,000 live particles under gravity (the initial
// module's gravity and resets, ageing, integration and the bounds; emission off), beside a plain
// loop over arrays of the same particles doing the same arithmetic; then the same with constant
// velocity and force modules and a speed limit, beside the plain loop doing those too.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr int kParticles = 100000;
constexpr float kStep = 0.02f;

ParticleRecord Particle(int i)
{
    ParticleRecord record = {};
    record.position = Vector3f(float(i % 100), float(i / 100 % 100), float(i / 10000));
    record.velocity = Vector3f(0.01f * float(i % 7), 3.0f, 0.01f * float(i % 5));
    record.axisOfRotation = Vector3f(0, 1, 0);
    record.size = 1.0f;
    record.color = ColorRGBABytes(255, 255, 255, 255);
    // Alive however long the benchmark runs.
    record.lifetime = record.startLifetime = 1e7f;
    return record;
}

// The modules' constants: a drift, a push and a speed limit.
const Vector3f kDrift(0.5f, 0.0f, 0.0f);
const Vector3f kPush(0.0f, 0.0f, 2.0f);
constexpr float kSpeedLimit = 2.5f;

struct EngineSystem : PlayerTest
{
    explicit EngineSystem(bool modules)
    {
        Thread::RecordMainThread();
        AnnounceParticlesModule();
        AnnouncePhysicsModule();
        SetUp();
        Install<TimeManager>(kTimeManagerSlot);
        // Its physics module answers the gravity.
        Install<PhysicsManager>(kPhysicsManagerSlot);
        Orvun::GameObject* gameObject = Orvun::CreateGameObject("Spray", "Transform", nullptr);
        system = static_cast<ParticleSystem*>(
            Orvun::ProduceAndAddComponent(*gameObject, ParticleSystem::kClassID, nullptr));
        system->SetEnableEmission(false);
        system->SetGravityModifier(1.0f);
        system->SetMaxParticles(kParticles);
        system->Play();
        std::vector<ParticleRecord> records;
        for (int i = 0; i < kParticles; ++i)
            records.push_back(Particle(i));
        system->SetParticles(records.data(), kParticles);
        if (!modules)
            return;
        VelocityModule& velocity = system->GetVelocityModule();
        velocity.enabled = true;
        velocity.x.scalar = kDrift.x;
        velocity.y.scalar = kDrift.y;
        velocity.z.scalar = kDrift.z;
        ForceModule& force = system->GetForceModule();
        force.enabled = true;
        force.x.scalar = kPush.x;
        force.y.scalar = kPush.y;
        force.z.scalar = kPush.z;
        ClampVelocityModule& clamp = system->GetClampVelocityModule();
        clamp.enabled = true;
        clamp.magnitude.scalar = kSpeedLimit;
        clamp.dampen = 0.5f;
    }
    ~EngineSystem() { TearDown(); }
    void TestBody() override {}

    ParticleSystem* system = nullptr;
};

// The same particles as plain arrays, and the same step written out.
struct PlainParticles
{
    std::vector<Vector3f> position, velocity, animatedVelocity;
    std::vector<float> lifetime;
    Vector3f boundsMin, boundsMax;

    PlainParticles()
    {
        for (int i = 0; i < kParticles; ++i)
        {
            const ParticleRecord record = Particle(i);
            position.push_back(record.position);
            velocity.push_back(record.velocity);
            animatedVelocity.push_back(Vector3f(0, 0, 0));
            lifetime.push_back(record.lifetime);
        }
    }

    void Step(const Vector3f& gravity, float dt, bool modules)
    {
        const Vector3f change = gravity * dt;
        const size_t count = position.size();
        for (size_t i = 0; i < count; ++i)
            velocity[i] += change;
        for (size_t i = 0; i < count; ++i)
            animatedVelocity[i] = Vector3f(0, 0, 0);
        if (modules)
        {
            for (size_t i = 0; i < count; ++i)
                animatedVelocity[i] += kDrift;
            for (size_t i = 0; i < count; ++i)
                velocity[i] += kPush * dt;
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f v = velocity[i] + animatedVelocity[i];
                const float speed = Magnitude(v);
                const float limited = speed > kSpeedLimit ? speed * 0.5f + kSpeedLimit * 0.5f : speed;
                const Vector3f direction = speed > 1e-5f ? v / speed : Vector3f(0, 0, 0);
                velocity[i] = direction * limited - animatedVelocity[i];
            }
        }
        for (size_t i = 0; i < count; ++i)
            lifetime[i] -= dt;
        for (size_t i = 0; i < count; ++i)
            position[i] += (velocity[i] + animatedVelocity[i]) * dt;
        Vector3f low = position[0], high = position[0];
        for (size_t i = 1; i < count; ++i)
        {
            low = Min(low, position[i]);
            high = Max(high, position[i]);
        }
        const Vector3f pad(0.71f, 0.71f, 0.71f);
        boundsMin = low - pad;
        boundsMax = high + pad;
    }
};

void BM_ParticleSystemUpdate(benchmark::State& state)
{
    EngineSystem world(state.range(0) != 0);
    for (auto _ : state)
    {
        world.system->Update(kStep, false, false, 0);
        benchmark::DoNotOptimize(world.system->GetPlayState().boundsMax);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    // Gravity acted: the first particle's fall per step, 9.81 x 0.02 without the limit.
    const float fall = 3.0f - world.system->GetParticles().velocity[0].y;
    state.counters["fall_per_step"] = fall / float(state.iterations());
}
// Argument 1: with the velocity, force and clamp modules.
BENCHMARK(BM_ParticleSystemUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PlainParticleLoop(benchmark::State& state)
{
    PlainParticles particles;
    const Vector3f gravity(0.0f, -9.81f, 0.0f);
    for (auto _ : state)
    {
        particles.Step(gravity, kStep, state.range(0) != 0);
        benchmark::DoNotOptimize(particles.boundsMax);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainParticleLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
