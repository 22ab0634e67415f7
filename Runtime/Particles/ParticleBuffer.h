#pragma once
// The particles of one system as a structure of arrays: particle i is element i of every present
// array, and particles have no identity beyond their index (killing moves the last into the hole).
// Optional arrays exist only while a module or the renderer needs them. A buffer is touched by one
// thread at a time: its system's job, or the main thread around it.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Vector3f.h"

// The record scripts exchange: 21 words.
struct ParticleRecord
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f axisOfRotation;
    float rotation;
    float rotationalSpeed;
    float size;
    ColorRGBABytes color;
    uint32_t randomSeed;
    float lifetime;
    float startLifetime;
    float emitAccumulator[2];
};
static_assert(sizeof(ParticleRecord) == 84, "scripts exchange 84-byte particle records");

// Scripts receive the first ten words; the receiver ID orders and groups the events.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
    int32_t receiverInstanceID;
};
static_assert(sizeof(ParticleCollisionEvent) == 44, "collision events are 11 words");

class ParticleBuffer
{
public:
    static constexpr int kMaxEmitAccumulators = 2;

    ParticleBuffer();

    size_t array_size() const { return position.size(); }
    // New elements are uninitialised.
    void array_resize(size_t count);
    // Room in every present array, so that growing to count allocates nothing.
    void reserve(size_t count);

    // Animated velocity and accumulators start at 0; optional attributes are kept only when present.
    void AddParticle(const ParticleRecord& record);
    void GetParticle(size_t i, ParticleRecord& record) const;
    void CopyParticle(size_t from, size_t to);
    void SwapParticles(size_t i, size_t j);
    // Copies the last particle over i and drops the last; the caller walks i again.
    void KillParticle(size_t i);
    // Appends all of other's particles; axes and accumulators only where both buffers have them.
    void AppendFrom(const ParticleBuffer& other);

    // Never switched off: existing particles get (0, 1, 0) or 0.
    void SetUsesAxisOfRotation();
    void SetUsesRotationalSpeed();
    // Added arrays are sized to the count and zeroed; lowering only hides arrays.
    void SetEmitAccumulatorCount(int count);
    void SetUsesCollisionEvents(bool uses);
    // The list filled since the last swap becomes readable; the other, emptied and freed, is filled
    // next.
    void SwapCollisionEvents();

    bool usesAxisOfRotation;
    bool usesRotationalSpeed;
    bool usesCollisionEvents;
    int emitAccumulatorCount;

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBABytes> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators];

    dynamic_array<ParticleCollisionEvent> collisionEvents[2];
    int currentCollisionEvents;

private:
    // Every array that is present, resized together.
    template <class Visit>
    void ForEachArray(Visit visit);
};
