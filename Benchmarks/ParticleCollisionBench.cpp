// World collision of 10,000 falling particles among 1,000 static boxes: one update at quality 0
// (every particle raycast exactly) beside the same segments through the raycast service's batch
// alone, and one update at quality 1 (a budget of 256 raycasts, the rest from the plane cache)
// beside quality 0.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Kits/Physics/NxScene.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr int kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;
const Vector3f kFall(0.0f, -6.0f, 0.0f);

struct CollisionScene : PlayerTest
{
    CollisionScene()
    {
        Thread::RecordMainThread();
        AnnounceParticlesModule();
        AnnouncePhysicsModule();
        SetUp();
        Install<TimeManager>(kTimeManagerSlot);
        Install<PhysicsManager>(kPhysicsManagerSlot);
        // 40 x 25 unit boxes, 1.25 apart, their tops at y 0.5.
        for (int i = 0; i < 1000; ++i)
        {
            Orvun::GameObject* box = Orvun::CreateGameObject("Box", "Transform", "BoxCollider", nullptr);
            box->GetTransform()->SetPosition(Vector3f(1.25f * float(i % 40), 0.0f, 1.25f * float(i / 40)));
        }
        GetPhysicsScene()->simulate(kStep);
        GetPhysicsScene()->fetchResults();
        Orvun::GameObject* owner = Orvun::CreateGameObject("Sparks", "Transform", nullptr);
        system = static_cast<ParticleSystem*>(Orvun::ProduceAndAddComponent(*owner, ParticleSystem::kClassID, nullptr));
        system->SetEnableEmission(false);
        system->SetSimulationSpace(1);
        system->SetMaxParticles(kParticles);
        system->GetCollisionModule().enabled = true;
        system->GetCollisionModule().type = 1;
        system->Play();
        for (int i = 0; i < kParticles; ++i)
        {
            // Just above the boxes' tops, so that most particles cross one in the step.
            ParticleRecord record = {};
            record.position = Vector3f(0.1f + 0.49f * float(i % 100), 0.55f, 0.1f + 0.3f * float(i / 100));
            record.velocity = kFall;
            record.axisOfRotation = Vector3f(0, 1, 0);
            record.size = 1.0f;
            record.lifetime = record.startLifetime = 1e7f;
            records.push_back(record);
            // The segment a particle's step casts at quality 0: from before the step to after it.
            segments.push_back(RaycastBatchSegment{uint32_t(i), record.position, record.position + kFall * kStep});
        }
    }
    ~CollisionScene() { TearDown(); }
    void TestBody() override {}

    void Reset() { system->SetParticles(records.data(), kParticles); }

    ParticleSystem* system = nullptr;
    std::vector<ParticleRecord> records;
    dynamic_array<RaycastBatchSegment> segments;
};

std::unique_ptr<CollisionScene> s_Scene;
void ReleaseScene() { s_Scene.reset(); }

CollisionScene& Scene()
{
    if (!s_Scene)
    {
        s_Scene = std::make_unique<CollisionScene>();
        static const bool s_ReleasedAtExit = std::atexit(&ReleaseScene) == 0;
        (void)s_ReleasedAtExit;
    }
    return *s_Scene;
}

void Collide(benchmark::State& state, int quality)
{
    CollisionScene& scene = Scene();
    scene.system->GetCollisionModule().quality = quality;
    const int budget = quality == 0 ? kParticles : 256;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Reset();
        state.ResumeTiming();
        scene.system->UpdateNow(kStep, false, false, budget);
        benchmark::DoNotOptimize(scene.system->GetParticles().velocity[0]);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void QualityZeroUpdate(benchmark::State& state) { Collide(state, 0); }
void QualityOneUpdate(benchmark::State& state) { Collide(state, 1); }

void ServiceBatchOfTheSameSegments(benchmark::State& state)
{
    CollisionScene& scene = Scene();
    dynamic_array<RaycastBatchHit> hits(scene.segments.size(), RaycastBatchHit());
    RaycastBatchScratch scratch;
    for (auto _ : state)
    {
        // Paused and resumed as the updates are, so that both carry the timer's own cost.
        state.PauseTiming();
        state.ResumeTiming();
        benchmark::DoNotOptimize(GetRaycastInterface()->BatchIntersect(scene.segments, hits, 0xffffffffu, false, scratch));
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
}  // namespace

BENCHMARK(QualityZeroUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(ServiceBatchOfTheSameSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(QualityOneUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
