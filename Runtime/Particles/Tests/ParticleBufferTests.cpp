/*
 * Checks that a particle buffer, which holds each attribute in an array of its own, keeps those
 * arrays in step as particles are added, killed, swapped, resized and appended. Record derives
 * most fields from an id and Filled adds the ids from 0 upwards, so a value read at an index tells
 * which particle is there. Optional arrays are switched on before particles are added in some
 * tests and afterwards in others, since existing particles then need filled-in values.
 */
#include <gtest/gtest.h>

#include "Runtime/Particles/ParticleBuffer.h"

namespace
{
// The id has to be a whole number from 0 to 255, as it also goes into a colour byte. The animated
// velocity and the accumulators are not zero, so that a test can see the buffer reset them.
ParticleRecord Record(float id)
{
    ParticleRecord record = {};
    record.position = Vector3f(id, 0, 0);
    record.velocity = Vector3f(0, id, 0);
    record.animatedVelocity = Vector3f(9, 9, 9);
    record.axisOfRotation = Vector3f(1, 0, 0);
    record.rotation = id;
    record.rotationalSpeed = 2 * id;
    record.size = 3 * id;
    record.color = ColorRGBABytes(uint8_t(id), 1, 2, 3);
    record.randomSeed = uint32_t(id) * 7u;
    record.lifetime = 4 * id;
    record.startLifetime = 5 * id;
    record.emitAccumulator[0] = record.emitAccumulator[1] = 0.5f;
    return record;
}

ParticleBuffer Filled(int count)
{
    ParticleBuffer buffer;
    for (int i = 0; i < count; ++i)
        buffer.AddParticle(Record(float(i)));
    return buffer;
}

TEST(ParticleBufferTest, AddedParticlesReadBackWithTheirAnimatedVelocityAndAccumulatorsZeroed)
{
    ParticleBuffer buffer;
    buffer.SetUsesAxisOfRotation();
    buffer.SetUsesRotationalSpeed();
    buffer.SetEmitAccumulatorCount(2);
    buffer.AddParticle(Record(3));
    ASSERT_EQ(1u, buffer.array_size());
    ParticleRecord back;
    buffer.GetParticle(0, back);
    EXPECT_EQ(3.0f, back.position.x);
    EXPECT_EQ(3.0f, back.velocity.y);
    EXPECT_EQ(0.0f, back.animatedVelocity.x);
    EXPECT_EQ(1.0f, back.axisOfRotation.x);
    EXPECT_EQ(6.0f, back.rotationalSpeed);
    EXPECT_EQ(9.0f, back.size);
    EXPECT_EQ(3, back.color.r);
    EXPECT_EQ(21u, back.randomSeed);
    EXPECT_EQ(12.0f, back.lifetime);
    EXPECT_EQ(15.0f, back.startLifetime);
    EXPECT_EQ(0.0f, back.emitAccumulator[1]);
}

TEST(ParticleBufferTest, KillingMovesTheLastParticleIntoTheHole)
{
    ParticleBuffer buffer = Filled(5);
    buffer.KillParticle(1);
    ASSERT_EQ(4u, buffer.array_size());
    // Order is not kept: the last particle, id 4, now stands at index 1, with its lifetime of 4 *
    // 4 = 16.
    EXPECT_EQ(4.0f, buffer.position[1].x);
    EXPECT_EQ(16.0f, buffer.lifetime[1]);
    EXPECT_EQ(3.0f, buffer.position[3].x);
    // The last particle itself is killed here, so no other moves and ids 0, 4, 2 remain.
    buffer.KillParticle(3);
    ASSERT_EQ(3u, buffer.array_size());
    EXPECT_EQ(2.0f, buffer.position[2].x);
    buffer.SwapParticles(0, 2);
    EXPECT_EQ(2.0f, buffer.position[0].x);
    EXPECT_EQ(0.0f, buffer.size[2]);
}

TEST(ParticleBufferTest, OptionalArraysSwitchOnWithTheirNeutralValuesForExistingParticles)
{
    ParticleBuffer buffer = Filled(3);
    buffer.SetUsesAxisOfRotation();
    buffer.SetUsesRotationalSpeed();
    buffer.SetEmitAccumulatorCount(1);
    ASSERT_EQ(3u, buffer.axisOfRotation.size());
    EXPECT_EQ(1.0f, buffer.axisOfRotation[2].y);
    EXPECT_EQ(0.0f, buffer.rotationalSpeed[1]);
    EXPECT_EQ(0.0f, buffer.emitAccumulator[0][2]);
    // Present arrays follow every resize; hidden ones do not.
    buffer.SetEmitAccumulatorCount(0);
    buffer.array_resize(7);
    EXPECT_EQ(7u, buffer.axisOfRotation.size());
    EXPECT_EQ(7u, buffer.rotationalSpeed.size());
    EXPECT_EQ(3u, buffer.emitAccumulator[0].size());
}

TEST(ParticleBufferTest, AppendingFillsArraysTheSourceLacks)
{
    ParticleBuffer target = Filled(2);
    target.SetUsesAxisOfRotation();
    target.SetEmitAccumulatorCount(2);
    target.emitAccumulator[1][0] = 0.25f;
    ParticleBuffer source = Filled(3);
    target.AppendFrom(source);
    ASSERT_EQ(5u, target.array_size());
    // Index 4 is the source's third particle, id 2, behind the two of the target.
    EXPECT_EQ(2.0f, target.position[4].x);
    EXPECT_EQ(8.0f, target.lifetime[4]);
    EXPECT_EQ(1.0f, target.axisOfRotation[3].y);
    EXPECT_EQ(0.0f, target.emitAccumulator[1][4]);
    // Filling in zeros for the appended particles must not touch what the target's own particles
    // had.
    EXPECT_EQ(0.25f, target.emitAccumulator[1][0]);
}

TEST(ParticleBufferTest, SwitchingCollisionEventsOffFreesBothLists)
{
    ParticleBuffer buffer;
    buffer.SetUsesCollisionEvents(true);
    buffer.collisionEvents[0].push_back(ParticleCollisionEvent());
    buffer.collisionEvents[1].push_back(ParticleCollisionEvent());
    buffer.SetUsesCollisionEvents(false);
    // The capacity is checked, not the size, because emptying a vector with clear() would keep its
    // memory.
    EXPECT_EQ(0u, buffer.collisionEvents[0].capacity());
    EXPECT_EQ(0u, buffer.collisionEvents[1].capacity());
}
}  // namespace
