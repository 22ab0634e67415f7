#pragma once
// The node of every scene: a named object that owns an ordered list of components (one of them its
// Transform), a layer, a tag and its own active flag. It decides whether it is active in the
// hierarchy, drives the activation of its components and children, keeps every active game
// object in one of two global lists, delivers engine messages and repairs itself after loading.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/SharedName.h"

class Behaviour;
class LoadAwakeQueue;
class MessageRegistry;
class Transform;

namespace Orvun
{
// One entry of a game object's component list: the component's class, taken from its cached class
// ID when the entry is made, and the component.
struct ComponentPair
{
    DECLARE_SERIALIZE(pair)
    int classID;
    LazyObjectReference<Component> component;
};

// A component list stored in a resource image is consumed (its size and offset) and the entries in
// memory stay as they were: the image holds no usable references.
inline void AssignFromResourceImage(dynamic_array<ComponentPair>&, const UInt8*, size_t)
{
}

class GameObject : public EditorExtension
{
public:
    typedef EditorExtension Super;
    static constexpr int kClassID = ClassID::GameObject;

    explicit GameObject(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    // Refreshes the supported-message mask and files the object in its active list.
    void OnLoaded(int mode) override;
    // After loading: drops unloadable components, fixes owner links, moves extra transforms to new
    // objects and adds a missing transform.
    void CheckConsistency() override;
    void ResetDefaults() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    // Also given to every component.
    void SetHideFlags(int flags) override;
    DECLARE_OBJECT_SERIALIZE(GameObject)

    // Active in the hierarchy: its own flag, not part of a loaded file, and every parent active.
    // Cached until an activation pass recomputes it.
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive; }
    void Activate();
    // mode goes to every component's OnDeactivating (DeactivateMode).
    void Deactivate(int mode);
    void SetActive(bool active);
    // Sets the own flag of the object and every descendant, then runs one activation pass.
    void SetActiveRecursively(bool active);
    // One activation pass: children first, then this object's components; queued OnLoaded calls
    // run at its end.
    void ActivateAwakeRecursively(int mode);
    // After the parent changed: a pass when the active state was computed before.
    void RecheckActivation();
    bool IsActivating() const { return m_IsActivating; }
    bool IsDestroying() const { return m_IsDestroying; }

    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    // Resolves the entry in place.
    Component* GetComponentAtIndex(int index) { return m_Component[index].component.Get(); }
    // Appends with full notification: hide flags, owner, OnLoaded, "OnDidAddComponent", mask.
    void AddComponentInternal(Component* component);
    // Appends and sets the owner only, for objects that are not live yet.
    void AttachComponent(Component* component);
    // Removes the entry, clears that component's owner and refreshes the mask.
    void RemoveComponentAtIndex(int index);
    // -1 when the component is not listed.
    int GetComponentIndex(const Component* component) const;
    Component* GetComponentExactType(int classID);
    // The first component of the class or a class derived from it.
    Component* GetComponent(int classID);
    template <class T>
    T* QueryComponent()
    {
        return static_cast<T*>(GetComponent(T::kClassID));
    }
    // For a script component (class 114) the first one running the script asset's class or a
    // subclass (null without the asset or the script runtime); otherwise GetComponent.
    Component* GetComponentByScriptClass(int classID, Object* scriptAsset);
    int CountDerivedComponents(int classID) const;
    // A component whose class conflicts with the class; null when none.
    Component* FindConflictingComponent(int classID);
    Transform* GetTransform();

    static constexpr uint32_t kLayerCount = 32;
    static constexpr const char* kLayerRangeError =
        "A game object can only be in one layer. The layer needs to be in the range [0...31]";
    uint32_t GetLayer() const { return m_Layer; }
    // Layers are 0 to 31; others are reported and change nothing.
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);

    // To every component whose class handles the message, in list order; the list is re-read
    // after every delivery, since a handler may add or remove components.
    void SendMessage(const MessageIdentifier& message, MessageData& data);
    bool CanHandleMessage(const MessageIdentifier& message);
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    // Whether "OnTransformChanged" would reach a component now: without walking the components
    // when every one that takes it is of a class whose delivery a module has paused.
    bool HasTransformChangedReceiver();
    // Whether a component takes "OnTransformChanged", paused or not: the transform goes on sending
    // through a pause, and each send asks HasTransformChangedReceiver.
    bool ListensToTransformChanges();
    void RefreshSupportedMessages();

    // Destruction has begun: the destroying flag, then OnOwnerDestroying on every component.
    void WillDestroyGameObject();

    // Class initialise and clean-up callbacks: the active lists; clean-up also frees the message
    // registry.
    static void InitializeClass();
    static void CleanupClass();

private:
    void SetSelfActiveInSubtree(bool active);
    void ActivateAwakeRecursivelyInternal(int mode, LoadAwakeQueue& queue);
    void ApplyActiveStateToComponents(bool active, int mode, LoadAwakeQueue& queue);
    void RefileInActiveList();
    void EraseComponentEntry(int index);
    void RemoveUnloadableComponents();
    void RepairComponentOwners();
    int MoveExtraTransformsToOrphans();
    // Brings the receiver summary up to the registry's pause layout; null without a registry.
    const MessageRegistry* SummarizeTransformChangedReceivers();

    dynamic_array<ComponentPair> m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    // 0 inactive, 1 active, kActiveNotComputed.
    mutable uint8_t m_IsActiveCached;
    bool m_IsDestroying;
    bool m_IsActivating;
    uint32_t m_SupportedMessages;
    // The "OnTransformChanged" receivers as of the registry's pause layout m_ReceiverLayout (0:
    // none read, or the component list changed since): their pause bits, and whether one has none.
    uint32_t m_ReceiverLayout = 0;
    uint32_t m_ReceiverPauseBits = 0;
    bool m_HasUnpausableReceiver = false;
    SharedName m_Name;
    // Leaves its list when the object goes; the components are destroyed separately.
    ListNode<GameObject> m_ActiveListNode;
};

// The active game objects: tagged ones (tag not 0) and untagged ones, each in activation order.
struct ActiveGameObjectLists
{
    List<GameObject> tagged;
    List<GameObject> untagged;
};
// Null outside the game object class's initialise and clean-up callbacks.
ActiveGameObjectLists* GetActiveGameObjectLists();

// By the object's cached class ID.
void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data);
// In ascending instance-ID order of the objects active when the call began; one that an earlier
// receiver destroyed or deactivated is skipped.
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data);

// The earliest activated active object with the tag; tag 0 is never found.
GameObject* FindGameObjectWithTag(uint16_t tag);
void FindGameObjectsWithTag(uint16_t tag, std::vector<GameObject*>& gameObjects);
// The first enabled camera (exact class Camera) on the objects tagged "MainCamera".
Behaviour* FindMainCamera();

// Components of the class or a derived one, of the object and then of each child's subtree in
// child order; an inactive object's whole subtree is skipped unless includeInactive.
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID,
                             std::vector<Component*>& components);
// From the object up through its parents: the component of exactly the class on the first game
// object that has one.
Component* FindAncestorComponent(GameObject& gameObject, int classID);
}  // namespace Orvun
