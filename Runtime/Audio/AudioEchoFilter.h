#pragma once
// Echo filter (kit type 6): delay (ms), decay ratio, wet and dry mix.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Audio/AudioFilter.h"

class AudioEchoFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    static constexpr int kClassID = ClassID::AudioEchoFilter;

    explicit AudioEchoFilter(MemoryLabel label);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(AudioEchoFilter)
    void Apply() override;

    // Scripts set the delay as it is; only the consistency check clamps it.
    void SetDelay(unsigned int value) { Store(m_Delay, value); }
    unsigned int GetDelay() const { return m_Delay; }
    void SetDecayRatio(float value) { Store(m_DecayRatio, value); }
    float GetDecayRatio() const { return m_DecayRatio; }
    void SetWetMix(float value) { Store(m_WetMix, value); }
    float GetWetMix() const { return m_WetMix; }
    void SetDryMix(float value) { Store(m_DryMix, value); }
    float GetDryMix() const { return m_DryMix; }

private:
    unsigned int m_Delay = 500;
    float m_DecayRatio = 0.5f;
    float m_WetMix = 1.0f;
    float m_DryMix = 1.0f;
};
