/*
 * Tints a range of render colours by a gradient, one entry per particle. Both modules share one
 * loop and differ only in what drives the gradient: the normalized age or the particle's speed
 * mapped through the range.
 */
#include "Runtime/Particles/ColorModules.h"

#include <algorithm>

#include "Runtime/Particles/ParticleModuleParameters.h"

namespace
{
// Adding one to the factor lets a shift replace a division by 255 and still keeps both ends exact:
// 200 by 255 stays 200, 200 by 127 gives 100, and 0 gives 0.
uint8_t Multiply(uint8_t channel, uint8_t by)
{
    return uint8_t((unsigned(channel) * (unsigned(by) + 1u)) >> 8);
}

template <class Parameter>
void TintColors(const MinMaxGradient& gradient, uint32_t offset, const Parameter& parameter, const ParticleBuffer& p,
                ColorRGBABytes* colors, size_t first, size_t end)
{
    for (size_t i = first; i < end; ++i)
    {
        // Derived from the particle's stored seed, so a particle keeps its place between the
        // gradient's bounds from frame to frame instead of flickering.
        const uint8_t r8 = RandomToByte(ParticleRandom::ForParticle(p.randomSeed[i], offset).Next());
        const ColorRGBABytes g = gradient.Evaluate(parameter(p, i), r8);
        ColorRGBABytes& c = colors[i];
        c = ColorRGBABytes(Multiply(c.r, g.r), Multiply(c.g, g.g), Multiply(c.b, g.b), Multiply(c.a, g.a));
    }
}
}  // namespace

void ColorModule::Apply(const ParticleBuffer& buffer, ColorRGBABytes* colors, size_t first, size_t end) const
{
    TintColors(gradient, kRandomOffset, &NormalizedAge, buffer, colors, first, end);
}

void ColorBySpeedModule::Apply(const ParticleBuffer& buffer, ColorRGBABytes* colors, size_t first, size_t end) const
{
    TintColors(gradient, kRandomOffset, SpeedParameter(range), buffer, colors, first, end);
}

void ColorBySpeedModule::CheckConsistency()
{
    range.x = std::min(range.x, range.y - 0.001f);
}
