#pragma once
// One kit reverb placed in the world: a sphere around the game object with an inner and an
// outer distance, its properties from one of the 27 standard environments or, under preset 27,
// from the zone's own fields. The fields always hold what was set; the kit hears them only under
// preset 27.

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ListNode.h"

namespace AudioKit
{
class Reverb;
struct ReverbProperties;
}  // namespace AudioKit

class AudioReverbZone : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::AudioReverbZone;
    static constexpr int kUserPreset = 27;

    explicit AudioReverbZone(MemoryLabel label);
    ~AudioReverbZone() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    DECLARE_OBJECT_SERIALIZE(AudioReverbZone)

    // NaN, and infinity for a distance, are refused with an error and the old value kept; other
    // values are brought into range by the consistency check.
    void SetMinDistance(float distance) { SetFloat(m_MinDistance, distance, "minimum distance", false); }
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance) { SetFloat(m_MaxDistance, distance, "maximum distance", false); }
    float GetMaxDistance() const { return m_MaxDistance; }
    // A new preset 0 to 26 copies its values into the fields.
    void SetReverbPreset(int preset);
    int GetReverbPreset() const { return m_ReverbPreset; }

    void SetRoom(int value) { Set(m_Room, value); }
    int GetRoom() const { return m_Room; }
    void SetRoomHF(int value) { Set(m_RoomHF, value); }
    int GetRoomHF() const { return m_RoomHF; }
    void SetRoomLF(int value) { Set(m_RoomLF, value); }
    int GetRoomLF() const { return m_RoomLF; }
    void SetDecayTime(float value) { SetFloat(m_DecayTime, value, "decay time"); }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayHFRatio(float value) { SetFloat(m_DecayHFRatio, value, "decay HF ratio"); }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetReflections(int value) { Set(m_Reflections, value); }
    int GetReflections() const { return m_Reflections; }
    void SetReflectionsDelay(float value) { SetFloat(m_ReflectionsDelay, value, "reflections delay"); }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    void SetReverb(int value) { Set(m_Reverb, value); }
    int GetReverb() const { return m_Reverb; }
    void SetReverbDelay(float value) { SetFloat(m_ReverbDelay, value, "reverb delay"); }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetHFReference(float value) { SetFloat(m_HFReference, value, "HF reference"); }
    float GetHFReference() const { return m_HFReference; }
    void SetLFReference(float value) { SetFloat(m_LFReference, value, "LF reference"); }
    float GetLFReference() const { return m_LFReference; }
    void SetRoomRolloffFactor(float value) { SetFloat(m_RoomRolloffFactor, value, "room rolloff factor"); }
    float GetRoomRolloffFactor() const { return m_RoomRolloffFactor; }
    void SetDiffusion(float value) { SetFloat(m_Diffusion, value, "diffusion"); }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDensity(float value) { SetFloat(m_Density, value, "density"); }
    float GetDensity() const { return m_Density; }

    // When the manager closes the kit.
    void ReleaseReverb();
    // When the manager goes with the kit, which releases the reverb itself.
    void ForgetReverb() { m_Reverb3D = nullptr; }
    // After the manager reopened it.
    void CreateReverb();
    AudioKit::Reverb* GetKitReverb() const { return m_Reverb3D; }

private:
    friend class AudioManager;
    template <class T>
    void Set(T& field, T value)
    {
        field = value;
        CheckConsistency();
        Apply();
    }
    // Refuses NaN, which passes the clamps unchanged, and +infinity for a field without an upper
    // bound: the kit takes only finite values, so either would be stored but never used.
    void SetFloat(float& field, float value, const char* what, bool boundedAbove = true);
    void CopyPreset();
    // The position, distances and properties into the kit reverb, when there is one.
    void Apply();
    void Apply3DAttributes();

    ListNode<AudioReverbZone> m_Node{this};
    AudioKit::Reverb* m_Reverb3D = nullptr;
    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int m_ReverbPreset = 1;
    int m_Room = 0;
    int m_RoomHF = 0;
    int m_RoomLF = 0;
    float m_DecayTime = 0.0f;
    float m_DecayHFRatio = 0.0f;
    int m_Reflections = 0;
    float m_ReflectionsDelay = 0.0f;
    int m_Reverb = 0;
    float m_ReverbDelay = 0.0f;
    float m_HFReference = 0.0f;
    float m_LFReference = 0.0f;
    float m_RoomRolloffFactor = 0.0f;
    float m_Diffusion = 0.0f;
    float m_Density = 0.0f;
};
