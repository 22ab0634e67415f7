#pragma once
// Gamma (sRGB) and linear colour values, component by component. Colours are kept in gamma space
// and converted on their way to a device that renders in linear space.

#include <cmath>

#include "Runtime/Core/Math/ColorRGBA.h"

inline float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

// Above 1 the curve continues as the plain power, without the sRGB scale and offset. The exponent
// is the stored one, not exactly 1/2.4, so that round trips match what content was made with.
inline float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    const float power = std::pow(value, 0.41666f);
    if (value <= 1.0f)
        return 1.055f * power - 0.055f;
    return power;
}

// Alpha is coverage, not a colour: it stays as it is.
inline ColorRGBA GammaToLinearSpace(const ColorRGBA& c)
{
    return ColorRGBA(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}
inline ColorRGBA LinearToGammaSpace(const ColorRGBA& c)
{
    return ColorRGBA(LinearToGammaSpace(c.r), LinearToGammaSpace(c.g), LinearToGammaSpace(c.b), c.a);
}
