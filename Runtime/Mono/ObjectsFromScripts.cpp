#include "Runtime/Mono/ObjectsFromScripts.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"

namespace
{
constexpr int kHideFlagDontSave = 4;

void CollectBehaviours(Orvun::GameObject& gameObject, std::vector<int>& behaviours)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Behaviour* behaviour = CheckedObjectCast<Behaviour>(gameObject.GetComponentAtIndex(i)))
            behaviours.push_back(behaviour->GetInstanceID());
}

// The behaviours of the object and of its direct children; the children's own children keep theirs.
// Disabling runs scripts, which may destroy any of them, so each is found again by its ID.
void DisableBehavioursOfObjectAndChildren(Orvun::GameObject& gameObject)
{
    std::vector<int> behaviours;
    CollectBehaviours(gameObject, behaviours);
    Transform* transform = gameObject.GetTransform();
    for (int i = 0; transform && i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (Orvun::GameObject* childObject = child ? child->GetGameObject() : nullptr)
            CollectBehaviours(*childObject, behaviours);
    }
    for (int instanceID : behaviours)
        if (Behaviour* behaviour = CheckedObjectCast<Behaviour>(Object::IDToPointer(instanceID)))
            behaviour->SetEnabled(false);
}

// Script objects (script type 1) have no game object and still belong to the scene.
bool IsScriptObject(Object& object)
{
    MonoBehaviour* behaviour = CheckedObjectCast<MonoBehaviour>(&object);
    return behaviour && behaviour->GetScriptType() == kScriptTypeScriptableObject;
}

// A scene search keeps live, non-persistent objects that are active in the hierarchy.
bool IsInScene(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (Orvun::GameObject* gameObject = CheckedObjectCast<Orvun::GameObject>(&object))
        return gameObject->IsActive();
    if (Orvun::Component* component = CheckedObjectCast<Orvun::Component>(&object))
    {
        Orvun::GameObject* owner = component->GetGameObject();
        return owner ? owner->IsActive() : IsScriptObject(object);
    }
    return true;
}

const char* kNoScriptMessage = "Instance of %s couldn't be created because there is no script with that name.";
const char* kNotCompiledMessage = "Instance of %s couldn't be created. All script needs to successfully compile first!";
const char* kNotScriptableMessage =
    "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";

bool HasScriptClass(MonoScript& script)
{
    return script.GetScriptCache() && script.GetScriptCache()->klass;
}

// A script object for the asset, bound to the instance or to a new constructed one; its managed
// instance, null when its own Awake or OnEnable destroyed it.
MonoObject* CreateScriptObject(MonoScript& script, MonoObject* instance)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        CreateObjectFromClassId(MonoBehaviour::kClassID, 0, kMemScriptManager, kCreateObjectDefault));
    const int instanceID = behaviour->GetInstanceID();
    behaviour->SetScript(PPtr<MonoScript>(script.GetInstanceID()), instance);
    behaviour->SmartReset();
    return MonoBehaviour::IsAliveAfterCall(instanceID) ? behaviour->GetInstance() : nullptr;
}

// Script components and cubemaps share a native class with objects of other managed classes.
bool WrapperMatchesClass(Object& object, MonoObject* wrapper, MonoClass* klass)
{
    if (!object.IsDerivedFrom(MonoBehaviour::kClassID) && !object.IsDerivedFrom(ClassID::Cubemap))
        return true;
    MonoClass* wrapperClass = mono_object_get_class(wrapper);
    return wrapperClass == klass || mono_class_is_subclass_of(wrapperClass, klass, true);
}
}  // namespace

// The engine holds one of each manager for the whole run: one removed by a script would be used
// after it is freed, and a copy would run a second manager beside the first.
bool RefuseEngineManager(Object& object, const char* call)
{
    if (!CheckedObjectCast<GameManager>(&object))
        return false;
    ErrorStringObject(FormatString("%s is not allowed on the engine's managers: '%s' (%s) is left as it is.", call,
                                   object.GetName(), object.GetClassName()),
                      object.GetInstanceID());
    return true;
}

