/*
 * Keeps a cutoff, a resonance and a level curve. The first two go to the unit as parameters 0 and
 * 1, while the curve is stored and checked here but not sent by Apply. The consistency check makes
 * sure that the curve has at least one key.
 */
#include "Runtime/Audio/AudioLowPassFilter.h"

#include <algorithm>

#include "Runtime/Objects/ObjectSerialize.h"

AudioLowPassFilter::AudioLowPassFilter(MemoryLabel label) : AudioFilter(label, AudioKit::kDSPTypeLowPass) {}

template <class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    // Uses the cutoff clamped above: 5000 gives one key at time 0 with the value 1 - 5000 / 22000,
    // about 0.773.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    // Emptied so that CheckConsistency builds a new key from the default cutoff; keys left in
    // place would survive the reset.
    m_LowpassLevelCustomCurve.RemoveKeys(0, m_LowpassLevelCustomCurve.GetKeyCount());
    CheckConsistency();
}

void AudioLowPassFilter::Apply()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_LowpassResonanceQ);
}
