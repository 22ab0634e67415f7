/*
 * Connects the managed asset bundle classes to the native loading code through a table of internal
 * calls. A call turns its managed arguments into native ones, lets the bundle or a loader do the
 * work, and wraps the result for the script. Asynchronous calls return a managed request that
 * shares ownership of a reference-counted native operation. Loads by type turn the managed type
 * into a class first and use it as a filter.
 */
#include "Runtime/Mono/Bindings/AssetBundleBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <iterator>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AssetBundleCreation.h"
#include "Runtime/Loading/PreloadLevelOperation.h"
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/Bindings/ManagedTypeFilter.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

namespace
{
// Two failures end in the same null exception: a request without a native operation, raised inside
// ManagedToAsyncOperation, and an operation of another kind, for which the cast gives null.
AssetBundleCreateRequest* CreateRequestOf(MonoObject* self)
{
    AssetBundleCreateRequest* request = dynamic_cast<AssetBundleCreateRequest*>(&ManagedToAsyncOperation(self));
    if (!request)
        RaiseNullExceptionNoMessage(self);
    return request;
}

// A null type raises an argument exception. The result can still be null when no class is found
// for the type, so callers have to test it.
MonoClass* ManagedClassOf(MonoReflectionType* type)
{
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(type));
    return ScriptingClassFromSystemType(GetScriptingManager().GetScriptingTypeRegistry(), type);
}

MonoObject* AssetBundleCreateRequest_get_assetBundle(MonoObject* self)
{
    return NativeObjectToManaged(CreateRequestOf(self)->GetAssetBundle());
}

void AssetBundleCreateRequest_DisableCompatibilityChecks(MonoObject* self)
{
    CreateRequestOf(self)->DisableCompatibilityChecks();
}

MonoObject* AssetBundle_CreateFromMemory(MonoArray* data)
{
    // A null array gives a null request, not an exception.
    if (!data)
        return nullptr;
    // The request is given the start and length of the managed array's own storage.
    AssetBundleCreateRequest* request =
        new AssetBundleCreateRequest(GetManagedArrayStart<uint8_t>(data), GetManagedArrayLength(data));
    // The managed request takes its own reference; the maker's is dropped.
    MonoObject* managed =
        AsyncOperationToManaged(request, GetScriptingManager().GetCommonClasses().assetBundleCreateRequest);
    // Must come after the wrapping: released earlier, the request could be destroyed before the
    // managed object holds its reference.
    request->Release();
    return managed;
}

MonoObject* AssetBundle_CreateFromFile(MonoString* path)
{
    return NativeObjectToManaged(CreateBundleFromFile(ConvertManagedString(path)));
}

MonoObject* AssetBundle_get_mainAsset(MonoObject* self)
{
    return NativeObjectToManaged(ManagedObjectToNative<AssetBundle>(self)->GetMainAsset());
}

MonoBoolean AssetBundle_Contains(MonoObject* self, MonoString* name)
{
    return ManagedObjectToNative<AssetBundle>(self)->Contains(ConvertManagedString(name));
}

MonoObject* AssetBundle_Load(MonoObject* self, MonoString* name, MonoReflectionType* type)
{
    AssetBundle* bundle = ManagedObjectToNative<AssetBundle>(self);
    MonoClass* klass = ManagedClassOf(type);
    // A type without a class matches nothing, so the answer is null and the bundle is not
    // searched.
    if (!klass)
        return nullptr;
    return NativeObjectToManaged(bundle->LoadNamed(ConvertManagedString(name), ManagedTypeFilter(klass)));
}

