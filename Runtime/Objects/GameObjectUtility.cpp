#include "Runtime/Objects/GameObjectUtility.h"

#include <cstdarg>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ScriptComponentRules.h"
#include "Runtime/Objects/Transform.h"

namespace Orvun
{
namespace
{
const char kDestroyedTwice[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kDestroyWhileActivating[] = "Cannot destroy GameObject while it is being activated or deactivated.";

bool StillExists(int instanceID)
{
    return GetInstanceIdMap() && GetInstanceIdMap()->Find(instanceID) != nullptr;
}

GameObject* CreateGameObjectWithList(const char* name, bool activate, int hideFlags, const char* componentName,
                                     va_list names)
{
    Object* object = CreateObjectFromClassId(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    GameObject* gameObject = static_cast<GameObject*>(object);
    if (!gameObject)
        return nullptr;
    if (hideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->ResetDefaults();
    gameObject->SetName(name);
    gameObject->OnLoaded(kLoadModeCreatedByCode);
    if (activate)
        gameObject->Activate();
    for (; componentName; componentName = va_arg(names, const char*))
    {
        std::string error;
        if (!AddComponentByName(*gameObject, componentName, &error))
            ErrorString(error.c_str());
    }
    return gameObject;
}

void DestroyComponentWithChecks(Component& component, bool skipDependencyCheck)
{
    const ScriptComponentRules& rules = GetScriptComponentRules();
    if (component.GetClassID() == ClassID::MonoBehaviour && QueryService(rules.isDestroying, false, component))
    {
        ErrorString(kDestroyedTwice);
        return;
    }
    GameObject* gameObject = component.GetGameObject();
    if (!gameObject)
    {
        component.OnOwnerDestroying();
        DestroyAndDeleteObject(&component);
        return;
    }
    if (GetDisableImmediateDestroy())
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          component.GetInstanceID());
        return;
    }
    if (gameObject->IsDestroying())
    {
        ErrorString(kDestroyedTwice);
        return;
    }
    if (gameObject->IsActivating())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.",
                          gameObject->GetInstanceID());
        return;
    }
    std::string error;
    if (!skipDependencyCheck && !CanRemoveComponent(component, -1, &error))
    {
        ErrorStringObject(error.c_str(), component.GetInstanceID());
        return;
    }
    const int instanceID = component.GetInstanceID();
    if (gameObject->IsActive())
    {
        component.OnDeactivating(kDeactivateComponentDestroyed);
        if (!StillExists(instanceID))
            return;
    }
    component.OnOwnerDestroying();
    if (!StillExists(instanceID))
        return;
    const int index = gameObject->GetComponentIndex(&component);
    if (index == -1)
        ErrorString("Component Removing internal failure");
    else
        gameObject->RemoveComponentAtIndex(index);
    DestroyAndDeleteObject(&component);
}

// Counts the objects to delete; a subtree being activated is reported and kept.
int AnnounceDestruction(GameObject& gameObject)
{
    if (gameObject.IsActivating())
    {
        ErrorStringObject(kDestroyWhileActivating, gameObject.GetInstanceID());
        return 0;
    }
    gameObject.WillDestroyGameObject();
    int count = gameObject.GetComponentCount() + 1;
    if (Transform* transform = gameObject.GetTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChild(i);
            if (child && child->GetGameObject())
                count += AnnounceDestruction(*child->GetGameObject());
        }
    }
    return count;
}

void AppendForDeletion(Object& object, dynamic_array<Object*>& list)
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (object.IsPersistent() && manager)
        manager->MakeObjectUnpersistent(object.GetInstanceID(), kUnpersistRemoveFromFile);
    list.push_back(&object);
}

void CollectForDeletion(GameObject& gameObject, dynamic_array<Object*>& list)
{
    if (!gameObject.IsDestroying())
    {
        // Left out while it is being activated: it stays, as a root, with its subtree.
        ErrorStringObject(kDestroyWhileActivating, gameObject.GetInstanceID());
        if (Transform* transform = gameObject.GetTransform())
            transform->DetachFromParent();
        return;
    }
    if (Transform* transform = gameObject.GetTransform())
    {
        // Detaching a kept child shortens the list; walk a copy.
        dynamic_array<Transform*> children(kMemTempAlloc);
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            children.push_back(transform->GetChild(i));
        for (Transform* child : children)
        {
            if (child && child->GetGameObject())
                CollectForDeletion(*child->GetGameObject(), list);
        }
    }
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Component* component = gameObject.GetComponentAtIndex(i))
            AppendForDeletion(*component, list);
    }
    AppendForDeletion(gameObject, list);
}

