/*
 * Declares a filter with a single level, which the base class's unit receives through Apply.
 */
#pragma once
// Distortion filter (kit type 8): the level.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Audio/AudioFilter.h"

class AudioDistortionFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    static constexpr int kClassID = ClassID::AudioDistortionFilter;

    explicit AudioDistortionFilter(MemoryLabel label);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(AudioDistortionFilter)
    void Apply() override;

    // Store applies the value without clamping, so 1.5 is passed on as 1.5 until CheckConsistency
    // brings the field back to 1.
    void SetDistortionLevel(float value) { Store(m_DistortionLevel, value); }
    float GetDistortionLevel() const { return m_DistortionLevel; }

private:
    float m_DistortionLevel = 0.5f;
};
