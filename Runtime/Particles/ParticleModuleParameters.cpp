#include "Runtime/Particles/ParticleModuleParameters.h"

bool GetModuleSpaceMatrix(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                          bool inWorldSpace, Matrix4x4f& matrix)
{
    const bool systemInWorld = !settings.moveWithTransform;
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
