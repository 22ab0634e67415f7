/*
 * Runs activation, component bookkeeping and message delivery over one array of
 * class-and-reference entries, together with the scene-wide lookups built on them. Three results
 * are cached: the active state, recomputed by an activation pass; the supported-message mask,
 * rebuilt by RefreshSupportedMessages; and the summary of transform-change receivers, marked stale
 * by a zero m_ReceiverLayout. Code that changes the component list or the own active flag has to
 * bring the matching cache up to date. Tag lookups read the global active lists, so
 * InitializeClass must have run before an object can be filed or found there.
 */
#include "Runtime/Objects/GameObject.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/ScriptComponentRules.h"
#include "Runtime/Objects/Transform.h"

namespace Orvun
{
namespace
{
// Has to differ from 0 and 1, the two computed states that share the byte with it.
constexpr uint8_t kActiveNotComputed = 255;
// Must not be 0, because the tag lookups ignore that tag.
constexpr uint16_t kMainCameraTag = 5;

ActiveGameObjectLists* s_ActiveGameObjectLists = nullptr;
}  // namespace

template <class TransferFunction>
void ComponentPair::Transfer(TransferFunction& transfer)
{
    // The stored names differ from the member names; data is matched under these strings, so
    // renaming a member must leave them alone.
    transfer.Transfer(classID, "first");
    transfer.Transfer(component, "second");
}

GameObject::GameObject(MemoryLabel label)
    : Super(label),
      m_Component(kMemBaseObject),
      m_Layer(0),
      m_Tag(0),
      m_IsActive(false),
      m_IsActiveCached(kActiveNotComputed),
      m_IsDestroying(false),
      m_IsActivating(false),
      m_SupportedMessages(0),
      m_ActiveListNode(this)
{
}

void GameObject::ResetDefaults()
{
    m_Layer = 0;
    m_Tag = 0;
}

const char* GameObject::GetName() const
{
    const char* name = m_Name.GetText();
    // Callers get an empty string instead of null when no name was set.
    return name ? name : "";
}

void GameObject::SetName(const char* name)
{
    m_Name.SetText(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (Component* component = GetComponentAtIndex(i))
            component->SetHideFlags(flags);
    }
}

void GameObject::OnLoaded(int)
{
    // The mode is not used. Filing the object asks IsActive, which fills the cache, so from here
    // on a parent change makes RecheckActivation run a pass.
    RefreshSupportedMessages();
    RefileInActiveList();
}

// Activation

bool GameObject::IsActive() const
{
    if (m_IsActiveCached != kActiveNotComputed)
        return m_IsActiveCached != 0;
    // An object that still belongs to a loaded file is never active.
    m_IsActiveCached = m_IsActive && !IsPersistent() ? 1 : 0;
    // Parents are asked only when the object's own flag allows it to be active. The recursion
    // stops at the first ancestor with a computed state and fills the caches on its way back: own
    // flag 1 under a parent cached as 0 gives 0.
    if (m_IsActiveCached)
    {
        // The cast is needed because resolving a component entry is not a const operation.
        Transform* transform = const_cast<GameObject*>(this)->GetTransform();
        Transform* parent = transform ? transform->GetParent() : nullptr;
        if (GameObject* parentObject = parent ? parent->GetGameObject() : nullptr)
            m_IsActiveCached = parentObject->IsActive() ? 1 : 0;
    }
    return m_IsActiveCached != 0;
}

void GameObject::Activate()
{
    // Besides the early exit, this call makes sure the old state is cached, so the pass below can
    // tell whether anything changed. Under an inactive parent the own flag is still set, but the
    // state stays 0 and the components hear nothing.
    if (IsActive())
        return;
    m_IsActive = true;
    ActivateAwakeRecursively(kDeactivateNormal);
}

void GameObject::Deactivate(int mode)
{
    // Has to be read before the flag is cleared; afterwards IsActive could compute the new state
    // and the pass would be skipped.
    const bool wasActive = IsActive();
    m_IsActive = false;
    if (wasActive)
        ActivateAwakeRecursively(mode);
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kDeactivateNormal);
}

