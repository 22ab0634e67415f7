#pragma once
// What the per-particle modules evaluate their curves at: a particle's normalized age or its speed
// mapped through a range, and the space their vectors live in. Per-particle randoms are recomputed
// from the particle's seed (ParticleRandom::ForParticle), never stored.

#include <algorithm>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"
#include "Runtime/Particles/ParticleSystemSettings.h"

// 0 at birth, 1 at death; a particle without a start lifetime is taken as dying, so that no NaN
// reaches the curves.
inline float NormalizedAge(const ParticleBuffer& p, size_t i)
{
    const float start = p.startLifetime[i];
    return start > 0.0f ? (start - p.lifetime[i]) / start : 1.0f;
}

// |velocity + animatedVelocity| mapped so that range.x gives 0 and range.y 1, clamped to [0, 1].
class SpeedParameter
{
public:
    explicit SpeedParameter(const Vector2f& range)
        : m_Scale(1.0f / (range.y - range.x)), m_Offset(-range.x * m_Scale)
    {
    }
    float operator()(const ParticleBuffer& p, size_t i) const
    {
        const float t = Magnitude(p.velocity[i] + p.animatedVelocity[i]) * m_Scale + m_Offset;
        return std::min(std::max(t, 0.0f), 1.0f);
    }

private:
    float m_Scale;
    float m_Offset;
};

// The matrix that brings a module's vectors into the simulation space; false (and the identity)
// when both spaces agree.
bool GetModuleSpaceMatrix(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                          bool inWorldSpace, Matrix4x4f& matrix);

// The x, y and z curves of a module, evaluated through one loop chosen for all three outside the
// particle loop.
class TripleCurve
{
public:
    TripleCurve(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z);
    // draws holds the particle's three randoms; constants ignore them.
    Vector3f Evaluate(float t, const float draws[3]) const;
    bool UsesRandom() const { return m_Loop != kConstants; }
    // The three scalars, when all three curves are constants.
    Vector3f Constants() const { return Vector3f(m_Curves[0]->scalar, m_Curves[1]->scalar, m_Curves[2]->scalar); }

private:
    enum Loop
    {
        kConstants,
        // Each axis blends its two optimized curves.
        kBlendOptimized,
        // Each axis's upper optimized curve alone, whatever its mode.
        kUpperOptimized,
        kEvaluate,
    };
    const MinMaxCurve* m_Curves[3];
    Loop m_Loop;
};

// A curve's first or second integral over normalized age from 0, for the closed-form path: the
// curve modes through their optimized forms (or polynomial ones when they have none), blended by
// the particle's random as the curve itself is; constants in closed form. Built once per use.
class IntegratedCurve
{
public:
    IntegratedCurve(const MinMaxCurve& curve, bool twice);
    float Evaluate(float t, float r) const;
    // Over t in [0, 1] and any random; both ends include 0.
    static std::pair<float, float> Range(const MinMaxCurve& curve, bool twice);

private:
    bool m_Twice;
    bool m_Curves;
    bool m_Optimized;
    float m_Upper = 0.0f, m_Lower = 0.0f;
    OptimizedCurve m_UpperOptimized, m_LowerOptimized;
    PolynomialCurve m_UpperPolynomial, m_LowerPolynomial;
};

// The integrals of a module's x, y and z curves.
class TripleIntegral
{
public:
    TripleIntegral(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool twice)
        : m_Axes{IntegratedCurve(x, twice), IntegratedCurve(y, twice), IntegratedCurve(z, twice)}
    {
    }
    Vector3f Evaluate(float t, const float draws[3]) const
    {
        return Vector3f(m_Axes[0].Evaluate(t, draws[0]), m_Axes[1].Evaluate(t, draws[1]),
                        m_Axes[2].Evaluate(t, draws[2]));
    }

private:
    IntegratedCurve m_Axes[3];
};

// The box of displacements the integrals of x, y and z reach over a life, times scale, brought
// from the world into the system's space when the curves act in the world.
void CalculateDisplacementBounds(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool twice,
                                 float scale, bool inWorldSpace, const Matrix4x4f& localToWorld, Vector3f& low,
                                 Vector3f& high);

// The particle's three draws of the use's offset.
inline void ParticleDraws(uint32_t seed, uint32_t offset, float draws[3])
{
    ParticleRandom random = ParticleRandom::ForParticle(seed, offset);
    for (int k = 0; k < 3; ++k)
        draws[k] = random.NextFloat();
}

// Calls apply(i, v) with v the curve at each particle's parameter and its random of the offset;
// the curve's mode is tested once, and constants draw no random.
template <class Parameter, class Apply>
void ForEachCurveValue(const MinMaxCurve& curve, uint32_t offset, const Parameter& parameter, const ParticleBuffer& p,
                       size_t first, size_t end, Apply apply)
{
    if (curve.minMaxState == kMMCScalar)
    {
        for (size_t i = first; i < end; ++i)
            apply(i, curve.scalar);
        return;
    }
    for (size_t i = first; i < end; ++i)
        apply(i, curve.Evaluate(parameter(p, i), HashedRandom01(p.randomSeed[i], offset)));
}
