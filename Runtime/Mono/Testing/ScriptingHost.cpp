/*
 * Brings up the object model, the script runtime and the script manager in that order, and takes
 * them down again. Start leaves the manager in a static that Manager hands out until Stop clears
 * it. A caller without a data folder can have one made first, pass its path to Start, and Stop
 * then removes it last.
 */
#include "Runtime/Mono/Testing/ScriptingHost.h"

#include <filesystem>
#include <memory>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Testing/TempFolder.h"

namespace
{
// Set by Start; the object itself goes with all the others in DestroyAllObjects, so Stop only
// clears the pointer.
MonoManager* s_Manager = nullptr;
// Static, so that it goes at exit too when Stop is never reached.
std::unique_ptr<TempFolder> s_DataFolder;

// The order matters: classes are announced and registered before InitializeAllClasses works
// through them, and the callbacks that start the behaviour managers come after the manager table
// and the tags are set up.
void StartObjectModel(void (*announceClasses)())
{
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    InternedNames::StaticInitialize();
    InitializeConversionTables();
    AnnounceMonoClasses();
    CallService(announceClasses);
    RegisterCoreClasses();
    RegisterScriptingClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeMessageRegistry();
    InitializeGameManagerTable();
    TagManager::StaticInitialize();
    // Scenes need the classes' own start-up (the active lists, the behaviour managers).
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
}

void DestroyAllObjects()
{
    // Looked up again before each deletion: an object may delete objects it owns (a terrain data its
    // textures), which a list of addresses would delete a second time.
    std::vector<int> live;
    // IDs are collected first because destroying objects changes the map, which would invalidate a
    // loop running over it.
    for (const auto& entry : *GetInstanceIdMap())
        live.push_back(entry.first);
    for (int instanceID : live)
        DestroyObjectLocked(GetInstanceIdMap()->Find(instanceID));
}
}  // namespace

bool ScriptingHost::Start(const std::string& dataFolder, const std::vector<std::string>& assemblyNames,
                          void (*announceClasses)())
{
    Thread::RecordMainThread();
    StartObjectModel(announceClasses);
    SetBaseFolder(dataFolder);
    const std::string managed = JoinPath(dataFolder, "Managed");
    if (!InitializeScriptingRuntime({managed}, managed))
    {
        ErrorString("The scripting runtime could not be started");
        return false;
    }
    s_Manager = CheckedObjectCast<MonoManager>(
        CreateObjectFromClassId(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    if (!s_Manager)
        return false;
    // LoadAllAssemblies takes no list of its own, so the names must be set before it.
    s_Manager->SetAssemblyNames(assemblyNames);
    return s_Manager->LoadAllAssemblies();
}

std::string ScriptingHost::MakeTemporaryDataFolder(const std::vector<std::string>& managedFiles)
{
    s_DataFolder = std::make_unique<TempFolder>("scripting-host");
    const std::string managed = *s_DataFolder / "Data/Managed";
    std::error_code error;
    // The error code overloads report failure through the variable instead of throwing. A failure
    // here carries into the loop, which then skips the copy and reports it with the first file's
    // name.
    std::filesystem::create_directories(managed, error);
    for (const std::string& file : managedFiles)
    {
        if (!error)
            std::filesystem::copy_file(std::string(ORVUN_MANAGED_DIR) + "/" + file, managed + "/" + file, error);
        if (error)
        {
            ErrorString("Could not copy " + file + " into " + managed + ": " + error.message());
            return std::string();
        }
    }
    return *s_DataFolder / "Data";
}

void ScriptingHost::Stop()
{
    // Comes first because destroying objects still needs the runtime, the class registry and the
    // name tables that are shut down below.
    DestroyAllObjects();
    s_Manager = nullptr;
    CleanupScriptingRuntime();
    ClassRegistry::CleanupAllClasses();
    TagManager::StaticDestroy();
    CleanupConversionTables();
    DestroyMessageRegistry();
    DestroyMessageIdentifierList();
    // The last three undo the first three steps of StartObjectModel in reverse, with Object at the
    // very end.
    InternedNames::StaticDestroy();
    EventManager::StaticDestroy();
    Object::StaticDestroy();
    ClearBaseFolder();
    // Last, once the runtime that loaded assemblies from the folder is shut down. Does nothing
    // when no temporary folder was made.
    s_DataFolder.reset();
}

// Valid only between a Start that created the manager and Stop; outside that the pointer is null.
MonoManager& ScriptingHost::Manager()
{
    return *s_Manager;
}