void GameObject::SetSelfActiveInSubtree(bool active)
{
    // Only the own flags change here; the cached states stay old until the caller's activation
    // pass compares them with the new ones.
    m_IsActive = active;
    Transform* transform = GetTransform();
    for (int i = 0; transform && i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (GameObject* childObject = child ? child->GetGameObject() : nullptr)
            childObject->SetSelfActiveInSubtree(active);
    }
}

void GameObject::SetActiveRecursively(bool active)
{
    SetSelfActiveInSubtree(active);
    ActivateAwakeRecursively(kDeactivateNormal);
}

void GameObject::ActivateAwakeRecursively(int mode)
{
    // The queue is shared by the whole subtree and runs after the walk. By then every state is
    // final and the m_IsActivating flags are cleared, so an OnLoaded handler may start another
    // activation.
    LoadAwakeQueue queue(kMemTempAlloc);
    ActivateAwakeRecursivelyInternal(mode, queue);
    queue.AwakeAllByExecutionOrder(kLoadModeActivation);
}

void GameObject::RecheckActivation()
{
    // A state that was never computed needs no pass: the next IsActive call will already see the
    // new parent.
    if (m_IsActiveCached != kActiveNotComputed)
        ActivateAwakeRecursively(kDeactivateNormal);
}

void GameObject::ActivateAwakeRecursivelyInternal(int mode, LoadAwakeQueue& queue)
{
    // Catches a component that toggles the object from its OnDeactivating while the walk is still
    // inside it.
    if (m_IsActivating)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    m_IsActivating = true;

    // A first computation counts as a change, so the components are told even when the result is
    // inactive.
    bool changed = true;
    if (m_IsActiveCached == kActiveNotComputed)
        IsActive();
    else
    {
        const uint8_t old = m_IsActiveCached;
        // The cache must be cleared first, or IsActive would return the old value. It is renewed
        // before the children are visited because their states read this one: when a parent goes
        // from 1 to 0, a child cached as 1 recomputes to 0 and counts as changed too.
        m_IsActiveCached = kActiveNotComputed;
        IsActive();
        changed = old != m_IsActiveCached;
    }

    // Children come before this object's own components.
    Transform* transform = GetTransform();
    for (int i = 0; transform && i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (GameObject* childObject = child ? child->GetGameObject() : nullptr)
            childObject->ActivateAwakeRecursivelyInternal(mode, queue);
    }

    if (changed)
        ApplyActiveStateToComponents(m_IsActiveCached != 0, mode, queue);
    m_IsActivating = false;
}

void GameObject::ApplyActiveStateToComponents(bool active, int mode, LoadAwakeQueue& queue)
{
    // The count is re-read: a component's OnDeactivating may add or remove components.
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        Component* component = GetComponentAtIndex(i);
        if (!component)
            continue;
        if (active)
        {
            // The owner is set before queuing, so that OnLoaded can already reach its game object.
            component->SetGameObjectInternal(this);
            queue.Add(*component);
        }
        else
            component->OnDeactivating(mode);
    }
    if (active)
        RefileInActiveList();
    else
        m_ActiveListNode.RemoveFromList();
}

void GameObject::RefileInActiveList()
{
    // Unlinking first keeps the node in at most one list. An object that is already filed moves to
    // the back, so changing the tag of an active object also changes its place in the search
    // order.
    m_ActiveListNode.RemoveFromList();
    if (!IsActive())
        return;
    if (!s_ActiveGameObjectLists)
    {
        AssertString("An active game object has no active list: the GameObject class is not initialized.");
        return;
    }
    if (m_Tag != 0)
        s_ActiveGameObjectLists->tagged.PushBack(m_ActiveListNode);
    else
        s_ActiveGameObjectLists->untagged.PushBack(m_ActiveListNode);
}

// Components

void GameObject::AttachComponent(Component* component)
{
    ComponentPair entry;
    entry.classID = component->GetCachedClassID();
    entry.component.SetObject(component);
    m_Component.push_back(entry);
    // Zero marks the receiver summary as stale; every change to the list has to do this.
    m_ReceiverLayout = 0;
    component->SetGameObjectInternal(this);
}

