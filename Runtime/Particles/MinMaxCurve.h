#pragma once
// The value type of the particle modules' settings: a number that may follow a curve over the
// normalized time of a cycle or a particle's life, and may lie between two bounds picked by a
// per-particle random r in [0, 1]. Curves of up to three keys spanning 0 to 1 are evaluated through
// their optimized cubic forms.

#include <cstdint>
#include <utility>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Particles/OptimizedCurve.h"
#include "Runtime/Particles/PolynomialCurve.h"

enum MinMaxCurveState
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

struct MinMaxCurve
{
    OptimizedCurve maxOptimized;
    OptimizedCurve minOptimized;
    float scalar;
    int16_t minMaxState;
    bool isOptimized;
    // Evaluating a curve moves its segment cache.
    mutable AnimationCurve maxCurve;
    mutable AnimationCurve minCurve;

    // Constant 1.0; maxCurve 1 and minCurve 0 from 0 to 1, clamped after the last key.
    MinMaxCurve();

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if (transfer.IsReading())
            isOptimized = BuildOptimized();
    }

    // t is not clamped.
    float Evaluate(float t, float r) const;
    // The optimized forms of the current scalar and mode; true when both curves qualify.
    bool BuildOptimized();
    // (scalar × minimum, scalar × maximum) over the keys of the curves the mode uses (also in
    // constant mode): with a negative scalar the first is the larger.
    std::pair<float, float> GetRange() const;
    // The curves the mode uses need at most eight polynomial segments each.
    bool QualifiesForPolynomial() const;
    void BuildPolynomials(PolynomialCurve& maxPolynomial, PolynomialCurve& minPolynomial) const;

    // Union of the max and min forms' ranges over [0, 1] of the first and the second integral.
    std::pair<float, float> GetIntegralRange() const;
    std::pair<float, float> GetDoubleIntegralRange() const;

private:
    bool UsesMinCurve() const { return minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants; }
    const AnimationCurve& MinSource() const { return UsesMinCurve() ? minCurve : maxCurve; }
};
