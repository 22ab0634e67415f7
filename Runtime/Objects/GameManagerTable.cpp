/*
 * Maps fixed slots to the live manager objects of the engine. InitializeGameManagerTable resolves
 * slot names to class IDs, and the table is then filled either by ValidateGameManagerTable, which
 * reports missing or duplicate global managers, or by RebuildGameManagerTable, which creates
 * missing ones from code. The table holds plain pointers and destroys nothing when a slot is
 * overwritten; a manager removes itself from it in its destructor. Class IDs must be resolved
 * before either fill, since both choose managers by them.
 */
#include "Runtime/Objects/GameManagerTable.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Objects/LoadAwakeQueue.h"

namespace
{
// Indexed by slot, so the order must match the slot constants. The assertion below checks the
// number of names, not their order.
const char* const kSlotClassNames[] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
    "GraphicsSettings", "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings",
    "QualitySettings", "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshLayers",
    "Physics2DSettings", "SceneSettings", "RenderSettings", "HaloManager", "LightmapSettings", "NavMeshSettings",
};
static_assert(sizeof(kSlotClassNames) / sizeof(kSlotClassNames[0]) == kManagerCount, "one class name per slot");

GameManagerTable s_GameManagerTable;

bool IsValidSlot(int slot)
{
    return slot >= 0 && slot < kManagerCount;
}

// The casts rely on the search being limited to GameManager and its subclasses.
std::vector<GameManager*> ListLiveManagers()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(GameManager::kClassID, &objects, false);
    std::vector<GameManager*> managers;
    managers.reserve(objects.size());
    for (Object* object : objects)
        managers.push_back(static_cast<GameManager*>(object));
    return managers;
}
}  // namespace

GameManagerTable& GetGameManagerTable()
{
    return s_GameManagerTable;
}

const char* GetManagerSlotClassName(int slot)
{
    return IsValidSlot(slot) ? kSlotClassNames[slot] : "";
}

// Needs the classes to be registered already, as names are looked up in the registry. The fills
// below skip a slot whose ID is -1 and leave it null.
void InitializeGameManagerTable()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        s_GameManagerTable.classIDs[slot] = ClassRegistry::ClassNameToId(kSlotClassNames[slot]);
}

GameManager* GetGameManager(int slot)
{
    return GetGameManagerIfExists(slot);
}

GameManager* GetGameManagerIfExists(int slot)
{
    return IsValidSlot(slot) ? s_GameManagerTable.managers[slot] : nullptr;
}

void SetGameManager(int slot, GameManager* manager)
{
    if (!IsValidSlot(slot))
    {
        ErrorString(FormatString("Game manager slot %d does not exist.", slot));
        return;
    }
    s_GameManagerTable.managers[slot] = manager;
}

GameManager* CreateGameManagerFromCode(int classID)
{
    Object* object = CreateObjectFromClassId(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (!object)
        return nullptr;
    // The object comes from a class ID, which does not prove its type. One that is no GameManager
    // is destroyed here, as nobody else holds it.
    GameManager* manager = CheckedObjectCast<GameManager>(object);
    if (!manager)
    {
        ErrorString(FormatString("Class %s (%d) is registered for a manager slot but is no GameManager.",
                                 ClassRegistry::ClassIdToName(classID), classID));
        DestroyAndDeleteObject(object);
        return nullptr;
    }
    // Stands in for loading: a manager made from code has no stored data, so it gets its defaults
    // before OnLoaded runs.
    manager->ResetDefaults();
    manager->OnLoaded(0);
    manager->SetName(ClassRegistry::ClassIdToName(classID));
    return manager;
}

void ValidateGameManagerTable(std::string& errors)
{
    // Runs ahead of the listing, so managers that a callback creates or destroys are reflected in
    // it.
    GetGlobalCallbacks()[kValidateGameManagersCallbacks].Invoke();
    std::vector<GameManager*> live = ListLiveManagers();

    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        s_GameManagerTable.managers[slot] = nullptr;
        int classID = s_GameManagerTable.classIDs[slot];
        if (classID == -1)
            continue;
        GameManager* found = nullptr;
        int count = 0;
        for (GameManager* manager : live)
        {
            // Subclasses count too, unlike in RebuildGameManagerTable, which compares exact class
            // IDs.
            if (manager->IsDerivedFrom(classID))
            {
                found = manager;
                ++count;
            }
        }
        // The slot is filled on exactly one match. With none or several it stays null, and slots
        // below kGlobalManagerCount add to errors; the leading space separates the entries.
        if (count == 1)
            s_GameManagerTable.managers[slot] = found;
        else if (slot < kGlobalManagerCount)
            errors += std::string(count == 0 ? " Missing " : " Too many instances of ") + kSlotClassNames[slot];
    }
}

void RebuildGameManagerTable(LoadAwakeQueue& queue)
{
    // The level's managers are awake before the table hands them out.
    queue.AwakeQueueSortedById(LoadAwakeQueue::kManagerQueue, kLoadedOnLoadingThread);
    queue.ClearQueue(LoadAwakeQueue::kManagerQueue);

    // Grouped by exact class, each group in address order.
    typedef std::pair<int, GameManager*> Entry;
    std::vector<Entry> live;
    for (GameManager* manager : ListLiveManagers())
        live.emplace_back(manager->GetCachedClassID(), manager);
    // The binary searches below need this order by class ID. std::less gives pointers a total
    // order, which a plain < does not guarantee for unrelated objects.
    std::sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) {
        return a.first != b.first ? a.first < b.first : std::less<GameManager*>()(a.second, b.second);
    });

    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        s_GameManagerTable.managers[slot] = nullptr;
        int classID = s_GameManagerTable.classIDs[slot];
        if (classID == -1)
            continue;
        // first and last enclose the managers of this exact class. With live class IDs 5, 5 and 9,
        // looking for 5 gives a range of two, so an error is logged and the one at the lower
        // address is used.
        auto first = std::lower_bound(live.begin(), live.end(), classID,
                                      [](const Entry& entry, int id) { return entry.first < id; });
        auto last = std::upper_bound(first, live.end(), classID,
                                     [](int id, const Entry& entry) { return id < entry.first; });
        if (first == last)
        {
            // Stays null when creation fails, so callers can still meet an empty slot after a
            // rebuild.
            s_GameManagerTable.managers[slot] = CreateGameManagerFromCode(classID);
            continue;
        }
        if (last - first > 1)
            ErrorString(std::string("Multiple managers are loaded of type: ") + kSlotClassNames[slot]);
        s_GameManagerTable.managers[slot] = first->second;
    }
}

// Appends to instanceIDs without clearing it, and sees just the managers that hold a slot.
void CollectLevelGameManagerIds(std::vector<int>& instanceIDs)
{
    for (GameManager* manager : s_GameManagerTable.managers)
    {
        if (manager && manager->IsDerivedFrom(LevelGameManager::kClassID))
            instanceIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelGameManagers()
{
    // IDs are gathered first because destroying a manager empties its slot in the table being
    // read. Each ID becomes a pointer right before its own destruction, so no pointer is kept
    // across the destruction of another manager.
    std::vector<int> instanceIDs;
    CollectLevelGameManagerIds(instanceIDs);
    for (int instanceID : instanceIDs)
        Orvun::DestroyObjectWithChecks(Object::IDToPointer(instanceID));
}

bool IsWorldPlaying()
{
    return true;
}