void GameObject::AddComponentInternal(Component* component)
{
    AttachComponent(component);
    component->SetHideFlags(GetHideFlags());
    // Runs once the owner and hide flags are set. The message and the mask refresh come later, so
    // receivers meet a component that has already been loaded.
    component->OnLoaded(IsActive() ? kLoadModeActivation : kLoadModeDefault);
    MessageData data = MessageData::FromObject(Component::kClassID, component);
    SendMessage(kOnDidAddComponentMessage, data);
    RefreshSupportedMessages();
}

void GameObject::EraseComponentEntry(int index)
{
    ComponentPair* entries = m_Component.data();
    // Entries are moved as raw bytes, so ComponentPair must stay a type that allows it. The index
    // must be valid: erasing index 1 of 4 moves 4 - 1 - 1 = 2 entries down and leaves 3.
    memmove(entries + index, entries + index + 1, (m_Component.size() - index - 1) * sizeof(ComponentPair));
    m_Component.resize_uninitialized(m_Component.size() - 1);
    m_ReceiverLayout = 0;
}

void GameObject::RemoveComponentAtIndex(int index)
{
    // Fetched first, since the entry that leads to the component is gone after the erase.
    Component* component = GetComponentAtIndex(index);
    EraseComponentEntry(index);
    if (component)
        component->SetGameObjectInternal(nullptr);
    RefreshSupportedMessages();
}

int GameObject::GetComponentIndex(const Component* component) const
{
    // Compares instance IDs, so no entry has to be resolved to its component.
    const int instanceID = component->GetInstanceID();
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (m_Component[i].component.GetInstanceID() == instanceID)
            return i;
    }
    return -1;
}

Component* GameObject::GetComponentExactType(int classID)
{
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (m_Component[i].classID == classID)
            return GetComponentAtIndex(i);
    }
    return nullptr;
}

Component* GameObject::GetComponent(int classID)
{
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        // Class IDs are tested before resolving. The first matching entry decides: if it resolves
        // to null, the result is null and later matches are not tried.
        if (ClassRegistry::IsDerivedFrom(m_Component[i].classID, classID))
            return GetComponentAtIndex(i);
    }
    return nullptr;
}

Component* GameObject::GetComponentByScriptClass(int classID, Object* scriptAsset)
{
    if (classID != ClassID::MonoBehaviour)
        return GetComponent(classID);
    if (!scriptAsset)
        return nullptr;
    const ScriptComponentRules& rules = GetScriptComponentRules();
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (m_Component[i].classID != ClassID::MonoBehaviour)
            continue;
        Component* component = GetComponentAtIndex(i);
        // Without a script runtime the query gives its default, false, and no component matches.
        if (component && QueryService(rules.runsScriptClass, false, *component, *scriptAsset))
            return component;
    }
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (const ComponentPair& entry : m_Component)
        count += ClassRegistry::IsDerivedFrom(entry.classID, classID) ? 1 : 0;
    return count;
}

Transform* GameObject::GetTransform()
{
    return QueryComponent<Transform>();
}

// Layer and tag

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= kLayerCount)
    {
        ErrorString(kLayerRangeError);
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessage(kOnLayersChangedMessage, data);
}

void GameObject::SetTag(uint16_t tag)
{
    // Set before refiling, which picks the tagged or untagged list by this value.
    m_Tag = tag;
    RefileInActiveList();
    MessageData data;
    SendMessage(kOnLayersChangedMessage, data);
}

// Messages

void GameObject::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    const MessageRegistry* registry = GetMessageRegistry();
    if (!registry)
        return;  // before start-up no class handles a message
    // Read up front because the object may no longer exist after a delivery; the check after
    // Dispatch then compares only the pointer value and touches no member.
    const int instanceID = GetInstanceID();
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        const int classID = m_Component[i].classID;
        if (!registry->IsSupported(classID, message.messageID))
            continue;
        Component* component = GetComponentAtIndex(i);
        if (!component)
            continue;
        registry->Dispatch(classID, component, message.messageID, data);
        // A receiver may have destroyed the game object itself.
        if (Object::IDToPointer(instanceID) != this)
            return;
    }
}

