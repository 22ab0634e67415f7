#pragma once
// Float colour (r, g, b, a).

#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Serialize/TransferFlags.h"

// Holds a colour as four floats and supplies the storage, indexing, comparison and arithmetic that
// colour code shares. Sum and scale treat alpha just like the other channels and clamp nothing, so
// a result may leave the range 0 to 1.
struct ColorRGBA
{
    float r, g, b, a;

    constexpr ColorRGBA() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr ColorRGBA(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r", kMetaFlagHidden);
        transfer.Transfer(g, "g", kMetaFlagHidden);
        transfer.Transfer(b, "b", kMetaFlagHidden);
        transfer.Transfer(a, "a", kMetaFlagHidden);
    }

    // Steps from r to the members behind it, so i must be 0 to 3 and the four floats must stay
    // adjacent in this order.
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }

    // Exact float comparison: a colour with a NaN channel differs even from itself.
    bool operator==(const ColorRGBA& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA& c) const { return !(*this == c); }
};

inline ColorRGBA operator+(const ColorRGBA& x, const ColorRGBA& y)
{
    return ColorRGBA(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}
inline ColorRGBA operator*(const ColorRGBA& c, float s) { return ColorRGBA(c.r * s, c.g * s, c.b * s, c.a * s); }
inline ColorRGBA Lerp(const ColorRGBA& x, const ColorRGBA& y, float t)
{
    return ColorRGBA(Lerp(x.r, y.r, t), Lerp(x.g, y.g, t), Lerp(x.b, y.b, t), Lerp(x.a, y.a, t));
}
