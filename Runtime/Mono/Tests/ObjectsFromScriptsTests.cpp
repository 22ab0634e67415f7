/*
 * Checks the native side of what scripts do with engine objects: finding them by type, destroying
 * them now or later, querying components, keeping objects listed in the level state and holding
 * asynchronous operations. The fixture installs a delayed call manager whose clock is moved by
 * hand, so a timed destruction happens inside RunDelayedCalls and not by chance. Some tests call
 * the native functions directly, while others go through CallMember into the managed class and
 * read the boxed result or the exception. Game objects are remembered by instance ID, because a
 * test may destroy them before the teardown does.
 */
#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/LevelState.h"
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ObjectsFromScripts.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "ScriptingTestEnvironment.h"

namespace
{
MonoClass* EngineClass(const char* name)
{
    return GetMonoManager().GetEngineClass(name, false);
}

// Wraps a class in the reflection object that a script gets from typeof, which is the form the
// finder and the component queries take.
MonoReflectionType* TypeOf(MonoClass* klass)
{
    return mono_type_get_object(mono_domain_get(), mono_class_get_type(klass));
}

// Calls a method of the object's class (or a static one with a null object) with the arguments;
// the exception, if one was raised, comes back through exception.
MonoObject* CallMember(MonoClass* klass, MonoObject* self, const char* method, int count, void** arguments,
                       MonoObject** exception)
{
    // The lookup goes by name and number of parameters, so count has to match the declaration as
    // well as the length of the arguments array.
    MonoMethod* found = mono_class_get_method_from_name(klass, method, count);
    // A fatal assertion can't be used in a function that returns a value, so a missing method is
    // recorded as a failure and the call returns null.
    EXPECT_NE(nullptr, found) << method;
    *exception = nullptr;
    // A value type such as bool comes back boxed, so callers unbox the result before they read it.
    return found ? mono_runtime_invoke(found, self, arguments, exception) : nullptr;
}

std::string ExceptionText(MonoObject* exception)
{
    if (!exception)
        return "none";
    MonoClass* klass = mono_object_get_class(exception);
    // The property is taken from the base exception class, so one lookup serves exceptions of
    // different classes. The result joins class name and message with a bar, and a call without an
    // exception gives the word none.
    MonoProperty* property = mono_class_get_property_from_name(mono_get_exception_class(), "Message");
    MonoObject* inner = nullptr;
    MonoString* message = reinterpret_cast<MonoString*>(mono_property_get_value(property, exception, nullptr, &inner));
    return std::string(mono_class_get_name(klass)) + "|" + ConvertManagedString(message);
}

// The delayed calls run on a clock of the test's own.
class TestClock : public DelayedCallClock
{
public:
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
    // Both values are moved by RunDelayedCalls alone, so no real time enters the tests.
    double time = 0.0;
    int frame = 0;
};

class ObjectsFromScriptsTest : public ScriptingObjectTest
{
protected:
    void SetUp() override
    {
        m_Delayed = CheckedObjectCast<DelayedCallManager>(
            CreateObjectFromClassId(DelayedCallManager::kClassID, 0, kMemManager, kCreateObjectDefault));
        // The manager gets its clock before it is put into the slot, so nothing can be scheduled
        // on another clock. The clock is a member of the fixture and outlives the manager, which
        // is destroyed in the teardown.
        m_Delayed->SetClock(&m_Clock);
        SetGameManager(kDelayedCallManagerSlot, m_Delayed);
    }
    void TearDown() override
    {
        // Game objects go first, while the delayed call manager is still in its slot. IDs of
        // objects that a test has already destroyed resolve to null and are skipped.
        for (int instanceID : m_GameObjects)
            if (Object* object = Object::IDToPointer(instanceID))
                Orvun::DestroyObjectWithChecks(object);
        // The slot is emptied before the manager is destroyed, so a lookup never returns a dead
        // pointer.
        SetGameManager(kDelayedCallManagerSlot, nullptr);
        DestroyObjectLocked(m_Delayed);
        ScriptingObjectTest::TearDown();
    }

