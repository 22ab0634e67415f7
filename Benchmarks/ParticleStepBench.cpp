// One update of a particle system holding 100,000 live particles under gravity (the initial
// module's gravity and resets, ageing, integration and the bounds; emission off), beside one plain
// loop over arrays of the same particles doing the same arithmetic in a single pass; then the same
// with constant velocity and force modules and a speed limit, beside the loop doing those too.
// Before timing, both sides step fresh copies of the particles and must agree on every position,
// velocity and lifetime.
//
// The same particles in 64 systems, stepped through the player loop's particle entries on this
// thread alone and on the workers; both must leave every particle with the same bytes first.
// Ratio to read: BM_ParticleSystemsFrame/1 / BM_ParticleSystemsFrame/0 (pinned with taskset).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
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
    // Alive however long the benchmark runs (five million steps), yet near enough that each step's
    // 0.02 shows in the lifetime, which both sides must then agree on; each particle's its own.
    record.lifetime = record.startLifetime = 1e5f + float(i % 1000) * 0.25f;
    return record;
}

// The modules' constants: a drift, a push and a speed limit.
const Vector3f kDrift(0.5f, 0.0f, 0.0f);
const Vector3f kPush(0.0f, 0.0f, 2.0f);
constexpr float kSpeedLimit = 2.5f;

// The particles in one system, or shared out among several (each on a game object of its own).
struct EngineSystem : PlayerTest
{
    explicit EngineSystem(bool modules, int systemCount = 1)
    {
        Thread::RecordMainThread();
        AnnounceParticlesModule();
        AnnouncePhysicsModule();
        SetUp();
        time = &Install<TimeManager>(kTimeManagerSlot);
        // Its physics module answers the gravity.
        Install<PhysicsManager>(kPhysicsManagerSlot);
        const int each = kParticles / systemCount;
        for (int s = 0; s < systemCount; ++s)
        {
            Orvun::GameObject* gameObject = Orvun::CreateGameObject("Spray", "Transform", nullptr);
            systems.push_back(static_cast<ParticleSystem*>(
                Orvun::ProduceAndAddComponent(*gameObject, ParticleSystem::kClassID, nullptr)));
            std::vector<ParticleRecord> records;
            for (int i = s * each; i < (s + 1) * each; ++i)
                records.push_back(Particle(i));
            Prepare(*systems.back(), records, modules);
        }
        system = systems[0];
    }
    ~EngineSystem() { TearDown(); }
    void TestBody() override {}

    static void Prepare(ParticleSystem& system, const std::vector<ParticleRecord>& records, bool modules)
    {
        system.SetEnableEmission(false);
        system.SetGravityModifier(1.0f);
        system.SetMaxParticles(int(records.size()));
        system.Play();
        system.SetParticles(records.data(), int(records.size()));
        if (!modules)
            return;
        VelocityModule& velocity = system.GetVelocityModule();
        velocity.enabled = true;
        velocity.x.scalar = kDrift.x;
        velocity.y.scalar = kDrift.y;
        velocity.z.scalar = kDrift.z;
        ForceModule& force = system.GetForceModule();
        force.enabled = true;
        force.x.scalar = kPush.x;
        force.y.scalar = kPush.y;
        force.z.scalar = kPush.z;
        ClampVelocityModule& clamp = system.GetClampVelocityModule();
        clamp.enabled = true;
        clamp.magnitude.scalar = kSpeedLimit;
        clamp.dampen = 0.5f;
    }

    // One frame of the player loop's particle entries, the jobs on the scheduler's workers.
    void Frame(JobScheduler* scheduler)
    {
        time->Update();
        ParticleSystemsBeginUpdate(scheduler);
        ParticleSystemsEndUpdate();
    }

    TimeManager* time = nullptr;
    std::vector<ParticleSystem*> systems;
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
        const Vector3f push = kPush * dt;
        const size_t count = position.size();
        const float far = std::numeric_limits<float>::max();
        Vector3f low(far, far, far), high(-far, -far, -far);
        for (size_t i = 0; i < count; ++i)
        {
            Vector3f v = velocity[i] + change;
            Vector3f animated(0, 0, 0);
            if (modules)
            {
                animated += kDrift;
                v += push;
                const Vector3f moving = v + animated;
                const float speed = Magnitude(moving);
                const float limited = speed > kSpeedLimit ? speed * 0.5f + kSpeedLimit * 0.5f : speed;
                const Vector3f direction = speed > 1e-5f ? moving / speed : Vector3f(0, 0, 0);
                v = direction * limited - animated;
            }
            velocity[i] = v;
            animatedVelocity[i] = animated;
            lifetime[i] -= dt;
            const Vector3f p = position[i] + (v + animated) * dt;
            position[i] = p;
            low = Min(low, p);
            high = Max(high, p);
        }
        // The largest size the particles were given, which passes 0.71 times the start size.
        const Vector3f pad(1.0f, 1.0f, 1.0f);
        boundsMin = low - pad;
        boundsMax = high + pad;
    }
};

constexpr float kGravity = -9.81f;
// Steps both sides take before the comparison.
constexpr int kComparedSteps = 50;

