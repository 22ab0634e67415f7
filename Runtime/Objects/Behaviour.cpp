#include "Runtime/Objects/Behaviour.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
bool IsOwnerActive(const Orvun::Component& component)
{
    Orvun::GameObject* gameObject = component.GetGameObject();
    return gameObject && gameObject->IsActive();
}
}  // namespace

Behaviour::Behaviour(MemoryLabel label) : Super(label), m_Enabled(1), m_Registered(false)
{
}

void Behaviour::SetEnabled(bool enabled)
{
    if (GetEnabled() == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    SyncRegistration(IsOwnerActive(*this));
}

void Behaviour::SyncRegistration(bool active)
{
    if (active)
    {
        if (m_Registered == GetEnabled())
            return;
        m_Registered = GetEnabled();
        if (m_Registered)
            RegisterWithManager();
        else
            UnregisterFromManager();
        return;
    }
    if (!m_Registered)
        return;
    m_Registered = false;
    UnregisterFromManager();
}

void Behaviour::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    SyncRegistration(IsOwnerActive(*this));
}

void Behaviour::OnDeactivating(int)
{
    SyncRegistration(false);
}

template <class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagHidden | kMetaFlagBoolean);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
