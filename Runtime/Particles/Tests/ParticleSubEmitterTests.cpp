// Emission into sub-emitter targets: death bursts queued by the jobs and emitted when the frame
// finishes, the woken target, the full queue, and emission outside a job.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Particles/Tests/ParticleSystemFixture.h"

namespace
{
class ParticleSubEmitterTest : public ParticleSystemTest
{
protected:
    // Parent particles live lifetime seconds and move along +z at 1 a second from (0, 0, 2); each
    // death bursts five particles (or burst) in the target.
    void Pair(float lifetime, int burst = 5)
    {
        m_Parent = &Make("parent");
        m_Parent->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 2));
        m_Parent->SetStartLifetime(lifetime);
        m_Parent->SetMaxParticles(100000);
        m_Target = &Make("target");
        m_Target->SetStartLifetime(10.0f);
        m_Target->SetStartSpeed(0.0f);
        m_Target->SetMaxParticles(100000);
        ParticleSystemEmissionData& emission = m_Target->GetEmissionModule().GetData();
        emission.burstCount = 1;
        emission.burstTime[0] = 0.0f;
        emission.burstParticleCount[0] = uint16_t(burst);
        SubModule& targets = m_Parent->GetSubModule();
        targets.enabled = true;
        targets.targets[kSubEmitterDeath][0] = PPtr<ParticleSystem>(m_Target->GetInstanceID());
    }

    ParticleSystem* m_Parent = nullptr;
    ParticleSystem* m_Target = nullptr;
};

TEST_F(ParticleSubEmitterTest, DeathsBurstIntoAnEmptyTargetWhichWakesAndAgesItsParticles)
{
    Pair(0.1f);
    m_Parent->Emit(3);
    EXPECT_FALSE(IsScheduled(*m_Target));
    Frames(10);
    EXPECT_EQ(0u, m_Parent->GetParticles().array_size());
    ASSERT_EQ(15u, m_Target->GetParticles().array_size());
    const ParticleSystemPlayState& state = m_Target->GetPlayState();
    EXPECT_TRUE(state.isSubEmitter);
    EXPECT_TRUE(state.emissionStopped) << "a target never emits on its own";
    EXPECT_TRUE(state.playing);
    EXPECT_TRUE(IsScheduled(*m_Target));
    // Where the parents died, in the world: about 0.1 along +z from the emitter.
    for (size_t i = 0; i < 15; ++i)
        EXPECT_NEAR(2.1f, m_Target->GetParticles().position[i].z, 0.03f) << i;
    const float lifetime = m_Target->GetParticles().lifetime[0];
    Frames(30);
    EXPECT_NEAR(lifetime - 0.5f, m_Target->GetParticles().lifetime[0], 1e-3f);
    // Play is refused on a target.
    m_Target->Stop();
    m_Target->Clear(true);
    m_Target->Play();
    EXPECT_FALSE(m_Target->GetPlayState().playing);
}

TEST_F(ParticleSubEmitterTest, AFullQueueDropsTheExtraRequestsAndTheParentRunsOn)
{
    // 2000 deaths in one frame: the queue holds 1024.
    Pair(0.01f, 1);
    m_Parent->Emit(2000);
    Frames(1);
    EXPECT_EQ(0u, m_Parent->GetParticles().array_size());
    EXPECT_EQ(1024u, m_Target->GetParticles().array_size());
    m_Parent->Emit(10);
    Frames(1);
    EXPECT_EQ(1034u, m_Target->GetParticles().array_size());
}

TEST_F(ParticleSubEmitterTest, TheQueueIsSizedIn64BitsForRatesAnIntCannotCount)
{
    // About 1.7e9 particles a step: the estimate passes an int.
    Pair(0.01f, 1);
    m_Parent->SetMaxParticles(10);
    m_Parent->SetEmissionRate(1e11f);
    m_Parent->Play();
    m_Time->SetCaptureFramerate(60);
    m_Time->Update();
    ParticleSystemPlayState& state = m_Parent->GetPlayState();
    state.updatingInJob = true;
    m_Parent->PreUpdate(1.0f / 60.0f, false);
    EXPECT_EQ(1024u, state.deferredCapacity);
    m_Parent->FinishUpdate();
    Frames(3);
    EXPECT_GT(m_Target->GetParticles().array_size(), 0u);
}

TEST_F(ParticleSubEmitterTest, OutsideAJobADeathEmitsAtOnceIntoTheTargetsPendingParticles)
{
    Pair(0.1f);
    m_Parent->Emit(2);
    m_Parent->Simulate(0.5f, false);
    EXPECT_EQ(0u, m_Parent->GetParticles().array_size());
    EXPECT_EQ(10u, m_Target->GetPendingParticles().array_size());
    Frames(1);
    EXPECT_EQ(10u, m_Target->GetParticles().array_size());
    EXPECT_EQ(0u, m_Target->GetPendingParticles().array_size());
}
}  // namespace

namespace
{
TEST_F(ParticleSubEmitterTest, FastForwardingEndsOnAChainOfTargetsThatComesBack)
{
    // Parent and target emit into each other at death.
    Pair(0.1f);
    SubModule& back = m_Target->GetSubModule();
    back.enabled = true;
    back.targets[kSubEmitterDeath][0] = PPtr<ParticleSystem>(m_Parent->GetInstanceID());
    m_Parent->SetEmissionRate(10.0f);
    m_Parent->GetSettings().looping = true;
    m_Parent->Simulate(1.0f, true);
    EXPECT_FALSE(m_Parent->GetPlayState().playing) << "left paused at the simulated time";
    EXPECT_GT(m_Parent->GetParticles().array_size(), 0u);
}

TEST_F(ParticleSubEmitterTest, AChainOfFourteenSystemsInEverySlotFastForwardsThroughEachOnce)
{
    // Each system names the next in all six slots: 6^13 paths, but fourteen systems. A walk of
    // every path would not end within the test's time.
    std::vector<ParticleSystem*> chain;
    for (int i = 0; i < 14; ++i)
    {
        ParticleSystem& system = Make("Link");
        system.SetStartLifetime(0.1f);
        chain.push_back(&system);
    }
    for (size_t i = 0; i + 1 < chain.size(); ++i)
    {
        SubModule& slots = chain[i]->GetSubModule();
        slots.enabled = true;
        for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
            for (int slot = 0; slot < 2; ++slot)
                slots.targets[kind][slot] = PPtr<ParticleSystem>(chain[i + 1]->GetInstanceID());
    }
    ParticleSystem& first = *chain[0];
    first.SetEmissionRate(50.0f);
    first.GetSettings().looping = true;
    first.GetSettings().prewarm = true;
    first.Play();
    EXPECT_TRUE(first.GetPlayState().playing);
    EXPECT_GT(first.GetParticles().array_size(), 0u) << "prewarmed";
}
}  // namespace
