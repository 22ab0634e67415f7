#include "Tools/Common/ToolObjectModel.h"

#include <unistd.h>

#include <vector>

#include "Classes/Modules/EngineModules.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/Preferences.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Objects/AnimationBindingCache.h"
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
// A tool has no player preferences: reads give their defaults and nothing is kept.
class NoPreferences : public PreferenceStore
{
public:
    std::string GetString(const std::string&, const std::string& defaultValue) override { return defaultValue; }
    bool SetString(const std::string&, const std::string&) override { return false; }
    int GetInt(const std::string&, int defaultValue) override { return defaultValue; }
    bool SetInt(const std::string&, int) override { return false; }
};
// A tool prints what it was asked for and what went wrong, not the engine's progress lines.
int DropPlainConsoleText(int kind, const char*, va_list)
{
    return kind == kConsolePlain ? 0 : 1;
}
}  // namespace

void StartToolObjectModel(void (*registerToolClasses)())
{
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    InternedNames::StaticInitialize();
    TagManager::StaticInitialize();
    AnnounceEngineModuleClasses();
    RegisterCoreClasses();
    if (registerToolClasses)
        registerToolClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    // The settings managers need their class set-up to read (key names, older field names); the
    // classes' set-up registers their message handlers, as the player's does.
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
}

void DestroyAllToolObjects()
{
    // By ID: an object may destroy others it owns (a terrain its base map) before their turn.
    std::vector<int> live;
    for (const auto& entry : *GetInstanceIdMap())
        live.push_back(entry.first);
    for (int instanceID : live)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectLocked(object);
}

void StopToolObjectModel()
{
    DestroyAllToolObjects();
    DeletePersistentManager();
    CleanupConversionTables();
    ClassRegistry::CleanupAllClasses();
    DestroyAnimationBindingCache();
    DestroyMessageRegistry();
    TagManager::StaticDestroy();
    InternedNames::StaticDestroy();
    EventManager::StaticDestroy();
    Object::StaticDestroy();
}

int RunToolProgram(void (*registerToolClasses)(), int (*body)(void* context), void* context)
{
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    SetConsolePrintHook(&DropPlainConsoleText);
    SetConsoleShowsLogLocation(false);
    NoPreferences preferences;
    SetPreferenceStore(&preferences);
    StartToolObjectModel(registerToolClasses);
    const int result = body(context);
    StopToolObjectModel();
    SetPreferenceStore(nullptr);
    SetConsoleShowsLogLocation(true);
    ShutdownAllocators();
    return result;
}

std::string AbsoluteFromWorkingFolder(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char folder[4096];
    return getcwd(folder, sizeof(folder)) ? std::string(folder) + "/" + path : path;
}
