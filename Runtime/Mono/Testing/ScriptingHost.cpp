#include "Runtime/Mono/Testing/ScriptingHost.h"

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

namespace
{
MonoManager* s_Manager = nullptr;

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
    std::vector<Object*> live;
    for (const auto& entry : *GetInstanceIdMap())
        live.push_back(entry.second);
    for (Object* object : live)
        DestroyObjectLocked(object);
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
    s_Manager->SetAssemblyNames(assemblyNames);
    return s_Manager->LoadAllAssemblies();
}

void ScriptingHost::Stop()
{
    DestroyAllObjects();
    s_Manager = nullptr;
    CleanupScriptingRuntime();
    ClassRegistry::CleanupAllClasses();
    TagManager::StaticDestroy();
    CleanupConversionTables();
    DestroyMessageRegistry();
    DestroyMessageIdentifierList();
    InternedNames::StaticDestroy();
    EventManager::StaticDestroy();
    Object::StaticDestroy();
    ClearBaseFolder();
}

MonoManager& ScriptingHost::Manager()
{
    return *s_Manager;
}
