#pragma once
// A curve of up to eight cubic segments covering 0 to 1.01, scaled, with the first and second
// integrals at the start of every segment, for the closed-form paths over a particle's life.

#include <utility>

#include "Runtime/Core/Math/AnimationCurve.h"

struct PolynomialCurve
{
    static constexpr int kMaxSegments = 8;

    // Per segment a, b, c, d in time from the segment's start.
    float segments[kMaxSegments][4];
    float integrals[kMaxSegments];
    float doubleIntegrals[kMaxSegments];
    float times[kMaxSegments];
    int segmentCount;

    PolynomialCurve();

    // Segments a curve needs: one per pair of keys, plus leading and trailing constants when the
    // keys do not reach 0 or 1; one for a curve without keys.
    static int CountSegments(const AnimationCurve& curve);

    // False, leaving the form untouched, when the curve needs more than eight segments.
    bool BuildPolynomial(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const;

    void Integrate();
    float EvaluateIntegral(float t) const;
    void DoubleIntegrate();
    float EvaluateDoubleIntegral(float t) const;

    std::pair<float, float> FindMinMaxIntegrated() const;
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;

private:
    int FindSegment(float t, float& u) const;
    // The first-integral starts of every segment from the undivided coefficients.
    void ComputeIntegrals();
};
