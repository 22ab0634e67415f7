/*
 * Stores, bounds and sends the settings of a reverb effect. Loaded or scripted values land in the
 * member fields, CheckConsistency clamps them, and Apply first lets a standard preset overwrite
 * most of them and then writes the fields to the effect as 14 numbered parameters. Because the
 * preset is written into the fields themselves, the values held before it are lost once Apply has
 * run.
 */
#include "Runtime/Audio/AudioReverbFilter.h"

#include <algorithm>

#include "Kits/Audio/AudioKit.h"

#include "Runtime/Objects/ObjectSerialize.h"

AudioReverbFilter::AudioReverbFilter(MemoryLabel label) : AudioFilter(label, AudioKit::kDSPTypeSfxReverb) {}

template <class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    // The names and their sequence describe the stored form of the filter, so renaming or moving
    // an entry can stop existing data from loading into the right field.
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Levels that may only attenuate: 500 becomes 0 and -20000 becomes -10000. The reflections and
    // reverb levels below have upper bounds above 0 and so are clamped on their own.
    for (float* level : {&m_DryLevel, &m_Room, &m_RoomHF, &m_RoomLF})
        *level = std::clamp(*level, -10000.0f, 0.0f);
    // The room rolloff factor is stored only; it keeps the range of a rolloff factor, where its
    // default lies, not the room levels' range.
    m_RoomRolloff = std::clamp(m_RoomRolloff, 0.0f, 10.0f);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = std::clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = std::clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_HFReference = std::clamp(m_HFReference, 20.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    m_DryLevel = m_Room = m_RoomHF = m_RoomLF = m_ReverbLevel = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_LFReference = 250.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbPreset = kUserPreset;
    // Each value set above already lies within its range, so the check leaves these fields as they
    // are.
    CheckConsistency();
}

void AudioReverbFilter::Apply()
{
    // Preset 27 and numbers outside the table skip the copy and send the fields as they stand. The
    // dry level is not part of a preset and keeps its own value in either case.
    if (m_ReverbPreset >= 0 && m_ReverbPreset < AudioKit::kReverbPresetCount)
    {
        const AudioKit::ReverbProperties& preset = AudioKit::GetReverbPreset(m_ReverbPreset);
        m_Room = static_cast<float>(preset.room);
        m_RoomHF = static_cast<float>(preset.roomHF);
        m_RoomLF = static_cast<float>(preset.roomLF);
        m_ReflectionsLevel = static_cast<float>(preset.reflections);
        m_ReverbLevel = static_cast<float>(preset.reverb);
        m_DecayTime = preset.decayTime;
        m_DecayHFRatio = preset.decayHFRatio;
        m_ReverbDelay = preset.reverbDelay;
        m_Diffusion = preset.diffusion;
        m_Density = preset.density;
        m_HFReference = preset.hfReference;
        m_LFReference = preset.lfReference;
    }
    // The position in this array is the kit's parameter index: m_DryLevel goes to 0, m_DecayTime
    // to 3, m_LFReference to 13. The order differs from that of the member declarations and of
    // Transfer, so a change there must not be carried over here.
    const float values[] = {m_DryLevel,         m_Room,        m_RoomHF,    m_DecayTime, m_DecayHFRatio,
                            m_ReflectionsLevel, m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion,
                            m_Density,          m_HFReference, m_RoomLF,    m_LFReference};
    for (int i = 0; i < 14; ++i)
        SetParameter(i, values[i]);
}
