#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Objects/LoadAwakeQueue.h"

namespace
{
// The class ID each slot holds in a full engine.
constexpr int kSlotClassIDs[kManagerCount] = {129, 13, 78, 11, 94, 116, 30, 5,  98,  55,  141,
                                              47,  147, 149, 155, 126, 19, 29, 104, 127, 157, 196};

// The instance IDs of the test managers in the order they were awakened.
std::vector<int> s_AwakenedManagers;

// A concrete manager for one slot, standing in for the real managers that later parts of the
// engine supply. It records what start-up does to it.
template <int kSlot>
class TestManager : public std::conditional_t<(kSlot < kGlobalManagerCount), GlobalGameManager, LevelGameManager>
{
public:
    typedef std::conditional_t<(kSlot < kGlobalManagerCount), GlobalGameManager, LevelGameManager> Super;
    static constexpr int kClassID = kSlotClassIDs[kSlot];

    explicit TestManager(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override { m_WasReset = true; }
    void OnLoaded(int mode) override
    {
        m_LoadMode = mode;
        m_InTableWhenAwakened = GetGameManagerIfExists(kSlot) == this;
        s_AwakenedManagers.push_back(this->GetInstanceID());
    }
    void SetName(const char* name) override { m_GivenName = name; }

    static void RegisterClass()
    {
        RegisterObjectClass<TestManager, Super>(GetManagerSlotClassName(kSlot));
    }

    bool m_WasReset = false;
    int m_LoadMode = -1;
    bool m_InTableWhenAwakened = false;
    std::string m_GivenName;
};

template <int... kSlots>
std::array<ClassCallback, kManagerCount> MakeManagerRegistrations(std::integer_sequence<int, kSlots...>)
{
    return {{&TestManager<kSlots>::RegisterClass...}};
}
const std::array<ClassCallback, kManagerCount> kRegisterManager =
    MakeManagerRegistrations(std::make_integer_sequence<int, kManagerCount>());

void RecordManagerClasses(int skippedClassID = -1)
{
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if (kSlotClassIDs[slot] != skippedClassID)
            ClassRegistry::RegisterClassCallbacks(kSlotClassIDs[slot], kRegisterManager[slot], nullptr, nullptr,
                                                  nullptr);
    }
}

int s_ValidationCallbacks = 0;
void CountValidation()
{
    ++s_ValidationCallbacks;
}

class GameManagerTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ClassRegistry::RegisterClassCallbacks(18, ClassRegistrationOf<EditorExtension>(), nullptr, nullptr, nullptr);
        RecordManagerClasses();
        ClassRegistry::InitializeAllClasses();
        InitializeGameManagerTable();
        s_ValidationCallbacks = 0;
    }

    // Starts again with an empty registry, for tests that register their own class set.
    static void RestartRegistry()
    {
        ClassRegistry::CleanupAllClasses();
        Object::StaticDestroy();
        Object::StaticInitialize();
    }

    // A main data file with one object of each global manager class except those left out, with
    // instance IDs 2, 4, 6, ...
    void AddMainData(std::vector<int> leftOutSlots)
    {
        std::vector<ObjectInFile> objects;
        for (int slot = 0; slot < kGlobalManagerCount; ++slot)
        {
            if (std::find(leftOutSlots.begin(), leftOutSlots.end(), slot) == leftOutSlots.end())
                objects.push_back({kSlotClassIDs[slot], 2 + 2 * slot});
        }
        objects.push_back({18, 100});  // not a manager: never collected
        m_PersistentManager.AddFile("mainData", objects);
    }
};

TEST_F(GameManagerTest, TableTakesEachSlotsClassIdByName)
{
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        SCOPED_TRACE(GetManagerSlotClassName(slot));
        EXPECT_EQ(kSlotClassIDs[slot], GetGameManagerTable().classIDs[slot]);
    }
}

