/*
 * Keeps one kit reverb in step with the zone's fields and its place in the world.
 * RegisterWithManager creates the reverb if needed, activates it and sends the settings;
 * UnregisterFromManager only deactivates it, so a later registration reuses it until ReleaseReverb
 * gives it up. Setters store, clamp and then call Apply, while Update resends just the position
 * and distances. The fields may change while there is no kit reverb, since a later Apply sends
 * their current values.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include <algorithm>
#include <cmath>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/Reverb.h"
#include "Kits/Audio/System.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"

AudioReverbZone::AudioReverbZone(MemoryLabel label) : Behaviour(label)
{
    // The reverb fields are declared as zeros while the preset starts at 1, so they are filled
    // here to agree with it.
    CopyPreset();
}

AudioReverbZone::~AudioReverbZone()
{
    ReleaseReverb();
}

template <class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

void AudioReverbZone::CopyPreset()
{
    // Preset 27, like a number outside the table, leaves the fields alone, so a zone switched from
    // preset 5 to 27 starts out with the values of 5.
    if (m_ReverbPreset < 0 || m_ReverbPreset >= AudioKit::kReverbPresetCount)
        return;
    const AudioKit::ReverbProperties& p = AudioKit::GetReverbPreset(m_ReverbPreset);
    m_Room = p.room;
    m_RoomHF = p.roomHF;
    m_RoomLF = p.roomLF;
    m_DecayTime = p.decayTime;
    m_DecayHFRatio = p.decayHFRatio;
    m_Reflections = p.reflections;
    m_ReflectionsDelay = p.reflectionsDelay;
    m_Reverb = p.reverb;
    m_ReverbDelay = p.reverbDelay;
    m_HFReference = p.hfReference;
    m_LFReference = p.lfReference;
    m_Diffusion = p.diffusion;
    m_Density = p.density;
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = 1;
    m_RoomRolloffFactor = 0.0f;
    // Must follow the assignment of the preset number, which CopyPreset reads.
    CopyPreset();
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Runs after the minimum is settled so that the outer distance is never below the inner one: a
    // minimum of 20 with a maximum of 15 gives 20 for both.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    for (int* room : {&m_Room, &m_RoomHF, &m_RoomLF})
        *room = std::clamp(*room, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    // The upper bound equals the lower bound of the HF reference, so after the check the two
    // references cannot cross.
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::SetFloat(float& field, float value, const char* what, bool boundedAbove)
{
    // Infinity is refused only where no clamp would catch it: as a decay time it goes on and
    // becomes 20, as a distance it is rejected. Minus infinity passes in both cases, since each
    // field has a lower bound.
    if (std::isnan(value) || (value > 0.0f && std::isinf(value) && !boundedAbove))
    {
        ErrorStringObject(FormatString("Attempt to set the %s of the reverb zone %s to %f ignored: it must be a "
                                       "finite number",
                                       what, GetName(), value),
                          GetInstanceID());
        return;
    }
    Set(field, value);
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    // Setting the current preset again does not restore its values: after SetRoom(-500) under
    // preset 5, another SetReverbPreset(5) leaves m_Room at -500.
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    CopyPreset();
    Apply();
}

void AudioReverbZone::Apply3DAttributes()
{
    if (!m_Reverb3D)
        return;
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->QueryComponent<Transform>() : nullptr;
    // A zone without a game object or transform is placed at the world origin.
    const Vector3f position = transform ? transform->GetPosition() : Vector3f::zero;
    const AudioKit::Vector kitPosition{position.x, position.y, position.z};
    m_Reverb3D->Set3DAttributes(&kitPosition, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::Apply()
{
    if (!m_Reverb3D)
        return;
    Apply3DAttributes();
    AudioKit::ReverbProperties p;
    // A standard preset is sent straight from the table, so field changes made under it are stored
    // but not heard.
    if (m_ReverbPreset >= 0 && m_ReverbPreset < AudioKit::kReverbPresetCount)
        p = AudioKit::GetReverbPreset(m_ReverbPreset);
    else
    {
        // The zone has no fields for the instance, environment, LF ratio, modulation and flags, so
        // they get fixed values here; under a standard preset they come from the table.
        p.instance = 0;
        p.environment = -1;
        p.environmentDiffusion = 1.0f;
        p.room = m_Room;
        p.roomHF = m_RoomHF;
        p.roomLF = m_RoomLF;
        p.decayTime = m_DecayTime;
        p.decayHFRatio = m_DecayHFRatio;
        p.decayLFRatio = 1.0f;
        p.reflections = m_Reflections;
        p.reflectionsDelay = m_ReflectionsDelay;
        p.reverb = m_Reverb;
        p.reverbDelay = m_ReverbDelay;
        p.modulationTime = 0.25f;
        p.modulationDepth = 0.0f;
        p.hfReference = m_HFReference;
        p.lfReference = m_LFReference;
        p.diffusion = m_Diffusion;
        p.density = m_Density;
        p.flags = 0x33F;
    }
    m_Reverb3D->SetProperties(&p);
}

void AudioReverbZone::CreateReverb()
{
    AudioManager* manager = GetAudioManagerIfExists();
    AudioKit::System* system = manager ? manager->GetSystem() : nullptr;
    // An existing reverb is kept, so registration and the manager's reopening of the kit can both
    // call this without making a second one.
    if (m_Reverb3D || !system)
        return;
    manager->CheckKitResult(system->CreateReverb(&m_Reverb3D), "Cannot create the reverb zone's reverb: ");
}

void AudioReverbZone::ReleaseReverb()
{
    if (m_Reverb3D)
        m_Reverb3D->Release();
    // Cleared so that a second call, such as the destructor's after the manager closed the kit,
    // does not release it twice.
    m_Reverb3D = nullptr;
}

void AudioReverbZone::RegisterWithManager()
{
    AudioManager* manager = GetAudioManagerIfExists();
    if (!manager)
        return;
    CreateReverb();
    if (m_Reverb3D)
    {
        m_Reverb3D->SetActive(true);
        Apply();
    }
    if (AudioKit::System* system = manager->GetSystem())
        system->Update();
    // Reached even when no reverb could be made, so the zone is listed with the manager and can
    // get its reverb once the kit is reopened.
    manager->AddAudioReverbZone(*this);
}

void AudioReverbZone::UnregisterFromManager()
{
    if (m_Reverb3D)
        m_Reverb3D->SetActive(false);
    // The zone leaves the list through its own node, so this works without looking up the manager.
    m_Node.RemoveFromList();
}

void AudioReverbZone::Update()
{
    // The transform can move without the zone being told, so the position is sent on each update;
    // the other properties go out only when something sets them.
    Apply3DAttributes();
}

void AudioReverbZone::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // For a standard preset the table replaces the field values just loaded; under preset 27 the
    // loaded ones stand. Apply then does nothing if the zone has no kit reverb yet, and
    // registration sends the settings later.
    CopyPreset();
    Apply();
}