    Orvun::GameObject* NewGameObject(const char* name)
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    // Moves the clock by the given seconds and by one frame, and then runs what has come due. Time
    // adds up over several calls within a test.
    void RunDelayedCalls(float seconds)
    {
        m_Clock.time += seconds;
        ++m_Clock.frame;
        m_Delayed->Update(kRunDynamicFrameRate);
    }

    static std::vector<int> IDsOf(MonoArray* array)
    {
        std::vector<int> ids;
        // A null array gives an empty list, so a search that failed shows up as a plain mismatch
        // and not as a crash. The order of the array is kept.
        for (size_t i = 0; array && i < GetManagedArrayLength(array); ++i)
            ids.push_back(GetManagedInstanceID(GetManagedObjectArrayElement(array, i)));
        return ids;
    }

    TestClock m_Clock;
    // Created in SetUp and destroyed in TearDown by the fixture itself.
    DelayedCallManager* m_Delayed = nullptr;
    std::vector<int> m_GameObjects;
};

TEST_F(ObjectsFromScriptsTest, EachFinderModeKeepsItsObjectsInAscendingIDOrder)
{
    // Runtime IDs count down, so the object made last has the lowest ID. That is why the expected
    // lists run from uneditable back to loaded.
    TextAsset* loaded = Make<TextAsset>();
    loaded->SetIsPersistent(true);
    TextAsset* hidden = Make<TextAsset>();
    hidden->SetHideFlags(4);
    TextAsset* made = Make<TextAsset>();
    TextAsset* uneditable = Make<TextAsset>();
    uneditable->SetHideFlags(8);

    struct Case
    {
        const char* name;
        FindObjectsMode mode;
        std::vector<int> expected;
    };
    // The persistent object is missing from the scene mode alone. The object with hide flag 4 is
    // found by the all mode alone, while flag 8 excludes an object from none of the three.
    const Case cases[] = {
        {"including assets", kFindIncludingAssets,
         {uneditable->GetInstanceID(), made->GetInstanceID(), loaded->GetInstanceID()}},
        {"scene", kFindSceneObjects, {uneditable->GetInstanceID(), made->GetInstanceID()}},
        {"all", kFindAllObjects,
         {uneditable->GetInstanceID(), made->GetInstanceID(), hidden->GetInstanceID(), loaded->GetInstanceID()}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MonoArray* found = FindAllObjectsOfType(TypeOf(EngineClass("TextAsset")), c.mode);
        ASSERT_NE(nullptr, found);
        // The array has to be typed with the class that was searched for and not with a general
        // object class.
        EXPECT_EQ(EngineClass("TextAsset"), mono_class_get_element_class(mono_object_get_class(
                                                reinterpret_cast<MonoObject*>(found))));
        EXPECT_EQ(c.expected, IDsOf(found));
    }
    // Takes back the persistent mark set above, so the teardown meets an ordinary object again.
    loaded->SetIsPersistent(false);
}

TEST_F(ObjectsFromScriptsTest, SceneSearchesSkipInactiveObjectsAndDetachedComponents)
{
    Orvun::GameObject* active = NewGameObject("Active");
    Orvun::GameObject* inactive = NewGameObject("Inactive");
    inactive->Deactivate(0);
    // A transform made without a game object. The scene search leaves it out, while the search
    // including assets returns it, together with the transform of the inactive object.
    Transform* detached = Make<Transform>();

    EXPECT_EQ((std::vector<int>{active->GetInstanceID()}),
              IDsOf(FindAllObjectsOfType(TypeOf(EngineClass("GameObject")), kFindSceneObjects)));
    EXPECT_EQ((std::vector<int>{active->GetTransform()->GetInstanceID()}),
              IDsOf(FindAllObjectsOfType(TypeOf(EngineClass("Transform")), kFindSceneObjects)));
    EXPECT_EQ((std::vector<int>{detached->GetInstanceID(), inactive->GetTransform()->GetInstanceID(),
                                active->GetTransform()->GetInstanceID()}),
              IDsOf(FindAllObjectsOfType(TypeOf(EngineClass("Transform")), kFindIncludingAssets)));
}

TEST_F(ObjectsFromScriptsTest, FinderTypesThatAreNoEngineObjectsAreReported)
{
    // One capture spans both calls and the whole list is compared, so a wrong type must be logged
    // exactly once. The null type and the string type have separate texts.
    LogCapture capture;
    EXPECT_EQ(nullptr, FindAllObjectsOfType(nullptr, kFindAllObjects));
    EXPECT_EQ(nullptr, FindAllObjectsOfType(TypeOf(mono_get_string_class()), kFindSceneObjects));
    EXPECT_EQ((std::vector<std::string>{
                  "FindAllObjectsOfType: Invalid Type",
                  "FindAllObjectsOfType: The type has to be derived from OrvunEngine.Object. Type is String."}),
              capture.Messages());
}

TEST_F(ObjectsFromScriptsTest, DestroyWaitsForTheDelayedCallsAndIgnoresWhatIsGone)
{
    Orvun::GameObject* doomed = NewGameObject("Doomed");
    const int instanceID = doomed->GetInstanceID();
    // A delay of 0 still goes through the queue, so the object is there until the delayed calls
    // run.
    DestroyObjectFromScripting(instanceID, 0.0f);
    // ID 0 and an ID without an object must pass quietly, as a script may hold an object that is
    // already gone.
    DestroyObjectFromScripting(0, 0.0f);
    DestroyObjectFromScripting(-999998, 1.0f);
    EXPECT_NE(nullptr, Object::IDToPointer(instanceID)) << "nothing is destroyed inside the call";
    RunDelayedCalls(0.02f);
    EXPECT_EQ(nullptr, Object::IDToPointer(instanceID));

    TextAsset* asset = Make<TextAsset>();
    const int assetID = asset->GetInstanceID();
    // The destruction is due after 1 second. The first step reaches 0.5 and leaves the asset
    // alone, the second reaches 0.5 + 0.6 = 1.1 and destroys it.
    DestroyObjectFromScripting(assetID, 1.0f);
    RunDelayedCalls(0.5f);
    EXPECT_NE(nullptr, Object::IDToPointer(assetID));
    RunDelayedCalls(0.6f);
    EXPECT_EQ(nullptr, Object::IDToPointer(assetID));
}

TEST_F(ObjectsFromScriptsTest, ImmediateDestructionKeepsTheEnginesRefusalsAndUnloadingSkipsMessages)
{
    Orvun::GameObject* holder = NewGameObject("Holder");
    Transform* transform = holder->GetTransform();
    // The ID is saved first, because holder and transform can't be used once the object is
    // destroyed. After that a lookup by ID is the one valid check.
    const int holderID = holder->GetInstanceID();
    DestroyObjectImmediateFromScripting(nullptr, true);
    DestroyObjectImmediateFromScripting(transform, true);
    DestroyObjectImmediateFromScripting(holder, true);
    EXPECT_EQ(nullptr, Object::IDToPointer(holderID));

    TextAsset* asset = Make<TextAsset>();
    const int assetID = asset->GetInstanceID();
    UnloadAssetFromScripting(nullptr);
    // The delayed calls are not run before the check, so unloading has to destroy the asset within
    // the call.
    UnloadAssetFromScripting(asset);
    EXPECT_EQ(nullptr, Object::IDToPointer(assetID));
}

TEST_F(ObjectsFromScriptsTest, ComponentQueriesMatchNativeClassesExactlyOrWithSubclasses)
{
    Orvun::GameObject* holder = NewGameObject("Queried");
    MonoObject* transform = GetComponentBySystemType(*holder, TypeOf(EngineClass("Transform")));
    // Asking twice for the wrapper of the same transform must give the same managed object, so
    // comparing pointers is enough.
    EXPECT_EQ(NativeObjectToManaged(holder->GetTransform()), transform);
    // Transform derives from Component, so asking for the base class finds the same object. A
    // class that is not on the object and a type that is no engine class both give null.
    EXPECT_EQ(transform, GetComponentBySystemType(*holder, TypeOf(EngineClass("Component"))));
    EXPECT_EQ(nullptr, GetComponentBySystemType(*holder, TypeOf(EngineClass("Camera"))));
    EXPECT_EQ(nullptr, GetComponentBySystemType(*holder, TypeOf(mono_get_string_class())));

    Orvun::GameObject* child = NewGameObject("QueriedChild");
    child->GetTransform()->SetParent(holder->GetTransform());
    struct Case
    {
        const char* name;
        bool recursive;
        bool includeInactive;
        size_t expected;
    };
    // The child is switched off so that the last two cases differ: 1 + 1 = 2 transforms with
    // inactive objects included, and 1 without them.
    child->Deactivate(0);
    const Case cases[] = {
        {"this object", false, true, 1},
        {"with the children, inactive ones too", true, true, 2},
        {"with the active children", true, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The third argument picks the element class of the result. With false the array is one of
        // Component whatever was asked for, with true it has the requested class.
        MonoArray* found =
            GetComponentsBySystemType(*holder, TypeOf(EngineClass("Transform")), false, c.recursive, c.includeInactive);
        EXPECT_EQ(c.expected, GetManagedArrayLength(found));
        EXPECT_EQ(EngineClass("Component"),
                  mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(found))));
    }
    MonoArray* typed = GetComponentsBySystemType(*holder, TypeOf(EngineClass("Transform")), true, false, true);
    EXPECT_EQ(EngineClass("Transform"),
              mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(typed))));
    // A null type leads to an array of length 0, with no match and no failure.
    EXPECT_EQ(0u, GetManagedArrayLength(GetComponentsBySystemType(*holder, nullptr, false, false, true)));
}

