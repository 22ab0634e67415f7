/*
 * Links native objects to their managed wrappers and answers questions of liveness and identity
 * about them. SetEngineObjectClass has to succeed first: until it has found the two fields of the
 * managed base class, AttachManagedWrapper refuses to bind. NativeObjectToManaged then reuses an
 * object's wrapper or creates and attaches one. Tracked holders are a separate scheme, in which a
 * handle in native memory keeps the managed instance and the instance's first field points back to
 * the holder.
 */
#include "Runtime/Mono/ScriptingObjectWrapper.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/IScriptingBridge.h"

ManagedObjectLayout g_ManagedObjectLayout;

namespace
{
MonoClass* s_EngineObjectClass = nullptr;

class ScriptingBridge_Mono : public IScriptingBridge
{
public:
    // The second argument asks for a pinned handle, so the collector does not move the wrapper
    // while the handle exists.
    uint32_t CreatePinnedGCHandle(MonoObject* wrapper) override { return mono_gchandle_new(wrapper, true); }
    void FreeGCHandle(uint32_t handle) override { mono_gchandle_free(handle); }
    // Without the leading :: the name would find this member, and the call would recurse without
    // end.
    void SetManagedCachedPtr(MonoObject* wrapper, Object* native) override { ::SetManagedCachedPtr(wrapper, native); }
};

bool FieldOffset(MonoClass* klass, const char* name, size_t& offset)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (!field)
        return false;
    // The runtime counts this offset from the start of the object, header included, so it can be
    // added to the object pointer directly.
    offset = mono_field_get_offset(field);
    return true;
}


}  // namespace

bool SetEngineObjectClass(MonoClass* klass)
{
    // The old class and layout go first, so after a failed call nothing can be bound by stale
    // offsets. A null class is a plain reset and counts as success.
    s_EngineObjectClass = nullptr;
    g_ManagedObjectLayout = ManagedObjectLayout();
    if (!klass)
        return true;
    ManagedObjectLayout layout;
    if (!FieldOffset(klass, "instanceId", layout.instanceIDOffset) ||
        !FieldOffset(klass, "nativeObject", layout.cachedPtrOffset))
    {
        ErrorString("OrvunEngine.Object lacks its fields instanceId and nativeObject; no engine object can have a "
                    "managed wrapper");
        return false;
    }
    s_EngineObjectClass = klass;
    g_ManagedObjectLayout = layout;
    return true;
}

MonoClass* GetEngineObjectClass()
{
    return s_EngineObjectClass;
}

IScriptingBridge& GetMonoScriptingBridge()
{
    static ScriptingBridge_Mono s_Bridge;
    return s_Bridge;
}

MonoObject* NativeObjectToManaged(Object* object)
{
    if (!object)
        return nullptr;
    if (MonoObject* wrapper = object->GetManagedWrapper())
        return wrapper;
    // Script classes derived from MonoBehaviour share this one ID, so it cannot tell which managed
    // class to create. Such an object has a wrapper only if one was attached to it.
    if (object->GetCachedClassID() == ClassID::MonoBehaviour)
        return nullptr;
    MonoObject* wrapper = NewManagedObjectForClassID(object->GetCachedClassID());
    return wrapper ? AttachManagedWrapper(wrapper, object) : nullptr;
}

MonoObject* AttachManagedWrapper(MonoObject* wrapper, Object* object)
{
    if (!object)
        return nullptr;
    if (!s_EngineObjectClass)
    {
        ErrorStringObject("A managed wrapper cannot be bound before the engine assembly is loaded", object->GetInstanceID());
        return nullptr;
    }
    // Two threads may each have created a wrapper for the same object. The check under the lock
    // binds the first, and the second caller gets that one back while its own stays unbound.
    LockInstanceIdMap();
    MonoObject* bound = object->GetManagedWrapper();
    if (!bound && wrapper)
    {
        // Pointer and ID are filled in before the object hands the wrapper out, since
        // NativeObjectToManaged reads GetManagedWrapper without this lock.
        SetManagedCachedPtr(wrapper, object);
        SetManagedInstanceID(wrapper, object->GetInstanceID());
        object->SetManagedWrapper(wrapper);
        bound = object->GetManagedWrapper();
    }
    UnlockInstanceIdMap();
    return bound;
}

MonoObject* NewManagedObjectForClassID(int classID)
{
    return NewInstanceForClassID(classID);
}

MonoObject* InstanceIDToManaged(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return NativeObjectToManaged(PPtr<Object>(instanceID).Resolve());
}

