/*
 * Finds assets for scripts by path or by built-in name, and returns them as managed wrappers. Load
 * and LoadAll walk catalogue entries and leave the class test to MatchEntry, which loads an entry
 * and picks either the object itself or a component on it. Built-in assets come from their own
 * manager and get a separate class test. Unloading is only queued here, and the script receives
 * the operation that tracks it.
 */
#include "Runtime/Mono/Bindings/ResourcesBindings.h"

#include <mono/metadata/object.h>

#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/Bindings/ManagedTypeFilter.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// May give null for a type with no class in the runtime; the callers test for that before using
// the result.
MonoClass* ManagedClassOf(MonoReflectionType* type)
{
    return ScriptingClassFromSystemType(GetScriptingManager().GetScriptingTypeRegistry(), type);
}

// The entry's object when its wrapper is of the class, else a component of that class when the
// object is a game object; null when the entry cannot be loaded or matches neither way.
Object* MatchEntry(ResourceManager& catalogue, const ResourceContainerEntry& entry, MonoClass* klass)
{
    // Resolving can load the object, so even an entry that turns out to be of the wrong class
    // costs a load.
    Object* object = entry.second.Resolve();
    if (!object)
        return nullptr;
    catalogue.PreloadDependencies(object->GetInstanceID());
    MonoObject* wrapper = NativeObjectToManaged(object);
    // The test accepts derived classes too, so asking for the engine's base Object class matches
    // any entry that has a wrapper.
    if (wrapper && mono_object_isinst(wrapper, klass))
        return object;
    Orvun::GameObject* gameObject = CheckedObjectCast<Orvun::GameObject>(object);
    return gameObject ? FindComponentOfClass(*gameObject, klass) : nullptr;
}

MonoObject* Resources_Load(MonoString* path, MonoReflectionType* type)
{
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(type));
    MonoClass* klass = ManagedClassOf(type);
    ResourceManager* catalogue = GetResourceManagerPtr();
    if (!klass || !catalogue)
        return nullptr;
    // Several entries can share one path, for instance a texture and a text of the same name. The
    // requested class decides between them, and the first match in catalogue order wins.
    const ResourceManager::range range = catalogue->GetPathRange(ConvertManagedString(path));
    for (ResourceManager::iterator i = range.first; i != range.second; ++i)
    {
        if (Object* found = MatchEntry(*catalogue, *i, klass))
            return NativeObjectToManaged(found);
    }
    return nullptr;
}

MonoArray* Resources_LoadAll(MonoString* path, MonoReflectionType* type)
{
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(type));
    MonoClass* klass = ManagedClassOf(type);
    ResourceManager* catalogue = GetResourceManagerPtr();
    // By instance ID: loading a later match runs awakenings that may destroy an earlier one.
    std::vector<int> matches;
    if (klass && catalogue)
    {
        const std::string folder = ConvertManagedString(path);
        const ResourceManager::range all = catalogue->GetAllEntries();
        for (ResourceManager::iterator i = all.first; i != all.second; ++i)
        {
            // Unlike Load, which asks for the range of one path, this scans the whole catalogue
            // and keeps entries whose path starts with the given one, ignoring case.
            if (!StartsWithPathNoCase(i->first, folder))
                continue;
            if (Object* object = MatchEntry(*catalogue, *i, klass))
                matches.push_back(object->GetInstanceID());
        }
    }
    // Runs only after all loading is done. IDs whose object has gone by then resolve to null and
    // are dropped, so the array has no holes: three matches with one destroyed give a length of
    // two.
    std::vector<Object*> found;
    for (int instanceID : matches)
    {
        if (Object* object = Object::IDToPointer(instanceID))
            found.push_back(object);
    }
    // The element type is the engine's base Object class, whatever class was asked for. With no
    // match, no class or no catalogue, the caller gets an empty array, not null.
    MonoArray* array = NewManagedArray(GetEngineObjectClass(), found.size());
    for (size_t i = 0; i < found.size(); ++i)
        SetManagedObjectArrayElement(array, i, NativeObjectToManaged(found[i]));
    return array;
}

MonoObject* Resources_GetBuiltinResource(MonoReflectionType* type, MonoString* path)
{
    // The path is checked before the type, so a call with both null reports the path.
    if (!path || ManagedStringLength(path) == 0)
        RaiseArgumentException("Invalid path");
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(type));
    MonoClass* klass = ManagedClassOf(type);
    if (!klass)
        return nullptr;
    const int classID = ClassIDFromScriptingClass(klass);
    Object* object = GetBuiltinResourceManager().GetResource(classID, ConvertManagedString(path).c_str());
    MonoObject* wrapper = NativeObjectToManaged(object);
    // The lookup goes by native class ID, so the wrapper is tested once more against the exact
    // managed class that was requested.
    return wrapper && mono_object_isinst(wrapper, klass) ? wrapper : nullptr;
}

// There are no asset paths in a player.
MonoObject* Resources_LoadAssetAtPath(MonoString*, MonoReflectionType* type)
{
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(type));
    return nullptr;
}

// Runs in the main-thread step of the loading queue, in turn with level loads.
MonoObject* Resources_UnloadUnusedAssets()
{
    AsyncOperation* operation = QueueUnloadUnusedAssets();
    // The managed operation takes its own reference; the caller's is dropped.
    MonoObject* managed = AsyncOperationToManaged(operation);
    // Must stay after the conversion: dropping this reference first could destroy the operation
    // before the managed side holds its own.
    operation->Release();
    return managed;
}

const InternalCallEntry kResourcesBindings[] = {
    {"OrvunEngine.Resources::Load", reinterpret_cast<const void*>(Resources_Load)},
    {"OrvunEngine.Resources::LoadAll", reinterpret_cast<const void*>(Resources_LoadAll)},
    {"OrvunEngine.Resources::GetBuiltinResource", reinterpret_cast<const void*>(Resources_GetBuiltinResource)},
    {"OrvunEngine.Resources::LoadAssetAtPath", reinterpret_cast<const void*>(Resources_LoadAssetAtPath)},
    {"OrvunEngine.Resources::UnloadUnusedAssets", reinterpret_cast<const void*>(Resources_UnloadUnusedAssets)},
};
}  // namespace

void RegisterResourcesBindings()
{
    RegisterInternalCallList(kResourcesBindings, std::size(kResourcesBindings));
}
