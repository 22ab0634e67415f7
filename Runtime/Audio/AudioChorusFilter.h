/*
 * Keeps seven chorus settings as plain floats and exposes them as setter and getter pairs. A
 * setter does not assign its field itself but passes it to Store, so what happens on a change is
 * decided in one place; the getters return the field as it stands. CheckConsistency, Reset and
 * Apply override inherited virtuals, so code holding a base pointer reaches this type's own
 * versions.
 */
#pragma once
// Chorus filter (kit type 12): dry mix, three wet taps, delay (ms), rate (Hz) and depth.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Audio/AudioFilter.h"

class AudioChorusFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    // GetClassID returns this same constant, so the static ID and a live object's ID agree.
    static constexpr int kClassID = ClassID::AudioChorusFilter;

    explicit AudioChorusFilter(MemoryLabel label);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(AudioChorusFilter)
    void Apply() override;

    void SetDryMix(float value) { Store(m_DryMix, value); }
    float GetDryMix() const { return m_DryMix; }
    void SetWetMix1(float value) { Store(m_WetMix1, value); }
    float GetWetMix1() const { return m_WetMix1; }
    void SetWetMix2(float value) { Store(m_WetMix2, value); }
    float GetWetMix2() const { return m_WetMix2; }
    void SetWetMix3(float value) { Store(m_WetMix3, value); }
    float GetWetMix3() const { return m_WetMix3; }
    void SetDelay(float value) { Store(m_Delay, value); }
    float GetDelay() const { return m_Delay; }
    void SetRate(float value) { Store(m_Rate, value); }
    float GetRate() const { return m_Rate; }
    void SetDepth(float value) { Store(m_Depth, value); }
    float GetDepth() const { return m_Depth; }

private:
    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40.0f;
    float m_Rate = 0.8f;
    float m_Depth = 0.03f;
};
