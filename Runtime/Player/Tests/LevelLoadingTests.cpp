/*
 * Drives level loading and the player's life cycle through real files. The first fixture installs
 * the settings managers, writes serialized levels into a temporary folder and destroys the objects
 * again, so that what a test finds later was read back. A test then asks for a load, runs the
 * loading step that carries it out, and looks at the live objects, the scene log and the level
 * state. The second fixture adds input and a clock moved by hand, and runs whole frames, pauses
 * and the shut-down. Much of this state is process-wide, so the tear-down resets it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Testing/TestPreferenceStore.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Loading/FileCacherWrite.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/SerializedFileWriter.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/LevelRequests.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Objects/Testing/SceneFixture.h"
#include "Testing/TempFolder.h"

namespace
{
// Stands for the scene settings, a per-level manager with a slot in the manager table.
class TestSceneSettings : public LevelGameManager
{
public:
    static constexpr int kClassID = 29;
    explicit TestSceneSettings(MemoryLabel label) : LevelGameManager(label) {}
    int GetClassID() const override { return kClassID; }

    // The core list only declares the class; the stand-in takes its place first.
    static void RegisterClass()
    {
        RegisterListedClasses<LevelGameManager>();
        ClassRegistry::RegisterClass(kClassID, LevelGameManager::kClassID, "SceneSettings", sizeof(TestSceneSettings),
                                     &ProduceObject<TestSceneSettings>, false);
    }
};

// A scene with the settings managers made from code, a real persistent manager over a temporary
// data folder, and three levels in the build settings: "First" in "mainData", "Second" in
// "level0", "Third" in "level1".
class LevelLoadingTest : public SceneTest
{
protected:
    void RegisterExtraClasses() override
    {
        AnnouncePlayerClasses();
        TestSceneSettings::RegisterClass();
    }

    void SetUp() override
    {
        // The process's start-up makes the conversion tables; the quality level is a preference.
        InitializeConversionTables();
        SetPreferenceStore(&m_Preferences);
        SceneTest::SetUp();
        // The result is not kept: later code reaches this manager through GetPersistentManager().
        // TearDown deletes it and hands the interface back to the scene fixture's
        // m_PersistentManager.
        ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
        SetBaseFolder(m_Folder.Path());
        BuildSettings& build = Install<BuildSettings>(kBuildSettingsSlot);
        build.levels = {"Assets/First.unity", "Assets/Second.unity", "Assets/Third.unity"};
        build.OnLoaded(0);
        m_Time = &Install<TimeManager>(kTimeManagerSlot);
        Install<DelayedCallManager>(kDelayedCallManagerSlot);
        Install<QualitySettings>(kQualitySettingsSlot);
        ConnectPlayer();
        ConnectDelayedCallClock();
        ResetLevelState();
        ScriptLikeComponent::Methods() = {"OnLevelWasLoaded"};
        // The counter is static so that the hook below can reach it without a capture. It starts
        // from zero after the quality settings are installed, so the count of 1 expected after a
        // single load belongs to that load.
        s_QualityApplied = 0;
        GetSettingsHooks().setLODParameters = [](float, int) { ++s_QualityApplied; };
    }

    void TearDown() override
    {
        // Loading ends first, so that no load can add objects while the instance map is walked.
        // The objects go next, while the persistent manager that gave out their IDs still exists,
        // and the service tables are emptied before the base fixture is torn down.
        DestroyPreloadManager();
        // The pointers are copied out first because destroying an object takes it out of the
        // instance map, which must not change under the loop that walks it.
        std::vector<Object*> live;
        for (const auto& entry : *GetInstanceIdMap())
            live.push_back(entry.second);
        for (Object* object : live)
            DestroyObjectLocked(object);
        DeletePersistentManager();
        SetPersistentManagerInterface(&m_PersistentManager);
        CleanupConversionTables();
        SetPreferenceStore(nullptr);
        ClearBaseFolder();
        GetPlayerLoopServices() = PlayerLoopServices();
        GetEngineServices() = EngineServices();
        GetWorldServices() = WorldServices();
        GetSettingsHooks() = SettingsHooks();
        GetLevelState() = LevelState();
        SceneTest::TearDown();
    }

    template <class T>
    static T& Install(int slot)
    {
        // The cast is unchecked, so the class registered under T::kClassID has to be T itself. The
        // returned reference is good until the object is destroyed, by TearDown or by a shut-down
        // inside the test.
        T* manager = static_cast<T*>(CreateGameManagerFromCode(T::kClassID));
        SetGameManager(slot, manager);
        return *manager;
    }

    template <class T>
    static T* MakeInFile(const std::string& path, int pathID)
    {
        // The instance ID comes from the persistent manager, which ties the object to this path
        // and path ID before it exists. The file need not be there yet: the level objects are made
        // first and written afterwards. The same path and path ID must not be used for two live
        // objects.
        const int instanceID = GetPersistentManager()->InstanceIdForPathAndPathId(path, pathID);
        T* object = static_cast<T*>(CreateObjectFromClassId(T::kClassID, instanceID, kMemBaseObject,
                                                            kCreateObjectDefault));
        object->ResetDefaults();
        return object;
    }

    // A stored active game object with a transform, a recording component and a script-like
    // component that takes "OnLevelWasLoaded"; it uses four path IDs from firstPathID on.
    std::vector<Object*> StoredGameObject(const std::string& path, int firstPathID, const char* name)
    {
        Orvun::GameObject* gameObject = MakeInFile<Orvun::GameObject>(path, firstPathID);
        gameObject->SetName(name);
        Transform* transform = MakeInFile<Transform>(path, firstPathID + 1);
        RecordingComponent* recorder = MakeInFile<RecordingComponent>(path, firstPathID + 2);
        ScriptLikeComponent* script = MakeInFile<ScriptLikeComponent>(path, firstPathID + 3);
        gameObject->AddComponentInternal(transform);
        gameObject->AddComponentInternal(recorder);
        gameObject->AddComponentInternal(script);
        // Activation comes after the components are listed and before the level is written, so the
        // stored state is the active one. The tests check that it is active again after the load.
        gameObject->Activate();
        // The game object stays at the front: the repair test takes it from index 0.
        return {gameObject, transform, recorder, script};
    }

    // Writes the objects into the data folder's file and removes them from memory again.
    void WriteLevelFile(const std::string& name, const std::vector<Object*>& objects)
    {
        const std::string path = JoinPath(m_Folder.Path(), name);
        FileCacherWrite sink(path, kFileCacheBlockSize);
        // ASSERT_TRUE leaves only this helper. After a failed write the caller runs on, and the
        // objects are still in memory because the loop below was not reached.
        ASSERT_TRUE(SerializedFileWriter(*GetPersistentManager()).WriteFile(path, objects, sink));
        for (Object* object : objects)
            DestroyObjectLocked(object);
    }

    // "Second" holds "A" and "B", "Third" holds "C"; each has its own scene settings.
    void WriteLevels()
    {
        std::vector<Object*> second = StoredGameObject(PathOf("level0"), 1, "A");
        // "A" takes path IDs 1 to 4, so "B" starts at 5 and takes 5 to 8, which leaves 9 for the
        // scene settings. A repeated ID would give two objects the same place in the file.
        std::vector<Object*> b = StoredGameObject(PathOf("level0"), 5, "B");
        second.insert(second.end(), b.begin(), b.end());
        second.push_back(MakeInFile<TestSceneSettings>(PathOf("level0"), 9));
        m_SceneSettingsIDs[0] = second.back()->GetInstanceID();
        WriteLevelFile("level0", second);
        std::vector<Object*> third = StoredGameObject(PathOf("level1"), 1, "C");
        third.push_back(MakeInFile<TestSceneSettings>(PathOf("level1"), 5));
        m_SceneSettingsIDs[1] = third.back()->GetInstanceID();
        WriteLevelFile("level1", third);
    }
    static int LiveSceneSettingsCount() { return Object::FindObjectsOfType(TestSceneSettings::kClassID, nullptr, false); }

    std::string PathOf(const std::string& name) const { return JoinPath(m_Folder.Path(), name); }

    static Orvun::GameObject* Find(const std::string& name)
    {
        // Returns the first live game object with the name, or null when there is none. The tests
        // read null as "not loaded yet" or "destroyed", so the names within one test have to
        // differ.
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfType(Orvun::GameObject::kClassID, &gameObjects, true);
        for (Object* object : gameObjects)
        {
            if (name == object->GetName())
                return static_cast<Orvun::GameObject*>(object);
        }
        return nullptr;
    }

    // A game object made by code with the script-like component.
    static Orvun::GameObject* Listener(const char* name)
    {
        Orvun::GameObject* gameObject = NewGameObject(name);
        AddComponentOfClass(*gameObject, ScriptLikeComponent::kClassID);
        return gameObject;
    }

    static size_t IndexInLog(const std::string& entry)
    {
        // A missing entry gives the size of the log, because std::find then returns the end. A
        // check that one entry comes before another therefore also passes when the later one is
        // missing, and needs a second check that the later one is there. An index equal to the
        // size proves absence.
        const std::vector<std::string>& log = SceneLog();
        return static_cast<size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
    }

    // The loading step of the next frame, which waits for a synchronous load.
    static void RunLoadingStep() { GetPreloadManager().UpdatePreloadingPerFrame(); }

    static int s_QualityApplied;
    int m_SceneSettingsIDs[2] = {};
    TestPreferenceStore m_Preferences;
    TempFolder m_Folder{"levels"};
    // Points at the manager in the manager table and does not own it. DestroyWorld and
    // PlayerCleanup destroy the manager, so the pointer must not be followed after them.
    TimeManager* m_Time = nullptr;
};

int LevelLoadingTest::s_QualityApplied = 0;
}  // namespace

TEST_F(LevelLoadingTest, ASingleLoadReplacesTheLevelAndKeepsWhatDontDestroyOnLoadNames)
{
    WriteLevels();
    Orvun::GameObject* old = Listener("Old");
    Orvun::GameObject* kept = Listener("Kept");
    Orvun::GameObject* keptChild = NewGameObject("KeptChild");
    Parent(*keptChild, *kept);
    // Only the parent is named. The child has to survive through its place below the parent.
    DontDestroyOnLoad(kept);
    // The ID is noted now because the pointer is dead after the load; looking the ID up is the way
    // to ask whether the object is still there.
    const int oldID = old->GetInstanceID();
    SceneLog().clear();
    LogCapture log;

    // The level is listed as "Second": the request matches without regard to case, and the loaded
    // name read below has the spelling of the build settings.
    ASSERT_TRUE(LoadLevel("second", kLoadLevelSingle));
    EXPECT_EQ(nullptr, Find("A"));  // nothing happens before the next frame's loading step
    RunLoadingStep();

    EXPECT_EQ(nullptr, Object::IDToPointer(oldID));
    ASSERT_NE(nullptr, Find("Kept"));
    ASSERT_NE(nullptr, Find("KeptChild"));
    // The don't-save flag was only lent for the load.
    EXPECT_EQ(0, kept->GetHideFlags());
    EXPECT_EQ(0, keptChild->GetHideFlags());
    ASSERT_NE(nullptr, Find("A"));
    ASSERT_NE(nullptr, Find("B"));
    EXPECT_TRUE(Find("A")->IsActive());
    // A level is loaded as a whole: its objects are run-time objects.
    EXPECT_FALSE(Find("A")->IsPersistent());
    EXPECT_EQ(1, GetLoadedLevelIndex());
    EXPECT_EQ("Second", GetLoadedLevelName());
    EXPECT_FALSE(IsLoadingLevel());

    // Awakened as read on the loading thread, then told the level is there.
    const size_t awakeA = IndexInLog("A:OnLoaded(3)");
    const size_t toldA = IndexInLog("A.script:OnLevelWasLoaded");
    const size_t toldKept = IndexInLog("Kept.script:OnLevelWasLoaded");
    EXPECT_LT(awakeA, toldA);
    EXPECT_LT(IndexInLog("B:OnLoaded(3)"), toldA);
    // An index below the size means the kept object was told. The next line expects the size
    // itself, which means the old object was gone before the messages were sent.
    EXPECT_LT(toldKept, SceneLog().size());
    EXPECT_EQ(SceneLog().size(), IndexInLog("Old.script:OnLevelWasLoaded"));
    // The unload time is the one message allowed, so a warning or an error during the load would
    // fail here.
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ(0u, log.Messages()[0].find("UnloadTime: "));
    EXPECT_EQ(1, s_QualityApplied);

    // The time manager leaves the load out: the next frame stands still, the one after is nominal.
    const double before = m_Time->GetCurTime();
    m_Time->Update();
    EXPECT_EQ(before, m_Time->GetCurTime());
    m_Time->Update();
    // The comparison is exact, so the expected step is the float 0.02 widened to double, as the
    // time manager adds it. The double 0.02 is a slightly different number and would not match.
    EXPECT_EQ(before + static_cast<double>(0.02f), m_Time->GetCurTime());
}

// A level is repaired as a whole once it is read and before any of it is awakened: a component
// that names its game object but is missing from the game object's list is put back there.
TEST_F(LevelLoadingTest, ALoadedLevelIsRepairedBeforeItIsAwakened)
{
    std::vector<Object*> level = StoredGameObject(PathOf("level0"), 1, "A");
    Orvun::GameObject* stored = static_cast<Orvun::GameObject*>(level[0]);
    RecordingComponent* unlisted = MakeInFile<RecordingComponent>(PathOf("level0"), 5);
    // This sets one side of the link only. AddComponentInternal is left out on purpose, so the
    // stored game object lists three components while a fourth names it as its owner.
    unlisted->SetGameObjectInternal(stored);
    level.push_back(unlisted);
    WriteLevelFile("level0", level);
    SceneLog().clear();
    LogCapture log;

    ASSERT_TRUE(LoadLevel("second", kLoadLevelSingle));
    RunLoadingStep();
    Orvun::GameObject* loaded = Find("A");
    ASSERT_NE(nullptr, loaded);
    // The transform, the recording component and the script-like component from the list, plus the
    // one that was put back.
    ASSERT_EQ(4, loaded->GetComponentCount());
    EXPECT_EQ(1, log.Count("CheckConsistency: GameObject does not reference component RecordingComponent. Fixing."));
    // The repair came before the game object was awakened.
    EXPECT_LT(IndexInLog("A:OnDidAddComponent(RecordingComponent)"), IndexInLog("A:OnLoaded(3)"));
    EXPECT_LT(IndexInLog("A:OnLoaded(3)"), SceneLog().size());
}

TEST_F(LevelLoadingTest, AnAdditiveLoadJoinsTheLevelWithoutDestroyingOrTellingAnything)
{
    WriteLevels();
    ASSERT_TRUE(LoadLevel(1, kLoadLevelSingle));
    RunLoadingStep();
    // The first level's messages are dropped here, so the single entry expected below covers the
    // additive load alone.
    SceneLog().clear();

    PreloadLevelOperation* load = LoadLevelAsync("Third", -1, kLoadLevelAdditive, false);
    ASSERT_NE(nullptr, load);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(1.0f, load->GetProgress());
    // The operation outlives its completion until it is released, which is why its progress and
    // its done state can still be read after the wait.
    load->Release();

    EXPECT_NE(nullptr, Find("A"));
    EXPECT_NE(nullptr, Find("B"));
    ASSERT_NE(nullptr, Find("C"));
    EXPECT_TRUE(Find("C")->IsActive());
    EXPECT_EQ(1, GetLoadedLevelIndex());
    EXPECT_EQ("Second", GetLoadedLevelName());
    // One entry for the whole load: "C" is awakened, and no script receives "OnLevelWasLoaded",
    // neither in the new level nor in the one already there.
    EXPECT_EQ(std::vector<std::string>{"C:OnLoaded(3)"}, SceneLog());
    // The current level's managers stay; the added level's are not even read.
    EXPECT_EQ(1, LiveSceneSettingsCount());
    ASSERT_NE(nullptr, GetGameManagerIfExists(kSceneSettingsSlot));
    EXPECT_FALSE(GetGameManagerIfExists(kSceneSettingsSlot)->IsPersistent());
}

TEST_F(LevelLoadingTest, ASecondSingleLoadDestroysTheFirstLevelsObjects)
{
    WriteLevels();
    ASSERT_TRUE(LoadLevel("Second", kLoadLevelSingle));
    RunLoadingStep();
    ASSERT_TRUE(LoadLevel("Third", kLoadLevelSingle));
    RunLoadingStep();
    EXPECT_EQ(nullptr, Find("A"));
    EXPECT_EQ(nullptr, Find("B"));
    EXPECT_NE(nullptr, Find("C"));
    EXPECT_EQ(2, GetLoadedLevelIndex());
    EXPECT_EQ("Third", GetLoadedLevelName());
    // This counts the levels in the build settings, not the loaded ones, so it stays at 3 after
    // two loads.
    EXPECT_EQ(3, GetLevelCount());
    // The level managers went with their level: the table holds the new level's.
    EXPECT_EQ(1, LiveSceneSettingsCount());
    EXPECT_NE(nullptr, GetGameManagerIfExists(kSceneSettingsSlot));
}

TEST_F(LevelLoadingTest, ADestroyedKeptObjectIsDroppedAndReferencedObjectsSurvive)
{
    WriteLevels();
    Orvun::GameObject* gone = Listener("Gone");
    Orvun::GameObject* kept = Listener("Kept");
    DontDestroyOnLoad(gone);
    DontDestroyOnLoad(kept);
    // The object is destroyed after it was put on the kept list. The list holds instance IDs
    // rather than pointers, so the stale entry can be recognised and dropped by the load, as the
    // check below expects.
    DestroyObjectLocked(gone);
    ASSERT_TRUE(LoadLevel("Second", kLoadLevelSingle));
    RunLoadingStep();
    EXPECT_EQ(std::vector<int>{kept->GetInstanceID()}, GetLevelState().keptObjects);
    EXPECT_NE(nullptr, Find("Kept"));
    // Only the game object was named to DontDestroyOnLoad; its transform has to live on with it.
    EXPECT_NE(nullptr, kept->GetTransform());
}

TEST_F(LevelLoadingTest, AnObjectThatWasDontSaveBeforeTheLoadKeepsTheFlag)
{
    WriteLevels();
    Orvun::GameObject* hidden = Listener("Hidden");
    hidden->SetHideFlags(kHideFlagDontSave);
    DontDestroyOnLoad(hidden);
    ASSERT_TRUE(LoadLevel("Second", kLoadLevelSingle));
    RunLoadingStep();
    ASSERT_NE(nullptr, Find("Hidden"));
    // A single load lends this flag to kept objects and takes it back afterwards. Here it was set
    // beforehand, so taking it back would lose the object's own setting.
    EXPECT_EQ(kHideFlagDontSave, hidden->GetHideFlags());
}

TEST_F(LevelLoadingTest, LevelsThatAreNotInTheBuildSettingsAreRefusedWithTheReason)
{
    WriteLevels();
    struct Case
    {
        const char* name;
        int index;
        const char* shown;
    };
    // "First" lives in "mainData", which this data folder does not have.
    const Case cases[] = {{"Missing", -1, "'Missing' (-1)"}, {"", 7, "'' (7)"}, {"First", -1, "'First' (0)"}};
    // The message shows the index after the name was looked up. "First" is asked for with -1 and
    // reported as 0, "Missing" is not found and stays at -1, and 7 with an empty name is reported
    // as given, being past the three levels 0 to 2. A refusal returns null, so there is no
    // operation to release.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(nullptr, LoadLevelAsync(c.name, c.index, kLoadLevelSingle, false));
        const std::string expected = std::string("Level ") + c.shown +
                                     " couldn't be loaded because it has not been added to the build settings.\n"
                                     "To add a level to the build settings use the menu File->Build Settings...";
        EXPECT_EQ(std::vector<std::string>{expected}, log.Messages());
    }
    EXPECT_FALSE(IsLoadingLevel());
    EXPECT_EQ(0, GetLoadedLevelIndex());
}

TEST_F(LevelLoadingTest, AStreamedLevelLoadsByNameWithoutAnIndex)
{
    WriteLevels();
    // A streamed level is found by a file name made of "BuildPlayer-" and the level's name.
    // "Bonus" points at the same file as "Third", yet "Third" does not count as streamed, because
    // no file was added under "BuildPlayer-Third".
    ASSERT_TRUE(GetPersistentManager()->AddFileUnderName("BuildPlayer-Bonus", PathOf("level1")));
    EXPECT_TRUE(CanStreamedLevelBeLoaded("Bonus"));
    EXPECT_FALSE(CanStreamedLevelBeLoaded("Third"));
    ASSERT_TRUE(LoadLevel("Bonus", kLoadLevelSingle));
    RunLoadingStep();
    EXPECT_NE(nullptr, Find("C"));
    // The level has no place in the build settings, so the index is -1 and the name has to come
    // from the request. The pending name is empty again once the load has taken it over.
    EXPECT_EQ(-1, GetLoadedLevelIndex());
    EXPECT_EQ("Bonus", GetLoadedLevelName());
    EXPECT_TRUE(GetLevelState().pendingLevelName.empty());
}

TEST_F(LevelLoadingTest, WithoutALoadByNameAnUnindexedLevelHasNoName)
{
    // The index is set by hand to reach a state without any load: -1 with no remembered name gives
    // an empty name, while 0 is looked up in the build settings.
    GetLevelState().currentLevelIndex = -1;
    EXPECT_EQ("", GetLoadedLevelName());
    GetLevelState().currentLevelIndex = 0;
    EXPECT_EQ("First", GetLoadedLevelName());
}

TEST_F(LevelLoadingTest, ALoadHeldBackBySceneActivationWaitsAtNineTenths)
{
    WriteLevels();
    PreloadLevelOperation* load = LoadLevelAsync("Second", -1, kLoadLevelSingle, false);
    ASSERT_NE(nullptr, load);
    load->SetAllowSceneActivation(false);
    // Reading happens on the loading thread, so the number of steps it takes varies. The limit of
    // 200 turns makes a stuck load fail the checks below instead of hanging the test.
    for (int frame = 0; frame < 200 && load->GetProgress() < 0.9f; ++frame)
    {
        RunLoadingStep();
        Thread::Sleep(0.005);
    }
    // One more step after 0.9 is reached shows that the load stays there and does not finish late.
    RunLoadingStep();
    EXPECT_FLOAT_EQ(0.9f, load->GetProgress());
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(nullptr, Find("A"));
    // Activation has to be allowed before the wait, since a load that is held back does not become
    // done.
    load->SetAllowSceneActivation(true);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(load->IsDone());
    EXPECT_NE(nullptr, Find("A"));
    load->Release();
}

TEST_F(LevelLoadingTest, DestroyWorldLeavesNoObjectAndNoManager)
{
    WriteLevels();
    ASSERT_TRUE(LoadLevel("Second", kLoadLevelSingle));
    RunLoadingStep();
    Orvun::GameObject* kept = Listener("Kept");
    // The flag that carries an object through a level load must not save it here: the world is
    // destroyed with the flagged objects included.
    kept->SetHideFlags(kHideFlagDontSave);
    // Static, so that the lambdas need no capture. It keeps its contents when the test is repeated
    // in one process, hence the clear.
    static std::vector<std::string> s_Steps;
    s_Steps.clear();
    WorldServices& world = GetWorldServices();
    world.clearTextCache = [] { s_Steps.push_back("text cache"); };
    world.releaseAllRenderTextures = [] { s_Steps.push_back("render textures"); };

    DestroyWorld();
    EXPECT_EQ(0u, GetInstanceIdMap()->Size());
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(nullptr, GetGameManagerIfExists(slot)) << slot;
    const std::vector<std::string> expected = {"text cache", "render textures"};
    // Comparing the whole list checks the order as well as the calls: the text cache is cleared
    // before the render textures are released, and each happens once.
    EXPECT_EQ(expected, s_Steps);
}

namespace
{
// Shared by the fixture, the wrapped services and the lambdas without captures. SetUp empties it
// for each test.
std::vector<std::string> s_Trace;

// The engine's life cycle on the same scene: the first level through the preload thread, frames
// with the real time, input and delayed-call managers, pausing and the shut-down. Real time is a
// clock the test moves.
class EngineLifeCycleTest : public LevelLoadingTest
{
public:
    static double s_Realtime;

protected:
    void SetUp() override
    {
        s_Realtime = 50.0;
        // The source is in place before the base fixture makes the time manager, so its times do
        // not mix the real clock with the test's. For the same reason TearDown gives the source
        // back last.
        SetElapsedRealtimeSource([] { return s_Realtime; });
        LevelLoadingTest::SetUp();
        m_Input = &Install<InputManager>(kInputManagerSlot);
        s_Trace.clear();
    }
    void TearDown() override
    {
        // The pause state is process-wide; resuming needs the build settings, which the shut-down
        // destroyed.
        if (GetPlayerPause() != kPlayerRunning)
        {
            // A test that ran PlayerCleanup arrives here, since the shut-down leaves the player
            // paused. The new build settings serve the resume and are then destroyed with the
            // other live objects by the base tear-down.
            Install<BuildSettings>(kBuildSettingsSlot);
            SetPlayerPause(kPlayerRunning);
        }
        LevelLoadingTest::TearDown();
        SetElapsedRealtimeSource(nullptr);
    }

    // "Menu" in "mainData", next to a time manager that the level load must leave alone.
    void WriteMainData()
    {
        std::vector<Object*> objects = StoredGameObject(PathOf("mainData"), 1, "Menu");
        objects.push_back(MakeInFile<TimeManager>(PathOf("mainData"), 5));
        WriteLevelFile("mainData", objects);
    }

    InputManager* m_Input = nullptr;
};

double EngineLifeCycleTest::s_Realtime = 0.0;

void TraceStep(const std::string& step)
{
    s_Trace.push_back(step);
}

// Every slot the managers filled is wrapped so that the frame's calls of it show in the trace.
struct ManagerSlots
{
    // The services as they were before wrapping. They are static because the wrappers are plain
    // lambdas without captures.
    static void (*advance)();
    static bool (*grant)();
    static void (*input)();
    static void (*delayed)(int);
    static void (*endInput)();

    // Needs the services to be connected already, and may run once per test. A second call would
    // store the wrappers as the originals, and each wrapper would then call itself without end.
    // The base tear-down resets the service table and with it removes the wrappers.
    static void Wrap()
    {
        PlayerLoopServices& s = GetPlayerLoopServices();
        advance = s.advanceFrameTime;
        grant = s.grantFixedStep;
        input = s.processInput;
        delayed = s.runDelayedCalls;
        endInput = s.inputEndFrame;
        s.advanceFrameTime = [] {
            // The clock moves before the entry is written, so the trace shows the new time. The
            // input and delayed-call wrappers do it the other way round, so that whatever they set
            // off appears after their own entry.
            advance();
            TraceStep("time " + std::to_string(GetTimeManager().GetCurTime()));
        };
        s.grantFixedStep = [] {
            const bool granted = grant();
            // A refused step leaves no entry, so the trace counts the fixed steps that really ran.
            if (granted)
                TraceStep("fixed step " + std::to_string(GetTimeManager().GetFixedTime()));
            return granted;
        };
        s.processInput = [] {
            TraceStep("processInput");
            input();
        };
        s.runDelayedCalls = [](int mask) {
            TraceStep("delayedCalls " + std::to_string(mask));
            delayed(mask);
        };
        s.inputEndFrame = [] {
            TraceStep("inputEndFrame");
            endInput();
        };
    }
};
void (*ManagerSlots::advance)() = nullptr;
bool (*ManagerSlots::grant)() = nullptr;
void (*ManagerSlots::input)() = nullptr;
void (*ManagerSlots::delayed)(int) = nullptr;
void (*ManagerSlots::endInput)() = nullptr;

constexpr int kSpaceKey = 32;

// Runs the shut-down and tells whether it left nothing behind; prints the trace.
bool ShutDownLeavesNothing()
{
    PlayerCleanup();
    bool managersGone = true;
    for (int slot = 0; slot < kManagerCount; ++slot)
        managersGone = managersGone && !GetGameManagerIfExists(slot);
    // The death test matches its pattern against the child's standard error, so the trace has to
    // be printed there. It also shows what happened when the result is false.
    for (const std::string& step : s_Trace)
        fprintf(stderr, "%s\n", step.c_str());
    const std::vector<std::string> expected = {"told with the quit flag", "cleanup"};
    // The instance map itself must still exist and be empty, while the persistent manager has to
    // be gone.
    return GetPlayerPause() == kPlayerPaused && s_Trace == expected && GetInstanceIdMap()->Size() == 0 &&
           !GetPersistentManager() && managersGone;
}
}  // namespace

TEST_F(EngineLifeCycleTest, TheFirstLevelIsReadByThePreloadThreadAndTheClockStartsAfterIt)
{
    WriteMainData();
    SceneLog().clear();
    // Two updates make the frame count greater than zero; otherwise the zeros expected after the
    // first level would prove nothing.
    m_Time->Update();
    m_Time->Update();
    ASSERT_GT(m_Time->GetFrameCount(), 0);

    PlayerLoadFirstLevel();
    EXPECT_TRUE(GetPreloadManager().IsThreadRunning());
    ASSERT_NE(nullptr, Find("Menu"));
    EXPECT_EQ(std::vector<std::string>{"Menu:OnLoaded(3)"}, SceneLog());  // no level message for the main data
    EXPECT_EQ(0, GetLoadedLevelIndex());
    EXPECT_EQ(m_Time, GetTimeManagerPtr());
    // Just one time manager is alive, and it is the installed one, so the one stored in "mainData"
    // was not brought in beside it.
    EXPECT_EQ(1, Object::FindObjectsOfType(TimeManager::kClassID, nullptr, false));
    EXPECT_EQ(0, m_Time->GetFrameCount());
    EXPECT_EQ(0.0, m_Time->GetCurTime());
    EXPECT_EQ(m_Time, GetDelayedCallManager().GetClock());
}

TEST_F(EngineLifeCycleTest, FramesRunTimeInputFixedStepsAndDelayedCallsInTheirOrder)
{
    WriteMainData();
    PlayerLoadFirstLevel();
    ManagerSlots::Wrap();
    Orvun::GameObject* player = NewGameObject("Player");
    RecordingBehaviour* behaviour = Add<RecordingBehaviour>(*player);
    behaviour->m_OnUpdate = [this](RecordingBehaviour&) {
        TraceStep(std::string("Update") + (m_Input->GetKeyDown(kSpaceKey) ? " space down" : ""));
    };
    // Asked for at time 0 with a delay of 0.03, the call is not due in the frame at 0.02 and runs
    // in the one at 0.07.
    GetDelayedCallManager().CallDelayed([](Object*, void*) { TraceStep("delayed call"); }, player, 0.03f, nullptr,
                                        0.0f, nullptr, kRunDynamicFrameRate);
    // The state is set once and never released. "Space down" is therefore expected in the first
    // frame alone, while GetKey still reports the key as held after the third.
    m_Input->SetKeyState(kSpaceKey, true);

    // After the reset: a frame that stands still with one fixed step at 0, a nominal frame of
    // 0.02 s, then a frame of 0.05 s of real time.
    PlayerLoop();
    PlayerLoop();
    s_Realtime += 0.05;
    PlayerLoop();

    const std::vector<std::string> frame = {"processInput", "delayedCalls 4"};
    std::vector<std::string> expected;
    // Builds the expected trace of one frame. Each fixed step is followed by its own delayed calls
    // with mask 1, and mask 2 runs twice after the update. A due call shows up after the first of
    // the two, and not again after the second.
    auto addFrame = [&](const std::string& time, const std::vector<std::string>& fixedSteps, bool spaceDown,
                        bool delayedCallDue) {
        expected.push_back("time " + time);
        expected.insert(expected.end(), frame.begin(), frame.end());
        for (const std::string& step : fixedSteps)
        {
            expected.push_back("fixed step " + step);
            expected.push_back("delayedCalls 1");
        }
        expected.push_back(spaceDown ? "Update space down" : "Update");
        expected.push_back("delayedCalls 2");
        if (delayedCallDue)
            expected.push_back("delayed call");
        expected.push_back("delayedCalls 2");
        expected.push_back("delayedCalls 32");
        expected.push_back("inputEndFrame");
    };
    addFrame(std::to_string(0.0), {std::to_string(0.0)}, true, false);
    addFrame(std::to_string(0.02), {std::to_string(0.02)}, false, false);
    // The time goes from 0.02 to 0.07. The fixed steps at 0.04 and 0.06 fit into it and the next
    // one, at 0.08, does not. std::to_string keeps six decimals, which hides the small rounding of
    // the float steps.
    addFrame(std::to_string(0.07), {std::to_string(0.04), std::to_string(0.06)}, false, true);
    EXPECT_EQ(expected, s_Trace);
    EXPECT_EQ(3, m_Time->GetFrameCount());
    EXPECT_TRUE(m_Input->GetKey(kSpaceKey));
}

TEST_F(EngineLifeCycleTest, AFrameAndTheShutDownReleaseWhatFinalisersQueued)
{
    WriteMainData();
    PlayerLoadFirstLevel();
    static std::vector<bool> s_ReleasedOnMainThread;
    s_ReleasedOnMainThread.clear();
    // Records the thread as well as the call: one true entry means the release ran once and on the
    // main thread.
    auto release = [](void*) { s_ReleasedOnMainThread.push_back(Thread::CurrentThreadIsMainThread()); };
    int record = 0;
    // Joining at once makes sure the release is queued before the next check, which shows that
    // queueing alone does not run it.
    std::thread([&] { ReleaseOnMainThread(release, &record); }).join();
    EXPECT_TRUE(s_ReleasedOnMainThread.empty());
    PlayerLoop();
    EXPECT_EQ(std::vector<bool>{true}, s_ReleasedOnMainThread) << "the frame released it";

    std::thread([&] { ReleaseOnMainThread(release, &record); }).join();
    PlayerCleanup();
    EXPECT_EQ((std::vector<bool>{true, true}), s_ReleasedOnMainThread) << "the shut-down released it";
}

TEST_F(EngineLifeCycleTest, APauseTellsTheScriptsAndLeavesThePausedTimeOut)
{
    WriteMainData();
    PlayerLoadFirstLevel();
    Listener("Listener");
    // The list replaces "OnLevelWasLoaded" for the script-like components, including the one on
    // the loaded "Menu", so the pause message is the one they take.
    ScriptLikeComponent::Methods() = {"OnApplicationPause"};
    PlayerLoop();
    // The first frame after the load stands still and the second is nominal, so the clock is
    // running normally before the pause.
    PlayerLoop();
    const double beforePause = m_Time->GetCurTime();
    SceneLog().clear();

    SetPlayerPause(kPlayerPaused);
    s_Realtime += 30.0;
    SetPlayerPause(kPlayerRunning);
    PlayerLoop();
    // The clock was moved by 30 during the pause, yet game time grows by one nominal step. The
    // real time checked at the end does include the pause.
    EXPECT_EQ(beforePause + static_cast<double>(0.02f), m_Time->GetCurTime());
    // Paused, then resumed: each active game object with the method is told both times.
    const std::vector<std::string> told = {"Listener.script:OnApplicationPause", "Menu.script:OnApplicationPause",
                                           "Listener.script:OnApplicationPause", "Menu.script:OnApplicationPause"};
    EXPECT_EQ(told, SceneLog());
    EXPECT_GE(m_Time->GetRealtime(), 30.0);
}

TEST_F(EngineLifeCycleTest, TheShutDownTellsTheScriptsWithTheQuitFlagSetAndDestroysEverything)
{
    WriteMainData();
    PlayerLoadFirstLevel();
    SetGameManager(kPlayerSettingsSlot, CreateGameManagerFromCode(PlayerSettings::kClassID));
    Orvun::GameObject* quitter = NewGameObject("Quitter");
    RecordingComponent* recorder = Add<RecordingComponent>(*quitter);
    // The message arrives while the input manager still exists, so the handler can ask it for the
    // quit flag.
    recorder->m_OnMessage = [this](RecordingComponent&) {
        TraceStep(m_Input->GetShouldQuit() ? "told with the quit flag" : "told without the quit flag");
        // Too late to withdraw: the shut-down goes on.
        m_Input->SetShouldQuit(false);
    };
    // Replaces the service but still calls the real clean-up. The expected entry "cleanup" also
    // shows that the loading thread had stopped by then.
    GetEngineServices().cleanupEngine = [] {
        TraceStep(GetPreloadManager().IsThreadRunning() ? "cleanup with loading" : "cleanup");
        CleanupEngine();
    };

    // The shut-down frees the process's message identifiers for good: it runs in a child process,
    // started afresh because the loading thread does not survive a fork. The child made a folder of
    // its own, which no destructor removes after _Exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test again from its start up to this point and then executes the block.
    // The parent never executes it, so its own world is intact for TearDown. The exit code carries
    // the checks and the pattern covers the printed trace.
    EXPECT_EXIT(
        {
            const bool ok = ShutDownLeavesNothing();
            m_Folder.Remove();
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "told with the quit flag\ncleanup\n");
}

TEST_F(EngineLifeCycleTest, RunningInBackgroundResumesAPausedPlayerOnce)
{
    EXPECT_FALSE(GetRunInBackground());
    SetRunInBackground(true);  // no player settings yet: nothing to change
    EXPECT_FALSE(GetRunInBackground());
    SetGameManager(kPlayerSettingsSlot, CreateGameManagerFromCode(PlayerSettings::kClassID));
    Listener("Listener");
    ScriptLikeComponent::Methods() = {"OnApplicationPause"};
    SetPlayerPause(kPlayerPaused);
    // Drops the messages of the pause itself, so the one entry expected below is the resume.
    SceneLog().clear();

    SetRunInBackground(true);
    EXPECT_TRUE(GetRunInBackground());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_EQ(std::vector<std::string>{"Listener.script:OnApplicationPause"}, SceneLog());
    // The player is already running, so switching on again tells nobody. Switching off changes the
    // setting but does not pause the player, and the log stays at one entry.
    SetRunInBackground(true);
    SetRunInBackground(false);
    EXPECT_FALSE(GetRunInBackground());
    EXPECT_EQ(1u, SceneLog().size());
}

TEST_F(EngineLifeCycleTest, ASynchronousLoadIsInPlaceBeforeTheNextFramesScriptsRun)
{
    WriteMainData();
    WriteLevels();
    PlayerLoadFirstLevel();
    Orvun::GameObject* player = NewGameObject("Player");
    // The behaviour writes the trace in every frame, so its game object has to outlive the single
    // load.
    DontDestroyOnLoad(player);
    RecordingBehaviour* behaviour = Add<RecordingBehaviour>(*player);
    behaviour->m_OnUpdate = [](RecordingBehaviour&) { TraceStep(Find("A") ? "Update with A" : "Update"); };
    PlayerLoop();
    PlayerLoop();

    // The frame's loading step waits for the level, after the frame's time step and before its
    // scripts; the next frame stands still and the one after is nominal.
    ASSERT_TRUE(LoadLevel("Second", kLoadLevelSingle));
    // The trace entry of this same frame already says "Update with A", because the update runs
    // after the loading step has finished the level.
    PlayerLoop();
    EXPECT_EQ(nullptr, Find("Menu"));
    const double loadFrameTime = m_Time->GetCurTime();
    PlayerLoop();
    EXPECT_EQ(loadFrameTime, m_Time->GetCurTime());
    PlayerLoop();
    EXPECT_EQ(loadFrameTime + static_cast<double>(0.02f), m_Time->GetCurTime());
    // Five frames: two before the request, the one that loads, the one that stands still and the
    // nominal one. Scripts are updated in the still frame too.
    const std::vector<std::string> expected = {"Update", "Update", "Update with A", "Update with A", "Update with A"};
    EXPECT_EQ(expected, s_Trace);
}
