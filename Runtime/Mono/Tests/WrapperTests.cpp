/*
 * Checks the link between native objects and their managed wrappers. A wrapper holds an instance
 * ID and a cached native pointer, while the native object holds a handle to its wrapper;
 * conversions use the pointer when it is set and the ID when it is not. The tests follow that link
 * through creation, collection, destruction and a race between threads, and often repeat a native
 * check through a managed binding. The rest covers the mapping between class IDs and managed
 * classes, and instances tied to a tracked holder.
 */
#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>

#include <atomic>
#include <thread>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "ScriptingTestEnvironment.h"

namespace
{
MonoClass* EngineClass(const char* name)
{
    return GetMonoManager().GetEngineClass(name, false);
}

class ManagedWrapperTest : public ScriptingObjectTest
{
protected:
    // A wrapper that names the object by instance ID only, as one whose pointer was cleared.
    MonoObject* WrapperByIDOnly(int instanceID)
    {
        // A new instance starts with ID 0 and a null pointer, so setting the ID alone leaves
        // conversions nothing but the ID to go by.
        MonoObject* wrapper = NewManagedObjectForClassID(Object::kClassID);
        SetManagedInstanceID(wrapper, instanceID);
        return wrapper;
    }

    // What the conversion binding gave a script: the instance ID, or the exception it raised.
    std::string ConvertInScript(MonoObject* wrapper, bool asScript)
    {
        // The managed method catches the exception and returns it as text, its type, a bar and its
        // message; an empty message leaves the bar at the end. With asScript the wrapper is
        // converted to a MonoScript, otherwise to a TextAsset.
        ScriptingInvocation invocation("ScriptingTests", "Natives", "CatchConversion");
        invocation.Arguments().AddObject(wrapper);
        invocation.Arguments().AddBoolean(asScript);
        return ConvertManagedString(reinterpret_cast<MonoString*>(invocation.Invoke()));
    }
};

TEST_F(ManagedWrapperTest, TheRuntimeGivesTheOffsetsOfTheTwoWrapperFields)
{
    MonoClass* engineObject = EngineClass("Object");
    ASSERT_EQ(GetEngineObjectClass(), engineObject);
    // The expected offsets are asked from the runtime by field name, so adding or moving managed
    // fields does not break the test, but renaming either of these two does.
    const size_t instanceID = mono_field_get_offset(mono_class_get_field_from_name(engineObject, "instanceId"));
    const size_t cachedPtr = mono_field_get_offset(mono_class_get_field_from_name(engineObject, "nativeObject"));
    EXPECT_EQ(g_ManagedObjectLayout.instanceIDOffset, instanceID);
    EXPECT_EQ(g_ManagedObjectLayout.cachedPtrOffset, cachedPtr);
    EXPECT_GE(instanceID, sizeof(void*) * 2) << "the collector's object header comes first";
    // Both readers accept a null wrapper and answer with the values of an unbound one.
    EXPECT_EQ(GetManagedInstanceID(nullptr), 0);
    EXPECT_EQ(GetManagedCachedPtr(nullptr), nullptr);
}

TEST_F(ManagedWrapperTest, AnObjectKeepsOneWrapperBoundThroughAPinnedHandle)
{
    TextAsset* asset = Make<TextAsset>();
    ASSERT_NE(asset, nullptr);
    MonoObject* wrapper = NativeObjectToManaged(asset);
    ASSERT_NE(wrapper, nullptr);
    // Every route to the wrapper has to end at the same managed object, or scripts would see two
    // identities for one asset.
    EXPECT_EQ(NativeObjectToManaged(asset), wrapper);
    EXPECT_EQ(ComponentToManaged(asset), wrapper);
    EXPECT_EQ(InstanceIDToManaged(asset->GetInstanceID()), wrapper);
    EXPECT_EQ(GetManagedInstanceID(wrapper), asset->GetInstanceID());
    EXPECT_EQ(GetManagedCachedPtr(wrapper), asset);
    EXPECT_EQ(mono_object_get_class(wrapper), EngineClass("TextAsset"));
    ASSERT_NE(asset->GetGCHandle(), 0u);
    EXPECT_EQ(mono_gchandle_get_target(asset->GetGCHandle()), wrapper);
    // The raw wrapper pointer may be used after this collection only because the asset's handle
    // pins its target.
    mono_gc_collect(mono_gc_max_generation());
    EXPECT_EQ(NativeObjectToManaged(asset), wrapper) << "the handle keeps the wrapper where it is";
    EXPECT_EQ(NativeObjectToManaged(nullptr), nullptr);
    EXPECT_EQ(InstanceIDToManaged(0), nullptr);
}

TEST_F(ManagedWrapperTest, ADestroyedObjectLeavesItsWrapperWithTheIDAndNoPointer)
{
    TextAsset* asset = Make<TextAsset>();
    // Read now, since the asset cannot be asked once it is destroyed.
    const int instanceID = asset->GetInstanceID();
    MonoObject* wrapper = NativeObjectToManaged(asset);
    // The test takes a pinned handle of its own, so that the wrapper stays alive and in place
    // after the asset is gone and can still be inspected.
    uint32_t handle = mono_gchandle_new(wrapper, true);
    DestroyObjectLocked(asset);

    EXPECT_EQ(GetManagedInstanceID(wrapper), instanceID);
    EXPECT_EQ(GetManagedCachedPtr(wrapper), nullptr);
    EXPECT_FALSE(IsNativeObjectAlive(wrapper));
    EXPECT_EQ(ManagedObjectToNativeOrNull<TextAsset>(wrapper), nullptr);
    EXPECT_EQ(InstanceIDToManaged(instanceID), nullptr);
    // To a script, a wrapper whose object was destroyed behaves like a null reference.
    EXPECT_EQ(ConvertInScript(wrapper, false), "System.NullReferenceException|");
    mono_gchandle_free(handle);
}

// A wrapper whose object is of another class must never be used as that class, also while its
// pointer is cached.
TEST_F(ManagedWrapperTest, ConvertsOnlyToTheClassOfTheObjectOrItsBases)
{
    TextAsset* asset = Make<TextAsset>();
    MonoScript* script = Make<MonoScript>();
    MonoObject* assetWrapper = NativeObjectToManaged(asset);
    MonoObject* scriptWrapper = NativeObjectToManaged(script);
    // Makes sure that the pointer is set, so the refusals below are not just failed lookups by ID.
    ASSERT_NE(GetManagedCachedPtr(assetWrapper), nullptr);

    EXPECT_EQ(ManagedObjectToNativeOrNull<TextAsset>(assetWrapper), asset);
    EXPECT_EQ(ManagedObjectToNativeOrNull<MonoScript>(assetWrapper), nullptr);
    // A MonoScript is a TextAsset, so this direction works, while the plain asset above is refused
    // as a MonoScript.
    EXPECT_EQ(ManagedObjectToNativeOrNull<TextAsset>(scriptWrapper), script);
    EXPECT_EQ(ManagedObjectToNativeOrNull<Object>(scriptWrapper), script);
    EXPECT_EQ(ManagedObjectToNativeOrNull<TextAsset>(nullptr), nullptr);

    EXPECT_EQ(ConvertInScript(assetWrapper, false), std::to_string(asset->GetInstanceID()));
    EXPECT_EQ(ConvertInScript(assetWrapper, true), "System.NullReferenceException|");
    EXPECT_EQ(ConvertInScript(scriptWrapper, true), std::to_string(script->GetInstanceID()));
    EXPECT_EQ(ConvertInScript(nullptr, false), "System.NullReferenceException|");
}

TEST_F(ManagedWrapperTest, AClearedPointerIsFoundAgainThroughTheInstanceID)
{
    TextAsset* asset = Make<TextAsset>();
    MonoObject* byID = WrapperByIDOnly(asset->GetInstanceID());
    // The pointer is null here, yet the object counts as alive because its ID still resolves.
    EXPECT_TRUE(IsNativeObjectAlive(byID));
    EXPECT_EQ(ManagedObjectToNativeOrNull<TextAsset>(byID), asset);
    // The class is checked on the route through the ID as well.
    EXPECT_EQ(ManagedObjectToNativeOrNull<MonoScript>(byID), nullptr);
    EXPECT_EQ(ConvertInScript(byID, true), "System.NullReferenceException|");
    // No object has this ID, so neither the pointer nor the ID leads anywhere.
    EXPECT_FALSE(IsNativeObjectAlive(WrapperByIDOnly(-123456)));
    EXPECT_FALSE(IsNativeObjectAlive(nullptr));
}

TEST_F(ManagedWrapperTest, ComparesByLivenessAndInstanceID)
{
    TextAsset* live = Make<TextAsset>();
    TextAsset* other = Make<TextAsset>();
    TextAsset* doomed = Make<TextAsset>();
    MonoObject* liveWrapper = NativeObjectToManaged(live);
    // A second managed object for the same asset, so equality cannot come from comparing managed
    // references.
    MonoObject* sameID = WrapperByIDOnly(live->GetInstanceID());
    MonoObject* otherWrapper = NativeObjectToManaged(other);
    MonoObject* dead = NativeObjectToManaged(doomed);
    // Keeps the wrapper of the destroyed object alive and unmoved until the loop is done.
    uint32_t keepDead = mono_gchandle_new(dead, true);
    DestroyObjectLocked(doomed);
    MonoObject* alsoDead = WrapperByIDOnly(-987654);

    struct Case
    {
        const char* name;
        MonoObject* lhs;
        MonoObject* rhs;
        bool equal;
    };
    // Null and destroyed count as one and the same, so "two destroyed" are equal although their
    // IDs differ. If just one side is alive the two are unequal, and if both are, the instance ID
    // decides.
    const Case cases[] = {
        {"null and null", nullptr, nullptr, true},
        {"null and destroyed", nullptr, dead, true},
        {"destroyed and null", dead, nullptr, true},
        {"two destroyed", dead, alsoDead, true},
        {"live and null", liveWrapper, nullptr, false},
        {"null and live", nullptr, liveWrapper, false},
        {"live and destroyed", liveWrapper, dead, false},
        {"two wrappers of one object", liveWrapper, sameID, true},
        {"two live objects", liveWrapper, otherWrapper, false},
        {"a wrapper and itself", otherWrapper, otherWrapper, true},
    };
    MonoMethod* internalCall = mono_class_get_method_from_name(EngineClass("Object"), "CompareBaseObjectsInternal", 2);
    ASSERT_NE(internalCall, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompareBaseObjects(c.lhs, c.rhs), c.equal);
        // Scripts reach the same rule through the binding.
        void* arguments[] = {c.lhs, c.rhs};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(internalCall, nullptr, arguments, &exception);
        ASSERT_EQ(exception, nullptr);
        // The managed bool comes back boxed, so it is unboxed before it is compared.
        EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0, c.equal);
    }
    mono_gchandle_free(keepDead);
}

