/*
 * Starts the player in stages and takes it down again, calling modules above it through the
 * EngineServices table. RuntimeInitialize prepares threads, allocators and registered callbacks;
 * PlayerInitEngineNoGraphics then registers the classes and preloads the settings;
 * PlayerInitEngineGraphics starts the graphics side and loads the global managers;
 * PlayerLoadFirstLevel loads level 0. Each stage builds on the one before. PlayerCleanup runs the
 * way back, with CleanupEngine reached through the table. Pausing and the run-in-background
 * setting share the pause state kept here.
 */
#include "Runtime/Player/PlayerInit.h"

#include <cstdlib>

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/LevelState.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PreloadLevelOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CursorState.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"

const char* const kEngineVersion = "4.3.1f1";
const char* const kEngineBuild = "6e5f3a9c1b27";

namespace
{
// Guards both directions: a second RuntimeInitialize does nothing, and neither does a
// RuntimeCleanup without a start before it.
bool s_RuntimeInitialized = false;
bool s_EngineGraphicsInitialized = false;
int s_PlayerPauseState = kPlayerRunning;
EngineServices s_EngineServices;

// Relative to the data folder: the first check joins the two by hand, later loads pass the bare
// name once SetBaseFolder has run.
const char* const kMainDataFile = "mainData";
// Blocks of a file the persistent manager keeps cached while reading it.
constexpr int kPersistentManagerCacheBlocks = 2;
const char* const kExtraBuiltinResourcesPath = "Resources/orvun_builtin_extra";

}

EngineServices& GetEngineServices()
{
    return s_EngineServices;
}

bool IsRuntimeInitialized()
{
    return s_RuntimeInitialized;
}

// The persistent manager must exist already, since it is used here without a test.
void SetupBuiltinResourcePaths(const std::string& applicationFolder)
{
    PersistentManager* manager = GetPersistentManager();
    manager->SetPathRemap("library/orvun default resources", JoinPath(applicationFolder, "Data/orvun default resources"));
    // A relative path: the file is found inside the data folder.
    manager->SetPathRemap(ToLower(kExtraBuiltinResourcesPath), kExtraBuiltinResourcesPath);
}

void RuntimeInitialize()
{
    if (s_RuntimeInitialized)
        return;
    Thread::RecordMainThread();
    s_RuntimeInitialized = true;
    // The allocators come before the callbacks, which may already allocate.
    ThreadInitializeAllocators();
    RunInitCallbacks();
    // If RuntimeCleanup was called by hand earlier, the call at process exit finds the flag
    // cleared and returns.
    atexit(&RuntimeCleanup);
}

void RuntimeCleanup()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    RunCleanupCallbacks();
    ClearBaseFolder();
    GetAllocatorRegistry().FrameMaintenance(true);
    // Allocators go last, because the callbacks and the base folder's release still give memory
    // back.
    ShutdownAllocators();
}

// Classes are announced, then registered, then initialised, and only after that do the message
// registry and the manager table follow. The class callbacks run at the end, when the tables and
// the created services are in place.
bool InitializeEngine()
{
    Thread::RecordMainThread();
    AnnouncePlayerClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    // PlayerCleanup takes the engine down through this entry, so without it the world would be
    // left standing.
    s_EngineServices.cleanupEngine = &CleanupEngine;
    InitializeMessageRegistry();
    InitializeGameManagerTable();
    CallService(s_EngineServices.createRenderTexturePool);
    CallService(s_EngineServices.createScreenManager);
    CallService(s_EngineServices.createGUIEventDispatcher);
    ClassRegistry::CallInitializeCallbacks();
    return true;
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    // Checked before anything is created, so a missing file leaves nothing to undo.
    if (!IsRegularFile(JoinPath(dataFolder, kMainDataFile)))
    {
        ConsolePrintf("No mainData file was found, quitting player!\n");
        return false;
    }
    // The pointer is not kept: the next steps reach the manager through GetPersistentManager, and
    // PlayerCleanup deletes it.
    ORVUN_NEW(kMemManager, PathNamePersistentManager, kPersistentManagerCacheBlocks);
    SetBaseFolder(dataFolder);
    SetupBuiltinResourcePaths(applicationFolder);
    if (!InitializeEngine())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    const std::string error = PreloadGlobalManagers(kMainDataFile);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool InitializeEngineGraphics()
{
    // A repeated call succeeds without doing the work again, until CleanupEngine clears the flag.
    if (s_EngineGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s (%s)\n", kEngineVersion, kEngineBuild);
    // A scheduler that was made earlier is kept.
    if (!GetJobScheduler())
        CreateJobScheduler();
    CallService(s_EngineServices.initializeShaders);
    ClassRegistry::CallInitializeAfterGraphicsCallbacks();
    BuildMessageHandlers();
    GetBuiltinResourceManager().BuildTable();
    CallService(s_EngineServices.createDefaultShader);
    // Set before the callbacks run, so a callback that calls back into this function returns at
    // once.
    s_EngineGraphicsInitialized = true;
    GetGlobalCallbacks()[kEngineStartedCallbacks].Invoke();
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const std::string reason = QueryService(s_EngineServices.gpuUnsupportedReason, std::string());
    // An empty reason means that the GPU is accepted; any text ends the start.
    if (!reason.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", reason.c_str());
        return false;
    }
    CallService(s_EngineServices.submitHardwareStats);
    // The second pass over the main data file: PreloadGlobalManagers read it before graphics, this
    // call loads the managers now that shaders and built-in resources are ready.
    const std::string error = PlayerLoadGlobalManagers(kMainDataFile);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    ConnectDelayedCallClock();
    CallService(s_EngineServices.setDefaultFontToBuiltin);
    return true;
}

void PlayerLoadFirstLevel()
{
    ResetLevelState();
    LoadAwakeQueue nothingLoaded(kMemTempAlloc);
    RebuildGameManagerTable(nothingLoaded);
    PreloadLevelOperation* load =
        QueueLevelLoad(kMainDataFile, "sharedassets0.assets", 0, PreloadLevelOperation::kMainData, true);
    // Makes the queued load synchronous: nothing below runs until the level is in place. The
    // operation is released only after this wait.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    load->Release();
    // Connected once more, because the manager table was rebuilt and the main data loaded since
    // PlayerInitEngineGraphics did it.
    ConnectDelayedCallClock();
    // The load's time is not part of the game: the first frame starts at 0.
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
}

int GetPlayerPause()
{
    return s_PlayerPauseState;
}

// Acts only on a change of state. Any state but kPlayerRunning counts as paused for the audio and
// for the message, while the cursor is reset for kPlayerPaused alone.
void SetPlayerPause(int state)
{
    if (state == s_PlayerPauseState)
        return;
    // Before the build settings are loaded the engine has not started: nothing to pause.
    if (!GetGameManagerIfExists(kBuildSettingsSlot))
        return;
    const bool paused = state != kPlayerRunning;
    CallService(s_EngineServices.setAudioPaused, paused);
    CallService(s_EngineServices.resetTimeToNominalStep);
    if (state == kPlayerPaused)
        CallService(s_EngineServices.resetCursorState);
    // Stored before the message goes out, so a script handler that asks for the pause state
    // already reads the new one.
    s_PlayerPauseState = state;
    MessageData data = MessageData::FromBool(paused);
    Orvun::SendMessageToAllActiveGameObjects(kOnApplicationPauseMessage, data);
}

bool GetRunInBackground()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings && settings->runInBackground;
}

void SetRunInBackground(bool runInBackground)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (!settings || settings->runInBackground == runInBackground)
        return;
    settings->runInBackground = runInBackground;
    // Switching the setting on also resumes a paused player. Switching it off leaves the pause
    // state as it is.
    if (runInBackground)
        SetPlayerPause(kPlayerRunning);
}

