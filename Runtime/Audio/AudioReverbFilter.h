#pragma once
// Reverb filter (kit type 17, the SFX reverb). A preset 0 to 26 overwrites the room and decay
// fields with the standard environment's values when applied; 27 uses the fields as they are.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Audio/AudioFilter.h"

class AudioReverbFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    static constexpr int kClassID = ClassID::AudioReverbFilter;
    static constexpr int kUserPreset = 27;

    explicit AudioReverbFilter(MemoryLabel label);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(AudioReverbFilter)
    static void RegisterClass();
    void Apply() override;

    void SetReverbPreset(int preset) { m_ReverbPreset = preset; Apply(); }
    int GetReverbPreset() const { return m_ReverbPreset; }
    void SetDryLevel(float level) { m_DryLevel = level; Apply(); }
    float GetDryLevel() const { return m_DryLevel; }
    float GetRoom() const { return m_Room; }
    float GetDecayTime() const { return m_DecayTime; }
    float GetRoomRolloff() const { return m_RoomRolloff; }
    void SetRoomRolloff(float rolloff) { m_RoomRolloff = rolloff; }

private:
    float m_DryLevel = 0.0f;
    float m_Room = 0.0f;
    float m_RoomHF = 0.0f;
    float m_RoomRolloff = 10.0f;
    float m_DecayTime = 1.0f;
    float m_DecayHFRatio = 0.5f;
    float m_ReflectionsLevel = -10000.0f;
    float m_ReverbLevel = 0.0f;
    float m_ReverbDelay = 0.04f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;
    float m_HFReference = 5000.0f;
    float m_RoomLF = 0.0f;
    float m_LFReference = 250.0f;
    float m_ReflectionsDelay = 0.0f;
    int m_ReverbPreset = kUserPreset;
};