// Bindings on several threads may hand one object to scripts at once; one wrapper wins.
TEST_F(ManagedWrapperTest, ThreadsRacingToBindGetOneWrapper)
{
    TextAsset* asset = Make<TextAsset>();
    // Four is also the most threads that can be attached besides the main one, as
    // ScriptingThreadTest checks, so a higher number would not work here.
    constexpr int kThreads = 4;
    MonoObject* bound[kThreads] = {};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ASSERT_NE(AttachCurrentThreadToScripting(mono_get_root_domain()), nullptr);
            // Each thread brings its own candidate, so there really are four wrappers competing
            // for one asset.
            MonoObject* fresh = NewManagedObjectForClassID(TextAsset::kClassID);
            ++ready;
            // Holds every thread until all have a candidate, so that the attach calls come as
            // close together as possible.
            while (ready.load() < kThreads)
                std::this_thread::yield();
            // Returns the wrapper that won, which need not be the one passed in; callers have to
            // go on with the result.
            bound[t] = AttachManagedWrapper(fresh, asset);
            EXPECT_TRUE(DetachCurrentThreadFromScripting());
        });
    for (std::thread& thread : threads)
        thread.join();
    MonoObject* wrapper = asset->GetManagedWrapper();
    ASSERT_NE(wrapper, nullptr);
    for (MonoObject* each : bound)
        EXPECT_EQ(each, wrapper);
    EXPECT_EQ(GetManagedCachedPtr(wrapper), asset);
    EXPECT_EQ(mono_gchandle_get_target(asset->GetGCHandle()), wrapper);
}

