/*
 * Applies an acceleration given by three curves, either step by step or in closed form. Update
 * adds force times dt to the velocities of a range; UpdateProcedural adds the whole effect since
 * birth to position and velocity. Both take their space conversion from GetModuleSpaceMatrix, and
 * both derive a particle's draws from its seed and the same offset, so without per-frame randoms
 * they pick the same place between the curves.
 */
#include "Runtime/Particles/ForceModule.h"

#include "Runtime/Particles/ParticleModuleParameters.h"

void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                         ParticleBuffer& buffer, size_t first, size_t end, float dt)
{
    Matrix4x4f space;
    const bool transforms = GetModuleSpaceMatrix(settings, state, inWorldSpace, space);
    const TripleCurve curves(x, y, z);
    // Without curves that vary or randoms, each particle gains the same velocity, so one vector
    // serves the whole range.
    if (!randomizePerFrame && !curves.UsesRandom())
    {
        const Vector3f f = (transforms ? space.MultiplyVector3(curves.Constants()) : curves.Constants()) * dt;
        for (size_t i = first; i < end; ++i)
            buffer.velocity[i] += f;
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        const float t = NormalizedAge(buffer, i);
        Vector3f f;
        if (randomizePerFrame)
        {
            // Separate declarators are evaluated in order, so x, y and z take their draws in a
            // fixed sequence; as arguments of one call their order would be unspecified.
            const float rx = m_Random.NextFloat(), ry = m_Random.NextFloat(), rz = m_Random.NextFloat();
            f = Vector3f(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
        }
        else
        {
            float draws[3];
            ParticleDraws(buffer.randomSeed[i], kRandomOffset, draws);
            f = curves.Evaluate(t, draws);
        }
        buffer.velocity[i] += (transforms ? space.MultiplyVector3(f) : f) * dt;
    }
}

// The integrals run over normalized age, so velocity scales with the lifetime and displacement
// with its square. A constant force of 2 at half of a 3 second life gives a velocity of 2 * 0.5 *
// 3 = 3 and a displacement of 2 * 0.125 * 9 = 2.25. Results are added, so position and velocity
// must already hold their values without the force.
void ForceModule::UpdateProcedural(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                                   ParticleBuffer& buffer) const
{
    Matrix4x4f space;
    const bool transforms = GetModuleSpaceMatrix(settings, state, inWorldSpace, space);
    const TripleIntegral gained(x, y, z, false);
    const TripleIntegral moved(x, y, z, true);
    float draws[3];
    for (size_t i = 0; i < buffer.array_size(); ++i)
    {
        ParticleDraws(buffer.randomSeed[i], kRandomOffset, draws);
        const float t = NormalizedAge(buffer, i);
        const float life = buffer.startLifetime[i];
        const Vector3f d = moved.Evaluate(t, draws) * (life * life);
        const Vector3f v = gained.Evaluate(t, draws) * life;
        buffer.position[i] += transforms ? space.MultiplyVector3(d) : d;
        buffer.velocity[i] += transforms ? space.MultiplyVector3(v) : v;
    }
}

void ForceModule::CalculateBounds(Vector3f& low, Vector3f& high, const Matrix4x4f& localToWorld,
                                  float longestLifetime) const
{
    // Squared for the same reason as in UpdateProcedural: displacement grows with the square of
    // the lifetime.
    CalculateDisplacementBounds(x, y, z, true, longestLifetime * longestLifetime, inWorldSpace, localToWorld, low,
                                high);
}
