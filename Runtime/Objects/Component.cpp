/*
 * Ties a component to its owning game object through one lazily resolved reference. Naming and
 * messaging are forwarded over that link, and each caller copes with a null owner.
 * CheckConsistency repairs the opposite direction, where the component knows its owner but the
 * owner's list lacks the component.
 */
#include "Runtime/Objects/Component.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace Orvun
{
Component::Component(MemoryLabel label) : Super(label)
{
}

GameObject* Component::GetGameObject() const
{
    return m_GameObject.Get();
}

void Component::OnLoaded(int)
{
    // Called for its side effect: the resolved pointer is stored back in the mutable reference, so
    // the result can be dropped.
    m_GameObject.Get();
}

void Component::CheckConsistency()
{
    GameObject* gameObject = GetGameObject();
    // An index of -1 means the owner does not list this component.
    if (!gameObject || gameObject->GetComponentIndex(this) != -1)
        return;
    ErrorStringObject(
        FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()),
        gameObject->GetInstanceID());
    gameObject->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObject())
        gameObject->SetName(name);
}

void Component::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObject())
        gameObject->SendMessage(message, data);
}

template <class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    // Base data goes first; the owner link follows unless the transfer options leave hierarchy
    // links out.
    Super::Transfer(transfer);
    if (!TransferSkipsHierarchyLinks(transfer.GetOptions()))
        transfer.Transfer(m_GameObject, "m_GameObject",
                          kMetaFlagHidden | kMetaFlagStrongReference | kMetaFlagHierarchyLink);
}

IMPLEMENT_OBJECT_SERIALIZE(Component)

}  // namespace Orvun