// Fresh copies of the particles stepped by the engine and by the loop: every position and velocity
// within 1e-5 (relative beyond 1), every lifetime equal, and the bounds the same.
bool SameParticles(bool modules, std::string& why)
{
    EngineSystem world(modules);
    PlainParticles plain;
    for (int step = 0; step < kComparedSteps; ++step)
    {
        world.system->Update(kStep, false, false, 0);
        plain.Step(Vector3f(0.0f, kGravity, 0.0f), kStep, modules);
    }
    const ParticleBuffer& p = world.system->GetParticles();
    if (p.array_size() != plain.position.size())
    {
        why = "the engine holds " + std::to_string(p.array_size()) + " particles";
        return false;
    }
    auto close = [](const Vector3f& a, const Vector3f& b) {
        const float scale = std::max(1.0f, std::max(Magnitude(a), Magnitude(b)));
        return Magnitude(a - b) <= 1e-5f * scale;
    };
    for (size_t i = 0; i < p.array_size(); ++i)
        if (!close(p.position[i], plain.position[i]) || !close(p.velocity[i], plain.velocity[i]) ||
            p.lifetime[i] != plain.lifetime[i])
        {
            why = "particle " + std::to_string(i) + " differs";
            return false;
        }
    const ParticleSystemPlayState& state = world.system->GetPlayState();
    if (!close(state.boundsMin, plain.boundsMin) || !close(state.boundsMax, plain.boundsMax))
    {
        why = "the bounds differ";
        return false;
    }
    return true;
}

void BM_ParticleSystemUpdate(benchmark::State& state)
{
    std::string why;
    if (!SameParticles(state.range(0) != 0, why))
    {
        state.SkipWithError(("the engine's step and the loop disagree: " + why).c_str());
        return;
    }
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
    const Vector3f gravity(0.0f, kGravity, 0.0f);
    for (auto _ : state)
    {
        particles.Step(gravity, kStep, state.range(0) != 0);
        benchmark::DoNotOptimize(particles.boundsMax);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainParticleLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// The engine's step and the loop's in turn each iteration, so that both meet the same load; the
// counter is the ratio of their sums.
void BM_UpdateOverOneLoop(benchmark::State& state)
{
    const bool modules = state.range(0) != 0;
    std::string why;
    if (!SameParticles(modules, why))
    {
        state.SkipWithError(("the engine's step and the loop disagree: " + why).c_str());
        return;
    }
    EngineSystem world(modules);
    PlainParticles particles;
    const Vector3f gravity(0.0f, kGravity, 0.0f);
    double engine = 0.0, loop = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        world.system->Update(kStep, false, false, 0);
        benchmark::DoNotOptimize(world.system->GetPlayState().boundsMax);
        const auto stepped = std::chrono::steady_clock::now();
        particles.Step(gravity, kStep, modules);
        benchmark::DoNotOptimize(particles.boundsMax);
        benchmark::ClobberMemory();
        const auto looped = std::chrono::steady_clock::now();
        const double update = std::chrono::duration<double>(stepped - start).count();
        engine += update;
        loop += std::chrono::duration<double>(looped - stepped).count();
        state.SetIterationTime(update);
    }
    state.counters["update_over_loop"] = loop > 0.0 ? engine / loop : 0.0;
}
BENCHMARK(BM_UpdateOverOneLoop)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

constexpr int kSystems = 64;

// The particles of the stepped systems, in order, as bytes.
std::vector<unsigned char> ParticleBytes(const EngineSystem& world)
{
    std::vector<unsigned char> bytes;
    for (const ParticleSystem* system : world.systems)
    {
        const ParticleBuffer& p = system->GetParticles();
        for (const auto* array : {&p.position, &p.velocity})
        {
            const unsigned char* at = reinterpret_cast<const unsigned char*>(array->data());
            bytes.insert(bytes.end(), at, at + array->size() * sizeof((*array)[0]));
        }
    }
    return bytes;
}

// The systems stepped by the player loop's entries on this thread alone and with the workers:
// the same bytes in every particle, and the particles fell.
bool SameParticlesOnWorkers(JobScheduler& scheduler, std::string& why)
{
    std::vector<unsigned char> bytes[2];
    for (int side = 0; side < 2; ++side)
    {
        EngineSystem world(true, kSystems);
        world.time->SetCaptureFramerate(50);
        for (int step = 0; step < kComparedSteps; ++step)
            world.Frame(side == 0 ? nullptr : &scheduler);
        if (world.systems.back()->GetParticles().velocity[0].y >= 3.0f)
            why = "the last system's particles did not fall";
        bytes[side] = ParticleBytes(world);
    }
    if (why.empty() && bytes[0] != bytes[1])
        why = "the particles stepped by the workers differ from those stepped on this thread";
    return why.empty();
}

// 64 systems sharing the 100,000 particles, with the modules, stepped through the player loop's
// entries: on this thread alone (argument 0) or with the workers the process would get at engine
// start (argument 1: one fewer than the processors it may use; run it under taskset).
void BM_ParticleSystemsFrame(benchmark::State& state)
{
    JobScheduler scheduler(state.range(0) ? JobWorkerCount() : 0);
    std::string why;
    if (!SameParticlesOnWorkers(scheduler, why))
    {
        state.SkipWithError(why.c_str());
        return;
    }
    EngineSystem world(true, kSystems);
    world.time->SetCaptureFramerate(50);
    for (auto _ : state)
        world.Frame(state.range(0) ? &scheduler : nullptr);
    state.SetItemsProcessed(state.iterations() * kParticles);
    state.counters["workers"] = scheduler.GetWorkerCount();
}
BENCHMARK(BM_ParticleSystemsFrame)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
