/*
 * Prepares module settings for repeated evaluation: the matrix between a module's space and the
 * system's, three curves read as one vector, closed-form integrals of a curve, and bounds on the
 * displacement those integrals give. The form to use is chosen once in the constructors, so the
 * Evaluate methods only branch on it. TripleCurve points at the caller's curves, which must
 * outlive it unchanged, while IntegratedCurve works on copies.
 */
#include "Runtime/Particles/ParticleModuleParameters.h"

#include <algorithm>

#include "Runtime/Core/Math/AABB.h"

bool GetModuleSpaceMatrix(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                          bool inWorldSpace, Matrix4x4f& matrix)
{
    const bool systemInWorld = !settings.moveWithTransform;
    // The matrix leads from the module's space to the system's. False means the two are the same
    // and the matrix is the identity, so a caller can skip the transform.
    if (systemInWorld == inWorldSpace)
    {
        matrix.SetIdentity();
        return false;
    }
    if (systemInWorld)
        matrix = state.localToWorld;
    else
        Matrix4x4f::InvertAffine(state.localToWorld, matrix);
    return true;
}

TripleCurve::TripleCurve(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z) : m_Curves{&x, &y, &z}
{
    // One loop serves all three axes, so a flag holds only if every curve meets it. A scalar among
    // curves rules out kConstants, and then a single curve that is not optimized sends all three
    // to kEvaluate.
    bool constants = true, optimized = true, blended = true;
    for (const MinMaxCurve* curve : m_Curves)
    {
        constants = constants && curve->minMaxState == kMMCScalar;
        optimized = optimized && curve->isOptimized;
        blended = blended && (curve->minMaxState == kMMCTwoCurves || curve->minMaxState == kMMCTwoConstants);
    }
    if (constants)
        m_Loop = kConstants;
    else if (optimized)
        m_Loop = blended ? kBlendOptimized : kUpperOptimized;
    else
        m_Loop = kEvaluate;
}

// Each axis has its own draw, which kConstants and kUpperOptimized do not read.
Vector3f TripleCurve::Evaluate(float t, const float draws[3]) const
{
    float v[3];
    for (int k = 0; k < 3; ++k)
    {
        const MinMaxCurve& c = *m_Curves[k];
        switch (m_Loop)
        {
        case kConstants:
            v[k] = c.scalar;
            break;
        case kBlendOptimized:
            v[k] = c.maxOptimized.Evaluate(t) * draws[k] + c.minOptimized.Evaluate(t) * (1.0f - draws[k]);
            break;
        case kUpperOptimized:
            v[k] = c.maxOptimized.Evaluate(t);
            break;
        default:
            v[k] = c.Evaluate(t, draws[k]);
            break;
        }
    }
    return Vector3f(v[0], v[1], v[2]);
}

IntegratedCurve::IntegratedCurve(const MinMaxCurve& curve, bool twice)
    : m_Twice(twice),
      m_Curves(curve.minMaxState == kMMCCurve || curve.minMaxState == kMMCTwoCurves),
      m_Optimized(curve.isOptimized)
{
    if (!m_Curves)
    {
        // A constant's value does not depend on the time; the random picks between the two ends.
        m_Upper = curve.Evaluate(0.0f, 1.0f);
        m_Lower = curve.Evaluate(0.0f, 0.0f);
        return;
    }
    if (m_Optimized)
    {
        m_UpperOptimized = curve.maxOptimized;
        m_LowerOptimized = curve.minOptimized;
        if (twice)
        {
            m_UpperOptimized.DoubleIntegrate();
            m_LowerOptimized.DoubleIntegrate();
        }
        else
        {
            m_UpperOptimized.Integrate();
            m_LowerOptimized.Integrate();
        }
        return;
    }
    curve.BuildPolynomials(m_UpperPolynomial, m_LowerPolynomial);
    for (PolynomialCurve* form : {&m_UpperPolynomial, &m_LowerPolynomial})
    {
        if (twice)
            form->DoubleIntegrate();
        else
            form->Integrate();
    }
}

float IntegratedCurve::Evaluate(float t, float r) const
{
    if (!m_Curves)
    {
        // With ends 4 and 2 and r = 0.5 the value is 3; at t = 0.5 its first integral is 1.5 and
        // its second 0.375.
        const float value = m_Upper * r + m_Lower * (1.0f - r);
        return m_Twice ? 0.5f * value * t * t : value * t;
    }
    float upper, lower;
    if (m_Optimized)
    {
        upper = m_Twice ? m_UpperOptimized.EvaluateDoubleIntegral(t) : m_UpperOptimized.EvaluateIntegral(t);
        lower = m_Twice ? m_LowerOptimized.EvaluateDoubleIntegral(t) : m_LowerOptimized.EvaluateIntegral(t);
    }
    else
    {
        upper = m_Twice ? m_UpperPolynomial.EvaluateDoubleIntegral(t) : m_UpperPolynomial.EvaluateIntegral(t);
        lower = m_Twice ? m_LowerPolynomial.EvaluateDoubleIntegral(t) : m_LowerPolynomial.EvaluateIntegral(t);
    }
    // r is fixed over the time, so mixing the two integrals equals integrating the mixed curve.
    return upper * r + lower * (1.0f - r);
}

std::pair<float, float> IntegratedCurve::Range(const MinMaxCurve& curve, bool twice)
{
    if (curve.minMaxState == kMMCCurve || curve.minMaxState == kMMCTwoCurves)
        return twice ? curve.GetDoubleIntegralRange() : curve.GetIntegralRange();
    // Over [0, 1] a constant's integrals run from 0 to their value at 1.
    const IntegratedCurve form(curve, twice);
    // The result is linear in r, so r = 0 and r = 1 bound it: constants −2 and 3 give (−2, 3), or
    // (−1, 1.5) when integrated twice.
    const float ends[] = {form.Evaluate(1.0f, 0.0f), form.Evaluate(1.0f, 1.0f)};
    return std::make_pair(std::min({0.0f, ends[0], ends[1]}), std::max({0.0f, ends[0], ends[1]}));
}

void CalculateDisplacementBounds(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool twice,
                                 float scale, bool inWorldSpace, const Matrix4x4f& localToWorld, Vector3f& low,
                                 Vector3f& high)
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    for (int k = 0; k < 3; ++k)
    {
        const std::pair<float, float> range = IntegratedCurve::Range(*axes[k], twice);
        // Each range contains 0, so the box contains the starting point. A scale of 0 or more
        // keeps low ≤ high.
        low[k] = range.first * scale;
        high[k] = range.second * scale;
    }
    if (!inWorldSpace)
        return;
    Matrix4x4f worldToLocal;
    Matrix4x4f::InvertAffine(localToWorld, worldToLocal);
    // Displacements turn with the emitter but do not move with it.
    worldToLocal.SetPosition(Vector3f(0, 0, 0));
    AABB box;
    // The new box encloses the turned one and can be larger: a ±1 box turned by 45° about one axis
    // reaches about ±1.41 on the other two.
    TransformAABBByCorners(AABB(AABBMinMax(low, high)), worldToLocal, box);
    low = box.GetMin();
    high = box.GetMax();
}
