/*
 * Finds a built-in resource by native class ID and name, then checks the managed wrapper against
 * the type the script asked for.
 */
#include "Runtime/Player/BuiltinResourcesForScripts.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

MonoObject* GetBuiltinResourceForScripts(MonoReflectionType* type, MonoString* path)
{
    if (!path || ManagedStringLength(path) == 0)
        RaiseArgumentException("Invalid path");
    ScriptingManager& manager = GetScriptingManager();
    MonoClass* klass = ScriptingClassFromSystemType(manager.GetScriptingTypeRegistry(), type);
    const int classID = klass ? manager.ClassIDForScriptingClass(klass) : -1;
    // Reached both when the type has no managed class and when that class has no class ID.
    if (classID == -1)
        return nullptr;
    MonoObject* wrapper =
        NativeObjectToManaged(GetBuiltinResourceManager().GetResource(classID, ConvertManagedString(path).c_str()));
    if (!wrapper)
        return nullptr;
    MonoClass* wrapperClass = mono_object_get_class(wrapper);
    // The lookup went by class ID alone, so the wrapper's managed class still has to be compared;
    // the same class or a subclass passes.
    return wrapperClass == klass || mono_class_is_subclass_of(wrapperClass, klass, false) ? wrapper : nullptr;
}
