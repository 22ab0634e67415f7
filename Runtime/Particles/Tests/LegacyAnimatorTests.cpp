// The legacy animator: colour keys over a life, frame-rate independent damping, size growth, the
// removal of the dead, the frozen simulation and autodestruct.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Particles/Tests/LegacyParticleFixture.h"

namespace
{
class LegacyAnimatorTest : public LegacyParticleTest
{
protected:
    // A still emitter with an animator holding one particle of the energy, emitted as the emitter
    // does in its own frame.
    EllipsoidParticleEmitter& OneParticle(float energy)
    {
        // Equal minimum and maximum leave nothing to chance: the one-shot burst is exactly one
        // particle with exactly this energy.
        EllipsoidParticleEmitter& emitter = Still({ParticleAnimator::kClassID});
        ParticleEmitterSettings& s = emitter.GetSettings();
        s.oneShot = true;
        s.minEmission = s.maxEmission = 1.0f;
        s.minEnergy = s.maxEnergy = energy;
        return emitter;
    }
};

TEST_F(LegacyAnimatorTest, TheDefaultKeysFadeInAndOutOverALife)
{
    EllipsoidParticleEmitter& emitter = OneParticle(4.0f);
    // Turns the automatic emission off again, so that the particle from Emit below is the only
    // one.
    emitter.GetSettings().oneShot = false;
    emitter.GetSettings().minEmission = emitter.GetSettings().maxEmission = 0.0f;
    Frames(1, 10);
    emitter.Emit(1);
    // Emit gives the particle the frame's 0.1 s on top of its energy; the birth frame takes it.
    Frames(1, 10);
    std::vector<int> alphas;
    alphas.push_back(emitter.GetParticleArray()[0].color.a);
    for (int second = 1; second <= 3; ++second)
    {
        Frames(10, 10);
        alphas.push_back(emitter.GetParticleArray()[0].color.a);
    }
    // A life of 4 s puts one colour key on each second. The samples at ages 0, 1, 2 and 3 s hit
    // the keys themselves, so no blending enters the expected values.
    EXPECT_EQ((std::vector<int>{10, 180, 255, 180}), alphas);
    Frames(10, 10);
    // At the end of its fourth second the particle is still there, almost faded out; the frame
    // after that removes it.
    ASSERT_EQ(1u, emitter.GetParticleArray().size());
    EXPECT_LT(emitter.GetParticleArray()[0].color.a, 20);
    Frames(1, 10);
    EXPECT_TRUE(emitter.GetParticleArray().empty());
}

TEST_F(LegacyAnimatorTest, DampingHalvesTheSpeedInASecondAtAnyFrameRate)
{
    for (int fps : {30, 60})
    {
        EllipsoidParticleEmitter& emitter = Still({ParticleAnimator::kClassID});
        // Without emission the assigned particle is the only one and stays at index 0.
        emitter.SetEmit(false);
        Sibling<ParticleAnimator>(emitter).damping = 0.5f;
        std::vector<ScriptParticle> records = Records({Vector3f::zero}, {10.0f});
        records[0].velocity = Vector3f(8, 0, 0);
        emitter.SetParticles(records.data(), 1);
        // As many frames as the frame rate make one second. The damping must act as a power of the
        // frame time: 30 factors of 0.5^(1/30) multiply to 0.5, taking 8 to 4, while a plain 0.5
        // per frame would leave almost nothing.
        Frames(fps, fps);
        EXPECT_NEAR(4.0f, emitter.GetParticleArray()[0].velocity.x, 1e-3f) << fps;
    }
}

TEST_F(LegacyAnimatorTest, ShrinkingGrowthZeroesSizesAndKeepsTheEmitterMaximum)
{
    EllipsoidParticleEmitter& emitter = Still({ParticleAnimator::kClassID});
    emitter.GetSettings().maxSize = 0.3f;
    ParticleAnimator& animator = Sibling<ParticleAnimator>(emitter);
    // Growth acts as a factor of 1 + sizeGrow per second. At -1 that factor is 0, and so is any
    // positive power of it, so sizes vanish within a frame.
    animator.sizeGrow = -1.0f;
    Frames(2);
    ASSERT_FALSE(emitter.GetParticleArray().empty());
    EXPECT_EQ(0.0f, emitter.GetParticleArray()[0].size);
    // The frame's maximum does not follow the sizes down; it stays at the emitter's own 0.3.
    EXPECT_FLOAT_EQ(0.3f, emitter.GetFrameInfo().maxParticleSize);
    animator.sizeGrow = 1.0f;
    Frames(1);
    // Doubling a second over the maximum energy of 3 s.
    EXPECT_FLOAT_EQ(0.3f * 8.0f, emitter.GetFrameInfo().maxParticleSize);
}

TEST_F(LegacyAnimatorTest, TheDeadGiveTheirSlotToTheLast)
{
    EllipsoidParticleEmitter& emitter = Still({ParticleAnimator::kClassID});
    emitter.SetEmit(false);
    std::vector<ScriptParticle> records =
        Records({Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0)}, {0.01f, 1.0f, 2.0f});
    emitter.SetParticles(records.data(), 3);
    // Half a second kills only the first particle. The last one moves into its slot, so the order
    // changes from 1, 2, 3 to 3, 2, and an index does not identify a particle across a step.
    Sibling<ParticleAnimator>(emitter).UpdateAnimator(emitter.GetParticleArray(), emitter.GetFrameInfo(), 0.5f);
    const ParticleArray& particles = emitter.GetParticleArray();
    ASSERT_EQ(2u, particles.size());
    EXPECT_EQ(Vector3f(3, 0, 0), particles[0].position);
    EXPECT_EQ(Vector3f(2, 0, 0), particles[1].position);
}

