#pragma once
// Scripts see every engine object through a managed wrapper, an instance of the managed class of
// the same name in "OrvunEngine" whose first two fields are the object's instance ID and its
// cached native pointer. These are the conversions every binding makes between the two sides,
// and the liveness and equality rules scripts observe.

#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/PPtr.h"

class IScriptingBridge;

// Where OrvunEngine.Object keeps its two fields, asked of the runtime when the engine assembly
// loads (the collector's object header comes first).
struct ManagedObjectLayout
{
    size_t instanceIDOffset = 0;
    size_t cachedPtrOffset = 0;
};
extern ManagedObjectLayout g_ManagedObjectLayout;

// Caches OrvunEngine.Object and its field offsets; null forgets them. False, reported, when the
// class lacks either field.
bool SetEngineObjectClass(MonoClass* klass);
MonoClass* GetEngineObjectClass();

// The object model binds wrappers through this: pinned handles and the cached pointer.
IScriptingBridge& GetMonoScriptingBridge();

// 0 and null for a null wrapper; the setters expect a wrapper.
inline int GetManagedInstanceID(MonoObject* wrapper)
{
    return wrapper ? *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(wrapper) + g_ManagedObjectLayout.instanceIDOffset)
                   : 0;
}
inline Object* GetManagedCachedPtr(MonoObject* wrapper)
{
    return wrapper ? *reinterpret_cast<Object**>(reinterpret_cast<char*>(wrapper) + g_ManagedObjectLayout.cachedPtrOffset)
                   : nullptr;
}
inline void SetManagedInstanceID(MonoObject* wrapper, int instanceID)
{
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(wrapper) + g_ManagedObjectLayout.instanceIDOffset) = instanceID;
}
// The pointer is native memory to the collector, so no write barrier is needed.
inline void SetManagedCachedPtr(MonoObject* wrapper, Object* native)
{
    *reinterpret_cast<Object**>(reinterpret_cast<char*>(wrapper) + g_ManagedObjectLayout.cachedPtrOffset) = native;
}

// The object's wrapper, made and bound on first use; null for null, for a script component
// (whose wrapper is its script instance) and for a class without a managed class.
MonoObject* NativeObjectToManaged(Object* object);
inline MonoObject* ComponentToManaged(Object* component) { return NativeObjectToManaged(component); }
// Binds a wrapper the binding made first; when another thread bound one meanwhile, that one is
// returned and the new instance is left to the collector.
MonoObject* AttachManagedWrapper(MonoObject* wrapper, Object* object);
// No constructor is run.
MonoObject* NewManagedObjectForClassID(int classID);
MonoObject* InstanceIDToManaged(int instanceID);

// The offset of the class's first instance field (the object header included); 0 when it has none.
size_t FirstInstanceFieldOffset(MonoClass* klass);
// Curves, gradients, rect offsets and styles own one native record through their first field; the
// slot holding its address, or null for a null wrapper.
void** GetWrapperNativePointerSlot(MonoObject* wrapper);
// The same for the frequent calls of one binding: the offset is asked of the runtime once per
// class. A cache belongs to one thread.
struct WrapperFieldCache
{
    MonoClass* klass = nullptr;
    size_t offset = 0;
};
void** GetWrapperNativePointerSlot(MonoObject* wrapper, WrapperFieldCache& cache);

// A native thing that is no Object but has a managed side: its first word is the handle.
struct TrackedObjectHolder
{
    uint32_t gcHandle; // 0 when none
};
// The holder's managed instance, made on first use (or after it was collected) with the holder's
// address in its first field.
MonoObject* TrackedObjectToManaged(TrackedObjectHolder* holder, MonoClass* klass);
// For a holder that dies: its instance's pointer is cleared (later use from scripts raises instead
// of reaching freed memory) and the handle freed.
void ReleaseTrackedObject(TrackedObjectHolder& holder);

// The native object of T's class behind the wrapper, or null: null for a null wrapper, for a
// destroyed object and for an object of another class. A cleared pointer goes through the
// instance ID, which brings an unloaded asset back.
template <class T>
T* ManagedObjectToNativeOrNull(MonoObject* wrapper)
{
    if (!wrapper)
        return nullptr;
    // The cached object is class-checked too: a wrapper of another class must never be used as a T.
    if (Object* cached = GetManagedCachedPtr(wrapper))
        return CheckedObjectCast<T>(cached);
    return CheckedObjectCast<T>(PPtr<Object>(GetManagedInstanceID(wrapper)).Resolve());
}

// As above; raises a NullReferenceException with an empty message instead of answering null.
template <class T>
T* ManagedObjectToNative(MonoObject* wrapper)
{
    T* native = ManagedObjectToNativeOrNull<T>(wrapper);
    if (!native)
        RaiseNullExceptionNoMessage(wrapper);
    return native;
}

// A script component reached only through its instance ID counts as destroyed.
bool IsNativeObjectAlive(MonoObject* wrapper);
// Null and destroyed are equal; two live wrappers are equal when their instance IDs are.
bool CompareBaseObjects(MonoObject* lhs, MonoObject* rhs);

// The class ID of the nearest "OrvunEngine" class up the chain that names a native class
// (ScriptableObject standing for MonoBehaviour); -1 when none does.
int ClassIDFromScriptingClass(MonoClass* klass);
MonoClass* ClassIDToScriptingClass(int classID);

