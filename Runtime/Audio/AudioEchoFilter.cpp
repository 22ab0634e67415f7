/*
 * Keeps the four echo settings and hands them to the unit by parameter index. Reset restores the
 * defaults, and the consistency check brings loaded values into range.
 */
#include "Runtime/Audio/AudioEchoFilter.h"

#include <algorithm>

#include "Runtime/Objects/ObjectSerialize.h"

AudioEchoFilter::AudioEchoFilter(MemoryLabel label) : AudioFilter(label, AudioKit::kDSPTypeEcho) {}

template <class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // In milliseconds: 5 becomes 10 and 9000 becomes 5000.
    m_Delay = std::clamp(m_Delay, 10u, 5000u);
    m_DecayRatio = std::clamp(m_DecayRatio, 0.0f, 1.0f);
    m_WetMix = std::clamp(m_WetMix, 0.0f, 1.0f);
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_WetMix = 1.0f;
    m_DryMix = 1.0f;
    CheckConsistency();
}

void AudioEchoFilter::Apply()
{
    // Parameter 2, the channel count, keeps the kit's value.
    SetParameter(0, static_cast<float>(m_Delay));
    SetParameter(1, m_DecayRatio);
    // The kit's order differs from that of the fields: dry is parameter 3 and wet is 4, so
    // swapping these indices would swap the two mixes.
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}