TEST_F(ManagedWrapperTest, MapsManagedClassesToClassIDsAndBack)
{
    struct Case
    {
        const char* name;
        MonoClass* klass;
        int classID;
    };
    // Game scripts of both kinds share ID 114. Managed classes unrelated to engine objects give
    // -1, which is distinct from 0, the ID of Object itself.
    const Case fromClass[] = {
        {"a component script", ScriptingTestEnvironment::TestClass("GoodScript"), 114},
        {"a scriptable object", ScriptingTestEnvironment::TestClass("AssetScript"), 114},
        {"an engine class", EngineClass("Camera"), 20},
        {"the engine's object", EngineClass("Object"), 0},
        {"a string", mono_get_string_class(), -1},
        {"a plain game class", ScriptingTestEnvironment::TestClass("PlainClass"), -1},
        {"no class", nullptr, -1},
    };
    for (const Case& c : fromClass)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassIDFromScriptingClass(c.klass), c.classID);
    }

    // This direction is not a plain inverse: ID 78 has no managed class of its own and gives
    // Object, while Object maps back to 0. IDs outside the table give null.
    const Case toClass[] = {
        {"own class", EngineClass("Camera"), 20},
        {"own class of a texture", EngineClass("RenderTexture"), 84},
        {"own class of a mesh renderer", EngineClass("MeshRenderer"), 23},
        {"own class of a skinned mesh renderer", EngineClass("SkinnedMeshRenderer"), 137},
        {"own class of a line renderer", EngineClass("LineRenderer"), 120},
        {"own class of a sprite renderer", EngineClass("SpriteRenderer"), 212},
        {"own class of a particle system renderer", EngineClass("ParticleSystemRenderer"), 199},
        {"own class of a 2D texture", EngineClass("Texture2D"), 28},
        {"own class of a 3D texture", EngineClass("Texture3D"), 117},
        {"own class of a text asset", EngineClass("TextAsset"), 49},
        {"own class of a material", EngineClass("Material"), 21},
        {"own class of a shader", EngineClass("Shader"), 48},
        {"a tag manager shown as Object", EngineClass("Object"), 78},
        {"past the table", nullptr, 100000},
        {"negative", nullptr, -1},
    };
    for (const Case& c : toClass)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassIDToScriptingClass(c.classID), c.klass);
    }
    ScriptingManager& manager = GetScriptingManager();
    EXPECT_EQ(manager.ClassIDForScriptingClass(EngineClass("Component")), 2);
    EXPECT_EQ(manager.ClassIDForScriptingClass(EngineClass("Camera")), 20);
    // The manager's own lookup knows engine classes only, so a game script gives -1 here but 114
    // from ClassIDFromScriptingClass above.
    EXPECT_EQ(manager.ClassIDForScriptingClass(ScriptingTestEnvironment::TestClass("GoodScript")), -1);
    std::vector<int> classIDs;
    ClassRegistry::FindAllDerivedClasses(Object::kClassID, classIDs, false);
    // The table is indexed by class ID, so it needs the highest ID plus one entries; if that were
    // 212, it would have 213. The check takes the last ID in the list as the highest.
    EXPECT_EQ(manager.GetClassIDToScriptingClassCount(), static_cast<size_t>(classIDs.back()) + 1);
}

