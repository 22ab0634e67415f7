/*
 * Fills in newborn particles and applies gravity to living ones. Start writes the entries from
 * first to the buffer's end, so the buffer must already have been grown; the module's generator
 * advances by two draws per particle, one for the look and one for the particle's own seed. Update
 * opens a sub-step by adding gravity and clearing the per-step velocities, with GravityChange
 * deciding whether the pull is large enough to apply.
 */
#include "Runtime/Particles/InitialModule.h"

#include <algorithm>

#include "Runtime/Objects/IPhysics.h"

InitialModule::InitialModule()
    : ParticleSystemModule(true), gravityModifier(0.0f), inheritVelocity(0.0f), maxNumParticles(1000)
{
}

void InitialModule::Start(const ParticleSystemSettings& settings, const ParticleSystemPlayState&,
                          ParticleBuffer& buffer, const Matrix4x4f& emitterMatrix, size_t first, float emissionTime)
{
    // Start curves are read at the emission's place in the cycle, not at the particle's age: 1
    // second into a 4 second cycle reads them at 0.25.
    const float u = emissionTime / settings.lengthInSec;
    const Vector3f origin = emitterMatrix.GetPosition();
    const Vector3f forward = emitterMatrix.MultiplyVector3(Vector3f(0, 0, 1));
    for (size_t i = first; i < buffer.array_size(); ++i)
    {
        const uint32_t draw = m_Random.Next();
        const float r = RandomToFloat(draw);
        buffer.color[i] = startColor.Evaluate(u, RandomToByte(draw));
        buffer.size[i] = std::max(startSize.Evaluate(u, r), 0.0f);
        const float lifetime = std::max(startLifetime.Evaluate(u, r), 0.0f);
        buffer.rotation[i] = startRotation.Evaluate(u, r);
        buffer.position[i] = origin;
        // Only the emitter's forward axis; the start speed is not applied here.
        buffer.velocity[i] = forward;
        buffer.animatedVelocity[i] = Vector3f(0, 0, 0);
        buffer.lifetime[i] = lifetime;
        buffer.startLifetime[i] = lifetime;
        // The optional arrays are touched only when the buffer says they are in use.
        if (buffer.usesRotationalSpeed)
            buffer.rotationalSpeed[i] = 0.0f;
        // Other modules derive their per-particle randoms from this seed. An additional draw
        // anywhere in this loop would shift the values of all later particles.
        buffer.randomSeed[i] = m_Random.Next();
        if (buffer.usesAxisOfRotation)
            buffer.axisOfRotation[i] = Vector3f(0, 0, 1);
        for (int k = 0; k < buffer.emitAccumulatorCount; ++k)
            buffer.emitAccumulator[k][i] = 0.0f;
    }
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state) const
{
    IPhysics* physics = GetPhysicsInterface();
    if (!physics)
        return Vector3f(0, 0, 0);
    const Vector3f gravity = physics->GetGravity() * gravityModifier;
    if (!settings.moveWithTransform)
        return gravity;
    // Gravity is given in world space, so particles simulated in the system's space need it turned
    // back. It is transformed as a vector, which leaves the system's position out.
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(state.localToWorld, inverse);
    return inverse.MultiplyVector3(gravity);
}

Vector3f InitialModule::GravityChange(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                                      float dt) const
{
    const Vector3f change = GetGravity(settings, state) * dt;
    // The squared limit means a length of 0.0001. Gravity of 9.81 over 0.02 seconds gives 0.196
    // and is kept; with a modifier of 0.0001 it is dropped, and it is not saved up for later
    // sub-steps.
    return SqrMagnitude(change) >= 1e-8f ? change : Vector3f(0, 0, 0);
}

// Animated velocity and rotational speed start from zero in each sub-step, so whatever adds to
// them must run after this call or its contribution is wiped.
void InitialModule::Update(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                           ParticleBuffer& buffer, size_t first, size_t end, float dt) const
{
    const Vector3f change = GravityChange(settings, state, dt);
    // One pass over both arrays.
    if (change != Vector3f(0, 0, 0))
        for (size_t i = first; i < end; ++i)
        {
            buffer.velocity[i] += change;
            buffer.animatedVelocity[i] = Vector3f(0, 0, 0);
        }
    else
        for (size_t i = first; i < end; ++i)
            buffer.animatedVelocity[i] = Vector3f(0, 0, 0);
    if (buffer.usesRotationalSpeed)
        for (size_t i = first; i < end; ++i)
            buffer.rotationalSpeed[i] = 0.0f;
}

void InitialModule::CheckConsistency()
{
    // The limits are set before the optimized forms are built below, so those are made from the
    // clamped scalars.
    startLifetime.scalar = std::min(std::max(startLifetime.scalar, 0.05f), 100000.0f);
    startSize.scalar = std::max(startSize.scalar, 0.0f);
    maxNumParticles = std::max(maxNumParticles, 0);
    startLifetime.isOptimized = startLifetime.BuildOptimized();
    startSize.isOptimized = startSize.BuildOptimized();
}
