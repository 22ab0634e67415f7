/*
 * Exercises the map from instance IDs to objects and what is built on it: creation modes, PPtr and
 * lazy references, queries by class, destruction, unloading and managed wrappers. Objects made at
 * run time get generated negative IDs, while the positive IDs here are given explicitly or come
 * from files added to the test's persistent manager. A lookup that misses the map can fall back to
 * that manager, so its read and load counters show which path was taken. Tests that name exact
 * generated IDs need the counter to start afresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/LazyObjectReference.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
class InstanceIdTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        RegisterCoreClassTable();
    }

    // ID 0 asks for a generated ID, and class 18 is EditorExtension in the table registered by
    // SetUp.
    static Object* NewRuntimeObject() { return CreateObjectFromClassId(18, 0, kMemBaseObject, kCreateObjectDefault); }
};

TEST_F(InstanceIdTest, RuntimeObjectsTakeEvenNegativeIdsFromMinusTwelve)
{
    Object* first = NewRuntimeObject();
    Object* second = NewRuntimeObject();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(-12, first->GetInstanceID());
    EXPECT_EQ(-14, second->GetInstanceID());
    EXPECT_EQ(first, Object::IDToPointer(-12));
    EXPECT_EQ(18, first->GetCachedClassID());
    EXPECT_STREQ("EditorExtension", first->GetClassName());
    EXPECT_EQ(kMemBaseObject, first->GetMemoryLabel());
}

TEST_F(InstanceIdTest, LoadedGlobalManagersMoveTheCounterToMinusTenThousand)
{
    NewRuntimeObject();
    // The first object took -12. Skipping moves the counter to -10000, and the next ID is one step
    // of 2 below that, so -10000 itself is not handed out.
    Object::SkipLowRuntimeInstanceIDs();
    EXPECT_EQ(-10002, NewRuntimeObject()->GetInstanceID());
}

TEST_F(InstanceIdTest, CounterAlreadyBelowTheFloorContinues)
{
    // 4996 objects take -12 ... -10002, so the counter is already past -10000.
    for (int i = 0; i < 4996; ++i)
        NewRuntimeObject();
    // The last of the 4996 IDs is -12 - 2 * 4995 = -10002. Moving the counter back up to -10000
    // would give out -10002 a second time, so skipping must leave a lower counter alone.
    Object::SkipLowRuntimeInstanceIDs();
    EXPECT_EQ(-10004, NewRuntimeObject()->GetInstanceID());
}

TEST_F(InstanceIdTest, MapStartsWithRoomForItsBuckets)
{
    ASSERT_NE(nullptr, GetInstanceIdMap());
    EXPECT_EQ(InstanceIdMap::kInitialBuckets, GetInstanceIdMap()->BucketCount());
}

// Room made for a batch at once ends where growing entry by entry would, also after a string of
// removals that lets the table shrink first, and every entry is found afterwards.
TEST_F(InstanceIdTest, RoomForABatchEndsAtTheSizeInsertingOneByOneReaches)
{
    std::vector<Object*> objects;
    for (int i = 0; i < 72000; ++i)
        objects.push_back(NewRuntimeObject());
    // filled entries are inserted, the oldest are erased until kept remain, then batch more are
    // added. The second case fills 40000, erases 38500 and ends with 1500 + 3000 = 4500 entries.
    struct Case
    {
        size_t filled;
        size_t kept;
        size_t batch;
        bool endsAboveTheInitialBuckets;
    };
    // Growing past the initial buckets; shrinking after most entries went, then growing again.
    for (const Case& c : {Case{0, 0, 70000, true}, Case{40000, 1500, 3000, false}})
    {
        InstanceIdMap oneByOne;
        InstanceIdMap reserved;
        for (InstanceIdMap* map : {&oneByOne, &reserved})
        {
            for (size_t i = 0; i < c.filled; ++i)
                map->Insert(objects[i]);
            for (size_t i = 0; i < c.filled - c.kept; ++i)
                map->Erase(objects[i]->GetInstanceID());
        }
        reserved.Reserve(c.batch);
        for (size_t i = c.filled; i < c.filled + c.batch; ++i)
        {
            oneByOne.Insert(objects[i]);
            reserved.Insert(objects[i]);
        }
        EXPECT_EQ(oneByOne.BucketCount(), reserved.BucketCount()) << c.filled;
        EXPECT_EQ(c.endsAboveTheInitialBuckets, reserved.BucketCount() > InstanceIdMap::kInitialBuckets) << c.filled;
        ASSERT_EQ(c.kept + c.batch, reserved.Size());
        // The survivors of the erase start at filled - kept, so the second case checks objects
        // 38500 up to 42999.
        for (size_t i = c.filled - c.kept; i < c.filled + c.batch; ++i)
            ASSERT_EQ(objects[i], reserved.Find(objects[i]->GetInstanceID())) << i;
    }
}

TEST_F(InstanceIdTest, AnIdAlreadyInTheMapKeepsItsFirstObject)
{
    Object* first = CreateObjectFromClassId(18, 500, kMemBaseObject, kCreateObjectDefault);
    // This mode keeps the object out of the map, which lets a second object with ID 500 exist
    // until RegisterInstanceId tries to enter it.
    Object* second = CreateObjectFromClassId(18, 500, kMemBaseObject, kCreateObjectFromNonMainThread);
    Object::RegisterInstanceId(second);
    EXPECT_EQ(first, Object::IDToPointer(500));
    DeleteObjectWithoutCleanup(second);
}

TEST_F(InstanceIdTest, HideFlagsKeepTheirLowFourBits)
{
    Object* object = NewRuntimeObject();
    // 0x13 is binary 1 0011. The fifth bit is dropped and must not spill into the memory label or
    // the cached class ID, which are checked next.
    object->SetHideFlags(0x13);
    EXPECT_EQ(3, object->GetHideFlags());
    EXPECT_EQ(kMemBaseObject, object->GetMemoryLabel());
    EXPECT_EQ(18, object->GetCachedClassID());
}

TEST_F(InstanceIdTest, ResolvingZeroOrAMissingRuntimeIdAsksNoFile)
{
    EXPECT_EQ(nullptr, PPtr<Object>(0).Resolve());
    // No object has -40 and negative IDs belong to run-time objects, so the miss must end without
    // a read from the persistent manager.
    EXPECT_EQ(nullptr, PPtr<Object>(-40).Resolve());
    EXPECT_EQ(nullptr, ReadObjectByInstanceId(-40));
    EXPECT_EQ(0, m_PersistentManager.ReadCount());
}

TEST_F(InstanceIdTest, ResolvingAFileIdLoadsTheObjectOnce)
{
    m_PersistentManager.AddFile("level0", {{18, 42}});
    PPtr<EditorExtension> reference(42);
    // The conversion to a pointer resolves the reference and causes the single read; the later Get
    // returns the same object without another one.
    EditorExtension* loaded = reference;
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(42, loaded->GetInstanceID());
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(loaded, reference.Get());
    EXPECT_EQ(1, m_PersistentManager.ReadCount());
    EXPECT_EQ(nullptr, PPtr<EditorExtension>(44).Get());
}

TEST_F(InstanceIdTest, TypedReferenceToAnotherClassIsNull)
{
    Object* object = NewRuntimeObject();
    PPtr<Object> untyped(object->GetInstanceID());
    EXPECT_EQ(object, untyped.Get());
    EXPECT_EQ(nullptr, CheckedObjectCast<GameManager>(object));
    // Class 18 is not a GameManager, so the typed reference gives null instead of a pointer of the
    // wrong type, though the ID itself is valid.
    EXPECT_EQ(nullptr, PPtr<GameManager>(object->GetInstanceID()).Get());
}

TEST_F(InstanceIdTest, LazyReferenceToADestroyedObjectBecomesNullAndStaysNull)
{
    Object* object = NewRuntimeObject();
    int instanceID = object->GetInstanceID();
    LazyObjectReference<Object> reference;
    reference.SetInstanceID(instanceID);
    EXPECT_TRUE(reference.HoldsInstanceID());
    EXPECT_EQ(instanceID, reference.GetInstanceID());
    DestroyObjectLocked(object);

    // This Get looks up the ID, finds nothing and drops it, so the reference holds null from here
    // on. A newer object cannot bring it back, since it gets another ID.
    EXPECT_EQ(nullptr, reference.Get());
    EXPECT_FALSE(reference.HoldsInstanceID());
    Object* later = NewRuntimeObject();
    EXPECT_NE(instanceID, later->GetInstanceID());
    EXPECT_EQ(nullptr, reference.Get());
}

TEST_F(InstanceIdTest, LazyReferenceResolvesOnceAndKeepsThePointer)
{
    Object* object = NewRuntimeObject();
    LazyObjectReference<EditorExtension> reference;
    reference.SetInstanceID(object->GetInstanceID());
    EXPECT_EQ(object, reference.Get());
    EXPECT_FALSE(reference.HoldsInstanceID());
    EXPECT_EQ(object->GetInstanceID(), reference.GetInstanceID());
}

TEST_F(InstanceIdTest, LoadingThreadObjectsStayOutOfTheMap)
{
    // With kCreateObjectFromNonMainThread the object has its ID and class but cannot be found by
    // ID until RegisterInstanceId is called for it.
    Object* object = CreateObjectFromClassId(18, 4242, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(4242, object->GetInstanceID());
    EXPECT_EQ(18, object->GetCachedClassID());
    EXPECT_EQ(nullptr, Object::IDToPointer(4242));
    Object::RegisterInstanceId(object);
    EXPECT_EQ(object, Object::IDToPointer(4242));
}

TEST_F(InstanceIdTest, NoLockModeEntersUnderTheCallersLock)
{
    // The NoLock mode leaves locking to the caller, so the lock is held across both creations. It
    // has to work for a given ID (600) and for a generated one (-12).
    LockInstanceIdMap();
    Object* given = CreateObjectFromClassId(18, 600, kMemBaseObject, kCreateObjectDefaultNoLock);
    Object* fresh = CreateObjectFromClassId(18, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    UnlockInstanceIdMap();
    EXPECT_EQ(given, Object::IDToPointer(600));
    EXPECT_EQ(fresh, Object::IDToPointer(-12));
}

TEST_F(InstanceIdTest, FindAllDerivedObjectsListsIdsInAscendingOrder)
{
    m_PersistentManager.AddFile("level0", {{18, 30}, {18, 8}});
    std::vector<int> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(NewRuntimeObject()->GetInstanceID());
    expected.push_back(ResolveInstanceID(30)->GetInstanceID());
    expected.push_back(ResolveInstanceID(8)->GetInstanceID());
    // The expected order is -16, -14, -12, 8, 30, which differs from the order of creation.
    std::sort(expected.begin(), expected.end());

    std::vector<int> found;
    // Class 0 and class 18 both match all five objects, class 3 none. A null vector asks just for
    // the count; the calls whose order is checked pass true as the last argument.
    EXPECT_EQ(5, Object::FindAllDerivedObjects(0, &found, true));
    EXPECT_EQ(expected, found);
    EXPECT_EQ(5, Object::FindAllDerivedObjects(18, nullptr, false));
    EXPECT_EQ(0, Object::FindAllDerivedObjects(3, nullptr, false));

    std::vector<Object*> objects;
    EXPECT_EQ(5, Object::FindObjectsOfType(18, &objects, true));
    ASSERT_EQ(5u, objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(expected[i], objects[i]->GetInstanceID());
}

TEST_F(InstanceIdTest, AvailabilityAsksTheFilesForObjectsNotInMemory)
{
    m_PersistentManager.AddFile("level0", {{18, 70}});
    Object* object = NewRuntimeObject();
    EXPECT_TRUE(IsObjectAvailable(object->GetInstanceID()));
    EXPECT_TRUE(IsObjectAvailable(70));
    EXPECT_FALSE(IsObjectAvailable(72));

    int ids[] = {object->GetInstanceID(), 70, 72};
    // Only an ID whose object is in memory is set to 0. 70 stays, which also shows that asking
    // whether it is available did not load it.
    ClearLoadedInstanceIds(ids, 3);
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(70, ids[1]);
    EXPECT_EQ(72, ids[2]);
}

TEST_F(InstanceIdTest, DestroyingAPersistentObjectUnpersistsItFirst)
{
    m_PersistentManager.AddFile("level0", {{18, 80}});
    Object* loaded = ResolveInstanceID(80);
    ASSERT_NE(nullptr, loaded);
    // Three kinds of input: a persistent object, a run-time one and null. Just the first is
    // reported to the persistent manager, so the list below has one entry.
    DestroyAndDeleteObject(loaded);
    DestroyAndDeleteObject(NewRuntimeObject());
    DestroyAndDeleteObject(nullptr);

    auto unpersisted = m_PersistentManager.Unpersisted();
    ASSERT_EQ(1u, unpersisted.size());
    EXPECT_EQ(80, unpersisted[0].first);
    EXPECT_EQ(kUnpersistRemoveFromFile, unpersisted[0].second);
    EXPECT_EQ(0, Object::FindAllDerivedObjects(0, nullptr, false));
}

TEST_F(InstanceIdTest, UnloadingForgetsTheFileMappingAndDeletes)
{
    m_PersistentManager.AddFile("bundle", {{18, 90}});
    ASSERT_NE(nullptr, ResolveInstanceID(90));
    // Unlike destruction, unloading leaves the object in its file, hence kUnpersistKeepInFile
    // below.
    UnloadObject(90);
    EXPECT_EQ(nullptr, Object::IDToPointer(90));
    auto unpersisted = m_PersistentManager.Unpersisted();
    ASSERT_EQ(1u, unpersisted.size());
    EXPECT_EQ(kUnpersistKeepInFile, unpersisted[0].second);
}

TEST_F(InstanceIdTest, ReferenceIdentifiersGoThroughThePersistentManager)
{
    m_PersistentManager.AddFile("level0", {{18, 12}});
    SerializedObjectIdentifier identifier = InstanceIdToLocalIdentifier(12);
    EXPECT_EQ(0, identifier.fileID);
    EXPECT_EQ(12, identifier.pathID);
    EXPECT_EQ(12, LocalIdentifierToInstanceId(identifier));

    // Without a persistent manager both conversions give 0 instead of failing.
    SetPersistentManagerInterface(nullptr);
    EXPECT_EQ(0, InstanceIdToLocalIdentifier(12).pathID);
    EXPECT_EQ(0, LocalIdentifierToInstanceId(identifier));
}

TEST_F(InstanceIdTest, ImmediateDestroyFlagKeepsOnlyItsSetting)
{
    EXPECT_FALSE(GetDisableImmediateDestroy());
    SetDisableImmediateDestroy(true);
    EXPECT_TRUE(GetDisableImmediateDestroy());
    SetDisableImmediateDestroy(false);
    EXPECT_FALSE(GetDisableImmediateDestroy());
}

TEST_F(InstanceIdTest, OtherThreadsLoadMissingObjectsThroughTheThreadedPath)
{
    m_PersistentManager.AddFile("level0", {{18, 100}});
    Object* object = NewRuntimeObject();
    Object* foundOnWorker = nullptr;
    // Starts as a valid pointer, so the null checked below must have come from the lookup.
    Object* missingOnWorker = object;
    std::thread worker([&] {
        foundOnWorker = Object::InstanceIdToObjectThreadSafe(object->GetInstanceID());
        missingOnWorker = Object::InstanceIdToObjectThreadSafe(100);
    });
    worker.join();
    EXPECT_EQ(object, foundOnWorker);
    EXPECT_EQ(nullptr, missingOnWorker);  // the fake queues nothing for integration
    EXPECT_EQ(1, m_PersistentManager.ThreadedLoadCount());
    EXPECT_EQ(0, m_PersistentManager.ReadCount());

    // The main thread reads the file itself.
    ASSERT_NE(nullptr, Object::InstanceIdToObjectThreadSafe(100));
    EXPECT_EQ(1, m_PersistentManager.ReadCount());
}

// Several threads look objects up while another creates and deletes objects under the map lock.
TEST_F(InstanceIdTest, MapResolvesUnderConcurrentLookups)
{
    std::vector<Object*> stable;
    for (int i = 0; i < 2000; ++i)
        stable.push_back(NewRuntimeObject());

    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread churn([&] {
        std::vector<Object*> made;
        for (int round = 0; round < 20000; ++round)
        {
            made.push_back(NewRuntimeObject());
            // Keeps at most 64 objects alive between rounds by destroying the oldest, so the map
            // keeps changing while the stable objects stay in it.
            if (made.size() > 64)
            {
                DestroyObjectLocked(made.front());
                made.erase(made.begin());
            }
        }
        for (Object* object : made)
            DestroyObjectLocked(object);
        done = true;
    });
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
    {
        readers.emplace_back([&, t] {
            size_t i = t;
            // Runs the body at least once, so each reader does a lookup even when churn ends
            // before the reader starts.
            do
            {
                Object* object = stable[i % stable.size()];
                if (Object::IDToPointer(object->GetInstanceID()) != object ||
                    Object::InstanceIdToObjectThreadSafe(object->GetInstanceID()) != object)
                    ++wrong;
                // 7 and 2000 share no factor, so a reader that runs 2000 steps visits every stable
                // object.
                i += 7;
            } while (!done);
        });
    }
    churn.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(2000, Object::FindAllDerivedObjects(0, nullptr, false));
    // A reader's lookup that missed the map would have asked for a threaded load, so 0 confirms
    // that none did.
    EXPECT_EQ(0, m_PersistentManager.ThreadedLoadCount());
}

// Random creation, deletion and lookup from a fixed seed, checked against a std::map.
TEST_F(InstanceIdTest, MapAgreesWithAModelOverRandomOperations)
{
    std::mt19937 random(1234);
    std::map<int, Object*> model;
    // Keeps the IDs of destroyed objects too, so the lookups below test both hits and misses.
    std::vector<int> everUsed;
    for (int step = 0; step < 20000; ++step)
    {
        int operation = random() % 3;
        // An empty model forces a creation; otherwise the deletion branch would take a modulus of
        // 0, and everUsed could still be empty in the lookup branch.
        if (operation == 0 || model.empty())
        {
            Object* object = NewRuntimeObject();
            ASSERT_EQ(0u, model.count(object->GetInstanceID())) << "IDs are never reused";
            model[object->GetInstanceID()] = object;
            everUsed.push_back(object->GetInstanceID());
        }
        else if (operation == 1)
        {
            auto victim = model.begin();
            std::advance(victim, random() % model.size());
            DestroyObjectLocked(victim->second);
            model.erase(victim);
        }
        else
        {
            int instanceID = everUsed[random() % everUsed.size()];
            auto expected = model.find(instanceID);
            ASSERT_EQ(expected == model.end() ? nullptr : expected->second, Object::IDToPointer(instanceID));
        }
    }
    EXPECT_EQ(static_cast<int>(model.size()), Object::FindAllDerivedObjects(0, nullptr, false));
}

// The wrappers in these tests are locals. Deleting a bound object writes to its wrapper's
// cachedPtr, so the object has to go before the wrapper leaves scope.
class ManagedWrapperTest : public InstanceIdTest
{
};

TEST_F(ManagedWrapperTest, DeletingDetachesTheWrapperAndFreesTheHandle)
{
    Object* object = NewRuntimeObject();
    MonoObject wrapper;
    wrapper.cachedPtr = object;
    object->SetManagedWrapper(&wrapper);
    // Saved before the deletion, because the object can no longer be asked for it afterwards.
    uint32_t handle = object->GetGCHandle();
    EXPECT_NE(0u, handle);
    EXPECT_EQ(&wrapper, object->GetManagedWrapper());
    EXPECT_TRUE(m_ScriptingBridge.IsHandleLive(handle));

    DeleteObject(object);
    EXPECT_EQ(nullptr, wrapper.cachedPtr);
    EXPECT_FALSE(m_ScriptingBridge.IsHandleLive(handle));
}

TEST_F(ManagedWrapperTest, DetachingWithoutAWrapperDoesNothing)
{
    Object* object = NewRuntimeObject();
    object->SetManagedWrapper(nullptr);
    EXPECT_EQ(0u, object->GetGCHandle());
    EXPECT_EQ(0u, m_ScriptingBridge.LiveHandleCount());
}

TEST_F(ManagedWrapperTest, ANewWrapperReleasesTheOldHandle)
{
    Object* object = NewRuntimeObject();
    MonoObject first;
    MonoObject second;
    first.cachedPtr = object;
    object->SetManagedWrapper(&first);
    // Rebinding frees the first handle and clears first.cachedPtr, so exactly one handle is live
    // and the old wrapper no longer points at the object.
    object->SetManagedWrapper(&second);
    EXPECT_EQ(1u, m_ScriptingBridge.LiveHandleCount());
    EXPECT_EQ(nullptr, first.cachedPtr);
    EXPECT_EQ(&second, object->GetManagedWrapper());
    DeleteObject(object);  // before the wrappers go
    EXPECT_EQ(0u, m_ScriptingBridge.LiveHandleCount());
}

TEST_F(ManagedWrapperTest, BindingWithoutAScriptRuntimeIsReported)
{
    Object* object = NewRuntimeObject();
    SetScriptingBridge(nullptr);
    MonoObject wrapper;
    LogCapture capture;
    object->SetManagedWrapper(&wrapper);
    EXPECT_EQ(nullptr, object->GetManagedWrapper());
    EXPECT_EQ(1, capture.Count("Cannot bind a managed wrapper: the scripting runtime is not running."));
}
}  // namespace