void DeleteBatch(const dynamic_array<Object*>& list)
{
    LockInstanceIdMap();
    for (Object* object : list)
        DeleteObject(object);
    UnlockInstanceIdMap();
}
}  // namespace

GameObject* CreateGameObject(const char* name, const char* firstComponentName, ...)
{
    va_list names;
    va_start(names, firstComponentName);
    GameObject* gameObject = CreateGameObjectWithList(name, true, 0, firstComponentName, names);
    va_end(names);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                          const char* firstComponentName, ...)
{
    va_list names;
    va_start(names, firstComponentName);
    GameObject* gameObject = CreateGameObjectWithList(name, activate, hideFlags, firstComponentName, names);
    va_end(names);
    return gameObject;
}

GameObject* CreateGameObjectWithTransform(const char* name)
{
    return CreateGameObject(name ? name : "New Game Object", "Transform", nullptr);
}

void ResetAndCallOnLoaded(Object& object)
{
    object.ResetDefaults();
    object.Reset();
    object.OnLoaded(kLoadModeDefault);
}

Component* ProduceAndAddComponent(GameObject& gameObject, int classID, Object* scriptAsset, std::string* errorText)
{
    Object* object = CreateObjectFromClassId(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Component* component = CheckedObjectCast<Component>(object);
    if (!component)
    {
        if (object)
            DestroyAndDeleteObject(object);
        if (errorText)
            *errorText = FormatString("Can't add component because the component '%s' can't be produced.",
                                      ClassRegistry::ClassIdToName(classID));
        return nullptr;
    }
    component->ResetDefaults();
    gameObject.AddComponentInternal(component);
    if (classID == ClassID::MonoBehaviour && GetScriptComponentRules().setScript)
    {
        const int instanceID = component->GetInstanceID();
        GetScriptComponentRules().setScript(*component, scriptAsset);
        if (!StillExists(instanceID))
            return nullptr;
    }
    const int instanceID = component->GetInstanceID();
    component->ResetDefaults();
    component->Reset();
    component->OnLoaded(kLoadModeCreatedByCode);
    // A script's Awake may destroy what was just added.
    return StillExists(instanceID) ? component : nullptr;
}

void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck)
{
    if (!object)
        return;
    if (Component* component = CheckedObjectCast<Component>(object))
    {
        DestroyComponentWithChecks(*component, skipDependencyCheck);
        return;
    }
    GameObject* gameObject = CheckedObjectCast<GameObject>(object);
    if (!gameObject)
    {
        if (ClassRegistry::IsDerivedFrom(object->GetCachedClassID(), ClassID::AssetBundle))
            ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                              "destroy an asset bundle.",
                              object->GetInstanceID());
        else
            DestroyAndDeleteObject(object);
        return;
    }
    if (GetDisableImmediateDestroy())
    {
        ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          gameObject->GetInstanceID());
        return;
    }
    if (gameObject->IsDestroying())
    {
        ErrorString(kDestroyedTwice);
        return;
    }
    Transform* transform = gameObject->GetTransform();
    Transform* parent = transform ? transform->GetParent() : nullptr;
    GameObject* parentObject = parent ? parent->GetGameObject() : nullptr;
    if (gameObject->IsActivating() || (parentObject && parentObject->IsActivating()))
    {
        ErrorStringObject(kDestroyWhileActivating, gameObject->GetInstanceID());
        return;
    }
    DestroyGameObjectHierarchy(*gameObject);
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(kDeactivateGameObjectDestroyed);
    const int count = AnnounceDestruction(gameObject);
    if (Transform* transform = gameObject.GetTransform())
        transform->RemoveFromParent();
    dynamic_array<Object*> list(kMemTempAlloc);
    list.reserve(count);
    CollectForDeletion(gameObject, list);
    DeleteBatch(list);
}

void DestroyObjectsByInstanceId(const int* instanceIDs, int count)
{
    dynamic_array<Object*> list(kMemTempAlloc);
    list.reserve(count);
    InstanceIdMap* map = GetInstanceIdMap();
    for (int i = 0; map && i < count; ++i)
    {
        if (Object* object = map->Find(instanceIDs[i]))
            AppendForDeletion(*object, list);
    }
    DeleteBatch(list);
}
}  // namespace Orvun
