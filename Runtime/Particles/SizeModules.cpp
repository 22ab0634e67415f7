/*
 * Multiplies render sizes in place by a curve read at each particle's normalized age or at its
 * speed within a range; both modules share one helper, differing only in the parameter and random
 * offset they pass.
 */
#include "Runtime/Particles/SizeModules.h"

#include <algorithm>

#include "Runtime/Particles/ParticleModuleParameters.h"

namespace
{
template <class Parameter>
void ScaleSizes(const MinMaxCurve& curve, uint32_t offset, const Parameter& parameter, const ParticleBuffer& p,
                float* sizes, size_t first, size_t end)
{
    ForEachCurveValue(curve, offset, parameter, p, first, end,
                      [sizes](size_t i, float v) { sizes[i] *= std::max(v, 0.0f); });
}
}  // namespace

void SizeModule::Apply(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const
{
    ScaleSizes(curve, kRandomOffset, &NormalizedAge, buffer, sizes, first, end);
}

void SizeBySpeedModule::Apply(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const
{
    ScaleSizes(curve, kRandomOffset, SpeedParameter(range), buffer, sizes, first, end);
}

void SizeBySpeedModule::CheckConsistency()
{
    // Only x moves: a range of 1 to 1 becomes 0.999 to 1.
    range.x = std::min(range.x, range.y - 0.001f);
}
