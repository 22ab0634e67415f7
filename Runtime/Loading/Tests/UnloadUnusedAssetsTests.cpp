/*
 * Checks which objects a collection of unused assets deletes, and the integer map that can serve
 * its lookups. The map is run against a standard map with the same operations. The collection
 * tests set up objects with and without a path from a root, run the collection directly, through
 * the world services or as a queued operation, and then look up instance IDs to see what is still
 * alive. IDs are kept instead of pointers because a deleted object's pointer must not be touched.
 * The collection prints its report to standard output, so each run is wrapped in a capture, which
 * some tests read and others discard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/InstanceIndexMap.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/Testing/SceneFixture.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// The hide flag that keeps an object alive in these tests without any reference to it. What such
// an asset refers to stays alive as well.
constexpr int kDontSave = 4;

// Thousands of operations of a fixed sequence against the standard map, with the bucket count's
// bounds checked as the map grows and shrinks.
TEST(InstanceIndexMapTest, BehavesAsTheStandardMapOverARandomSequence)
{
    // The seed is fixed, so a failing step number from the trace below comes up again at the same
    // step in the next run.
    std::mt19937 random(1234);
    InstanceIndexMap map;
    std::unordered_map<int, int> model;
    size_t largest = 0;
    for (int step = 0; step < 40000; ++step)
    {
        SCOPED_TRACE(step);
        // Growing for the first half, then mostly erasing, so that the table shrinks again.
        const bool growing = step < 20000;
        const int key = static_cast<int>(random() % 6000) - 3000;
        const unsigned operation = random() % 10;
        // Values 0 to 5 insert while growing and 0 to 1 afterwards; the others below 9 erase, and
        // 9 only looks up. That makes 60% inserts to 30% erases at first, then 20% to 70%.
        if (operation < (growing ? 6u : 2u))
        {
            const int index = static_cast<int>(random() % 100000);
            const bool reserved = key == InstanceIndexMap::kEmptyKey || key == InstanceIndexMap::kDeletedKey;
            ASSERT_EQ(map.Insert(key, index), !reserved);
            if (!reserved)
                model[key] = index;
        }
        else if (operation < 9)
        {
            // Reserved keys never enter the model, so for them Erase has to return false too.
            ASSERT_EQ(map.Erase(key), model.erase(key) == 1);
        }
        const auto found = model.find(key);
        // Stored indices run from 0 to 99999, so -1 for a missing key cannot be confused with one
        // of them.
        ASSERT_EQ(map.Find(key), found == model.end() ? -1 : found->second);
        ASSERT_EQ(map.Size(), model.size());
        ASSERT_GE(map.BucketCount(), InstanceIndexMap::kMinimumBuckets);
        // At most half of the buckets may be filled: 2048 entries fit in 4096 buckets, and one
        // more needs a larger table.
        ASSERT_LE(map.Size() * 2, map.BucketCount());
        if (map.BucketCount() > InstanceIndexMap::kMinimumBuckets)
        {
            // At least a tenth must be filled: 4096 buckets need 410 entries, as 410 * 5 = 2050
            // reaches 2048 and 409 * 5 = 2045 does not. At the minimum size this cannot be asked,
            // since the map may be empty there.
            ASSERT_GE(map.Size() * 5, map.BucketCount() / 2) << "not shrunk";
        }
        largest = std::max(largest, map.BucketCount());
    }
    for (const auto& [key, index] : model)
        ASSERT_EQ(map.Find(key), index);
    // With two inserts to each erase, the growing half tends towards two thirds of the 6000 keys,
    // about 4000 entries, well above the 2048 that 4096 buckets may hold.
    EXPECT_GE(largest, 4096u);
    EXPECT_LT(map.BucketCount(), largest);
}

TEST(InstanceIndexMapTest, ReservedKeysAreRefusedAndFoundNowhere)
{
    InstanceIndexMap map;
    EXPECT_FALSE(map.Insert(InstanceIndexMap::kEmptyKey, 1));
    EXPECT_FALSE(map.Insert(InstanceIndexMap::kDeletedKey, 1));
    ASSERT_TRUE(map.Insert(5, 7));
    // Erasing a key first gives the table a slot that was used and freed, so the lookup of
    // kDeletedKey has something it could wrongly match.
    ASSERT_TRUE(map.Erase(5));
    EXPECT_EQ(map.Find(InstanceIndexMap::kDeletedKey), -1);
    EXPECT_EQ(map.Find(5), -1);
    EXPECT_EQ(map.Size(), 0u);
}

// An asset whose reference walk makes a new object, as a walk that loads one would. (Its class ID
// is the scene fixture's listener's, a class this fixture's registry does not have.)
class MakesAnObjectWhenWalked : public TestObjectBase<MakesAnObjectWhenWalked, 234, 0>
{
public:
    static constexpr const char* kClassName = "MakesAnObjectWhenWalked";
    explicit MakesAnObjectWhenWalked(MemoryLabel label) : TestObjectBase(label) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The check is made at compile time, so only the walk over references creates an object;
        // other transfer types that visit this class just handle m_Other.
        if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
            CreateObjectFromClassId(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        TRANSFER(m_Other);
    }

    PPtr<Object> m_Other;
};

// Loaded assets and objects made at run time; with the parameter, two more whose IDs are beyond
// the direct table's reach, so that every lookup goes through the map.
class UnloadUnusedAssetsTest : public LoadingTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The interned names come up before the base fixture and the manager table after it.
        // TearDown runs the other way round, so the names outlive everything the base fixture
        // takes down.
        InternedNames::StaticInitialize();
        LoadingTest::SetUp();
        InitializeGameManagerTable();
    }
    void TearDown() override
    {
        // The preload manager goes first, while the base fixture it was used with is still
        // standing.
        DestroyPreloadManager();
        LoadingTest::TearDown();
        InternedNames::StaticDestroy();
    }
    void RegisterClasses() override
    {
        RegisterLoadingTestClasses();
        ClassRegistry::RegisterClassCallbacks(PreloadData::kClassID, ClassRegistrationOf<PreloadData>(), nullptr, nullptr,
                                              nullptr);
        ClassRegistry::RegisterClassCallbacks(MakesAnObjectWhenWalked::kClassID, &MakesAnObjectWhenWalked::RegisterClass,
                                              nullptr, nullptr, nullptr);
    }

    // The cast is unchecked, so pass only path IDs that hold a TestAsset; the preload data at path
    // ID 5 is loaded through the manager directly.
    TestAsset* Load(int pathID) { return static_cast<TestAsset*>(Manager().LoadObjectNow(IdOf(pathID))); }
    int IdOf(int pathID) { return Manager().InstanceIdForPathAndPathId(PathOf("assets"), pathID); }

    static TestAsset* NewAsset(int value, int instanceID = 0)
    {
        // An instance ID of 0 gets the object a fresh one; any other value asks for exactly that
        // ID, which is how a test places an object beyond the direct table.
        TestAsset* asset = static_cast<TestAsset*>(
            CreateObjectFromClassId(TestAsset::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault));
        asset->m_Value = value;
        return asset;
    }

    static std::vector<int> LiveAssetValues()
    {
        // Tests give each asset its own value, so the values tell which assets are left. They are
        // sorted because the comparison must not depend on the order in which objects are found.
        std::vector<Object*> objects;
        Object::FindObjectsOfType(TestAsset::kClassID, &objects, false);
        std::vector<int> values;
        for (Object* object : objects)
            values.push_back(static_cast<TestAsset*>(object)->m_Value);
        std::sort(values.begin(), values.end());
        return values;
    }
};

TEST_P(UnloadUnusedAssetsTest, WhatNoRootReachesIsDeletedAndCounted)
{
    const bool beyondDirectTable = GetParam();
    {
        std::vector<Object*> stored;
        for (int value = 1; value <= 4; ++value)
            stored.push_back(MakeAsset(PathOf("assets"), value, value));
        PreloadData* preload = Make<PreloadData>(PathOf("assets"), 5);
        // stored[3] is the asset with value 4, and nothing else refers to it.
        preload->GetAssets() = {PPtr<Object>(stored[3])};
        stored.push_back(preload);
        ASSERT_TRUE(WriteToDisk(PathOf("assets"), stored));
        // Without this the loads below would find the objects still in memory, and nothing would
        // come from the file.
        UnloadAllObjects();
    }
    Load(1);                                   // unused: deleted
    TestAsset* referenced = Load(2);           // reached from the don't-save asset
    TestAsset* keeper = Load(3);               // don't-save
    Load(4);                                   // only in the preload data: deleted
    Object* preload = Manager().LoadObjectNow(IdOf(5));
    ASSERT_TRUE(referenced && keeper && preload);
    ASSERT_TRUE(keeper->IsPersistent());
    keeper->SetHideFlags(kDontSave);
    keeper->m_Other = PPtr<Object>(referenced);
    // The flag saves the preload data itself, but the list it holds must not count as references:
    // asset 4 is still expected to go.
    preload->SetHideFlags(kDontSave);

    TestComponent* component = static_cast<TestComponent*>(
        CreateObjectFromClassId(TestComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    component->m_GameObject = PPtr<Object>(NewAsset(6)); // a component is a root
    NewAsset(7);                                         // made at run time, unreferenced: deleted
    if (beyondDirectTable)
    {
        // Asset 8 has no reference and must go, while 9 hangs on the keeper and must stay, so
        // lookups of high IDs are tested for both outcomes.
        NewAsset(8, 64002);
        keeper->m_Refs.push_back(PPtr<Object>(NewAsset(9, 64004)));
    }

    testing::internal::CaptureStdout();
    const UnloadUnusedAssetsResult result = UnloadUnusedAssets(false);
    const std::string printed = testing::internal::GetCapturedStdout();

    const std::vector<int> expected = beyondDirectTable ? std::vector<int>{2, 3, 6, 9} : std::vector<int>{2, 3, 6};
    EXPECT_EQ(LiveAssetValues(), expected);
    EXPECT_NE(Object::IDToPointer(IdOf(5)), nullptr) << "the don't-save preload data";
    EXPECT_NE(Object::IDToPointer(component->GetInstanceID()), nullptr);
    // Assets 1, 4 and 7 are deleted, and with the parameter 8 as well. The assets that remain are
    // those in the expected list.
    const int deleted = beyondDirectTable ? 4 : 3;
    EXPECT_EQ(result.unloaded, deleted);
    EXPECT_NE(printed.find("\nUnloading " + std::to_string(deleted) +
                           " unused Assets to reduce memory usage. Loaded Objects now: " +
                           std::to_string(result.loadedNow) + ".\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Total: "), std::string::npos);
    EXPECT_NE(printed.find(" ms  DeleteObjects: "), std::string::npos);
    // The one file is the "assets" file that the loads above read from. The reload at the end
    // shows that its objects can still be had after this.
    EXPECT_NE(printed.find("Unloading 1 Unused Serialized files"), std::string::npos) << printed;

    // A deleted asset is still in its file.
    TestAsset* again = Load(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_Value, 1);
}

INSTANTIATE_TEST_SUITE_P(Lookups, UnloadUnusedAssetsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ThroughTheMap" : "ThroughTheDirectTable");
                         });

TEST_F(UnloadUnusedAssetsTest, TheLevelLoadsCollectionIsConnected)
{
    // The services are global, so a copy is taken here and put back at the end; otherwise later
    // tests would run with the collection connected. As a TEST_F this runs without a parameter and
    // must not call GetParam.
    WorldServices saved = GetWorldServices();
    ConnectUnusedAssets();
    ASSERT_NE(GetWorldServices().unloadUnusedAssets, nullptr);
    const int loose = NewAsset(1)->GetInstanceID();
    testing::internal::CaptureStdout();
    GetWorldServices().unloadUnusedAssets();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Object::IDToPointer(loose), nullptr);
    GetWorldServices() = saved;
}

TEST_F(UnloadUnusedAssetsTest, TheQueuedOperationCollectsInTheMainThreadStep)
{
    const int loose = NewAsset(1)->GetInstanceID();
    // The caller holds a reference to the operation, which keeps it readable after it has
    // finished; the Release at the end gives that reference back.
    AsyncOperation* operation = QueueUnloadUnusedAssets();
    testing::internal::CaptureStdout();
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(Object::IDToPointer(loose), nullptr);
    operation->Release();
}

TEST_F(UnloadUnusedAssetsTest, ObjectsMadeDuringTheScanAreReportedAndTheCollectionGoesOn)
{
    Object* walker =
        CreateObjectFromClassId(MakesAnObjectWhenWalked::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    // The flag makes the walker a root, so its references are walked and the extra object is
    // created in the middle of the scan.
    walker->SetHideFlags(kDontSave);
    const int loose = NewAsset(1)->GetInstanceID();
    LogCapture log;
    testing::internal::CaptureStdout();
    UnloadUnusedAssets(false);
    testing::internal::GetCapturedStdout();
    // The message must come exactly once, and the two checks below show that the collection still
    // separates the unused asset from the kept one.
    EXPECT_EQ(log.Count("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                        "crashes."),
              1);
    EXPECT_EQ(Object::IDToPointer(loose), nullptr);
    EXPECT_NE(Object::IDToPointer(walker->GetInstanceID()), nullptr);
}

// Scene objects are reached through their components; none is ever a candidate.
class UnloadUnusedSceneTest : public SceneTest
{
};

TEST_F(UnloadUnusedSceneTest, SceneGameObjectsTransformsAndComponentsAreNeverDeleted)
{
    Orvun::GameObject* parent = NewGameObject("parent");
    Orvun::GameObject* child = NewGameObject("child");
    Parent(*child, *parent);
    RecordingComponent* component = Add<RecordingComponent>(*child, "c");
    // Nothing here carries the don't-save flag, so these five objects have to survive on account
    // of what they are. Their IDs are collected beforehand because the pointers could not be used
    // if one were deleted.
    const std::vector<int> ids = {parent->GetInstanceID(), child->GetInstanceID(),
                                  parent->QueryComponent<Transform>()->GetInstanceID(),
                                  child->QueryComponent<Transform>()->GetInstanceID(), component->GetInstanceID()};
    testing::internal::CaptureStdout();
    const UnloadUnusedAssetsResult result = UnloadUnusedAssets(false);
    testing::internal::GetCapturedStdout();
    for (int id : ids)
        EXPECT_NE(Object::IDToPointer(id), nullptr) << id;
    EXPECT_EQ(result.unloaded, 0);
}
}  // namespace