void NotifyPlayerQuit()
{
    // Without player settings the whole notice is skipped, including the stop of the loading
    // thread.
    if (!GetGameManagerIfExists(kPlayerSettingsSlot))
        return;
    // A script that clears the flag during OnApplicationQuit no longer stops the shut-down.
    CallService(s_EngineServices.setQuitRequested);
    MessageData none;
    Orvun::SendMessageToAllActiveGameObjects(kOnApplicationQuitMessage, none);
    CallService(s_EngineServices.stopVideoTextures);
    CallService(s_EngineServices.resetNetworkManagers);
    CallService(s_EngineServices.resetCursorState);
    // No load may run while the objects are destroyed.
    GetPreloadManager().StopThread();
}

void PlayerCleanup()
{
    // Written directly instead of through SetPlayerPause, so scripts get no OnApplicationPause
    // message during the shut-down.
    s_PlayerPauseState = kPlayerPaused;
    NotifyPlayerQuit();
    // The loading thread was stopped by the quit notice above, so the manager is destroyed with no
    // load in progress.
    DestroyPreloadManager();
    // Written after OnApplicationQuit, so preferences that scripts change in that message can
    // still be saved.
    CallService(s_EngineServices.writePlayerPreferences);
    CallService(s_EngineServices.resetTouchTable);
    // Finalised records may point into the world that goes next.
    RunQueuedMainThreadReleases();
    CallService(s_EngineServices.cleanupEngine);
    // The script runtime outlives the world, whose objects may still hold managed data while they
    // are destroyed.
    CleanupScriptingRuntime();
    DeletePersistentManager();
    CallService(s_EngineServices.releaseHardwareStats);
}

// Pending GPU work is finished before the world's objects go, and the objects go before the
// classes they belong to. The shaders and graphics services follow once no object is left to use
// them.
void CleanupEngine()
{
    const WorldServices& world = GetWorldServices();
    CallService(s_EngineServices.finishGpuWork);
    CallService(world.clearTextCache);
    DestroyWorld();
    DestroyMessageIdentifierList();
    ClassRegistry::CleanupAllClasses();
    DestroyMessageRegistry();
    CallService(s_EngineServices.cleanupShaders);
    CallService(s_EngineServices.destroyRenderTexturePool);
    CallService(s_EngineServices.destroyGUIEventDispatcher);
    // The scheduler is made in the graphics stage, so it can be missing when the start ended
    // earlier.
    if (GetJobScheduler())
        DestroyJobScheduler();
    DestroyCursorState();
    CallService(s_EngineServices.destroyScreenManager);
    // The script runtime goes next: no log line may reach it any more.
    SetScriptLogCallback(nullptr, false);
    // The job scheduler and the graphics-side state are gone: a new start makes them again.
    s_EngineGraphicsInitialized = false;
}

ORVUN_LIST_SLOTS(EngineServices, &GetEngineServices(), ORVUN_ENGINE_SERVICES_SLOTS)
