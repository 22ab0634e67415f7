#include "Runtime/Objects/GlobalManagerLoading.h"

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
// The managers the engine needs before graphics, in the order they are preloaded.
const int kPreloadedSlots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot,
                               kQualitySettingsSlot};
}

ManagerPairs CollectGlobalManagersInFile(const char* path)
{
    ManagerPairs pairs;
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (!manager)
        return pairs;  // no persistent manager: no file is loaded
    std::vector<ObjectInFile> objects;
    manager->ListObjectsInFile(path, objects);
    for (const ObjectInFile& object : objects)
    {
        if (ClassRegistry::IsDerivedFrom(object.classID, GlobalGameManager::kClassID))
            pairs.emplace_back(object.classID, object.instanceID);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

Object* FindManagerByClass(const ManagerPairs& pairs, int classID)
{
    auto found = std::lower_bound(pairs.begin(), pairs.end(), classID,
                                  [](const std::pair<int, int>& pair, int id) { return pair.first < id; });
    if (found == pairs.end() || found->first != classID)
        return nullptr;
    return PPtr<Object>(found->second).Resolve();
}

std::string PreloadGlobalManagers(const char* path)
{
    ManagerPairs pairs = CollectGlobalManagersInFile(path);
    GameManagerTable& table = GetGameManagerTable();
    for (int i = 0; i < static_cast<int>(sizeof(kPreloadedSlots) / sizeof(kPreloadedSlots[0])); ++i)
    {
        int slot = kPreloadedSlots[i];
        int classID = table.classIDs[slot];
        Object* object = FindManagerByClass(pairs, classID);
        // Only an object of the slot's class may enter the slot.
        GameManager* manager = object && object->IsDerivedFrom(classID) ? CheckedObjectCast<GameManager>(object) : nullptr;
        SetGameManager(slot, manager);
        if (!manager)
            return FormatString("Could..... not preload global game manager #%i   i=%i", slot, i);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const char* path)
{
    ManagerPairs pairs = CollectGlobalManagersInFile(path);
    GameManagerTable& table = GetGameManagerTable();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        int classID = table.classIDs[slot];
        if (classID == -1)
        {
            SetGameManager(slot, nullptr);
            continue;
        }
        GameManager* manager = CheckedObjectCast<GameManager>(FindManagerByClass(pairs, classID));
        if (!manager)
        {
            manager = CreateGameManagerFromCode(classID);
            ConsolePrintf("Loading manager failed, creating from code %d\n", classID);
        }
        SetGameManager(slot, manager);
    }

    std::string errors;
    ValidateGameManagerTable(errors);
    if (!errors.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", errors.c_str());

    if (IPersistentManager* manager = GetPersistentManagerInterface())
        manager->RaiseInstanceIDFloor();
    else
        Object::SkipLowRuntimeInstanceIDs();  // no file IDs to raise without a persistent manager
    return std::string();
}
