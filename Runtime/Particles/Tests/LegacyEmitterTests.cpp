// The legacy emitter: reserved capacity, rate and one-shot counts, the 16250 limit, assigning and
// reading particles, the global list, and world against local emitter motion.

#include <gtest/gtest.h>

#include <climits>

#include "Runtime/Particles/Tests/LegacyParticleFixture.h"

namespace
{
class LegacyEmitterTest : public LegacyParticleTest
{
};

TEST_F(LegacyEmitterTest, RateAndEnergyReserveTheirProductRoundedUp)
{
    // The reserve is the whole part of the product plus one: 50 × 3 gives 151, and 2.5 × 3 = 7.5
    // gives 8. A one-shot emitter leaves the energy out, so 7.5 gives 8 again. 20000 × 3 is first
    // held to 16250 and then gets its one.
    struct Case
    {
        float emission, energy;
        bool oneShot;
        int capacity;
    } cases[] = {{50, 3, false, 151}, {2.5f, 3, false, 8}, {7.5f, 3, true, 8}, {20000, 3, false, 16251}};
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter& emitter = Still();
        ParticleEmitterSettings& s = emitter.GetSettings();
        s.minEmission = s.maxEmission = c.emission;
        s.minEnergy = s.maxEnergy = c.energy;
        s.oneShot = c.oneShot;
        EXPECT_EQ(c.capacity, emitter.ComputeCapacity()) << c.emission << " × " << c.energy;
        // The array gets its reserve in the update, not when the settings change.
        emitter.UpdateParticles(0.01f);
        EXPECT_EQ(size_t(c.capacity), emitter.GetParticleArray().capacity()) << c.emission << " × " << c.energy;
    }
}

TEST_F(LegacyEmitterTest, RateCarriesItsRemainderAndOneShotBurstsOnlyWhenEmpty)
{
    EllipsoidParticleEmitter& rate = Still();
    // 6 per second over 0.3 s is 1.8 per update. The running sums 1.8, 3.6 and 5.4 give 1, 3 and 5
    // particles; dropping the fraction each time would give 1, 2 and 3.
    rate.GetSettings().minEmission = rate.GetSettings().maxEmission = 6.0f;
    std::vector<size_t> counts;
    for (int frame = 0; frame < 3; ++frame)
    {
        rate.UpdateParticles(0.3f);
        counts.push_back(rate.GetParticleArray().size());
    }
    EXPECT_EQ((std::vector<size_t>{1, 3, 5}), counts);

    // The animator is needed here because it ages and removes particles; without it the burst
    // would never end.
    EllipsoidParticleEmitter& burst = Still({ParticleAnimator::kClassID});
    burst.GetSettings().oneShot = true;
    burst.GetSettings().minEmission = burst.GetSettings().maxEmission = 7.5f;
    burst.UpdateParticles(0.1f);
    EXPECT_EQ(8u, burst.GetParticleArray().size());
    burst.UpdateParticles(0.1f);
    EXPECT_EQ(8u, burst.GetParticleArray().size());
    // Once all have died the next frame bursts again.
    burst.UpdateParticles(5.0f);
    // The update that removes the last particles does not burst again, as it still found the array
    // filled when it came to emit.
    EXPECT_EQ(0u, burst.GetParticleArray().size());
    burst.UpdateParticles(0.1f);
    EXPECT_EQ(8u, burst.GetParticleArray().size());
}

TEST_F(LegacyEmitterTest, EmissionStopsAtTheLimit)
{
    EllipsoidParticleEmitter& emitter = Still();
    emitter.SetEmit(false);
    std::vector<ScriptParticle> records =
        Records(std::vector<Vector3f>(16245, Vector3f::zero), std::vector<float>(16245, 10.0f));
    emitter.SetParticles(records.data(), int(records.size()));
    // Only 5 of the 20 fit above 16245.
    emitter.Emit(20);
    EXPECT_EQ(16250u, emitter.GetParticleArray().size());
    emitter.Emit(20);
    // A single particle with explicit values is held to the same limit as a counted emission.
    emitter.EmitParticle(Vector3f::zero, Vector3f::zero, 1, 1, ColorRGBABytes(), 0, 0);
    EXPECT_EQ(16250u, emitter.GetParticleArray().size());
}

TEST_F(LegacyEmitterTest, AssigningKeepsTheLivingAndBoundsAllAndTooManyAreCut)
{
    EllipsoidParticleEmitter& emitter = Still();
    emitter.SetEmit(false);
    // The second particle has no energy left, so it is dropped, but its position still counts for
    // the bounds below.
    std::vector<ScriptParticle> records =
        Records({Vector3f(1, 0, 0), Vector3f(0, 5, 0), Vector3f(0, 0, -2)}, {1.0f, 0.0f, 2.0f});
    records[0].rotation = 90.0f;
    // Below the energy of 2, so assigning has to raise it to 2; a particle never holds more energy
    // than it started with.
    records[2].startEnergy = 0.5f;
    // Channels outside 0 to 1 are clamped to 255 and 0, and 0.5 becomes 127.5, which rounds to
    // 128.
    records[0].color[0] = 2.0f;
    records[0].color[1] = -1.0f;
    records[0].color[2] = 0.5f;
    emitter.SetParticles(records.data(), 3);
    const ParticleArray& particles = emitter.GetParticleArray();
    ASSERT_EQ(2u, particles.size());
    EXPECT_EQ(Vector3f(1, 0, 0), particles[0].position);
    EXPECT_EQ(Vector3f(0, 0, -2), particles[1].position);
    EXPECT_FLOAT_EQ(2.0f, particles[1].startEnergy);
    EXPECT_EQ(ColorRGBABytes(255, 0, 128, 255), particles[0].color);
    EXPECT_EQ(Vector3f(0, 0, -2), emitter.GetFrameInfo().aabb.m_Min);
    // The y of 5 comes from the dropped particle, so the box is the one around everything
    // assigned, not around the living.
    EXPECT_EQ(Vector3f(1, 5, 0), emitter.GetFrameInfo().aabb.m_Max);

    ScriptParticle out[2];
    ASSERT_TRUE(emitter.GetParticles(out, 2, 0, 2));
    EXPECT_NEAR(90.0f, out[0].rotation, 1e-4f);
    // Colour is held in bytes, so 0.5 comes back as 128/255, about 0.502.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, out[0].color[2]);

    std::vector<ScriptParticle> many = Records(std::vector<Vector3f>(20000, Vector3f::zero), std::vector<float>(20000, 1));
    emitter.SetParticles(many.data(), int(many.size()));
    // The reference taken earlier still names the emitter's own array and shows the new contents.
    EXPECT_EQ(16250u, particles.size());
    EXPECT_EQ(1, m_Log.Count("You are assigning more than 16250 particles"));
}

