#pragma once
// Chorus filter (kit type 12): dry mix, three wet taps, delay (ms), rate (Hz) and depth.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Audio/AudioFilter.h"

class AudioChorusFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    static constexpr int kClassID = ClassID::AudioChorusFilter;

    explicit AudioChorusFilter(MemoryLabel label);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(AudioChorusFilter)
    static void RegisterClass();
    void Apply() override;

private:
    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40.0f;
    float m_Rate = 0.8f;
    float m_Depth = 0.03f;
};