TEST_F(ObjectsFromScriptsTest, ADetachedComponentRaisesWhereItNeedsItsGameObject)
{
    MonoObject* detached = NativeObjectToManaged(Make<Transform>());
    MonoClass* component = EngineClass("Component");
    MonoObject* exception = nullptr;
    // Reading the game object or the active state of a detached component is allowed and gives
    // null or false. The members in the loop below need the game object itself and raise instead.
    EXPECT_EQ(nullptr, CallMember(component, detached, "InternalGetGameObject", 0, nullptr, &exception));
    EXPECT_EQ("none", ExceptionText(exception));
    MonoObject* active = CallMember(component, detached, "get_active", 0, nullptr, &exception);
    EXPECT_FALSE(*static_cast<bool*>(mono_object_unbox(active)));
    for (const char* member : {"get_tag", "InternalGetTransform", "get_camera"})
    {
        SCOPED_TRACE(member);
        CallMember(component, detached, member, 0, nullptr, &exception);
        EXPECT_EQ("OrvunException|The component is not attached to any game object!", ExceptionText(exception));
    }
    // An argument of a reference type goes into the array as the object itself, whereas a value
    // type would be passed by its address.
    void* type[] = {TypeOf(EngineClass("Transform"))};
    CallMember(component, detached, "GetComponent", 1, type, &exception);
    EXPECT_EQ("OrvunException|The component is not attached to any game object!", ExceptionText(exception));
}

