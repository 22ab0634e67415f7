/*
 * Keeps parallel arrays at one length while particles are added, moved, killed and appended.
 * Whole-array operations go through ForEachArray, which honours the optional flags and the
 * accumulator count, while AddParticle, GetParticle and AppendFrom name the arrays themselves, so
 * a new attribute has to be added in all four places. An optional attribute must be switched on
 * through its setter, which also sizes the array, and not by its flag alone. Collision events
 * stand apart: they are not per particle and have their own two lists.
 */
#include "Runtime/Particles/ParticleBuffer.h"

ParticleBuffer::ParticleBuffer()
    : usesAxisOfRotation(false),
      usesRotationalSpeed(false),
      usesCollisionEvents(false),
      emitAccumulatorCount(0),
      currentCollisionEvents(0)
{
}

template <class Visit>
void ParticleBuffer::ForEachArray(Visit visit)
{
    visit(position);
    visit(velocity);
    visit(animatedVelocity);
    visit(rotation);
    if (usesRotationalSpeed)
        visit(rotationalSpeed);
    visit(size);
    visit(color);
    visit(randomSeed);
    visit(lifetime);
    visit(startLifetime);
    if (usesAxisOfRotation)
        visit(axisOfRotation);
    for (int i = 0; i < emitAccumulatorCount; ++i)
        visit(emitAccumulator[i]);
}

void ParticleBuffer::array_resize(size_t count)
{
    ForEachArray([count](auto& array) { array.resize_uninitialized(count); });
}

void ParticleBuffer::reserve(size_t count)
{
    ForEachArray([count](auto& array) { array.reserve(count); });
}

void ParticleBuffer::AddParticle(const ParticleRecord& record)
{
    // The index is read before growing, because array_size() follows position. The new elements
    // hold nothing yet, so each present array is written below.
    const size_t i = array_size();
    array_resize(i + 1);
    position[i] = record.position;
    velocity[i] = record.velocity;
    animatedVelocity[i] = Vector3f(0, 0, 0);
    rotation[i] = record.rotation;
    if (usesRotationalSpeed)
        rotationalSpeed[i] = record.rotationalSpeed;
    size[i] = record.size;
    color[i] = record.color;
    randomSeed[i] = record.randomSeed;
    lifetime[i] = record.lifetime;
    startLifetime[i] = record.startLifetime;
    if (usesAxisOfRotation)
        axisOfRotation[i] = record.axisOfRotation;
    for (int k = 0; k < emitAccumulatorCount; ++k)
        emitAccumulator[k][i] = 0.0f;
}

void ParticleBuffer::GetParticle(size_t i, ParticleRecord& record) const
{
    record.position = position[i];
    record.velocity = velocity[i];
    record.animatedVelocity = animatedVelocity[i];
    record.axisOfRotation = usesAxisOfRotation ? axisOfRotation[i] : Vector3f(0, 0, 1);
    record.rotation = rotation[i];
    if (usesRotationalSpeed)
        record.rotationalSpeed = rotationalSpeed[i];
    record.size = size[i];
    record.color = color[i];
    record.randomSeed = randomSeed[i];
    record.lifetime = lifetime[i];
    record.startLifetime = startLifetime[i];
    // The record has a fixed number of slots; those without a visible array read 0.
    for (int k = 0; k < kMaxEmitAccumulators; ++k)
        record.emitAccumulator[k] = k < emitAccumulatorCount ? emitAccumulator[k][i] : 0.0f;
}

void ParticleBuffer::CopyParticle(size_t from, size_t to)
{
    ForEachArray([from, to](auto& array) { array[to] = array[from]; });
}

void ParticleBuffer::SwapParticles(size_t i, size_t j)
{
    ForEachArray([i, j](auto& array) { std::swap(array[i], array[j]); });
}

void ParticleBuffer::KillParticle(size_t i)
{
    // Needs at least one particle, since an unsigned 0 − 1 wraps. With 5 particles, killing 1
    // moves 4 into its place and leaves 4 particles; killing the last copies it onto itself.
    const size_t last = array_size() - 1;
    CopyParticle(last, i);
    array_resize(last);
}

void ParticleBuffer::AppendFrom(const ParticleBuffer& other)
{
    const size_t start = array_size();
    const size_t count = other.array_size();
    array_resize(start + count);
    auto copy = [start, count](auto& to, const auto& from) {
        for (size_t i = 0; i < count; ++i)
            to[start + i] = from[i];
    };
    copy(position, other.position);
    copy(velocity, other.velocity);
    copy(animatedVelocity, other.animatedVelocity);
    copy(rotation, other.rotation);
    // This buffer's own flags decide: what only the other has is dropped, and what only this one
    // has is filled with a default, because the growth above left it uninitialised.
    if (usesRotationalSpeed)
    {
        if (other.usesRotationalSpeed)
            copy(rotationalSpeed, other.rotationalSpeed);
        else
            for (size_t i = 0; i < count; ++i)
                rotationalSpeed[start + i] = 0.0f;
    }
    copy(size, other.size);
    copy(color, other.color);
    copy(randomSeed, other.randomSeed);
    copy(lifetime, other.lifetime);
    copy(startLifetime, other.startLifetime);
    if (usesAxisOfRotation)
    {
        if (other.usesAxisOfRotation)
            copy(axisOfRotation, other.axisOfRotation);
        else
            for (size_t i = 0; i < count; ++i)
                axisOfRotation[start + i] = Vector3f(0, 1, 0);
    }
    for (int k = 0; k < emitAccumulatorCount; ++k)
    {
        if (k < other.emitAccumulatorCount)
            copy(emitAccumulator[k], other.emitAccumulator[k]);
        else
            for (size_t i = 0; i < count; ++i)
                emitAccumulator[k][start + i] = 0.0f;
    }
}

void ParticleBuffer::SetUsesAxisOfRotation()
{
    // A repeated call keeps the axes already set.
    if (usesAxisOfRotation)
        return;
    usesAxisOfRotation = true;
    axisOfRotation.resize_initialized(array_size(), Vector3f(0, 1, 0));
}

void ParticleBuffer::SetUsesRotationalSpeed()
{
    if (usesRotationalSpeed)
        return;
    usesRotationalSpeed = true;
    rotationalSpeed.resize_initialized(array_size(), 0.0f);
}

// The count may be at most kMaxEmitAccumulators, the size of the array indexed here.
void ParticleBuffer::SetEmitAccumulatorCount(int count)
{
    for (int k = emitAccumulatorCount; k < count; ++k)
    {
        // A hidden array is not resized with the rest and may hold old values. Emptying it first
        // makes the fill reach every element, so going from 2 to 1 and back to 2 restarts the
        // second at 0.
        emitAccumulator[k].clear();
        emitAccumulator[k].resize_initialized(array_size(), 0.0f);
    }
    emitAccumulatorCount = count;
}

void ParticleBuffer::SetUsesCollisionEvents(bool uses)
{
    usesCollisionEvents = uses;
    if (!uses)
        for (dynamic_array<ParticleCollisionEvent>& events : collisionEvents)
            events.clear();
}

void ParticleBuffer::SwapCollisionEvents()
{
    // The index names the list being filled: going from 0 to 1 leaves list 0 readable and empties
    // list 1 for new events.
    currentCollisionEvents = 1 - currentCollisionEvents;
    collisionEvents[currentCollisionEvents].clear();
}