TEST_F(ManagedWrapperTest, NewInstancesComeFromTheClassIDsRuntimeClass)
{
    MonoObject* camera = NewManagedObjectForClassID(20);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(mono_object_get_class(camera), EngineClass("Camera"));
    // A new instance is not bound to any native object; that takes a separate step such as
    // AttachManagedWrapper.
    EXPECT_EQ(GetManagedInstanceID(camera), 0);
    EXPECT_EQ(GetManagedCachedPtr(camera), nullptr);
    EXPECT_EQ(mono_object_get_class(NewManagedObjectForClassID(48)), EngineClass("Shader"));
    // A class without a managed class of its own comes as its nearest ancestor with one.
    EXPECT_EQ(mono_object_get_class(NewManagedObjectForClassID(78)), EngineClass("Object"));
    // An ID outside the table gives null instead of an instance of some base class.
    EXPECT_EQ(NewManagedObjectForClassID(-2), nullptr);
    EXPECT_EQ(NewManagedObjectForClassID(5000), nullptr);
}

TEST_F(ManagedWrapperTest, TrackedObjectsGetOneManagedInstanceUntilItIsCollected)
{
    MonoClass* klass = ScriptingTestEnvironment::TestClass("TrackedState");
    MonoClassField* holderField = mono_class_get_field_from_name(klass, "m_Holder");
    // A handle of 0 means that no managed instance has been made yet.
    TrackedObjectHolder holder = {0};
    EXPECT_EQ(TrackedObjectToManaged(nullptr, klass), nullptr);

    MonoObject* first = TrackedObjectToManaged(&holder, klass);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(holder.gcHandle, 0u);
    void* stored = nullptr;
    // The managed field holds the holder's address, which is how the instance finds its native
    // side.
    mono_field_get_value(first, holderField, &stored);
    EXPECT_EQ(stored, &holder);
    EXPECT_EQ(TrackedObjectToManaged(&holder, klass), first);
    // The handle must be freed before the thread below overwrites it, or it would leak.
    mono_gchandle_free(holder.gcHandle);

    // A handle whose target the collector took is replaced. The instance is made on a thread that
    // ends, so that no stack keeps it.
    std::thread([&] {
        AttachCurrentThreadToScripting(mono_get_root_domain());
        // Puts a weak handle in the holder, so that the handle itself does not keep the instance
        // from being collected.
        holder.gcHandle = mono_gchandle_new_weakref(NewScriptingObject(klass), false);
        DetachCurrentThreadFromScripting();
    }).join();
    // One collection may not be enough, so up to ten are tried, stopping as soon as the target is
    // gone.
    for (int i = 0; i < 10 && mono_gchandle_get_target(holder.gcHandle); ++i)
        mono_gc_collect(mono_gc_max_generation());
    ASSERT_EQ(mono_gchandle_get_target(holder.gcHandle), nullptr) << "the test needs the instance collected";
    const uint32_t collected = holder.gcHandle;
    MonoObject* renewed = TrackedObjectToManaged(&holder, klass);
    ASSERT_NE(renewed, nullptr);
    // A different handle shows that the holder was given a new one and does not go on using the
    // one whose target was collected.
    EXPECT_NE(holder.gcHandle, collected);
    EXPECT_EQ(mono_gchandle_get_target(holder.gcHandle), renewed);
    mono_gchandle_free(holder.gcHandle);
}
}  // namespace
