/*
 * Keeps a cutoff and a resonance and hands them to the unit as parameters 0 and 1. Loaded values
 * are limited by the consistency check, while Apply sends the fields as they stand.
 */
#include "Runtime/Audio/AudioHighPassFilter.h"

#include <algorithm>

#include "Runtime/Objects/ObjectSerialize.h"

AudioHighPassFilter::AudioHighPassFilter(MemoryLabel label) : AudioFilter(label, AudioKit::kDSPTypeHighPass) {}

template <class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // In hertz: a stored 5 becomes 10 and 30000 becomes 22000.
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = std::clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
    // The defaults already lie in range; this also runs the base class's check.
    CheckConsistency();
}

void AudioHighPassFilter::Apply()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}