void DestroyObjectFromScripting(int instanceID, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = PPtr<Object>(instanceID).Resolve();
    if (!object || RefuseEngineManager(*object, "Destroy"))
        return;
    if (!(delay > 0.0f))
    {
        if (Behaviour* behaviour = CheckedObjectCast<Behaviour>(object))
            behaviour->SetEnabled(false);
        else if (Orvun::GameObject* gameObject = CheckedObjectCast<Orvun::GameObject>(object))
            DisableBehavioursOfObjectAndChildren(*gameObject);
        // A script told of its disabling may have destroyed the object already.
        object = Object::IDToPointer(instanceID);
        if (!object)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScripting(Object* object, bool /*allowDestroyingAssets*/)
{
    if (object && RefuseEngineManager(*object, "DestroyImmediate"))
        return;
    Orvun::DestroyObjectWithChecks(object, false);
}

void UnloadAssetFromScripting(Object* object)
{
    if (!object)
        return;
    // Unloading a scene object would delete it under everything that still uses it.
    Orvun::Component* component = CheckedObjectCast<Orvun::Component>(object);
    if (CheckedObjectCast<Orvun::GameObject>(object) || (component && component->GetGameObject()))
    {
        ErrorStringObject(FormatString("UnloadAsset can only unload assets, not game objects or their components: "
                                       "'%s' (%s) is left in place. Destroy it instead.",
                                       object->GetName(), object->GetClassName()),
                          object->GetInstanceID());
        return;
    }
    if (RefuseEngineManager(*object, "UnloadAsset"))
        return;
    UnloadObject(object->GetInstanceID());
}

MonoArray* FindAllObjectsOfType(MonoReflectionType* type, FindObjectsMode mode)
{
    MonoClass* klass = ScriptingClassFromSystemType(GetScriptingManager().GetScriptingTypeRegistry(), type);
    if (!klass)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int classID = ClassIDFromScriptingClass(klass);
    if (classID == -1)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from OrvunEngine.Object. Type is ") +
                    mono_class_get_name(klass) + ".");
        return nullptr;
    }
    std::vector<int> instanceIDs;
    Object::FindAllDerivedObjects(classID, &instanceIDs, true);
    // The wrappers are held by their objects' pinned handles, so a native list may hold them.
    std::vector<MonoObject*> found;
    found.reserve(instanceIDs.size());
    for (int instanceID : instanceIDs)
    {
        Object* object = PPtr<Object>(instanceID).Resolve();
        if (!object)
            continue;
        if ((object->GetHideFlags() & kHideFlagDontSave) && mode != kFindAllObjects)
            continue;
        if (mode == kFindSceneObjects && !IsInScene(*object))
            continue;
        MonoObject* wrapper = NativeObjectToManaged(object);
        if (!wrapper || !WrapperMatchesClass(*object, wrapper, klass))
            continue;
        found.push_back(wrapper);
    }
    MonoArray* array = NewManagedArray(klass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        SetManagedObjectArrayElement(array, i, found[i]);
    return array;
}

MonoScript* FindScriptForScriptableObjectClass(MonoClass* klass)
{
    if (!klass)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    const char* className = mono_class_get_name(klass);
    MonoScript* script = GetMonoManager().FindMonoScriptForClass(klass);
    if (!script)
    {
        ErrorString(FormatString(kNoScriptMessage, className));
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObject)
    {
        ErrorString(FormatString(kNotScriptableMessage, className));
        return nullptr;
    }
    if (!HasScriptClass(*script))
    {
        ErrorString(FormatString(kNotCompiledMessage, className));
        return nullptr;
    }
    return script;
}

MonoObject* CreateScriptableObjectFromType(MonoReflectionType* type)
{
    MonoClass* klass = ScriptingClassFromSystemType(GetScriptingManager().GetScriptingTypeRegistry(), type);
    if (!klass)
        return nullptr;
    MonoScript* script = FindScriptForScriptableObjectClass(klass);
    return script ? CreateScriptObject(*script, nullptr) : nullptr;
}

MonoObject* CreateScriptableObjectByName(const std::string& className)
{
    MonoScript* script = GetMonoManager().FindRuntimeScript(className);
    if (!script)
    {
        ErrorString(FormatString(kNoScriptMessage, className.c_str()));
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObject)
    {
        ErrorString(FormatString(kNotScriptableMessage, className.c_str()));
        return nullptr;
    }
    if (!HasScriptClass(*script))
    {
        ErrorString(FormatString(kNotCompiledMessage, className.c_str()));
        return nullptr;
    }
    return CreateScriptObject(*script, nullptr);
}

void CreateScriptableObjectForManagedObject(MonoObject* instance)
{
    if (!instance || GetManagedInstanceID(instance) != 0)
        return;
    MonoClass* klass = mono_object_get_class(instance);
    const char* nameSpace = mono_class_get_namespace(klass);
    const char* className = mono_class_get_name(klass);
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of "
                               "new %s.",
                               nameSpace, *nameSpace ? "." : "", className, className));
    if (MonoScript* script = FindScriptForScriptableObjectClass(klass))
        CreateScriptObject(*script, instance);
}