bool GameObject::HasTransformChangedReceiver()
{
    const MessageRegistry* registry = SummarizeTransformChangedReceivers();
    // A receiver counts while its pause bit is not paused. With receiver bits 0110 and paused bits
    // 0010, 0100 remains and the result is true; with 0110 paused, only an unpausable receiver
    // makes it true.
    return registry && (m_HasUnpausableReceiver || (m_ReceiverPauseBits & ~registry->GetPausedBits()) != 0);
}

bool GameObject::ListensToTransformChanges()
{
    return SummarizeTransformChangedReceivers() && (m_HasUnpausableReceiver || m_ReceiverPauseBits != 0);
}

const MessageRegistry* GameObject::SummarizeTransformChangedReceivers()
{
    const MessageRegistry* registry = GetMessageRegistry();
    // The summary is reused while the layout number matches. Since 0 stands for stale, it cannot
    // serve as the number of a real layout.
    if (!registry || m_ReceiverLayout == registry->GetPauseLayout())
        return registry;
    const int messageID = kOnTransformChangedMessage.messageID;
    m_ReceiverPauseBits = 0;
    m_HasUnpausableReceiver = false;
    for (const ComponentPair& entry : m_Component)
    {
        // A class without a pause bit counts as unpausable if it takes the message. Once the bits
        // have run out, any class without one counts, which can cause a needless send but never a
        // missed one.
        if (const uint32_t bit = registry->GetPauseBit(entry.classID, messageID))
            m_ReceiverPauseBits |= bit;
        else if (registry->IsSupported(entry.classID, messageID) || registry->PauseBitsRanOut())
            m_HasUnpausableReceiver = true;
    }
    m_ReceiverLayout = registry->GetPauseLayout();
    return registry;
}

bool GameObject::CanHandleMessage(const MessageIdentifier& message)
{
    const MessageRegistry* registry = GetMessageRegistry();
    if (!registry)
        return false;
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        const int classID = m_Component[i].classID;
        if (!registry->IsSupported(classID, message.messageID))
            continue;
        // The class takes the message, but the single component may still decline it, so it is
        // resolved and asked.
        Component* component = GetComponentAtIndex(i);
        if (component && registry->CanHandle(classID, component, message.messageID))
            return true;
    }
    return false;
}

void GameObject::RefreshSupportedMessages()
{
    const uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    // During destruction the mask stays 0 and no component is notified.
    if (m_IsDestroying)
        return;
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (Component* component = GetComponentAtIndex(i))
            m_SupportedMessages |= component->GetSupportedMessageMask();
    }
    if (m_SupportedMessages == old)
        return;
    // A second loop is needed because each component receives the finished union: masks 01 and 10
    // give 11 for both.
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (Component* component = GetComponentAtIndex(i))
            component->SupportedMessagesChanged(m_SupportedMessages);
    }
}

void GameObject::WillDestroyGameObject()
{
    // Set before the callbacks, so a mask refresh started from one of them ends at once.
    m_IsDestroying = true;
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (Component* component = GetComponentAtIndex(i))
            component->OnOwnerDestroying();
    }
}

// Stored form

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if (!TransferSkipsHierarchyLinks(transfer.GetOptions()))
    {
        // The list is left out when the transfer skips hierarchy links; the fields below are
        // transferred either way.
        transfer.Transfer(m_Component, "m_Component",
                          kMetaFlagHidden | kMetaFlagStrongReference | kMetaFlagHierarchyLink);
        // Reading may have replaced the entries, so the receiver summary is dropped.
        m_ReceiverLayout = 0;
    }
    transfer.Transfer(m_Layer, "m_Layer");
    TransferSharedName(transfer, m_Name, "m_Name", kNoMetaFlags, GetMemoryLabel());
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

IMPLEMENT_OBJECT_SERIALIZE(GameObject)

// Class

void GameObject::InitializeClass()
{
    if (!s_ActiveGameObjectLists)
        s_ActiveGameObjectLists = ORVUN_NEW(kMemBaseObject, ActiveGameObjectLists);
}