TEST_F(LegacyEmitterTest, ReadingOutsideTheParticlesOrTheArrayCopiesNothing)
{
    EllipsoidParticleEmitter& emitter = Still();
    emitter.SetEmit(false);
    std::vector<ScriptParticle> records = Records({Vector3f(1, 2, 3), Vector3f(4, 5, 6)}, {1, 1});
    emitter.SetParticles(records.data(), 2);
    // The first two rows would overflow if first and count were added as ints. The others are a
    // negative start, three out of two particles, and an output array too short for a valid range.
    struct Case
    {
        int first, count;
        size_t outLength;
    } bad[] = {{INT_MAX, INT_MAX, 4}, {1, INT_MAX, 4}, {-1, 1, 4}, {0, 3, 4}, {0, 2, 1}};
    for (const Case& c : bad)
    {
        // Zeroed, so that the x of 1 from the first particle would show up if anything were copied
        // before the refusal.
        ScriptParticle out[4] = {};
        m_Log.Clear();
        EXPECT_FALSE(emitter.GetParticles(out, c.outLength, c.first, c.count)) << c.first << ", " << c.count;
        EXPECT_EQ(1, m_Log.Count("Reading out of bounds particles"));
        EXPECT_EQ(0.0f, out[0].position.x);
    }
    ScriptParticle out[1];
    EXPECT_TRUE(emitter.GetParticles(out, 1, 1, 1));
    EXPECT_EQ(Vector3f(4, 5, 6), out[0].position);
}

TEST_F(LegacyEmitterTest, WithoutAnAnimatorParticlesNeverAgeAndTheReserveFills)
{
    EllipsoidParticleEmitter& emitter = Still();
    emitter.GetSettings().minEmission = emitter.GetSettings().maxEmission = 50.0f;
    emitter.GetSettings().minEnergy = emitter.GetSettings().maxEnergy = 1.0f;
    // Four times the particles' energy in seconds, yet the reserve of 50 × 1 + 1 = 51 stays full
    // because nothing removes them.
    Frames(240);
    const ParticleArray& particles = emitter.GetParticleArray();
    EXPECT_EQ(51u, particles.size());
    for (const Particle& p : particles)
        EXPECT_GT(p.energy, 1.0f);
}

TEST_F(LegacyEmitterTest, OnlyWorldSpaceInheritsTheEmitterMotion)
{
    for (bool world : {true, false})
    {
        EllipsoidParticleEmitter& emitter = Still();
        emitter.GetSettings().useWorldSpace = world;
        emitter.GetSettings().emitterVelocityScale = 1.0f;
        emitter.GetSettings().minEmission = emitter.GetSettings().maxEmission = 60.0f;
        Transform& transform = *emitter.GetGameObject()->GetTransform();
        // Gives the emitter a previous position to measure its motion from.
        Frames(1);
        // Clears what was born at rest, so that index 0 is a particle from the moving frame.
        emitter.ClearParticles();
        transform.SetPosition(Vector3f(1, 0, 0));
        Frames(1);
        ASSERT_FALSE(emitter.GetParticleArray().empty());
        // One unit within a frame of 1/60 s is 60 units per second, passed on whole by the scale
        // of 1.
        const float speed = emitter.GetParticleArray()[0].velocity.x;
        if (world)
            EXPECT_NEAR(60.0f, speed, 1e-3f);
        else
            EXPECT_EQ(0.0f, speed);
    }
}

TEST_F(LegacyEmitterTest, TheGlobalListFollowsActivity)
{
    EllipsoidParticleEmitter& emitter = Still();
    EXPECT_TRUE(emitter.IsInGlobalList());
    emitter.GetGameObject()->SetActive(false);
    EXPECT_FALSE(emitter.IsInGlobalList());
    // Leaving the list also resets the emitted flag.
    EXPECT_FALSE(emitter.GetFrameInfo().hasEmitted);
    emitter.GetGameObject()->GetTransform()->SetPosition(Vector3f(3, 0, 0));
    emitter.GetGameObject()->SetActive(true);
    EXPECT_TRUE(emitter.IsInGlobalList());
    EXPECT_EQ(Vector3f(3, 0, 0), emitter.GetEmitterPosition());
    // Both positions restart at the new place, so the move made while inactive does not count as
    // motion of the emitter.
    EXPECT_EQ(Vector3f(3, 0, 0), emitter.GetPreviousEmitterPosition());
}
}  // namespace
