#pragma once
// A curve of up to three keys spanning 0 to 1 as two cubics split at the middle key, scaled, so
// that per-particle evaluation costs one polynomial. The same object can be turned into its first
// or its second integral (in place) for the closed-form velocity and position paths.

#include <utility>

#include "Runtime/Core/Math/AnimationCurve.h"

struct OptimizedCurve
{
    // Per segment a, b, c, d of ((a·u + b)·u + c)·u + d; segment 0 serves t ≤ split with u = t,
    // segment 1 t > split with u = t − split.
    float segments[2][4];
    float split;
    // The integral of segment 0 over [0, split], kept by DoubleIntegrate.
    float integralAtSplit;

    OptimizedCurve();

    // False, leaving the form untouched, when the curve has more than three keys or its keys do
    // not span 0 to 1.
    bool BuildOptimized(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const;

    // Turns the form into its first integral from 0; read back with EvaluateIntegral.
    void Integrate();
    float EvaluateIntegral(float t) const;
    // Turns the (undivided) form into its second integral from 0; read back with EvaluateDoubleIntegral.
    void DoubleIntegrate();
    float EvaluateDoubleIntegral(float t) const;

    // (minimum, maximum) over t in [0, 1] of the integrated forms; both always include 0.
    std::pair<float, float> FindMinMaxIntegrated() const;
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;
};
