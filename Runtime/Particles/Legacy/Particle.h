#pragma once
// The record every legacy particle component works on, the emitter's array of them, and what the
// emitter tells its animator, collider and renderer about a step.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Vector3f.h"

struct Particle
{
    Vector3f position;  // world space, or the emitter's space when it simulates locally
    Vector3f velocity;  // units per second, in the same space
    float size;
    float rotation;         // radians
    float angularVelocity;  // radians per second
    float energy;           // seconds left; alive while above 0
    float startEnergy;
    ColorRGBABytes color;
};

// No spawning path grows an emitter past this many particles.
constexpr int kMaxLegacyParticles = 16250;

// Appending at full capacity doubles it; a resize zeroes new records. In "Particles" memory, 16-byte
// aligned.
class ParticleArray : public dynamic_array<Particle>
{
public:
    ParticleArray() : dynamic_array<Particle>(kMemParticles) {}
    void Resize(size_t count) { resize_initialized(count, Particle()); }
    // The last record takes slot i's place.
    void KillAt(size_t i)
    {
        (*this)[i] = back();
        resize_uninitialized(size() - 1);
    }
};

struct EmitterFrameInfo
{
    AABBMinMax aabb;
    float maxEmitterParticleSize = 0.0f;
    // The emitter's largest size, raised by the animator's growth.
    float maxParticleSize = 0.0f;
    float maxParticleEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hasEmitted = false;
    bool isEmitting = false;
};
