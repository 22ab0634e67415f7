/*
 * Adds curve-driven spin to particles. The stepped updates add a rate to the rotational speed,
 * looked up by normalised age or by speed, while UpdateProcedural adds a finished angle straight
 * to the rotation.
 */
#include "Runtime/Particles/RotationModules.h"

#include <algorithm>

#include "Runtime/Particles/ParticleModuleParameters.h"

namespace
{
template <class Parameter>
void AddAngularSpeed(const MinMaxCurve& curve, uint32_t offset, const Parameter& parameter, ParticleBuffer& p,
                     size_t first, size_t end)
{
    if (p.usesRotationalSpeed)
        ForEachCurveValue(curve, offset, parameter, p, first, end, [&p](size_t i, float v) { p.rotationalSpeed[i] += v; });
}
}  // namespace

void RotationModule::Update(ParticleBuffer& buffer, size_t first, size_t end) const
{
    AddAngularSpeed(curve, kRandomOffset, &NormalizedAge, buffer, first, end);
}

void RotationModule::UpdateProcedural(ParticleBuffer& buffer) const
{
    const IntegratedCurve angle(curve, false);
    // The integral runs over normalised age, so the start lifetime scales it to time. A constant
    // speed of 2 at half of a lifetime of 4 gives 1·4 = 4.
    for (size_t i = 0; i < buffer.array_size(); ++i)
        buffer.rotation[i] += buffer.startLifetime[i] *
                              angle.Evaluate(NormalizedAge(buffer, i), HashedRandom01(buffer.randomSeed[i], kRandomOffset));
}

void RotationBySpeedModule::Update(ParticleBuffer& buffer, size_t first, size_t end) const
{
    AddAngularSpeed(curve, kRandomOffset, SpeedParameter(range), buffer, first, end);
}

void RotationBySpeedModule::CheckConsistency()
{
    // Only the upper end moves: (1, 0.5) becomes (1, 1.001).
    range.y = std::max(range.y, range.x + 0.001f);
}
