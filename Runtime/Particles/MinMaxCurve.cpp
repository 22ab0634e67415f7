/*
 * Evaluates a setting for a time and a random, builds its faster cubic forms, and finds the range
 * of its values and integrals. The optimized and polynomial forms carry the scalar in their
 * coefficients, so only the paths that read the plain curves multiply by it. These forms are
 * snapshots: after a change to the scalar, the mode or a curve, BuildOptimized must run again and
 * its result be stored in isOptimized, which it does not set itself.
 */
#include "Runtime/Particles/MinMaxCurve.h"

#include <cmath>
#include <limits>

#include "Runtime/Particles/PolynomialRoots.h"

namespace
{
void SetFlatCurve(AnimationCurve& curve, float value)
{
    const Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
    curve.SetPreInfinity(kWrapModeClamp);
    curve.SetPostInfinity(kWrapModeClamp);
}

float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// fmin and fmax return the other argument when one is NaN, so a NaN value leaves a valid range
// unchanged.
void Include(std::pair<float, float>& range, float value)
{
    range.first = std::fmin(range.first, value);
    range.second = std::fmax(range.second, value);
}

// Minimum and maximum of a curve between its first and last key: the keys and the extremes inside
// each segment, where the derivative 3a·u² + 2b·u + c is 0.
void IncludeCurveRange(const AnimationCurve& curve, std::pair<float, float>& range)
{
    const int keyCount = curve.GetKeyCount();
    if (keyCount == 0)
        return;
    Include(range, curve.GetKey(0).value);
    AnimationCurve::Cache cache;
    for (int i = 0; i + 1 < keyCount; ++i)
    {
        curve.CalculateSegment(i, cache);
        const float a = cache.coeff[0], b = cache.coeff[1], c = cache.coeff[2];
        float roots[2];
        int rootCount = 0;
        // A near-zero a makes the derivative linear with one root at −c / 2b: b = 1 and c = −1
        // give u = 0.5. If b is near zero too, the segment is straight and its ends suffice.
        if (std::fabs(3.0f * a) < 0.00001f)
        {
            if (std::fabs(2.0f * b) > 0.00001f)
                roots[rootCount++] = -c / (2.0f * b);
        }
        else
        {
            rootCount = QuadraticRoots(3.0f * a, 2.0f * b, c, roots);
        }
        const float start = curve.GetKey(i).time;
        const float end = curve.GetKey(i + 1).time;
        // Roots count from the segment's start, so they are shifted before the test against the
        // next key. A root at the end is left out because the end value is included below anyway.
        for (int r = 0; r < rootCount; ++r)
            if (roots[r] >= 0.0f && start + roots[r] < end)
                Include(range, EvaluateCubic(cache.coeff, roots[r]));
        Include(range, EvaluateCubic(cache.coeff, end - start));
    }
}

// The union of both forms' integral ranges, integrating copies.
template <class Form>
std::pair<float, float> IntegratedRange(Form maxForm, Form minForm, bool twice)
{
    // An integral from 0 is 0 at t = 0, so the range starts there.
    std::pair<float, float> range(0.0f, 0.0f);
    for (Form* form : {&maxForm, &minForm})
    {
        if (twice)
            form->DoubleIntegrate();
        else
            form->Integrate();
        const std::pair<float, float> part = twice ? form->FindMinMaxDoubleIntegrated() : form->FindMinMaxIntegrated();
        Include(range, part.first);
        Include(range, part.second);
    }
    return range;
}
} // namespace

MinMaxCurve::MinMaxCurve() : scalar(1.0f), minMaxState(kMMCScalar), isOptimized(false)
{
    SetFlatCurve(maxCurve, 1.0f);
    SetFlatCurve(minCurve, 0.0f);
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case kMMCCurve:
    case kMMCTwoCurves:
        // The scalar is already in these forms. In single-curve mode both come from maxCurve, so
        // the weights add up to 1 and r has no effect.
        if (isOptimized)
            return maxOptimized.Evaluate(t) * r + minOptimized.Evaluate(t) * (1.0f - r);
        if (minMaxState == kMMCCurve)
            return maxCurve.Evaluate(t) * scalar;
        return (maxCurve.Evaluate(t) * r + minCurve.Evaluate(t) * (1.0f - r)) * scalar;
    // Only the first keys count: with ends 3 and 1, scalar 2 and r = 0.25 the result is (0.75 +
    // 0.75) × 2 = 3.
    case kMMCTwoConstants:
        return (FirstKeyValue(maxCurve) * r + FirstKeyValue(minCurve) * (1.0f - r)) * scalar;
    default:
        return scalar;
    }
}

bool MinMaxCurve::BuildOptimized()
{
    // Both builds run before the results are joined, so a max curve that does not qualify does not
    // keep the min form from being rebuilt.
    const bool maxBuilt = maxOptimized.BuildOptimized(maxCurve, scalar);
    const bool minBuilt = minOptimized.BuildOptimized(MinSource(), scalar);
    return maxBuilt && minBuilt;
}

std::pair<float, float> MinMaxCurve::GetRange() const
{
    std::pair<float, float> range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    IncludeCurveRange(maxCurve, range);
    if (UsesMinCurve())
        IncludeCurveRange(minCurve, range);
    return std::make_pair(scalar * range.first, scalar * range.second);
}

bool MinMaxCurve::QualifiesForPolynomial() const
{
    return PolynomialCurve::CountSegments(maxCurve) <= PolynomialCurve::kMaxSegments &&
           PolynomialCurve::CountSegments(MinSource()) <= PolynomialCurve::kMaxSegments;
}

void MinMaxCurve::BuildPolynomials(PolynomialCurve& maxPolynomial, PolynomialCurve& minPolynomial) const
{
    maxPolynomial.BuildPolynomial(maxCurve, scalar);
    minPolynomial.BuildPolynomial(MinSource(), scalar);
}

std::pair<float, float> MinMaxCurve::GetIntegralRange() const
{
    if (isOptimized)
        return IntegratedRange(maxOptimized, minOptimized, false);
    PolynomialCurve maxForm, minForm;
    BuildPolynomials(maxForm, minForm);
    return IntegratedRange(maxForm, minForm, false);
}

std::pair<float, float> MinMaxCurve::GetDoubleIntegralRange() const
{
    if (isOptimized)
        return IntegratedRange(maxOptimized, minOptimized, true);
    // Without optimized forms the curves are converted anew on each call.
    PolynomialCurve maxForm, minForm;
    BuildPolynomials(maxForm, minForm);
    return IntegratedRange(maxForm, minForm, true);
}