// Zero means that the whole chain has no instance field; it cannot be a real offset, because the
// object header comes first. For a class with its own int and a base declaring one pointer, the
// answer is the pointer's offset.
size_t FirstInstanceFieldOffset(MonoClass* klass)
{
    // Base fields come first: the class's own only when no base class declares any.
    if (MonoClass* parent = klass ? mono_class_get_parent(klass) : nullptr)
    {
        if (const size_t inherited = FirstInstanceFieldOffset(parent))
            return inherited;
    }
    void* iterator = nullptr;
    while (klass)
    {
        MonoClassField* field = mono_class_get_fields(klass, &iterator);
        if (!field)
            break;
        if (!(mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC))
            return mono_field_get_offset(field);
    }
    return 0;
}

void** GetWrapperNativePointerSlot(MonoObject* wrapper)
{
    const size_t offset = wrapper ? FirstInstanceFieldOffset(mono_object_get_class(wrapper)) : 0;
    return offset ? reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + offset) : nullptr;
}

void** GetWrapperNativePointerSlot(MonoObject* wrapper, WrapperFieldCache& cache)
{
    if (!wrapper)
        return nullptr;
    MonoClass* klass = mono_object_get_class(wrapper);
    // One class is remembered: a run of wrappers of the same class walks the fields once, and a
    // change of class walks them again. A zero offset is remembered too.
    if (klass != cache.klass)
    {
        cache.offset = FirstInstanceFieldOffset(klass);
        cache.klass = klass;
    }
    return cache.offset ? reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + cache.offset) : nullptr;
}

// The class counts only when an instance has to be made; an existing one is returned whatever its
// class. The first instance field of that class has to be the pointer-sized one meant for the
// holder.
MonoObject* TrackedObjectToManaged(TrackedObjectHolder* holder, MonoClass* klass)
{
    if (!holder)
        return nullptr;
    if (holder->gcHandle)
    {
        if (MonoObject* target = mono_gchandle_get_target(holder->gcHandle))
            return target;
        mono_gchandle_free(holder->gcHandle);
        holder->gcHandle = 0;
    }
    MonoObject* instance = NewScriptingObject(klass);
    if (!instance)
        return nullptr;
    // This handle is a strong one, so the instance stays alive until ReleaseTrackedObject frees
    // it.
    holder->gcHandle = mono_gchandle_new(instance, true);
    // The holder is native memory to the collector, so no write barrier is needed.
    *reinterpret_cast<TrackedObjectHolder**>(reinterpret_cast<char*>(instance) + FirstInstanceFieldOffset(klass)) =
        holder;
    return instance;
}

void ReleaseTrackedObject(TrackedObjectHolder& holder)
{
    if (!holder.gcHandle)
        return;
    // After the runtime ended there is neither handle nor instance left to touch.
    if (!IsScriptingRuntimeInitialized())
    {
        holder.gcHandle = 0;
        return;
    }
    // The back pointer is cleared while the handle still leads to the instance, as managed code
    // may keep the instance longer than the holder exists.
    if (MonoObject* target = mono_gchandle_get_target(holder.gcHandle))
    {
        if (void** slot = GetWrapperNativePointerSlot(target))
            *slot = nullptr;
    }
    mono_gchandle_free(holder.gcHandle);
    holder.gcHandle = 0;
}

bool IsNativeObjectAlive(MonoObject* wrapper)
{
    if (!wrapper)
        return false;
    if (GetManagedCachedPtr(wrapper))
        return true;
    // A null pointer is not final, as the instance ID may still resolve to an object. A
    // MonoBehaviour is excluded and so counts as alive only through its pointer.
    Object* object = CheckedObjectCast<Object>(PPtr<Object>(GetManagedInstanceID(wrapper)).Resolve());
    return object && object->GetCachedClassID() != ClassID::MonoBehaviour;
}

// A wrapper whose native object is gone equals null, and two such wrappers equal each other
// whatever their IDs. Live ones are compared by ID: 12 equals 12 but not 40.
bool CompareBaseObjects(MonoObject* lhs, MonoObject* rhs)
{
    const bool lhsNull = !lhs || !IsNativeObjectAlive(lhs);
    const bool rhsNull = !rhs || !IsNativeObjectAlive(rhs);
    if (!rhs)
        return lhsNull;
    if (lhsNull || rhsNull)
        return lhsNull == rhsNull;
    return GetManagedInstanceID(lhs) == GetManagedInstanceID(rhs);
}

// Climbs to the nearest class in the engine's namespace that has a native class of the same name.
// A game's own Enemy deriving from MonoBehaviour is passed over for its namespace, and its parent
// gives the ID; -1 when the chain runs out.
int ClassIDFromScriptingClass(MonoClass* klass)
{
    for (; klass; klass = mono_class_get_parent(klass))
    {
        if (strcmp(mono_class_get_namespace(klass), "OrvunEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
        // Looked up under the other script base's name, so classes derived from either get the
        // same ID.
        if (strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        const int classID = ClassRegistry::ClassNameToId(name);
        if (classID != -1)
            return classID;
    }
    return -1;
}

MonoClass* ClassIDToScriptingClass(int classID)
{
    return GetScriptingManager().ClassIDToScriptingClass(classID);
}

