/*
 * Tests a game object's component list entry by entry against a ComponentSearch, which settles
 * once per query whether native class IDs or managed script classes are compared. A lookup for one
 * component stops at the first match, while the array query gathers every match, walking the
 * transform children on request, before it allocates the array. Matches become managed objects
 * only after the search has ended. GetComponentByName tries native class names first and reaches
 * the search only for script classes.
 */
#include "Runtime/Mono/ComponentQueries.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <vector>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// What a search looks for: a native class ID, or (classID -1) a script class.
struct ComponentSearch
{
    int classID;
    MonoClass* scriptClass;

    explicit ComponentSearch(MonoClass* klass)
        : classID(GetScriptingManager().ClassIDForScriptingClass(klass)), scriptClass(klass)
    {
    }

    // Resolves the entry only when its class can match.
    Orvun::Component* Match(Orvun::GameObject& gameObject, int index) const
    {
        const int entryClassID = gameObject.GetComponentClassIDAtIndex(index);
        if (classID != -1)
        {
            // The three exact classes are compared by ID alone, so a search for Camera passes over
            // an entry of a class derived from Camera. A search for Component takes the other path
            // and accepts entries of derived classes.
            const bool exact = classID == ClassID::Transform || classID == ClassID::Animation || classID == ClassID::Camera;
            const bool matches = exact ? entryClassID == classID : ClassRegistry::IsDerivedFrom(entryClassID, classID);
            return matches ? gameObject.GetComponentAtIndex(index) : nullptr;
        }
        if (entryClassID != ClassID::MonoBehaviour)
            return nullptr;
        Orvun::Component* component = gameObject.GetComponentAtIndex(index);
        MonoObject* instance = component ? component->GetManagedWrapper() : nullptr;
        // Without a script instance there is no managed class to compare, so the component does
        // not match.
        if (!instance)
            return nullptr;
        MonoClass* instanceClass = mono_object_get_class(instance);
        // The last argument makes Mono count implemented interfaces too, so a search for an
        // interface finds the scripts that implement it.
        return instanceClass == scriptClass || mono_class_is_subclass_of(instanceClass, scriptClass, true) ? component
                                                                                                          : nullptr;
    }
};

void CollectMatches(Orvun::GameObject& gameObject, const ComponentSearch& search, bool recursive,
                    bool includeInactive, std::vector<Orvun::Component*>& found)
{
    // The test covers only this object's own components: the walk still goes on to the children,
    // where each object is tested for itself.
    if (includeInactive || gameObject.IsActive())
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (Orvun::Component* component = search.Match(gameObject, i))
            {
                if (found.empty())
                    found.reserve(10);
                found.push_back(component);
            }
        }
    }
    if (!recursive)
        return;
    Transform* transform = gameObject.GetTransform();
    for (int i = 0; transform && i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (Orvun::GameObject* childObject = child ? child->GetGameObject() : nullptr)
            CollectMatches(*childObject, search, true, includeInactive, found);
    }
}
}  // namespace

Orvun::Component* GetComponentByClass(Orvun::GameObject& gameObject, MonoClass* klass)
{
    if (!klass)
        return nullptr;
    const ComponentSearch search(klass);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Orvun::Component* component = search.Match(gameObject, i))
            return component;
    return nullptr;
}

MonoObject* GetComponentByClassAsManaged(Orvun::GameObject& gameObject, MonoClass* klass)
{
    return NativeObjectToManaged(GetComponentByClass(gameObject, klass));
}

MonoObject* GetComponentBySystemType(Orvun::GameObject& gameObject, MonoReflectionType* type)
{
    if (!type)
        RaiseArgumentException("Type can not be null.");
    MonoClass* klass = ScriptingClassFromSystemType(GetScriptingManager().GetScriptingTypeRegistry(), type);
    return GetComponentByClassAsManaged(gameObject, klass);
}

MonoArray* GetComponentsBySystemType(Orvun::GameObject& gameObject, MonoReflectionType* type,
                                     bool useSearchTypeAsArrayType, bool recursive, bool includeInactive)
{
    MonoClass* klass = ScriptingClassFromSystemType(GetScriptingManager().GetScriptingTypeRegistry(), type);
    std::vector<Orvun::Component*> found;
    if (klass)
        CollectMatches(gameObject, ComponentSearch(klass), recursive, includeInactive, found);
    // With the flag, a search for Camera gives a Camera[]; without it, or when the type has no
    // managed class, the elements are Component, and in the latter case the array is empty.
    MonoClass* elementClass =
        useSearchTypeAsArrayType && klass ? klass : GetScriptingManager().ClassIDToScriptingClass(ClassID::Component);
    MonoArray* array = NewManagedArray(elementClass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        SetManagedObjectArrayElement(array, i, NativeObjectToManaged(found[i]));
    return array;
}

MonoObject* GetComponentByName(Orvun::GameObject& gameObject, const std::string& name)
{
    // A name that belongs to a native component class is settled here, even when the object has no
    // such component: a script of the same name is not tried. A native class that is not a
    // component falls through to the scripts.
    const int classID = ClassRegistry::ClassNameToId(name);
    if (classID != -1 && ClassRegistry::IsDerivedFrom(classID, ClassID::Component))
        return NativeObjectToManaged(gameObject.GetComponent(classID));
    MonoScript* script = GetMonoManager().FindRuntimeScript(name);
    MonoClass* klass = script ? script->GetClass() : nullptr;
    return klass ? GetComponentByClassAsManaged(gameObject, klass) : nullptr;
}
