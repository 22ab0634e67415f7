/*
 * Picks a colour by mode, where time matters only to the gradient modes and the random only to the
 * two-ended ones.
 */
#include "Runtime/Particles/MinMaxGradient.h"

namespace
{
// Rising and falling differences both round down: 10 to 20 at r8 128 gives 15, and 20 to 10 at r8
// 1 gives 19, as −10 >> 8 is −1.
uint8_t BlendByte(uint8_t a, uint8_t b, uint8_t r8)
{
    // An arithmetic shift floors negative differences too.
    return uint8_t(int(a) + ((int(b) - int(a)) * int(r8) >> 8));
}
} // namespace

ColorRGBABytes BlendColors(ColorRGBABytes a, ColorRGBABytes b, uint8_t r8)
{
    return ColorRGBABytes(BlendByte(a.r, b.r, r8), BlendByte(a.g, b.g, r8), BlendByte(a.b, b.b, r8),
                          BlendByte(a.a, b.a, r8));
}

MinMaxGradient::MinMaxGradient()
    : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(kMMGColor)
{
}

ColorRGBABytes MinMaxGradient::Evaluate(float t, uint8_t r8) const
{
    switch (minMaxState)
    {
    case kMMGGradient:
        return maxGradient.Evaluate(t);
    case kMMGRandomBetweenTwoColors:
        return BlendColors(minColor, maxColor, r8);
    case kMMGRandomBetweenTwoGradients:
        return BlendColors(minGradient.Evaluate(t), maxGradient.Evaluate(t), r8);
    default:
        return maxColor;
    }
}

void MinMaxGradient::Prepare(BakedGradient& max, BakedGradient& min) const
{
    // maxGradient is baked in the colour modes too, although Evaluate does not read it there.
    maxGradient.Bake(max);
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        minGradient.Bake(min);
}