TEST_F(GameManagerTest, CollectingAFileFindsItsGlobalManagersByClassId)
{
    AddMainData({});
    ManagerPairs pairs = CollectGlobalManagersInFile("mainData");
    ASSERT_EQ(static_cast<size_t>(kGlobalManagerCount), pairs.size());
    for (size_t i = 1; i < pairs.size(); ++i)
        EXPECT_LT(pairs[i - 1].first, pairs[i].first);
    EXPECT_TRUE(CollectGlobalManagersInFile("level1").empty());

    Object* input = FindManagerByClass(pairs, 13);
    ASSERT_NE(nullptr, input);
    EXPECT_EQ(4, input->GetInstanceID());
    EXPECT_EQ(nullptr, FindManagerByClass(pairs, 104));
}

TEST_F(GameManagerTest, PreloadFillsTheFiveEarlySlots)
{
    AddMainData({});
    EXPECT_EQ("", PreloadGlobalManagers("mainData"));
    for (int slot : {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot,
                     kQualitySettingsSlot})
    {
        SCOPED_TRACE(GetManagerSlotClassName(slot));
        ASSERT_NE(nullptr, GetGameManagerIfExists(slot));
        EXPECT_EQ(kSlotClassIDs[slot], GetGameManagerIfExists(slot)->GetClassID());
    }
    EXPECT_EQ(nullptr, GetGameManagerIfExists(kTagManagerSlot));
}

