// orvun-dump FILE: prints a serialized file as text. Exits with 1 when the file or any of its
// objects could not be read, after printing why.

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/InternedNames.h"
#include "Tools/Dump/SerializedFileDump.h"

namespace
{
void StartObjectModel()
{
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    InternedNames::StaticInitialize();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeConversionTables();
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
    StartObjectModel();
    std::string text;
    const bool dumped = DumpSerializedFile(*GetPersistentManager(), MakeAbsolutePath(argv[1]), text);
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
    StopObjectModel();
    ShutdownAllocators();
    return dumped ? 0 : 1;
}