TEST_F(ObjectsFromScriptsTest, KeptObjectsAreListedOncePerCallAndNullOrDestroyedOnesNotAtAll)
{
    std::vector<int>& kept = GetLevelState().keptObjects;
    // The list belongs to the shared level state and may already have entries, so the checks count
    // from its present size.
    const size_t before = kept.size();
    TextAsset* asset = Make<TextAsset>();
    TextAsset* doomed = Make<TextAsset>();
    MonoObject* wrapper = NativeObjectToManaged(asset);
    MonoObject* doomedWrapper = NativeObjectToManaged(doomed);
    // The managed object survives the destruction of its native one, which gives a target that is
    // not null but has nothing behind it.
    DestroyObjectLocked(doomed);
    MonoObject* exception = nullptr;
    // Four calls add two entries. The same object passed twice is listed twice, and neither the
    // null target nor the destroyed one is listed or raises anything.
    for (MonoObject* target : {wrapper, wrapper, static_cast<MonoObject*>(nullptr), doomedWrapper})
    {
        void* arguments[] = {target};
        CallMember(EngineClass("Object"), nullptr, "DontDestroyOnLoad", 1, arguments, &exception);
        EXPECT_EQ("none", ExceptionText(exception));
    }
    ASSERT_EQ(before + 2, kept.size());
    EXPECT_EQ(asset->GetInstanceID(), kept[before]);
    EXPECT_EQ(asset->GetInstanceID(), kept[before + 1]);
    // Cuts the list back to its earlier length, so the IDs of this test don't stay in the shared
    // state.
    kept.resize(before);
}