void GameObject::CleanupClass()
{
    CleanupComponentRequirementTables();
    // Destroying the lists unlinks every node still in them.
    ORVUN_DELETE(kMemBaseObject, s_ActiveGameObjectLists);
    // Cleared so that later tag lookups return nothing instead of reading freed lists.
    s_ActiveGameObjectLists = nullptr;
    DestroyMessageRegistry();
}

ActiveGameObjectLists* GetActiveGameObjectLists()
{
    return s_ActiveGameObjectLists;
}

// Whole-scene messages and lookups

void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data)
{
    const MessageRegistry* registry = GetMessageRegistry();
    const int classID = object.GetCachedClassID();
    if (registry && registry->IsSupported(classID, message.messageID))
        registry->Dispatch(classID, &object, message.messageID, data);
}

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(GameObject::kClassID, &gameObjects, true);
    // IDs are kept instead of pointers, because a receiver may destroy an object further down and
    // leave its pointer dangling. Objects created during the call are not reached.
    std::vector<int> instanceIDs;
    instanceIDs.reserve(gameObjects.size());
    for (Object* object : gameObjects)
    {
        if (static_cast<GameObject*>(object)->IsActive())
            instanceIDs.push_back(object->GetInstanceID());
    }
    for (int instanceID : instanceIDs)
    {
        // Receivers may destroy or deactivate others; the map is asked again without loading.
        GameObject* gameObject = CheckedObjectCast<GameObject>(Object::IDToPointerNoLock(instanceID));
        if (gameObject && gameObject->IsActive())
            gameObject->SendMessage(message, data);
    }
}

GameObject* FindGameObjectWithTag(uint16_t tag)
{
    if (tag == 0 || !s_ActiveGameObjectLists)
        return nullptr;
    const List<GameObject>& tagged = s_ActiveGameObjectLists->tagged;
    for (ListNode<GameObject>* node = tagged.First(); node; node = tagged.Next(*node))
    {
        if (node->GetOwner()->GetTag() == tag)
            return node->GetOwner();
    }
    return nullptr;
}

void FindGameObjectsWithTag(uint16_t tag, std::vector<GameObject*>& gameObjects)
{
    if (tag == 0 || !s_ActiveGameObjectLists)
        return;
    const List<GameObject>& tagged = s_ActiveGameObjectLists->tagged;
    for (ListNode<GameObject>* node = tagged.First(); node; node = tagged.Next(*node))
    {
        // Matches are appended; the vector is not cleared first.
        if (node->GetOwner()->GetTag() == tag)
            gameObjects.push_back(node->GetOwner());
    }
}

Behaviour* FindMainCamera()
{
    std::vector<GameObject*> cameras;
    FindGameObjectsWithTag(kMainCameraTag, cameras);
    for (GameObject* gameObject : cameras)
    {
        // Only the first Camera on each object is considered; if it is disabled, the search goes
        // on with the next object.
        Behaviour* camera = CheckedObjectCast<Behaviour>(gameObject->GetComponentExactType(ClassID::Camera));
        if (camera && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID,
                             std::vector<Component*>& components)
{
    // Cutting off the whole subtree loses no active object, since a child under an inactive parent
    // is itself inactive.
    if (!includeInactive && !gameObject.IsActive())
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!ClassRegistry::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), classID))
            continue;
        if (Component* component = gameObject.GetComponentAtIndex(i))
            components.push_back(component);
    }
    Transform* transform = gameObject.GetTransform();
    for (int i = 0; transform && i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (GameObject* childObject = child ? child->GetGameObject() : nullptr)
            GetComponentsInChildren(*childObject, includeInactive, classID, components);
    }
}

Component* FindAncestorComponent(GameObject& gameObject, int classID)
{
    // The search starts at the object's own transform; without one the result is null, even if the
    // object has a component of the class.
    for (Transform* transform = gameObject.GetTransform(); transform; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObject();
        if (Component* component = owner ? owner->GetComponentExactType(classID) : nullptr)
            return component;
    }
    return nullptr;
}
}  // namespace Orvun
