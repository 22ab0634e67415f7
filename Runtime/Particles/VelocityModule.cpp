/*
 * Adds a curve-driven velocity to particles in two ways: Update adds it to the animated velocity
 * of a range for one step, while UpdateProcedural covers the whole buffer and also adds the
 * distance covered since birth. Both take their draws from the particle's seed with the same
 * offset, so a particle keeps its random choice from call to call. Both add to what is there, so
 * the buffer must hold its starting values first.
 */
#include "Runtime/Particles/VelocityModule.h"

#include "Runtime/Particles/ParticleModuleParameters.h"

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                            ParticleBuffer& buffer, size_t first, size_t end) const
{
    Matrix4x4f space;
    const bool transforms = GetModuleSpaceMatrix(settings, state, inWorldSpace, space);
    const TripleCurve curves(x, y, z);
    // Here one value is worked out and turned once for the whole range, with no draw or age per
    // particle.
    if (!curves.UsesRandom())
    {
        const Vector3f v = transforms ? space.MultiplyVector3(curves.Constants()) : curves.Constants();
        for (size_t i = first; i < end; ++i)
            buffer.animatedVelocity[i] += v;
        return;
    }
    float draws[3] = {0.0f, 0.0f, 0.0f};
    for (size_t i = first; i < end; ++i)
    {
        ParticleDraws(buffer.randomSeed[i], kRandomOffset, draws);
        const Vector3f v = curves.Evaluate(NormalizedAge(buffer, i), draws);
        buffer.animatedVelocity[i] += transforms ? space.MultiplyVector3(v) : v;
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                                      ParticleBuffer& buffer) const
{
    Matrix4x4f space;
    const bool transforms = GetModuleSpaceMatrix(settings, state, inWorldSpace, space);
    const TripleCurve curves(x, y, z);
    const TripleIntegral moved(x, y, z, false);
    float draws[3];
    for (size_t i = 0; i < buffer.array_size(); ++i)
    {
        ParticleDraws(buffer.randomSeed[i], kRandomOffset, draws);
        const float t = NormalizedAge(buffer, i);
        // The integral runs over normalized age, so the start lifetime scales it to a distance: a
        // constant 2 at half of a 4 s life gives 1 x 4 = 4.
        const Vector3f d = moved.Evaluate(t, draws) * buffer.startLifetime[i];
        const Vector3f v = curves.Evaluate(t, draws);
        buffer.position[i] += transforms ? space.MultiplyVector3(d) : d;
        buffer.animatedVelocity[i] += transforms ? space.MultiplyVector3(v) : v;
    }
}

void VelocityModule::CalculateBounds(Vector3f& low, Vector3f& high, const Matrix4x4f& localToWorld,
                                     float longestLifetime) const
{
    CalculateDisplacementBounds(x, y, z, false, longestLifetime, inWorldSpace, localToWorld, low, high);
}
