/*
 * Declares a filter with two settings, whose setters store a value and apply it to the unit at
 * once.
 */
#pragma once
// High-pass filter (kit type 5): cutoff and resonance.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Audio/AudioFilter.h"

class AudioHighPassFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    static constexpr int kClassID = ClassID::AudioHighPassFilter;

    explicit AudioHighPassFilter(MemoryLabel label);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(AudioHighPassFilter)
    void Apply() override;

    // Not clamped here: 30000 is stored and passed on as it is, and CheckConsistency later lowers
    // the field to 22000.
    void SetCutoffFrequency(float value) { Store(m_CutoffFrequency, value); }
    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetHighpassResonanceQ(float value) { Store(m_HighpassResonanceQ, value); }
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }

private:
    float m_CutoffFrequency = 5000.0f;
    float m_HighpassResonanceQ = 1.0f;
};
