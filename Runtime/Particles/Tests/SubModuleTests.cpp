// The sub-emitter module: birth emission on the parent particle's clock with its own accumulators,
// death and collision bursts at time 0 framed along the parent's velocity, full targets, and
// references that lead back to their system.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Particles/Tests/ParticleSystemFixture.h"

namespace
{
// The tests share one pattern: make a parent and its targets, link them by event kind and slot,
// step frames of 1/60 s, then count what the targets hold. Zero start speeds keep positions
// predictable unless a test sets its own.
class SubModuleTest : public ParticleSystemTest
{
protected:
    // One parent particle at rest living lifetime seconds; the parent keeps its own emission off.
    ParticleSystem& Parent(float lifetime)
    {
        // Enabling the sub-emitter module belongs here because Link only fills a slot; a system
        // made by Target has to enable it by itself before its own links count.
        ParticleSystem& parent = Make("Parent");
        parent.SetStartLifetime(lifetime);
        parent.SetStartSpeed(0.0f);
        parent.GetSubModule().enabled = true;
        return parent;
    }
    // A still target whose particles outlive the test.
    ParticleSystem& Target(const char* name)
    {
        // With a life of 100 s against at most 330 frames (5.5 s) in a test, nothing emitted here
        // dies, so Count gives the total ever emitted.
        ParticleSystem& target = Make(name);
        target.SetStartLifetime(100.0f);
        target.SetStartSpeed(0.0f);
        target.SetSimulationSpace(1);
        return target;
    }
    static void Burst(ParticleSystem& target, float time, int count)
    {
        // Slot 0 is overwritten and the count set to 1, so a second call replaces the first burst.
        // The count is narrowed to 16 bits and has to stay below 65536.
        ParticleSystemEmissionData& emission = target.GetEmissionModule().GetData();
        emission.burstCount = 1;
        emission.burstTime[0] = time;
        emission.burstParticleCount[0] = uint16_t(count);
    }
    static void Link(ParticleSystem& parent, int kind, int slot, ParticleSystem& target)
    {
        // Both numbers index the table directly, so they must lie within it. Linking a slot again
        // replaces its earlier target.
        parent.GetSubModule().targets[kind][slot] = PPtr<ParticleSystem>(&target);
    }
    static size_t Count(ParticleSystem& system) { return system.GetParticles().array_size(); }
};

TEST_F(SubModuleTest, ABirthTargetRunsOnTheParentParticlesClockAfterItsDelay)
{
    // The delay of 1 s and length of 2 s let the target emit while the parent particle's age runs
    // from 1 to 3 s, which at 10 per second makes 20 particles.
    ParticleSystem& parent = Parent(5.0f);
    ParticleSystem& target = Target("Trail");
    target.GetSettings().looping = false;
    target.GetSettings().lengthInSec = 2.0f;
    target.GetSettings().startDelay = 1.0f;
    target.SetEmissionRate(10.0f);
    Link(parent, kSubEmitterBirth, 0, target);
    parent.Emit(1);
    size_t last = 0;
    float firstAge = -1.0f, lastAge = -1.0f;
    // Single frames let each rise in the count be dated. The 330 frames also outlast the parent's
    // 5 s life, so emission after age 3 would be noticed.
    for (int frame = 1; frame <= 330; ++frame)
    {
        Frames(1);
        if (Count(target) == last)
            continue;
        last = Count(target);
        // The parent was emitted before the first frame, so the frame number gives its age: frame
        // 90 is 1.5 s.
        const float age = float(frame) / 60.0f;
        firstAge = firstAge < 0.0f ? age : firstAge;
        lastAge = age;
    }
    EXPECT_NEAR(20.0f, float(last), 1.0f);
    EXPECT_GE(firstAge, 1.0f);
    // A rise is seen only at the end of a frame, so a particle emitted just before 3 s may be
    // dated up to one frame late.
    EXPECT_LE(lastAge, 3.0f + 1.0f / 60.0f);
    // This fails only when the target is playing with its emission still running; a stopped
    // emission passes even while it plays.
    EXPECT_FALSE(target.GetPlayState().playing && !target.GetPlayState().emissionStopped)
        << "the target never emits on its own";
}

TEST_F(SubModuleTest, TwoBirthTargetsKeepSeparateAccumulators)
{
    // The parent lives 3 s, so it feeds both targets through all 120 frames (2 s): 10 x 2 = 20 and
    // 25 x 2 = 50. Sharing one accumulator would mix the two rates.
    ParticleSystem& parent = Parent(3.0f);
    ParticleSystem& slow = Target("Slow");
    ParticleSystem& fast = Target("Fast");
    slow.SetEmissionRate(10.0f);
    fast.SetEmissionRate(25.0f);
    Link(parent, kSubEmitterBirth, 0, slow);
    Link(parent, kSubEmitterBirth, 1, fast);
    parent.Emit(1);
    Frames(120);
    EXPECT_NEAR(20.0f, float(Count(slow)), 1.0f);
    EXPECT_NEAR(50.0f, float(Count(fast)), 1.0f);
    EXPECT_EQ(2, parent.GetParticles().emitAccumulatorCount);
}

TEST_F(SubModuleTest, ADeathBurstAtTimeZeroFiresAtEachDeathAlongTheLastVelocity)
{
    // The burst at 0.5 s is the counter-case: a death stands for time 0 of the target, so a later
    // burst must not fire.
    for (float burstTime : {0.0f, 0.5f})
    {
        SCOPED_TRACE(burstTime);
        ParticleSystem& parent = Parent(0.1f);
        parent.SetStartSpeed(3.0f);
        // The quarter turn about y carries +z onto +x, so the parents travel along world x only
        // and y = 2, z = 3 hold to the end. An origin at zero would hide a lost offset.
        parent.GetGameObject()->GetTransform()->SetPosition(Vector3f(1, 2, 3));
        // Emitted along the parent's +x.
        parent.GetGameObject()->GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
        ParticleSystem& target = Target("Sparks");
        target.SetStartSpeed(2.0f);
        Burst(target, burstTime, 10);
        Link(parent, kSubEmitterDeath, 0, target);
        parent.Emit(3);
        // A life of 0.1 s is 6 frames, so 12 frames leave time for all three deaths.
        Frames(12);
        ASSERT_EQ(0u, Count(parent));
        if (burstTime > 0.0f)
        {
            EXPECT_EQ(0u, Count(target));
            continue;
        }
        // Three deaths of 10 particles each. The assert ends the test on a wrong count, before the
        // particles are checked one by one.
        ASSERT_EQ(30u, Count(target));
        const ParticleBuffer& p = target.GetParticles();
        for (size_t i = 0; i < p.array_size(); ++i)
        {
            // Died about 0.3 along +x; the burst started along that velocity and moved since.
            EXPECT_NEAR(0.0f, p.velocity[i].y, 1e-4f) << i;
            EXPECT_NEAR(0.0f, p.velocity[i].z, 1e-4f) << i;
            // The speed is the target's own 2 and not the parent's 3: the parent's velocity
            // supplies the direction alone.
            EXPECT_NEAR(2.0f, p.velocity[i].x, 1e-4f) << i;
            EXPECT_NEAR(2.0f, p.position[i].y, 1e-4f) << i;
            EXPECT_NEAR(3.0f, p.position[i].z, 1e-4f) << i;
        }
    }
}

TEST_F(SubModuleTest, CollisionTargetsFireTheirTimeZeroBurstsAndNoRateAtEachHit)
{
    Transform* floor = Orvun::CreateGameObject("Floor", "Transform", nullptr)->GetTransform();
    for (bool burst : {false, true})
    {
        SCOPED_TRACE(burst ? "burst" : "rate only");
        ParticleSystem& parent = Parent(10.0f);
        parent.SetSimulationSpace(1);
        parent.GetCollisionModule().enabled = true;
        parent.GetCollisionModule().planes[0] = PPtr<Transform>(floor);
        ParticleSystem& target = Target("Splash");
        // The rate is set in both passes, so a hit that also ran it would show as a count above 0
        // or above 8.
        target.SetEmissionRate(50.0f);
        if (burst)
            Burst(target, 0.0f, 4);
        Link(parent, kSubEmitterCollision, 0, target);
        ParticleRecord record = {};
        // At 6 units per second a particle falls 0.1 in a frame, so from 0.05 it meets the floor
        // in the first one. Two equal records give two hits, and 2 x 4 = 8.
        record.position = Vector3f(0, 0.05f, 0);
        record.velocity = Vector3f(0, -6, 0);
        record.size = 1.0f;
        record.lifetime = record.startLifetime = 10.0f;
        parent.EmitParticle(record);
        parent.EmitParticle(record);
        Frames(2);
        EXPECT_EQ(burst ? 8u : 0u, Count(target));
    }
}

TEST_F(SubModuleTest, AFullTargetTakesNoMoreAndTheParentRunsOn)
{
    ParticleSystem& parent = Parent(0.05f);
    ParticleSystem& target = Target("Full");
    // Two deaths ask for 20 particles, of which only 5 fit.
    target.SetMaxParticles(5);
    Burst(target, 0.0f, 10);
    Link(parent, kSubEmitterDeath, 0, target);
    parent.Emit(2);
    Frames(10);
    EXPECT_EQ(5u, Count(target));
    // Counted before another frame runs, so none of the four new particles can have died yet.
    parent.Emit(4);
    EXPECT_EQ(4u, Count(parent));
}

TEST_F(SubModuleTest, TheTargetsFrameIsTurnedWithYUpAlongZAndZUpAlongY)
{
    // A flat box of the target's shape spreads particles along its frame's y axis, the up vector.
    struct Case
    {
        const char* name;
        Vector3f direction;
        int spreadAxis;
    };
    // Along +y the usual up vector would be parallel to the direction, so z takes its place; the
    // frame's y axis then lies on world z (2) instead of world y (1).
    const Case cases[] = {{"along +z", Vector3f(0, 0, 1), 1}, {"along +y", Vector3f(0, 1, 0), 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& parent = Parent(0.05f);
        parent.SetSimulationSpace(1);
        ParticleSystem& target = Target("Flat");
        ShapeModule& shape = target.GetShapeModule();
        shape.enabled = true;
        shape.type = kShapeBox;
        shape.boxX = 0.0f;
        // Only y has a size, so the world axis that shows spread is the one the frame's y axis was
        // turned to.
        shape.boxY = 4.0f;
        shape.boxZ = 0.0f;
        Burst(target, 0.0f, 50);
        Link(parent, kSubEmitterDeath, 0, target);
        ParticleRecord record = {};
        record.velocity = c.direction;
        record.size = 1.0f;
        record.lifetime = record.startLifetime = 0.01f;
        parent.EmitParticle(record);
        Frames(2);
        ASSERT_EQ(50u, Count(target));
        // The axis the parent travelled along is left out (z in the first case, y in the second),
        // as its motion shifts the particles there. It stays 0 and is not tested.
        float spread[3] = {0, 0, 0};
        const ParticleBuffer& p = target.GetParticles();
        for (size_t i = 0; i < p.array_size(); ++i)
            for (int axis = 0; axis < 3; ++axis)
                if (axis != (c.spreadAxis == 1 ? 2 : 1))
                    spread[axis] = std::max(spread[axis], std::fabs(p.position[i][axis]));
        EXPECT_GT(spread[c.spreadAxis], 1.0f);
        EXPECT_LT(spread[0], 1e-3f);
    }
}

TEST_F(SubModuleTest, ASystemThatLeadsBackToItselfIsRefusedWithOneWarning)
{
    LogCapture log;
    // Both particles die within 10 frames, and a link that was followed would leave bursts of 3
    // behind. The single warning shows that it is not repeated for each death or frame.
    ParticleSystem& self = Parent(0.05f);
    Burst(self, 0.0f, 3);
    Link(self, kSubEmitterDeath, 0, self);
    self.Emit(2);
    Frames(10);
    EXPECT_EQ(0u, Count(self)) << "its deaths fed nothing back";
    EXPECT_EQ(1, log.Count("The particle system 'Parent' skips its sub-emitter 'Parent'")) << log.AllText();

    // Cleared so that the counts below cover the two-system loop alone. The system held in a is
    // again called 'Parent' in the messages.
    log.Clear();
    ParticleSystem& a = Parent(0.05f);
    ParticleSystem& b = Target("B");
    b.GetSubModule().enabled = true;
    Burst(a, 0.0f, 3);
    Burst(b, 0.0f, 3);
    Link(a, kSubEmitterDeath, 0, b);
    Link(b, kSubEmitterDeath, 0, a);
    a.Emit(2);
    // B runs too, so it resolves its own targets.
    b.Emit(1);
    // The particle of b lives 100 s, so its death link does not fire here, yet b still warns: the
    // loop is found when targets are resolved, not when a particle dies.
    Frames(10);
    // The one particle is b's own; two deaths in a would have added 6.
    EXPECT_EQ(1u, Count(b)) << "A does not emit into B, which leads back to A";
    EXPECT_EQ(1, log.Count("skips its sub-emitter 'B', whose sub-emitters lead back to 'Parent'")) << log.AllText();
    EXPECT_EQ(1, log.Count("skips its sub-emitter 'Parent', whose sub-emitters lead back to 'B'")) << log.AllText();
    EXPECT_EQ(2u, log.Entries().size());

    // A plain chain A → C stays.
    ParticleSystem& c = Target("C");
    // Linking slot 0 again drops b from a, which breaks the loop. Two deaths with bursts of 3 then
    // make 6.
    Burst(c, 0.0f, 3);
    Link(a, kSubEmitterDeath, 0, c);
    a.Emit(2);
    Frames(10);
    EXPECT_EQ(6u, Count(c));
}
}  // namespace
