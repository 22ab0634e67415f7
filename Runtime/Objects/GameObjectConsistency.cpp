// The repair that runs after a game object was loaded: its component list ends up holding only
// loadable components that point back at it, with exactly one transform.

#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"

namespace Orvun
{
namespace
{
// Hide flags given to a component that another game object owns, once it is dropped from this one.
constexpr int kForeignComponentHideFlags = 13;
}  // namespace

void GameObject::RemoveUnloadableComponents()
{
    for (int i = 0; i < GetComponentCount();)
    {
        if (IsObjectAvailable(m_Component[i].component.GetInstanceID()))
        {
            ++i;
            continue;
        }
        ErrorStringObject(FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                                       ClassRegistry::ClassIdToName(m_Component[i].classID)),
                          GetInstanceID());
        EraseComponentEntry(i);
    }
}

void GameObject::RepairComponentOwners()
{
    for (int i = 0; i < GetComponentCount(); ++i)
        GetComponentAtIndex(i);

    for (int i = 0; i < GetComponentCount();)
    {
        Component* component = GetComponentAtIndex(i);
        if (!component)
        {
            ErrorStringObject(std::string("Failed to load component (") +
                                  ClassRegistry::ClassIdToName(m_Component[i].classID) + ")! Removing it!",
                              GetInstanceID());
            EraseComponentEntry(i);
            continue;
        }
        // Messages are dispatched by the entry's class, so it must be the component's own.
        if (m_Component[i].classID != component->GetCachedClassID())
        {
            ErrorStringObject(FormatString("Component (%s) is listed as class %s on its game object. Fixing!",
                                           component->GetClassName(),
                                           ClassRegistry::ClassIdToName(m_Component[i].classID)),
                              GetInstanceID());
            m_Component[i].classID = component->GetCachedClassID();
            m_ReceiverLayout = 0;
        }
        GameObject* owner = component->GetGameObject();
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (!owner)
        {
            component->SetGameObjectInternal(this);
            ErrorStringObject(std::string("Component (") + component->GetClassName() +
                                  ") has a broken GameObject reference. Fixing!",
                              GetInstanceID());
            ++i;
            continue;
        }
        ErrorStringObject(std::string("Failed to load component (") + component->GetClassName() + ")! Removing it!",
                          GetInstanceID());
        component->SetHideFlags(kForeignComponentHideFlags);
        EraseComponentEntry(i);
    }
}

int GameObject::MoveExtraTransformsToOrphans()
{
    int transformCount = 0;
    for (int i = 0; i < GetComponentCount();)
    {
        if (m_Component[i].classID != Transform::kClassID || ++transformCount == 1)
        {
            ++i;
            continue;
        }
        if (IsPersistent())
        {
            ErrorStringObject("Object has multiple transform components!", GetInstanceID());
            ++i;
            continue;
        }
        GameObject* orphan =
            static_cast<GameObject*>(CreateObjectFromClassId(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (!orphan)
        {
            ++i;  // out of memory, reported: the transform stays where it is
            continue;
        }
        Transform* transform = static_cast<Transform*>(GetComponentAtIndex(i));
        transform->SetParent(nullptr);
        RemoveComponentAtIndex(i);
        orphan->ResetDefaults();
        orphan->SetName("!! ORPHAN TRANSFORM !!");
        orphan->OnLoaded(kLoadModeCreatedByCode);
        orphan->AddComponentInternal(transform);
        ErrorStringObject(
            "Object has multiple transform components. Created dummy GameObject and added transform to it!",
            GetInstanceID());
    }
    return transformCount;
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    // Layer masks and per-layer tables hold 32 entries; a damaged file's layer would shift or
    // index past them.
    if (m_Layer >= kLayerCount)
    {
        ErrorStringObject(kLayerRangeError, GetInstanceID());
        m_Layer = 0;
    }
    RemoveUnloadableComponents();
    RepairComponentOwners();
    if (MoveExtraTransformsToOrphans() == 0)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        std::string error;
        if (!ProduceAndAddComponent(*this, Transform::kClassID, &error))
            ErrorStringObject(error, GetInstanceID());
    }
    RefreshSupportedMessages();
}
}  // namespace Orvun
