#pragma once
// The base of everything that sits on a game object. It links to its owner and defines the four
// operations through which the game object talks to its components; the list of components,
// activation, adding and removing are the game object's side.

#include <cstdint>

#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/LazyObjectReference.h"

struct MessageData;
class MessageIdentifier;

// Modes passed to OnDeactivating.
enum DeactivateMode
{
    kDeactivateNormal = 0,
    kDeactivateComponentDestroyed = 2,
    kDeactivateGameObjectDestroyed = 3,
};

// Set in a component's supported-message mask when it handles "OnTransformChanged", so that the
// transform sends it.
constexpr uint32_t kSupportsTransformChanged = 8;

namespace Orvun
{
class GameObject;

class Component : public EditorExtension
{
public:
    typedef EditorExtension Super;
    static constexpr int kClassID = ClassID::Component;

    explicit Component(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    // Resolves the owner, loading it from its file when needed. Subclasses call it first.
    void OnLoaded(int mode) override;
    // A loaded component its game object does not list is added to it.
    void CheckConsistency() override;
    // The game object's name; without an owner, the class name.
    const char* GetName() const override;
    // Renames the game object; nothing without an owner.
    void SetName(const char* name) override;
    DECLARE_OBJECT_SERIALIZE(Component)

    // Which engine messages the component wants; bit kSupportsTransformChanged and those defined
    // by the classes that use them.
    virtual uint32_t GetSupportedMessageMask() const { return 0; }
    // The game object's combined mask changed.
    virtual void SupportedMessagesChanged(uint32_t) {}
    // The component is about to be destroyed, alone or with its game object.
    virtual void OnOwnerDestroying() {}
    // The game object stops being active in the hierarchy (DeactivateMode).
    virtual void OnDeactivating(int) {}

    // The owner, resolving the reference in place; null when there is none.
    GameObject* GetGameObject() const;
    // Only the game object's own operations set or clear the owner.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject.SetObject(gameObject); }

    // To the owner's components; nothing without an owner.
    void SendMessage(const MessageIdentifier& message, MessageData& data);


private:
    // Mutable: resolving the reference stores the answer back, also in const queries.
    mutable LazyObjectReference<GameObject> m_GameObject;
};
}  // namespace Orvun
