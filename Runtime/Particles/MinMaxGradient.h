#pragma once
// The colour counterpart of MinMaxCurve: a colour that may follow a gradient over normalized time
// and may lie between two colours or two gradients, picked by an 8-bit random.

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/GradientNEW.h"

enum MinMaxGradientState
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3,
};

// a + floor((b − a) × r8 / 256) per channel: r8 0 gives a, r8 255 stops one short of b.
ColorRGBABytes BlendColors(ColorRGBABytes a, ColorRGBABytes b, uint8_t r8);

struct MinMaxGradient
{
    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBABytes minColor;
    ColorRGBABytes maxColor;
    int16_t minMaxState;

    // Opaque white colours and gradients, constant mode.
    MinMaxGradient();

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }

    ColorRGBABytes Evaluate(float t, uint8_t r8) const;
    // The fast forms of maxGradient, and of minGradient in two-gradient mode (else min is untouched).
    void Prepare(BakedGradient& max, BakedGradient& min) const;
};
