/*
 * Feeds the listener's position, velocity and directions to the audio manager and moves the
 * filters' units into a channel group. Registration records the starting position, joins the
 * manager's list and applies the filters. After that, Update and FixedUpdate both settle the
 * update mode, and the one that matches it calls DoUpdate. The last position carries over between
 * updates to give the velocity.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Kits/Audio/ChannelGroup.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/FilterUnits.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// A filter added at run time gets its unit into the group this way. The cast relies on the
// callback being registered for this class's ID.
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}

// Normalizing divides by the length, so a vector that is almost zero is replaced by the fallback
// axis.
Vector3f DirectionOr(const Vector3f& direction, const Vector3f& fallback)
{
    return Magnitude(direction) > 0.00001f ? Normalize(direction) : fallback;
}
}  // namespace

void AudioListener::InitializeClass()
{
    // Programs without game object messages (the content tools) have no registry.
    if (GetMessageRegistry())
        RegisterMessageCallback(kClassID, kOnDidAddComponentMessage, &OnDidAddComponent, 0);
}

void AudioListener::RegisterWithManager()
{
    Orvun::GameObject* gameObject = GetGameObject();
    // Without this, the first update would measure the velocity from a stale position or the
    // origin.
    if (Transform* transform = gameObject ? gameObject->QueryComponent<Transform>() : nullptr)
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->AddAudioListener(*this);
    ApplyFilters();
}

void AudioListener::UnregisterFromManager()
{
    m_Node.RemoveFromList();
}

void AudioListener::ResolveVelocityUpdateMode()
{
    // A mode once chosen is kept. While the manager or the game object is missing it stays 0, and
    // neither update does anything.
    if (m_VelocityUpdateMode != 0)
        return;
    AudioManager* manager = GetAudioManagerIfExists();
    Orvun::GameObject* gameObject = GetGameObject();
    if (manager && gameObject)
        m_VelocityUpdateMode = manager->GetListenerUpdateMode(*gameObject);
}

void AudioListener::Update()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == 1)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->QueryComponent<Transform>() : nullptr;
    AudioManager* manager = GetAudioManagerIfExists();
    if (!transform || !manager)
        return;
    const Vector3f position = transform->GetPosition();
    // From positions even with a rigid body, so that a teleport reads as the jump it is.
    Vector3f velocity = Vector3f::zero;
    // Moving 0.5 units in a step of 0.02 seconds gives 0.5 * 50 = 25 units per second. Without a
    // time manager the velocity is zero.
    if (TimeManager* time = GetTimeManagerPtr())
        velocity = (position - m_LastPosition) * time->GetInvDeltaTime();
    const Vector3f up = DirectionOr(transform->TransformDirection(Vector3f::yAxis), Vector3f::yAxis);
    const Vector3f forward = DirectionOr(transform->TransformDirection(Vector3f::zAxis), Vector3f::zAxis);
    manager->UpdateListener(position, velocity, forward, up);
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    Orvun::GameObject* gameObject = GetGameObject();
    AudioManager* manager = GetAudioManagerIfExists();
    AudioKit::ChannelGroup* group = manager ? manager->GetChannelGroupFXIgnoreVolume() : nullptr;
    if (!gameObject || !group)
        return;
    ForEachFilterUnit(*gameObject, true, [&](AudioKit::DSP* dsp, AudioFilter*, AudioCustomFilter*) {
        if (!dsp)
            return;
        // A unit sits in one chain at a time, so it leaves its old place before it is added. This
        // also lets ApplyFilters run again over units that are already in the group.
        manager->CheckKitResult(dsp->Remove(), "Cannot take a filter off the sound it was on: ");
        manager->CheckKitResult(group->AddDSP(dsp), "Cannot add a filter to the listener: ");
    });
}

void AudioListener::ReleaseFilters()
{
    if (Orvun::GameObject* gameObject = GetGameObject())
        ForEachFilterUnit(*gameObject, false, [](AudioKit::DSP*, AudioFilter* filter, AudioCustomFilter*) {
            if (filter)
                filter->ReleaseDSP();
        });
}
