/*
 * Redirects the built-in resource file's name to the sample bundle's copy, and later takes that
 * back.
 */
#include "Runtime/IMGUI/Testing/SampleBuiltinResources.h"

#include <set>
#include <string>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Objects/Object.h"

void UseSampleBuiltinResources()
{
    // An existing manager is reused, and the stop call leaves it alive for the next start.
    if (!GetPersistentManager())
        ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
    GetPersistentManager()->SetPathRemap(BuiltinResourceManager::kResourceFileName,
                                         std::string(ORVUN_SAMPLE_BUNDLE) + "/Data/orvun default resources");
    GetBuiltinResourceManager().BuildTable();
}

void StopUsingSampleBuiltinResources()
{
    PersistentManager& manager = *GetPersistentManager();
    // The IDs are gathered first, so destroying objects cannot disturb the loop, and the file is
    // closed only after they are gone.
    std::set<int> loaded;
    manager.CollectLoadedIdsOfFile(BuiltinResourceManager::kResourceFileName, loaded);
    for (int instanceID : loaded)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectLocked(object);
    manager.CloseFile(BuiltinResourceManager::kResourceFileName);
    manager.SetPathRemap(BuiltinResourceManager::kResourceFileName, "");
}
