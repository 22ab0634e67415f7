#pragma once
// What scripts do to whole objects: create script objects (ScriptableObject classes, which live in
// a script component without a game object), destroy objects later or at once, unload assets, and
// list the loaded objects of a managed type.

#include <string>

#include "Runtime/Mono/ScriptingTypes.h"

class MonoScript;
class Object;

// Which objects FindAllObjectsOfType answers.
enum FindObjectsMode
{
    // Every loaded object except hidden ones (hide flag 4).
    kFindIncludingAssets = 0,
    // As above, without persistent objects and without what is not active in the hierarchy.
    kFindSceneObjects = 1,
    // Every loaded object, hidden ones included.
    kFindAllObjects = 2,
};

// True, with an error naming the call, for one of the engine's managers, which scripts may neither
// destroy, unload nor copy.
bool RefuseEngineManager(Object& object, const char* call);
// Refused in edit mode and for the engine's managers. With no delay a behaviour, or the behaviours of a game object and of its
// direct children, are disabled at once; the destruction itself always waits for the delayed calls.
void DestroyObjectFromScripting(int instanceID, float delay);
// Now, with the engine's refusals and the managers'; assets are not treated differently.
void DestroyObjectImmediateFromScripting(Object* object, bool allowDestroyingAssets);
// Out of memory without destruction messages; null is ignored. Game objects, the components of
// one and the engine's managers are refused with an error: they are not assets.
void UnloadAssetFromScripting(Object* object);
// An array of the requested type in ascending instance-ID order; null, reported, for a type that
// is no engine object type.
MonoArray* FindAllObjectsOfType(MonoReflectionType* type, FindObjectsMode mode);

// The script asset of a ScriptableObject class; null, reported, for a null class, a class without
// a script, one that did not compile or one that is no ScriptableObject.
MonoScript* FindScriptForScriptableObjectClass(MonoClass* klass);
// New script objects and their constructed managed instances; null, reported, as above. A type
// without a managed class gives null silently.
MonoObject* CreateScriptableObjectFromType(MonoReflectionType* type);
MonoObject* CreateScriptableObjectByName(const std::string& className);
// The managed constructor's hook: an instance made with new (not bound yet) is warned about and
// still gets its native object.
void CreateScriptableObjectForManagedObject(MonoObject* instance);
