#pragma once
// Low-pass filter (kit type 3): cutoff and resonance, and a level curve over distance / maximum
// distance that a source on the same object turns into the cutoff each frame.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Core/Math/AnimationCurve.h"

class AudioLowPassFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    static constexpr int kClassID = ClassID::AudioLowPassFilter;

    explicit AudioLowPassFilter(MemoryLabel label);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(AudioLowPassFilter)
    void Apply() override;

    void SetCutoffFrequency(float value) { Store(m_CutoffFrequency, value); }
    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetLowpassResonanceQ(float value) { Store(m_LowpassResonanceQ, value); }
    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    AnimationCurve& GetLevelCurve() { return m_LowpassLevelCustomCurve; }

private:
    float m_CutoffFrequency = 5000.0f;
    float m_LowpassResonanceQ = 1.0f;
    AnimationCurve m_LowpassLevelCustomCurve;
};