MonoObject* AssetBundle_LoadAsync(MonoObject* self, MonoString* name, MonoReflectionType* type)
{
    AssetBundle* bundle = ManagedObjectToNative<AssetBundle>(self);
    // The type is only checked for null here. It is not passed to the native load, which gets just
    // the bundle and the name; it travels on the managed request in its assetType field.
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(type));
    MonoClass* requestClass = GetScriptingManager().GetCommonClasses().assetBundleRequest;
    PreloadLevelOperation* operation = LoadAssetBundleAssetAsync(*bundle, ConvertManagedString(name));
    MonoObject* request = AsyncOperationToManaged(operation, requestClass);
    // Drops the maker's reference, as in AssetBundle_CreateFromMemory; the managed request keeps
    // the operation alive from here on.
    operation->Release();
    // Through the runtime's setter: it keeps the collector's write barrier.
    mono_field_set_value(request, mono_class_get_field_from_name(requestClass, "bundle"), self);
    // Fields are looked up by name, so renaming one in the managed class means changing the string
    // here too.
    mono_field_set_value(request, mono_class_get_field_from_name(requestClass, "assetPath"), name);
    mono_field_set_value(request, mono_class_get_field_from_name(requestClass, "assetType"), type);
    return request;
}

MonoArray* AssetBundle_LoadAll(MonoObject* self, MonoReflectionType* type)
{
    AssetBundle* bundle = ManagedObjectToNative<AssetBundle>(self);
    MonoClass* klass = ManagedClassOf(type);
    std::vector<Object*> found;
    // Without a class the list stays empty and the script gets an array of length 0, where
    // AssetBundle_Load returns null.
    if (klass)
        bundle->LoadAllOfType(ManagedTypeFilter(klass), found);
    // The element type is the engine's base object class whatever type was asked for, so a script
    // wanting a narrower array has to convert it.
    MonoArray* array = NewManagedArray(GetEngineObjectClass(), found.size());
    for (size_t i = 0; i < found.size(); ++i)
        SetManagedObjectArrayElement(array, i, NativeObjectToManaged(found[i]));
    return array;
}

// A bundle already unloaded is gone with its files: that is said rather than raised.
void AssetBundle_Unload(MonoObject* self, MonoBoolean unloadAllLoadedObjects)
{
    // The variant that may return null is used so that a missing native bundle can be reported
    // below instead of raising.
    AssetBundle* bundle = ManagedObjectToNativeOrNull<AssetBundle>(self);
    if (!bundle)
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }
    UnloadAssetBundle(*bundle, unloadAllLoadedObjects);
}

// The strings name the managed methods as namespace, class and method. They have to match the
// managed declarations exactly, and the bound function has to keep the matching parameters: the
// instance comes first for instance methods, while the two CreateFrom calls are static and have
// none.
const InternalCallEntry kAssetBundleBindings[] = {
    {"OrvunEngine.AssetBundleCreateRequest::get_assetBundle", BindingFunction(AssetBundleCreateRequest_get_assetBundle)},
    {"OrvunEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
     BindingFunction(AssetBundleCreateRequest_DisableCompatibilityChecks)},
    {"OrvunEngine.AssetBundle::CreateFromMemory", BindingFunction(AssetBundle_CreateFromMemory)},
    {"OrvunEngine.AssetBundle::CreateFromFile", BindingFunction(AssetBundle_CreateFromFile)},
    {"OrvunEngine.AssetBundle::get_mainAsset", BindingFunction(AssetBundle_get_mainAsset)},
    {"OrvunEngine.AssetBundle::Contains", BindingFunction(AssetBundle_Contains)},
    {"OrvunEngine.AssetBundle::Load", BindingFunction(AssetBundle_Load)},
    {"OrvunEngine.AssetBundle::LoadAsync", BindingFunction(AssetBundle_LoadAsync)},
    {"OrvunEngine.AssetBundle::LoadAll", BindingFunction(AssetBundle_LoadAll)},
    {"OrvunEngine.AssetBundle::Unload", BindingFunction(AssetBundle_Unload)},
};
}  // namespace

// Has to run before a script makes the first of these calls, since the runtime finds the native
// functions through this registration.
void RegisterAssetBundleBindings()
{
    RegisterInternalCallList(kAssetBundleBindings, std::size(kAssetBundleBindings));
}