TEST_F(GameManagerTest, PreloadStopsAtTheFirstMissingManager)
{
    struct Case
    {
        const char* name;
        int missingSlot;
        const char* expected;
    };
    const Case cases[] = {
        {"player settings", kPlayerSettingsSlot, "Could..... not preload global game manager #0   i=0"},
        {"input manager", kInputManagerSlot, "Could..... not preload global game manager #1   i=1"},
        {"build settings", kBuildSettingsSlot, "Could..... not preload global game manager #10   i=2"},
        {"quality settings", kQualitySettingsSlot, "Could..... not preload global game manager #11   i=4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AddMainData({c.missingSlot});
        EXPECT_EQ(c.expected, PreloadGlobalManagers("mainData"));
        EXPECT_EQ(nullptr, GetGameManagerIfExists(c.missingSlot));
    }
}

TEST_F(GameManagerTest, PlayerLoadMakesAMissingManagerFromCode)
{
    AddMainData({kTagManagerSlot});
    LogCapture capture;
    EXPECT_EQ("", PlayerLoadGlobalManagers("mainData"));
    EXPECT_EQ((std::vector<std::string>{"Loading manager failed, creating from code 78\n"}), capture.Messages());

    auto* tags = dynamic_cast<TestManager<kTagManagerSlot>*>(GetGameManager(kTagManagerSlot));
    ASSERT_NE(nullptr, tags);
    EXPECT_LT(tags->GetInstanceID(), 0);
    EXPECT_TRUE(tags->m_WasReset);
    EXPECT_EQ(0, tags->m_LoadMode);
    EXPECT_EQ("TagManager", tags->m_GivenName);
    EXPECT_STREQ("TagManager", tags->GetName());
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
        EXPECT_NE(nullptr, GetGameManagerIfExists(slot)) << GetManagerSlotClassName(slot);
}

TEST_F(GameManagerTest, SuccessfulPlayerLoadRaisesBothInstanceIdFloors)
{
    GetGlobalCallbacks()[kValidateGameManagersCallbacks].Register(&CountValidation);
    AddMainData({});
    EXPECT_EQ("", PlayerLoadGlobalManagers("mainData"));
    GetGlobalCallbacks()[kValidateGameManagersCallbacks].Unregister(&CountValidation);

    EXPECT_EQ(1, s_ValidationCallbacks);
    EXPECT_EQ(10000, m_PersistentManager.GetPositiveCounter());
    Object* runtime = CreateObjectFromClassId(18, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(-10002, runtime->GetInstanceID());
}

TEST_F(GameManagerTest, TwoLiveManagersOfOneSlotFailValidation)
{
    AddMainData({});
    CreateObjectFromClassId(5, 0, kMemBaseObject, kCreateObjectDefault);
    std::string error = PlayerLoadGlobalManagers("mainData");
    EXPECT_EQ("PlayerLoadGlobalManagers:  Too many instances of TimeManager\n", error);
    EXPECT_EQ(nullptr, GetGameManagerIfExists(kTimeManagerSlot));
    EXPECT_NE(nullptr, GetGameManagerIfExists(kInputManagerSlot));
    // A failed start-up leaves the counters alone.
    EXPECT_EQ(1, m_PersistentManager.GetPositiveCounter());
}

TEST_F(GameManagerTest, AManagerThatCannotBeMadeIsReportedMissing)
{
    // A slot whose class is registered without a factory cannot be made from code.
    RestartRegistry();
    ClassRegistry::RegisterClassCallbacks(18, ClassRegistrationOf<EditorExtension>(), nullptr, nullptr, nullptr);
    RecordManagerClasses(78);
    ClassRegistry::RegisterClassCallbacks(
        78, [] { ClassRegistry::RegisterClass(78, 6, "TagManager", 0, nullptr, false); }, nullptr, nullptr, nullptr);
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();

    AddMainData({kTagManagerSlot});
    LogCapture capture;
    EXPECT_EQ("PlayerLoadGlobalManagers:  Missing TagManager\n", PlayerLoadGlobalManagers("mainData"));
    EXPECT_EQ(1, capture.Count("Loading manager failed, creating from code 78\n"));
}

TEST_F(GameManagerTest, SlotsOfUnregisteredClassesAreSkipped)
{
    RestartRegistry();
    ClassRegistry::RegisterClassCallbacks(5, &TestManager<kTimeManagerSlot>::RegisterClass, nullptr, nullptr, nullptr);
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    EXPECT_EQ(-1, GetGameManagerTable().classIDs[kInputManagerSlot]);

    m_PersistentManager.AddFile("mainData", {{5, 2}});
    LogCapture capture;
    EXPECT_EQ("", PlayerLoadGlobalManagers("mainData"));
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_NE(nullptr, GetGameManagerIfExists(kTimeManagerSlot));
    EXPECT_EQ(nullptr, GetGameManagerIfExists(kInputManagerSlot));
    EXPECT_EQ("Could..... not preload global game manager #0   i=0", PreloadGlobalManagers("mainData"));
}

TEST_F(GameManagerTest, DestroyedManagerLeavesItsSlot)
{
    AddMainData({});
    ASSERT_EQ("", PlayerLoadGlobalManagers("mainData"));
    GameManager* time = GetGameManager(kTimeManagerSlot);
    ASSERT_NE(nullptr, time);
    DestroyAndDeleteObject(time);
    EXPECT_EQ(nullptr, GetGameManagerIfExists(kTimeManagerSlot));
}

TEST_F(GameManagerTest, RebuildMakesMissingLevelManagersFromCode)
{
    AddMainData({});
    ASSERT_EQ("", PlayerLoadGlobalManagers("mainData"));
    GameManager* loadedRender = static_cast<GameManager*>(
        CreateObjectFromClassId(104, 200, kMemBaseObject, kCreateObjectDefault));
    GameManager* globalInput = GetGameManager(kInputManagerSlot);

    LogCapture capture;
    LoadAwakeQueue nothingLoaded(kMemTempAlloc);
    RebuildGameManagerTable(nothingLoaded);
    EXPECT_TRUE(capture.Entries().empty()) << capture.AllText();
    EXPECT_EQ(loadedRender, GetGameManager(kRenderSettingsSlot));
    EXPECT_EQ(globalInput, GetGameManager(kInputManagerSlot));
    for (int slot : {kSceneSettingsSlot, kHaloManagerSlot, kLightmapSettingsSlot, kNavMeshSettingsSlot})
    {
        SCOPED_TRACE(GetManagerSlotClassName(slot));
        ASSERT_NE(nullptr, GetGameManagerIfExists(slot));
        EXPECT_LT(GetGameManagerIfExists(slot)->GetInstanceID(), 0);
    }
}

// The level's managers are awakened (by ascending instance ID, with the thread-loaded mode) before
// the table hands them out; the rest of the queue is left to the loader.
TEST_F(GameManagerTest, RebuildAwakensTheQueuedManagersFirst)
{
    typedef TestManager<kRenderSettingsSlot> RenderSettings;
    typedef TestManager<kSceneSettingsSlot> SceneSettings;
    RenderSettings* render =
        static_cast<RenderSettings*>(CreateObjectFromClassId(104, 300, kMemBaseObject, kCreateObjectDefault));
    SceneSettings* scene =
        static_cast<SceneSettings*>(CreateObjectFromClassId(29, 200, kMemBaseObject, kCreateObjectDefault));
    Object* asset = CreateObjectFromClassId(18, 250, kMemBaseObject, kCreateObjectDefault);
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*render);
    queue.Add(*asset);
    queue.Add(*scene);
    s_AwakenedManagers.clear();

    RebuildGameManagerTable(queue);
    EXPECT_EQ(kLoadedOnLoadingThread, render->m_LoadMode);
    EXPECT_EQ(kLoadedOnLoadingThread, scene->m_LoadMode);
    EXPECT_FALSE(render->m_InTableWhenAwakened);
    EXPECT_FALSE(scene->m_InTableWhenAwakened);
    // The queued ones first; the managers missing from the level are made from code after them.
    ASSERT_GE(s_AwakenedManagers.size(), 2u);
    EXPECT_EQ((std::vector<int>{200, 300}), std::vector<int>(s_AwakenedManagers.begin(), s_AwakenedManagers.begin() + 2));
    EXPECT_EQ(render, GetGameManager(kRenderSettingsSlot));
    EXPECT_EQ(scene, GetGameManager(kSceneSettingsSlot));
    EXPECT_EQ(0u, queue.Size(LoadAwakeQueue::kManagerQueue));
    EXPECT_EQ(1u, queue.Size(1));
}

TEST_F(GameManagerTest, RebuildReportsDuplicatesAndTakesTheLowestAddress)
{
    Object* first = CreateObjectFromClassId(104, 0, kMemBaseObject, kCreateObjectDefault);
    Object* second = CreateObjectFromClassId(104, 0, kMemBaseObject, kCreateObjectDefault);
    LogCapture capture;
    LoadAwakeQueue nothingLoaded(kMemTempAlloc);
    RebuildGameManagerTable(nothingLoaded);
    EXPECT_EQ(1, capture.Count("Multiple managers are loaded of type: RenderSettings"));
    EXPECT_EQ(std::less<Object*>()(first, second) ? first : second, GetGameManager(kRenderSettingsSlot));
}

TEST_F(GameManagerTest, LevelManagersAreCollectedInSlotOrderAndDestroyed)
{
    AddMainData({});
    ASSERT_EQ("", PlayerLoadGlobalManagers("mainData"));
    LoadAwakeQueue nothingLoaded(kMemTempAlloc);
    RebuildGameManagerTable(nothingLoaded);
    std::vector<int> expected;
    for (int slot = kSceneSettingsSlot; slot < kManagerCount; ++slot)
        expected.push_back(GetGameManager(slot)->GetInstanceID());

    std::vector<int> collected;
    CollectLevelGameManagerIds(collected);
    EXPECT_EQ(expected, collected);

    DestroyLevelGameManagers();
    for (int slot = kSceneSettingsSlot; slot < kManagerCount; ++slot)
        EXPECT_EQ(nullptr, GetGameManagerIfExists(slot)) << GetManagerSlotClassName(slot);
    for (int instanceID : expected)
        EXPECT_EQ(nullptr, Object::IDToPointer(instanceID));
    EXPECT_NE(nullptr, GetGameManagerIfExists(kTimeManagerSlot));
    EXPECT_EQ(0, Object::FindAllDerivedObjects(LevelGameManager::kClassID, nullptr, false));
}

TEST_F(GameManagerTest, WorldIsAlwaysPlaying)
{
    EXPECT_TRUE(IsWorldPlaying());
}
}  // namespace
