/*
 * Checks that particle updates give the same result however their jobs are spread over threads,
 * and that the jobs keep to their limits. One test compares the bytes of whole buffers between an
 * inline run and runs on several worker counts. Others drive single frames by hand, in the order
 * of time update, begin, optional sync and end, and read the particles once the jobs are finished.
 * The last is a table of ray budgets that needs neither systems nor threads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Testing/WorkerAllocationWatch.h"
#include "Runtime/Particles/Tests/ParticleSystemFixture.h"

namespace
{
class ParticleSchedulerTest : public ParticleSystemTest
{
protected:
    // 64 seeded systems of every shape, half in world space on moving game objects, run for 300
    // frames; the bytes of every buffer at the end.
    std::vector<unsigned char> Run(JobScheduler* scheduler)
    {
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < 64; ++i)
        {
            ParticleSystem& system = Make("Spray");
            // Fixed seeds, the same in each run, leave the scheduler as the only difference
            // between two runs.
            Seed(system, uint32_t(100 + i));
            system.GetSettings().moveWithTransform = i % 2 == 0;
            system.GetSettings().lengthInSec = 1.0f + float(i % 5);
            system.SetEmissionRate(20.0f + float(i));
            system.SetStartLifetime(0.5f + float(i % 7) * 0.5f);
            system.SetStartSpeed(1.0f + float(i % 3));
            system.GetInitialModule().inheritVelocity = 0.5f;
            ParticleSystemEmissionData& emission = system.GetEmissionModule().GetData();
            emission.burstCount = 1;
            emission.burstParticleCount[0] = uint16_t(i);
            ShapeModule& shape = system.GetShapeModule();
            shape.enabled = true;
            // No mesh is assigned here, so the mesh shape gives way to a cone volume.
            shape.type = i % 6 == kShapeMesh ? kShapeConeVolume : i % 6;
            shape.angle = 10.0f + float(i);
            shape.randomDirection = i % 4 == 0;
            system.Play();
            systems.push_back(&system);
        }
        for (int frame = 0; frame < 300; ++frame)
        {
            // Each object moves 0.01 * i a frame, so system 0 stands still and system 10 is at x =
            // 10 by frame 100. The motion feeds the inherited velocity. It is applied between
            // frames, when no job is running.
            for (size_t i = 0; i < systems.size(); ++i)
                systems[i]->GetGameObject()->GetTransform()->SetPosition(
                    Vector3f(float(frame) * 0.01f * float(i), 0, float(i)));
            Frames(1, 60, scheduler);
        }
        std::vector<unsigned char> bytes;
        // Copies raw bytes, so even a difference in the last bit of a float counts.
        auto append = [&bytes](const auto& array) {
            const unsigned char* at = reinterpret_cast<const unsigned char*>(array.data());
            bytes.insert(bytes.end(), at, at + array.size() * sizeof(array[0]));
        };
        for (ParticleSystem* system : systems)
        {
            const ParticleBuffer& p = system->GetParticles();
            // Two empty buffers would compare equal and hide a system that never emitted.
            EXPECT_GT(p.array_size(), 0u);
            append(p.position);
            append(p.velocity);
            append(p.lifetime);
            append(p.size);
            append(p.color);
            append(p.randomSeed);
            // Each run removes its objects, so the next starts with nothing scheduled. The buffer
            // reference above is dead after this.
            Orvun::DestroyGameObjectHierarchy(*system->GetGameObject());
        }
        EXPECT_EQ(0u, GetScheduledParticleSystems().size());
        return bytes;
    }
};

TEST_F(ParticleSchedulerTest, SixtyFourSystemsGiveTheSameParticlesOnZeroOneAndFourWorkers)
{
    JobScheduler none(0), one(1), four(4);
    const std::vector<unsigned char> inline_ = Run(nullptr);
    ASSERT_FALSE(inline_.empty());
    // Compared inside EXPECT_TRUE, so a failure does not print the byte arrays.
    EXPECT_TRUE(inline_ == Run(&none));
    EXPECT_TRUE(inline_ == Run(&one));
    EXPECT_TRUE(inline_ == Run(&four));
}

TEST_F(ParticleSchedulerTest, SyncFinishesTheJobsBeforeTheMainThreadReadsParticles)
{
    JobScheduler four(4);
    ParticleSystem& system = Make();
    system.SetEmissionRate(600.0f);
    system.SetStartLifetime(10.0f);
    system.Play();
    m_Time->SetCaptureFramerate(60);
    m_Time->Update();
    ParticleSystemsBeginUpdate(&four);
    ParticleSystem::SyncJobs();
    // 600 a second over 1/60 of a second makes 10 particles, and none dies within its 10 seconds.
    EXPECT_NEAR(10.0, double(system.GetParticles().array_size()), 1.0);
    EXPECT_FALSE(system.GetPlayState().updatingInJob);
    // A second sync, and the end of the frame, find nothing in flight.
    ParticleSystem::SyncJobs();
    // The frame still has to be closed after an early sync; the system stays scheduled for the
    // next one.
    ParticleSystemsEndUpdate();
    EXPECT_TRUE(IsScheduled(system));
}

TEST_F(ParticleSchedulerTest, JobsAllocateNothingWhileTheirParticlesGrowCollideAndEmitIntoTargets)
{
    // A growing spray with rotation, bouncing off a floor plane, with birth, collision and death
    // targets: every array the jobs grow was given its room in the pre-update.
    ParticleSystem& fountain = Make("Fountain");
    fountain.SetSimulationSpace(1);
    fountain.SetEmissionRate(3000.0f);
    fountain.SetStartLifetime(0.4f);
    fountain.SetStartSpeed(4.0f);
    fountain.SetMaxParticles(100000);
    fountain.GetSettings().looping = true;
    fountain.GetRotationModule().enabled = true;
    ParticleSystemEmissionData& bursts = fountain.GetEmissionModule().GetData();
    bursts.burstCount = 1;
    bursts.burstTime[0] = 0.1f;
    bursts.burstParticleCount[0] = 500;
    // Without a physics module there is no gravity: the fountain points down at the floor.
    fountain.GetGameObject()->GetTransform()->SetRotation(Quaternionf(0.70710678f, 0, 0, 0.70710678f));
    Transform* floor = Orvun::CreateGameObject("Floor", "Transform", nullptr)->GetTransform();
    floor->SetPosition(Vector3f(0, -0.3f, 0));
    CollisionModule& collision = fountain.GetCollisionModule();
    collision.enabled = true;
    collision.planes[0] = PPtr<Transform>(floor);
    collision.bounce = 0.5f;
    ParticleSystem* targets[kSubEmitterKindCount];
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        ParticleSystem& target = Make("Target");
        target.SetStartLifetime(0.2f);
        target.SetMaxParticles(100000);
        // Only the birth target has a rate; the collision and death targets live on their burst of
        // three.
        target.SetEmissionRate(kind == kSubEmitterBirth ? 20.0f : 0.0f);
        ParticleSystemEmissionData& burst = target.GetEmissionModule().GetData();
        burst.burstCount = 1;
        burst.burstTime[0] = 0.0f;
        burst.burstParticleCount[0] = 3;
        fountain.GetSubModule().targets[kind][0] = PPtr<ParticleSystem>(target.GetInstanceID());
        targets[kind] = &target;
    }
    fountain.GetSubModule().enabled = true;
    fountain.Play();
    // The scheduler wakes a worker for every 16 jobs submitted; the main thread holding back, the
    // workers then run the jobs.
    for (int i = 0; i < 16; ++i)
    {
        ParticleSystem& other = Make("Other");
        other.SetEmissionRate(100.0f);
        other.Play();
    }
    JobScheduler four(4);
    WorkerAllocationWatch watch;
    // Peaks are kept because the targets' particles live only 0.2 seconds and may be gone by the
    // last frame.
    size_t most = 0, targetsMost[kSubEmitterKindCount] = {};
    for (int frame = 0; frame < 40; ++frame)
    {
        // Every other frame is long enough for several sub-steps.
        m_Time->SetCaptureFramerate(frame % 2 == 0 ? 60 : 10);
        m_Time->Update();
        ParticleSystemsBeginUpdate(&four);
        // Gives the workers time to take the jobs. Jobs run by the main thread in the end update
        // would escape the watch, which counts allocations on workers.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ParticleSystemsEndUpdate();
        most = std::max(most, fountain.GetParticles().array_size());
        for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
            targetsMost[kind] = std::max(targetsMost[kind], targets[kind]->GetParticles().array_size());
    }
    EXPECT_EQ(0u, watch.GetCount()) << "first on a worker: " << watch.GetFirstSize() << " bytes under "
                                    << GetMemoryLabelName(watch.GetFirstLabel());
    // These checks give the zero above its meaning: the buffers did grow and each kind of target
    // did receive particles.
    EXPECT_GT(most, 1000u);
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
        EXPECT_GT(targetsMost[kind], 0u) << "target of kind " << kind;
}

TEST(RaycastBudgetTest, SharingSystemsSplitTheBudgetInTwoPassesAndOthersTakeTheirCount)
{
    struct Case
    {
        const char* name;
        std::vector<RaycastBudgetRequest> requests;
        int budget;
        std::vector<int> expected;
    };
    // With 9 rays for counts 1, 10 and 10, the first pass offers 3 each and gives 1, 3, 3; the 2
    // left over go to the first system still short, making 1, 5, 3. A system that does not share
    // takes its full count and uses up none of the budget.
    const Case cases[] = {
        {"none sharing", {{50, false, -1}, {7, false, -1}}, 4, {50, 7}},
        {"no systems", {}, 4, {}},
        {"even share", {{10, true, -1}, {10, true, -1}}, 8, {4, 4}},
        {"a small one leaves its rest", {{1, true, -1}, {10, true, -1}, {10, true, -1}}, 9, {1, 5, 3}},
        {"beside quality 0", {{30, false, -1}, {5, true, -1}}, 3, {30, 3}},
        {"negative budget", {{5, true, -1}}, -3, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The call writes its results into the requests, so it works on a copy of the constant
        // table. Each budget starts at -1, which would show a request that was passed over.
        std::vector<RaycastBudgetRequest> requests = c.requests;
        AssignRaycastBudgets(requests.data(), int(requests.size()), c.budget);
        std::vector<int> budgets;
        for (const RaycastBudgetRequest& r : requests)
            budgets.push_back(r.budget);
        EXPECT_EQ(c.expected, budgets);
    }
}
}  // namespace
