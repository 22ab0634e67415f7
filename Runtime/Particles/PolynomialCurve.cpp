/*
 * Turns an animation curve into cubic segments and evaluates it, its integral or its double
 * integral in closed form. The coefficients are divided in place, so their meaning depends on the
 * last step: after BuildPolynomial they serve Evaluate, after Integrate the single-integral
 * methods, after DoubleIntegrate the double-integral ones. Either integration needs freshly built
 * coefficients and may run once per build.
 */
#include "Runtime/Particles/PolynomialCurve.h"

#include <cmath>
#include <cstring>

#include "Runtime/Particles/PolynomialRoots.h"

namespace
{
const float kLastSegmentEnd = 1.01f;

// The integral of a segment's undivided cubic over [0, duration].
float SegmentIntegral(const float coeff[4], float duration)
{
    // Horner form of the antiderivative at D. For 2u + 1 and D = 0.5 it gives 0.5·(1 + 0.5·1) =
    // 0.75.
    const float D = duration;
    return D * (coeff[3] + D * (coeff[2] / 2.0f + D * (coeff[1] / 3.0f + D * coeff[0] / 4.0f)));
}
} // namespace

PolynomialCurve::PolynomialCurve() : segmentCount(1)
{
    std::memset(segments, 0, sizeof(segments));
    std::memset(integrals, 0, sizeof(integrals));
    std::memset(doubleIntegrals, 0, sizeof(doubleIntegrals));
    std::memset(times, 0, sizeof(times));
    times[0] = kLastSegmentEnd;
}

int PolynomialCurve::CountSegments(const AnimationCurve& curve)
{
    const int keyCount = curve.GetKeyCount();
    if (keyCount == 0)
        return 1;
    // Keys at 0.2, 0.6 and 1.0 need 2 + 1 + 0 = 3 segments.
    return (keyCount - 1) + (curve.GetKey(0).time != 0.0f ? 1 : 0) +
           (curve.GetKey(keyCount - 1).time != 1.0f ? 1 : 0);
}

bool PolynomialCurve::BuildPolynomial(const AnimationCurve& curve, float scale)
{
    // Checked before anything is written, as this bound keeps the loops below inside the fixed
    // arrays.
    if (CountSegments(curve) > kMaxSegments)
        return false;
    *this = PolynomialCurve();
    const int keyCount = curve.GetKeyCount();
    if (keyCount == 0)
        return true;
    // One key means a constant whatever its time. The scale is applied here because this path
    // returns before the scaling loop.
    if (keyCount == 1)
    {
        segments[0][3] = scale * curve.GetKey(0).value;
        return true;
    }

    segmentCount = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        segments[0][3] = curve.GetKey(0).value;
        times[0] = curve.GetKey(0).time;
        segmentCount = 1;
    }
    AnimationCurve::Cache cache;
    for (int key = 0; key + 1 < keyCount; ++key, ++segmentCount)
    {
        curve.CalculateSegment(key, cache);
        std::memcpy(segments[segmentCount], cache.coeff, sizeof(segments[segmentCount]));
        // Ends are absolute times, while the coefficients count from the segment's start. Keys at
        // 0.2, 0.6 and 1.0 leave ends of 0.2, 0.6 and, after the overwrite below, 1.01.
        times[segmentCount] = curve.GetKey(key + 1).time;
    }
    if (curve.GetKey(keyCount - 1).time != 1.0f)
    {
        segments[segmentCount][3] = curve.GetKey(keyCount - 1).value;
        ++segmentCount;
    }
    times[segmentCount - 1] = kLastSegmentEnd;
    for (int i = 0; i < segmentCount; ++i)
        for (float& coefficient : segments[i])
            coefficient *= scale;
    return true;
}

int PolynomialCurve::FindSegment(float t, float& u) const
{
    float start = 0.0f;
    int i = 0;
    // A t on a boundary belongs to the later segment, and the last segment takes whatever lies
    // beyond. With ends 0.2, 0.6 and 1.01, t = 0.7 gives segment 2 and u = 0.1.
    while (i < segmentCount - 1 && t >= times[i])
        start = times[i++];
    u = t - start;
    return i;
}

float PolynomialCurve::Evaluate(float t) const
{
    float u;
    const int i = FindSegment(t, u);
    return EvaluateCubic(segments[i], u);
}

void PolynomialCurve::ComputeIntegrals()
{
    integrals[0] = 0.0f;
    float start = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        integrals[i] = integrals[i - 1] + SegmentIntegral(segments[i - 1], times[i - 1] - start);
        start = times[i - 1];
    }
}

void PolynomialCurve::Integrate()
{
    // Must come before the division, since SegmentIntegral expects undivided coefficients.
    ComputeIntegrals();
    for (int i = 0; i < segmentCount; ++i)
    {
        segments[i][0] /= 4.0f;
        segments[i][1] /= 3.0f;
        segments[i][2] /= 2.0f;
    }
}

float PolynomialCurve::EvaluateIntegral(float t) const
{
    float u;
    const int i = FindSegment(t, u);
    return integrals[i] + u * EvaluateCubic(segments[i], u);
}

void PolynomialCurve::DoubleIntegrate()
{
    ComputeIntegrals();
    for (int i = 0; i < segmentCount; ++i)
    {
        // Integrating a·u³ twice gives a·u⁵/20. The common factor u² is left out here and
        // multiplied back on evaluation.
        segments[i][0] /= 20.0f;
        segments[i][1] /= 12.0f;
        segments[i][2] /= 6.0f;
        segments[i][3] /= 2.0f;
    }
    doubleIntegrals[0] = 0.0f;
    float start = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        const float D = times[i - 1] - start;
        // The last term carries the area gathered before the segment across its length D. A
        // constant 1 ending at 0.5 is stored as 0.5 and adds 0.5·0.25 = 0.125.
        doubleIntegrals[i] =
            doubleIntegrals[i - 1] + EvaluateCubic(segments[i - 1], D) * D * D + integrals[i - 1] * D;
        start = times[i - 1];
    }
}

float PolynomialCurve::EvaluateDoubleIntegral(float t) const
{
    float u;
    const int i = FindSegment(t, u);
    return doubleIntegrals[i] + integrals[i] * u + u * u * EvaluateCubic(segments[i], u);
}

std::pair<float, float> PolynomialCurve::FindMinMaxIntegrated() const
{
    // The integral is 0 at t = 0, so the range includes 0.
    std::pair<float, float> range(0.0f, 0.0f);
    float start = 0.0f;
    for (int i = 0; i < segmentCount && start < 1.0f; ++i)
    {
        const float end = std::fmin(times[i], 1.0f);
        IncludeIntegralExtremes(segments[i], end - start, integrals[i], range);
        start = times[i];
    }
    return range;
}

std::pair<float, float> PolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegralRange(*this);
}
