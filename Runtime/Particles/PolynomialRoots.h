#pragma once
// Real roots of the low-order polynomials that the curve ranges need, and the range searches that
// the curve forms share. Each root finder returns how many roots
// it wrote into roots (at most its degree); thresholds decide when a leading coefficient counts as 0.

#include <utility>

// a·u² + b·u + c; linear when |a| < 0.00001, and no root when then also |b| ≤ 0.00001.
int QuadraticRoots(float a, float b, float c, float roots[2]);
// a·u³ + b·u² + c·u + d by Cardano's formula when |a| ≥ 0.0001 (the remaining roots from the
// quadratic left after dividing out the first), else as a quadratic.
int CubicRoots(float a, float b, float c, float d, float roots[3]);

// ((a·u + b)·u + c)·u + d.
inline float EvaluateCubic(const float coeff[4], float u)
{
    return ((coeff[0] * u + coeff[1]) * u + coeff[2]) * u + coeff[3];
}

// Widens range by the first integral base + u·(((a·u + b)·u + c)·u + d) of one segment (coefficients
// already divided for integration) at the roots of its integrand that lie in [0, duration] and at
// duration itself.
void IncludeIntegralExtremes(const float divided[4], float duration, float base, std::pair<float, float>& range);

// The second-integral range of any form: sampled at t = 0.05, 0.10 ... 1.00, starting from (0, 0).
template <class Curve>
std::pair<float, float> SampleDoubleIntegralRange(const Curve& curve)
{
    std::pair<float, float> range(0.0f, 0.0f);
    float t = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        t += 0.05f;
        const float value = curve.EvaluateDoubleIntegral(t);
        range.first = value < range.first ? value : range.first;
        range.second = value > range.second ? value : range.second;
    }
    return range;
}