// An operation whose state the test sets.
class TestOperation : public AsyncOperation
{
public:
    bool IsDone() override { return done; }
    float GetProgress() override { return 0.25f; }
    int GetPriority() override { return priority; }
    void SetPriority(int value) override { priority = value; }
    bool done = false;
    // Starts at a value other than 0, so the 0 expected after the refused negative priority shows
    // that the setter was really called.
    int priority = 3;
};

TEST_F(ObjectsFromScriptsTest, TheManagedOperationHoldsOneReferenceAndChecksThePriority)
{
    TestOperation* operation = new TestOperation();
    MonoObject* managed = AsyncOperationToManaged(operation);
    ASSERT_NE(nullptr, managed);
    // The operation starts with one reference, held by the test, and the managed object adds the
    // second.
    EXPECT_EQ(2, operation->GetRefCount());
    EXPECT_EQ(nullptr, AsyncOperationToManaged(nullptr));

    MonoClass* klass = EngineClass("AsyncOperation");
    MonoObject* exception = nullptr;
    EXPECT_FALSE(*static_cast<bool*>(mono_object_unbox(CallMember(klass, managed, "get_isDone", 0, nullptr, &exception))));
    EXPECT_EQ(0.25f, *static_cast<float*>(mono_object_unbox(CallMember(klass, managed, "get_progress", 0, nullptr,
                                                                          &exception))));
    EXPECT_TRUE(*static_cast<bool*>(
        mono_object_unbox(CallMember(klass, managed, "get_allowSceneActivation", 0, nullptr, &exception))));
    // The int is passed by address, as invoking needs for value types. The -5 is logged as an
    // error and reaches the operation as 0.
    int negative = -5;
    void* arguments[] = {&negative};
    LogCapture capture;
    CallMember(klass, managed, "set_priority", 1, arguments, &exception);
    EXPECT_EQ(std::vector<std::string>{"Priority can't be set to negative value"}, capture.Messages());
    EXPECT_EQ(0, operation->priority);

    // Gives back the reference of the managed object, so the count goes from 2 to 1, and cuts its
    // link to the operation. Later calls raise, and a second InternalDestroy must not lower the
    // count again.
    CallMember(klass, managed, "InternalDestroy", 0, nullptr, &exception);
    EXPECT_EQ(1, operation->GetRefCount());
    CallMember(klass, managed, "get_isDone", 0, nullptr, &exception);
    // The class name has 22 letters and the bar makes 23, so the comparison stops before the
    // message text, which the runtime words itself.
    EXPECT_EQ("NullReferenceException|", ExceptionText(exception).substr(0, 23)) << "a handle without its operation";
    CallMember(klass, managed, "InternalDestroy", 0, nullptr, &exception);
    EXPECT_EQ(1, operation->GetRefCount()) << "released once only";

    MonoClass* request = EngineClass("AssetBundleRequest");
    // The second argument chooses a subclass for the managed object. The methods of the base class
    // have to work on it unchanged, since they are looked up on klass.
    MonoObject* subclass = AsyncOperationToManaged(operation, request);
    EXPECT_EQ(request, mono_object_get_class(subclass));
    EXPECT_EQ(0.25f, *static_cast<float*>(mono_object_unbox(CallMember(klass, subclass, "get_progress", 0, nullptr,
                                                                          &exception))));
    CallMember(klass, subclass, "InternalDestroy", 0, nullptr, &exception);
    // InternalDestroy has just given back the subclass object's reference, so this drops the last
    // one, the test's own, and operation must not be used afterwards.
    operation->Release();
}
}  // namespace
