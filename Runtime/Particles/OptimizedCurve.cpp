/*
 * Fits a short curve into two scaled cubics and can turn them, in place, into integrals that stay
 * cubic by leaving factors of u out of the coefficients. A built form is integrated once, by
 * Integrate or by DoubleIntegrate; from then on only the matching EvaluateIntegral or
 * EvaluateDoubleIntegral puts the missing factors back.
 */
#include "Runtime/Particles/OptimizedCurve.h"

#include <cmath>
#include <cstring>

#include "Runtime/Particles/PolynomialRoots.h"

OptimizedCurve::OptimizedCurve() : split(1.0f), integralAtSplit(0.0f)
{
    std::memset(segments, 0, sizeof(segments));
}

bool OptimizedCurve::BuildOptimized(const AnimationCurve& curve, float scale)
{
    const int keyCount = curve.GetKeyCount();
    if (keyCount > 3)
        return false;
    // The checks come before the first write, which is what leaves a rejected form untouched. A
    // single key passes at any time, as it is constant.
    if (keyCount >= 2 && (std::fabs(curve.GetKey(0).time) >= 0.0001f ||
                          std::fabs(curve.GetKey(keyCount - 1).time - 1.0f) >= 0.0001f))
        return false;

    std::memset(segments, 0, sizeof(segments));
    split = 1.0f;
    integralAtSplit = 0.0f;
    if (keyCount == 1)
    {
        segments[0][3] = segments[1][3] = scale * curve.GetKey(0).value;
        return true;
    }
    if (keyCount == 0)
        return true;

    AnimationCurve::Cache cache;
    curve.CalculateSegment(0, cache);
    std::memcpy(segments[0], cache.coeff, sizeof(segments[0]));
    if (keyCount == 3)
    {
        curve.CalculateSegment(1, cache);
        std::memcpy(segments[1], cache.coeff, sizeof(segments[1]));
        split = curve.GetKey(1).time;
    }
    else
    {
        // With two keys split stays 1, so times up to 1 read segment 0; t = 1.25 would read this
        // copy at u = 0.25.
        std::memcpy(segments[1], segments[0], sizeof(segments[1]));
    }
    for (float(&segment)[4] : segments)
        for (float& coefficient : segment)
            coefficient *= scale;
    return true;
}

float OptimizedCurve::Evaluate(float t) const
{
    return t <= split ? EvaluateCubic(segments[0], t) : EvaluateCubic(segments[1], t - split);
}

// The integral of a·u³ + b·u² + c·u + d is u times the cubic (a/4, b/3, c/2, d), so d stays as it
// is.
void OptimizedCurve::Integrate()
{
    for (float(&segment)[4] : segments)
    {
        segment[0] /= 4.0f;
        segment[1] /= 3.0f;
        segment[2] /= 2.0f;
    }
}

float OptimizedCurve::EvaluateIntegral(float t) const
{
    if (t <= split)
        return t * EvaluateCubic(segments[0], t);
    const float u = t - split;
    return split * EvaluateCubic(segments[0], split) + u * EvaluateCubic(segments[1], u);
}

void OptimizedCurve::DoubleIntegrate()
{
    const float* s0 = segments[0];
    // Must be taken before the coefficients are divided below.
    integralAtSplit = split * (s0[3] + split * (s0[2] / 2.0f + split * (s0[1] / 3.0f + split * s0[0] / 4.0f)));
    for (float(&segment)[4] : segments)
    {
        segment[0] /= 20.0f;
        segment[1] /= 12.0f;
        segment[2] /= 6.0f;
        segment[3] /= 2.0f;
    }
}

float OptimizedCurve::EvaluateDoubleIntegral(float t) const
{
    if (t <= split)
        return t * t * EvaluateCubic(segments[0], t);
    const float u = t - split;
    // The value at the split, plus the slope there times u, plus the segment's own part: a
    // constant 2 with split 0.5 gives 0.25 + 0.5 + 0.25 = 1 at t = 1.
    return split * split * EvaluateCubic(segments[0], split) + integralAtSplit * u +
           u * u * EvaluateCubic(segments[1], u);
}

std::pair<float, float> OptimizedCurve::FindMinMaxIntegrated() const
{
    std::pair<float, float> range(0.0f, 0.0f);
    const float end0 = std::fmin(split, 1.0f);
    IncludeIntegralExtremes(segments[0], end0, 0.0f, range);
    // The second segment continues from the integral reached at the split; with split 1 it covers
    // nothing.
    if (split < 1.0f)
        IncludeIntegralExtremes(segments[1], 1.0f - split, EvaluateIntegral(split), range);
    return range;
}

std::pair<float, float> OptimizedCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegralRange(*this);
}