TEST_F(LegacyAnimatorTest, AStoppedSimulationKeepsEnergiesAndFillsTheReserve)
{
    EllipsoidParticleEmitter& emitter = Still({ParticleAnimator::kClassID});
    // A rate of 60 with an energy of 0.5 s reserves 30 + 1 = 31 particles.
    emitter.GetSettings().minEnergy = emitter.GetSettings().maxEnergy = 0.5f;
    emitter.GetSettings().minEmission = emitter.GetSettings().maxEmission = 60.0f;
    Sibling<ParticleAnimator>(emitter).stopSimulation = true;
    Frames(120);
    // None die while the simulation is stopped, so the array fills up to the reserve and emission
    // ends there.
    EXPECT_EQ(31u, emitter.GetParticleArray().size());
    Sibling<ParticleAnimator>(emitter).stopSimulation = false;
    Frames(60);
    EXPECT_LT(emitter.GetParticleArray().size(), 31u);
}

TEST_F(LegacyAnimatorTest, AutodestructRemovesAFinishedBurstsGameObject)
{
    // Destruction goes through delayed calls, so the manager and its clock must be in place before
    // the frames run.
    DelayedCallManager& calls = Install<DelayedCallManager>(kDelayedCallManagerSlot);
    calls.SetClock(m_Time);
    EllipsoidParticleEmitter& emitter = OneParticle(0.5f);
    // The object is followed by its ID, since the emitter reference is no longer valid once the
    // object is destroyed.
    const int id = emitter.GetGameObject()->GetInstanceID();
    Sibling<ParticleAnimator>(emitter).autodestruct = 1;
    Frames(1);
    // The value moves from 1 to 2 in the frame that sees the burst alive, so an emitter that has
    // not emitted yet is not taken for a finished one.
    EXPECT_EQ(2, Sibling<ParticleAnimator>(emitter).autodestruct);
    Frames(30);
    calls.Update(kRunDynamicFrameRate);
    EXPECT_NE(nullptr, Object::IDToPointer(id)) << "the burst still lives";
    Frames(10);
    // Frames alone do not remove the object; the queued call has to run first.
    calls.Update(kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
}
}  // namespace
