/*
 * Checks the first and second integrals of particle curves, and the ranges they take over 0 to 1,
 * against Simpson's rule run in double on the form's own Evaluate. Seeded random curves are built
 * into one of two forms, and CheckIntegrals puts both through the same comparisons. Separate tests
 * try the cubic root finder on known polynomials and the ranges of a two-curve MinMaxCurve on
 * constants that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/PolynomialRoots.h"

namespace
{
// Simpson's rule in double over [0, t] of g, with an even number of steps.
template <class G>
double Simpson(const G& g, double t, int steps = 20000)
{
    if (t <= 0.0)
        return 0.0;
    const double h = t / steps;
    double sum = g(0.0) + g(t);
    // Interior points weigh 4 at odd and 2 at even positions; an odd step count would break this
    // pattern at the far end.
    for (int i = 1; i < steps; ++i)
        sum += g(i * h) * (i % 2 ? 4.0 : 2.0);
    return sum * h / 3.0;
}

template <class Form>
double NumericIntegral(const Form& form, double t)
{
    return Simpson([&](double s) { return double(form.Evaluate(float(s))); }, t);
}

// The second integral from 0 as one integral: ∫ (t − s)·f(s) ds over [0, t].
template <class Form>
double NumericDoubleIntegral(const Form& form, double t)
{
    // Each f(s) counts for the t - s left after it; a constant 2 gives t squared, so 1 at t = 1.
    return Simpson([&](double s) { return (t - s) * double(form.Evaluate(float(s))); }, t);
}

// All draws advance one engine, so adding, dropping or reordering a draw changes the curves made
// after it.
struct SeededCurves
{
    std::mt19937 engine{20240611u};
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }

    // Keys with random values and slopes; spanning exactly 0 to 1 when spanning is set, else the
    // first and last key may fall inside.
    AnimationCurve Make(int keyCount, bool spanning)
    {
        std::vector<float> times;
        for (int i = 0; i < keyCount; ++i)
            times.push_back(Uniform(0.0f, 1.0f));
        std::sort(times.begin(), times.end());
        // The times are already sorted, and moving the ends out to 0 and 1 keeps them so. When
        // spanning is set, the short circuit takes no draw here.
        if (spanning || Uniform(0.0f, 1.0f) < 0.5f)
            times.front() = 0.0f;
        if (spanning || Uniform(0.0f, 1.0f) < 0.5f)
            times.back() = 1.0f;
        std::vector<Keyframe> keys;
        for (float time : times)
        {
            Keyframe key(time, Uniform(-2.0f, 2.0f));
            // The two slopes are drawn separately, so the slope may jump at an inner key and
            // neighbouring segments need different cubics.
            key.inSlope = Uniform(-4.0f, 4.0f);
            key.outSlope = Uniform(-4.0f, 4.0f);
            keys.push_back(key);
        }
        AnimationCurve curve;
        curve.Assign(keys.data(), keys.data() + keys.size());
        curve.SetPreInfinity(kWrapModeClamp);
        curve.SetPostInfinity(kWrapModeClamp);
        return curve;
    }
};

void ExpectClose(double expected, float actual)
{
    // The tolerance is absolute up to a magnitude of 1 and relative above it: an expected 50
    // allows 0.005.
    EXPECT_NEAR(expected, actual, 1e-4 * std::max(1.0, std::fabs(expected)));
}

template <class Form>
void CheckIntegrals(const Form& form)
{
    // Two copies are integrated, because form itself must stay as built for the numeric
    // references.
    Form once = form, twice = form;
    once.Integrate();
    twice.DoubleIntegrate();
    for (float t : {0.0f, 0.13f, 0.37f, 0.5f, 0.81f, 1.0f})
    {
        SCOPED_TRACE(t);
        ExpectClose(NumericIntegral(form, t), once.EvaluateIntegral(t));
        ExpectClose(NumericDoubleIntegral(form, t), twice.EvaluateDoubleIntegral(t));
    }

    // First integral: the roots give the extremes a dense sampling finds.
    double low = 0.0, high = 0.0;
    // Low and high start at 0, the integral's value at t = 0, so a curve that is positive
    // throughout has a low of 0.
    for (int i = 0; i <= 10000; ++i)
    {
        const double value = once.EvaluateIntegral(i / 10000.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    const std::pair<float, float> range = once.FindMinMaxIntegrated();
    ExpectClose(low, range.first);
    ExpectClose(high, range.second);

    // Second integral: the twenty samples.
    low = high = 0.0;
    // The expected range comes from t = 0.05, 0.10 and so on to 1, with 0 covered by the starting
    // values. It is the range of these samples, not of the true extremes between them.
    for (int i = 1; i <= 20; ++i)
    {
        const double value = NumericDoubleIntegral(form, i * 0.05);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    const std::pair<float, float> doubleRange = twice.FindMinMaxDoubleIntegrated();
    ExpectClose(low, doubleRange.first);
    ExpectClose(high, doubleRange.second);
}

TEST(CurveIntegralTest, IntegralsAndTheirRangesMatchNumericIntegrationOverSeededCubics)
{
    SeededCurves curves;
    for (int i = 0; i < 200; ++i)
    {
        SCOPED_TRACE(i);
        const float scale = curves.Uniform(-3.0f, 3.0f);
        if (i % 2 == 0)
        {
            // Three keys when i is a multiple of 4, otherwise two, with the first at 0 and the
            // last at 1.
            const AnimationCurve curve = curves.Make(i % 4 == 0 ? 3 : 2, true);
            OptimizedCurve form;
            ASSERT_TRUE(form.BuildOptimized(curve, scale));
            CheckIntegrals(form);
        }
        else
        {
            // Here i is odd, so i % 6 is 1, 3 or 5 and the curve gets 3, 5 or 7 keys.
            AnimationCurve curve = curves.Make(2 + i % 6, false);
            PolynomialCurve form;
            ASSERT_TRUE(form.BuildPolynomial(curve, scale));
            // Leading and trailing constants stand for the clamped ends.
            for (float t : {0.0f, 0.05f, 0.5f, 0.95f, 1.0f})
                EXPECT_NEAR(scale * curve.Evaluate(t), form.Evaluate(t), 1e-4f);
            CheckIntegrals(form);
        }
    }
}

TEST(CurveIntegralTest, CubicRootsFindEveryRealRoot)
{
    // Zero leading coefficients lower the degree, down to a constant without roots. The one-real
    // case factors as (x - 1)(x² + x + 2), whose quadratic has a discriminant of -7.
    struct Case
    {
        const char* name;
        float a, b, c, d;
        std::vector<float> roots;
    } cases[] = {
        {"three real", 1.0f, -6.0f, 11.0f, -6.0f, {1.0f, 2.0f, 3.0f}},
        {"one real", 1.0f, 0.0f, 1.0f, -2.0f, {1.0f}},
        {"quadratic", 0.0f, 2.0f, -2.0f, -4.0f, {-1.0f, 2.0f}},
        {"linear", 0.0f, 0.0f, 4.0f, -1.0f, {0.25f}},
        {"constant", 0.0f, 0.0f, 0.0f, 3.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float roots[3];
        const int count = CubicRoots(c.a, c.b, c.c, c.d, roots);
        std::vector<float> found(roots, roots + count);
        std::sort(found.begin(), found.end());
        // Roots closer than 0.001 count as one, so a root reported twice still passes. Sorting
        // first is needed because unique compares neighbours only.
        found.erase(std::unique(found.begin(), found.end(), [](float x, float y) { return std::fabs(x - y) < 1e-3f; }),
                    found.end());
        ASSERT_EQ(c.roots.size(), found.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(c.roots[i], found[i], 1e-4f);
    }
}

TEST(CurveIntegralTest, MinMaxCurveRangesAreTheUnionOfBothForms)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCTwoCurves;
    // The scalar doubles both constants to 2 and -6. Their integrals 2t and -6t span -6 to 2, and
    // the second integrals t² and -3t² span -3 to 1.
    curve.scalar = 2.0f;
    const Keyframe up[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
    const Keyframe down[2] = {Keyframe(0.0f, -3.0f), Keyframe(1.0f, -3.0f)};
    curve.maxCurve.Assign(up, up + 2);
    curve.minCurve.Assign(down, down + 2);
    for (bool optimized : {true, false})
    {
        SCOPED_TRACE(optimized);
        // In the second pass the && skips BuildOptimized and clears the flag, so the same curves
        // must give the same ranges without it.
        curve.isOptimized = optimized && curve.BuildOptimized();
        const std::pair<float, float> once = curve.GetIntegralRange();
        EXPECT_NEAR(-6.0f, once.first, 1e-5f);
        EXPECT_NEAR(2.0f, once.second, 1e-5f);
        const std::pair<float, float> twice = curve.GetDoubleIntegralRange();
        EXPECT_NEAR(-3.0f, twice.first, 1e-4f);
        EXPECT_NEAR(1.0f, twice.second, 1e-4f);
    }
}
}  // namespace
