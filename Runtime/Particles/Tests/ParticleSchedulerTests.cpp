#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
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
            shape.type = i % 6 == kShapeMesh ? kShapeConeVolume : i % 6;
            shape.angle = 10.0f + float(i);
            shape.randomDirection = i % 4 == 0;
            system.Play();
            systems.push_back(&system);
        }
        for (int frame = 0; frame < 300; ++frame)
        {
            for (size_t i = 0; i < systems.size(); ++i)
                systems[i]->GetGameObject()->GetTransform()->SetPosition(
                    Vector3f(float(frame) * 0.01f * float(i), 0, float(i)));
            Frames(1, 60, scheduler);
        }
        std::vector<unsigned char> bytes;
        auto append = [&bytes](const auto& array) {
            const unsigned char* at = reinterpret_cast<const unsigned char*>(array.data());
            bytes.insert(bytes.end(), at, at + array.size() * sizeof(array[0]));
        };
        for (ParticleSystem* system : systems)
        {
            const ParticleBuffer& p = system->GetParticles();
            EXPECT_GT(p.array_size(), 0u);
            append(p.position);
            append(p.velocity);
            append(p.lifetime);
            append(p.size);
            append(p.color);
            append(p.randomSeed);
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
    EXPECT_NEAR(10.0, double(system.GetParticles().array_size()), 1.0);
    EXPECT_FALSE(system.GetPlayState().updatingInJob);
    // A second sync, and the end of the frame, find nothing in flight.
    ParticleSystem::SyncJobs();
    ParticleSystemsEndUpdate();
    EXPECT_TRUE(IsScheduled(system));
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
        std::vector<RaycastBudgetRequest> requests = c.requests;
        AssignRaycastBudgets(requests.data(), int(requests.size()), c.budget);
        std::vector<int> budgets;
        for (const RaycastBudgetRequest& r : requests)
            budgets.push_back(r.budget);
        EXPECT_EQ(c.expected, budgets);
    }
}
}  // namespace
