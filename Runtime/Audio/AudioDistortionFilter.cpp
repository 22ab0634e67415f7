/*
 * Keeps one distortion level and hands it to the unit as parameter 0. Reset and the consistency
 * check hold it within 0 to 1.
 */
#include "Runtime/Audio/AudioDistortionFilter.h"

#include <algorithm>

#include "Runtime/Objects/ObjectSerialize.h"

AudioDistortionFilter::AudioDistortionFilter(MemoryLabel label) : AudioFilter(label, AudioKit::kDSPTypeDistortion) {}

template <class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored level of 1.5 becomes 1. The new value reaches the unit at the next Apply.
    m_DistortionLevel = std::clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
    CheckConsistency();
}

void AudioDistortionFilter::Apply()
{
    SetParameter(0, m_DistortionLevel);
}
