/*
 * Declares the reverb filter component: one float for each setting, a preset number, and a setter
 * and getter for each of them. The setters go through the inherited Store instead of assigning the
 * field directly, while the getters read the field as it is. After Apply has run with a standard
 * preset, a getter for a room or decay setting therefore returns the preset's value, not the one
 * last set.
 */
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
    // One past the last standard preset, so the range test in Apply fails for it and the fields
    // are left alone.
    static constexpr int kUserPreset = 27;

    explicit AudioReverbFilter(MemoryLabel label);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(AudioReverbFilter)
    void Apply() override;

    // Going from a standard preset back to 27 does not bring earlier settings back: the fields
    // keep what Apply copied from the preset, which then serves as the starting point for changes.
    void SetReverbPreset(int preset) { Store(m_ReverbPreset, preset); }
    int GetReverbPreset() const { return m_ReverbPreset; }
    void SetDryLevel(float value) { Store(m_DryLevel, value); }
    float GetDryLevel() const { return m_DryLevel; }
    void SetRoom(float value) { Store(m_Room, value); }
    float GetRoom() const { return m_Room; }
    void SetRoomHF(float value) { Store(m_RoomHF, value); }
    float GetRoomHF() const { return m_RoomHF; }
    void SetRoomRolloff(float value) { Store(m_RoomRolloff, value); }
    float GetRoomRolloff() const { return m_RoomRolloff; }
    void SetDecayTime(float value) { Store(m_DecayTime, value); }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayHFRatio(float value) { Store(m_DecayHFRatio, value); }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    // The only level setting besides the reverb level that may exceed 0: its range is -10000 to
    // 1000.
    void SetReflectionsLevel(float value) { Store(m_ReflectionsLevel, value); }
    float GetReflectionsLevel() const { return m_ReflectionsLevel; }
    void SetReflectionsDelay(float value) { Store(m_ReflectionsDelay, value); }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    void SetReverbLevel(float value) { Store(m_ReverbLevel, value); }
    float GetReverbLevel() const { return m_ReverbLevel; }
    void SetReverbDelay(float value) { Store(m_ReverbDelay, value); }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetDiffusion(float value) { Store(m_Diffusion, value); }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDensity(float value) { Store(m_Density, value); }
    float GetDensity() const { return m_Density; }
    void SetHFReference(float value) { Store(m_HFReference, value); }
    float GetHFReference() const { return m_HFReference; }
    void SetRoomLF(float value) { Store(m_RoomLF, value); }
    float GetRoomLF() const { return m_RoomLF; }
    void SetLFReference(float value) { Store(m_LFReference, value); }
    float GetLFReference() const { return m_LFReference; }

private:
    // These initial values match those in Reset, which the constructor does not call; change both
    // together, or a new filter and a reset one will differ.
    float m_DryLevel = 0.0f;
    float m_Room = 0.0f;
    float m_RoomHF = 0.0f;
    float m_RoomRolloff = 10.0f;
    float m_DecayTime = 1.0f;
    float m_DecayHFRatio = 0.5f;
    // The bottom of its range, unlike the other levels, which start at 0.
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
