/*
 * Keeps the seven settings of a chorus effect, stores them by name and passes them to the audio
 * unit by number. Reset ends in CheckConsistency, which clamps the fields, but Apply sends them as
 * they stand, so new values should be clamped before it runs.
 */
#include "Runtime/Audio/AudioChorusFilter.h"

#include <algorithm>

#include "Runtime/Objects/ObjectSerialize.h"

AudioChorusFilter::AudioChorusFilter(MemoryLabel label) : AudioFilter(label, AudioKit::kDSPTypeChorus) {}

template <class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    for (float* mix : {&m_DryMix, &m_WetMix1, &m_WetMix2, &m_WetMix3, &m_Depth})
        *mix = std::clamp(*mix, 0.0f, 1.0f);
    m_Delay = std::clamp(m_Delay, 0.1f, 100.0f);
    m_Rate = std::clamp(m_Rate, 0.0f, 20.0f);
}

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
    CheckConsistency();
}

void AudioChorusFilter::Apply()
{
    // The position in this array is the parameter number, so reordering it would send values to
    // the wrong settings: delay is 4, rate 5 and depth 6.
    const float values[] = {m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth};
    for (int i = 0; i < 7; ++i)
        SetParameter(i, values[i]);
}
