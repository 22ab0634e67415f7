// orvun-dump FILE: prints a serialized file as text. Exits with 1 when the file or any of its
// objects could not be read, after printing why.

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/Preferences.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Tools/Dump/SerializedFileDump.h"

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

void StartObjectModel()
{
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    InternedNames::StaticInitialize();
    AnnouncePlayerClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeConversionTables();
    // The settings managers need their class set-up to read (key names, older field names).
    ClassRegistry::CallInitializeCallbacks();
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
}

void StopObjectModel()
{
    std::vector<Object*> live;
    for (const auto& entry : *GetInstanceIdMap())
        live.push_back(entry.second);
    for (Object* object : live)
        DestroyObjectLocked(object);
    DeletePersistentManager();
    CleanupConversionTables();
    ClassRegistry::CleanupAllClasses();
    InternedNames::StaticDestroy();
    EventManager::StaticDestroy();
    Object::StaticDestroy();
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: orvun-dump FILE\n");
        return 2;
    }
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    NoPreferences preferences;
    SetPreferenceStore(&preferences);
    StartObjectModel();
    std::string text;
    const bool dumped = DumpSerializedFile(*GetPersistentManager(), MakeAbsolutePath(argv[1]), text);
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
    StopObjectModel();
    SetPreferenceStore(nullptr);
    ShutdownAllocators();
    return dumped ? 0 : 1;
}
