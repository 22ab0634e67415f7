#pragma once
// How many particles are born: a rate over cycle time or over the distance the emitter moves,
// plus up to four bursts per cycle. The count is a pure function of the emission settings and the
// spacing pair it updates, so sub-emitters use it on copies of another system's settings.

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

enum EmissionType
{
    kEmissionTypeTime = 0,
    kEmissionTypeDistance = 1,
};

// The emission fields from "m_Type" on, as stored.
struct ParticleSystemEmissionData
{
    static constexpr int kMaxNumBursts = 4;

    int type;
    MinMaxCurve rate;
    uint16_t burstParticleCount[kMaxNumBursts];
    float burstTime[kMaxNumBursts];
    uint8_t burstCount;

    ParticleSystemEmissionData();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kCountNames[kMaxNumBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kTimeNames[kMaxNumBursts] = {"time0", "time1", "time2", "time3"};
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rate, "rate");
        for (int i = 0; i < kMaxNumBursts; ++i)
            transfer.Transfer(burstParticleCount[i], kCountNames[i]);
        for (int i = 0; i < kMaxNumBursts; ++i)
            transfer.Transfer(burstTime[i], kTimeNames[i]);
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
    }
};

// Spreads births through a step (1 / the amount last computed) and carries the fraction left.
struct ParticleEmitSpacing
{
    float step = 0.0f;
    float remainder = 0.0f;
};

class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule() : ParticleSystemModule(true) {}

    static const char* GetTypeString() { return "EmissionModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        m_Data.Transfer(transfer);
    }

    // The burst particles due in [from, to).
    static int CountBursts(const ParticleSystemEmissionData& data, float from, float to);
    // Rate scalar and burst times raised to 0; a burst count naming bursts that do not exist is
    // lowered to four with a warning naming owner.
    void CheckConsistency(const char* owner, int ownerInstanceID);

    ParticleSystemEmissionData& GetData() { return m_Data; }
    const ParticleSystemEmissionData& GetData() const { return m_Data; }

private:
    ParticleSystemEmissionData m_Data;
};

// The particles to emit as the cycle time moves from t0 to t1 over dt (cycle length L); rateCount
// of total are rate-driven and spread over the step, the rest are bursts. The rate uses the upper
// bound of a random range.
void EmissionCount(ParticleEmitSpacing& spacing, int& total, int& rateCount, const ParticleSystemEmissionData& data,
                   const Vector3f& emitterVelocity, float t0, float t1, float dt, float L);
