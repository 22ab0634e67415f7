/*
 * Turns a stretch of cycle time into a number of births. EmissionCount integrates the rate over
 * the step, or over the distance moved, and passes the amount to Accumulate, which returns whole
 * particles and keeps the fraction in the caller's spacing for the next step. For time emission,
 * bursts are counted separately and added to the total without touching the spacing. The caller
 * must therefore pass the same spacing object from step to step, or low rates lose their
 * fractions.
 */
#include "Runtime/Particles/EmissionModule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/Logging/Log.h"

ParticleSystemEmissionData::ParticleSystemEmissionData() : type(kEmissionTypeTime), burstCount(0)
{
    for (int i = 0; i < kMaxNumBursts; ++i)
    {
        burstParticleCount[i] = 30;
        burstTime[i] = 0.0f;
    }
}

// The interval is half open, so when consecutive steps share a boundary, a burst lying on it fires
// in the later step only and not twice.
int EmissionModule::CountBursts(const ParticleSystemEmissionData& data, float from, float to)
{
    int count = 0;
    const int used = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    for (int i = 0; i < used; ++i)
        if (from <= data.burstTime[i] && data.burstTime[i] < to)
            count += data.burstParticleCount[i];
    return count;
}

void EmissionModule::CheckConsistency(const char* owner, int ownerInstanceID)
{
    if (m_Data.burstCount > ParticleSystemEmissionData::kMaxNumBursts)
    {
        WarningStringObject(std::string("Particle system '") + owner + "' names " +
                                std::to_string(m_Data.burstCount) + " bursts; only 4 exist, so 4 are used.",
                            ownerInstanceID);
        m_Data.burstCount = ParticleSystemEmissionData::kMaxNumBursts;
    }
    // The scalar is clamped before the optimized form is built, so that the form is made from the
    // final value.
    m_Data.rate.scalar = std::max(m_Data.rate.scalar, 0.0f);
    m_Data.rate.isOptimized = m_Data.rate.BuildOptimized();
    for (int i = 0; i < m_Data.burstCount; ++i)
        m_Data.burstTime[i] = std::max(m_Data.burstTime[i], 0.0f);
}

namespace
{
float Rate(const ParticleSystemEmissionData& data, float t)
{
    return std::max(data.rate.Evaluate(t, 1.0f), 0.0f);
}

// 2^30: an int holds it with the four bursts added.
constexpr float kMaxCount = 1073741824.0f;

int Accumulate(ParticleEmitSpacing& spacing, float amount)
{
    // A rate that is no number (infinity times a zero interval) emits nothing.
    if (!(amount >= 0.0f))
        amount = 0.0f;
    // The threshold keeps a zero or tiny amount from producing an infinite or huge step.
    spacing.step = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    spacing.remainder += amount;
    // Beyond what an int counts the cap of live particles limits the emission anyway.
    if (!(spacing.remainder < kMaxCount))
    {
        // An infinite sum would otherwise stay in the remainder for good, since subtracting the
        // count leaves it infinite.
        spacing.remainder = 0.0f;
        return int(kMaxCount);
    }
    const int count = int(spacing.remainder);
    spacing.remainder -= float(count);
    return count;
}
} // namespace

void EmissionCount(ParticleEmitSpacing& spacing, int& total, int& rateCount, const ParticleSystemEmissionData& data,
                   const Vector3f& emitterVelocity, float t0, float t1, float dt, float L)
{
    // Distance emission depends on the speed alone and returns before the bursts are counted.
    if (data.type == kEmissionTypeDistance)
    {
        rateCount = Accumulate(spacing, Rate(data, t1 / L) * dt * Magnitude(emitterVelocity));
        total = rateCount;
        return;
    }
    // Times before the cycle's start count as 0, so a step from -0.1 to 0.1 emits for 0.1 seconds
    // only.
    const float a = std::max(t0, 0.0f);
    const float b = std::max(t1, 0.0f);
    const bool wrapped = b < a;
    // With L = 5, a step from 4.9 to 0.1 wraps: 0.1 seconds at the rate of the new cycle's time
    // plus 0.1 seconds at the rate of the cycle's end.
    const float amount = wrapped ? Rate(data, b / L) * b + Rate(data, 1.0f) * (L - a) : Rate(data, b / L) * (b - a);
    rateCount = Accumulate(spacing, amount);
    int bursts;
    if (wrapped)
        // The end of the cycle is widened so that a burst at exactly L still fires.
        bursts = EmissionModule::CountBursts(data, 0.0f, b) + EmissionModule::CountBursts(data, a, L + 0.0001f);
    else
        bursts = EmissionModule::CountBursts(data, a, b);
    total = rateCount + bursts;
}
