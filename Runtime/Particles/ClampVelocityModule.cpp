#include "Runtime/Particles/ClampVelocityModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/ParticleModuleParameters.h"

namespace
{
float Dampened(float value, float limit, float dampen)
{
    return value > limit ? value * (1.0f - dampen) + limit * dampen : value;
}
}  // namespace

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                                 ParticleBuffer& buffer, size_t first, size_t end) const
{
    if (!separateAxis)
    {
        const bool constant = magnitude.minMaxState == kMMCScalar;
        for (size_t i = first; i < end; ++i)
        {
            const Vector3f v = buffer.velocity[i] + buffer.animatedVelocity[i];
            const float speed = Magnitude(v);
            const float limit = constant ? magnitude.scalar
                                         : magnitude.Evaluate(NormalizedAge(buffer, i),
                                                              HashedRandom01(buffer.randomSeed[i], kRandomOffset));
            const Vector3f direction = speed > 1e-5f ? v / speed : Vector3f(0, 0, 0);
            buffer.velocity[i] = direction * Dampened(speed, limit, dampen) - buffer.animatedVelocity[i];
        }
        return;
    }
    // Through the space matrix and back through its inverse, the animated velocity taken off
    // before the way back.
    Matrix4x4f into, back;
    const bool transforms = GetModuleSpaceMatrix(settings, state, inWorldSpace, into);
    if (transforms)
        Matrix4x4f::InvertAffine(into, back);
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    for (size_t i = first; i < end; ++i)
    {
        const Vector3f sum = buffer.velocity[i] + buffer.animatedVelocity[i];
        Vector3f v = transforms ? into.MultiplyVector3(sum) : sum;
        const float t = NormalizedAge(buffer, i);
        float draws[3];
        ParticleDraws(buffer.randomSeed[i], kRandomOffset, draws);
        for (int k = 0; k < 3; ++k)
        {
            const float limit = curves[k]->Evaluate(t, draws[k]);
            v[k] = std::copysign(Dampened(std::fabs(v[k]), limit, dampen), v[k]);
        }
        const Vector3f rest = v - buffer.animatedVelocity[i];
        buffer.velocity[i] = transforms ? back.MultiplyVector3(rest) : rest;
    }
}

void ClampVelocityModule::CheckConsistency()
{
    dampen = std::min(std::max(dampen, 0.0f), 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
        curve->isOptimized = curve->BuildOptimized();
}
