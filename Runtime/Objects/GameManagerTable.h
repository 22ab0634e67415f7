#pragma once
// The one table of manager singletons: 17 global slots, loaded from the main data file at
// start-up and kept for the whole run, then 5 per-scene slots, replaced with every loaded level.

#include <string>
#include <vector>

class GameManager;
class LoadAwakeQueue;

enum ManagerSlot
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot,
    kTagManagerSlot,
    kAudioManagerSlot,
    kScriptMapperSlot,
    kMonoManagerSlot,
    kGraphicsSettingsSlot,
    kTimeManagerSlot,
    kDelayedCallManagerSlot,
    kPhysicsManagerSlot,
    kBuildSettingsSlot,
    kQualitySettingsSlot,
    kResourceManagerSlot,
    kNetworkManagerSlot,
    kMasterServerInterfaceSlot,
    kNavMeshLayersSlot,
    kPhysics2DSettingsSlot,
    kSceneSettingsSlot,
    kRenderSettingsSlot,
    kHaloManagerSlot,
    kLightmapSettingsSlot,
    kNavMeshSettingsSlot,
    kManagerCount
};

constexpr int kGlobalManagerCount = kSceneSettingsSlot;

struct GameManagerTable
{
    GameManager* managers[kManagerCount];
    // -1 for a slot whose class is not registered; every loop over the table skips it.
    int classIDs[kManagerCount];
};

GameManagerTable& GetGameManagerTable();
// The class name each slot holds.
const char* GetManagerSlotClassName(int slot);

// Looks every slot's class ID up by name; once, after the class registry is built.
void InitializeGameManagerTable();

// For callers that rely on the manager being there.
GameManager* GetGameManager(int slot);
// For callers that test for null.
GameManager* GetGameManagerIfExists(int slot);
void SetGameManager(int slot, GameManager* manager);

// A manager made from code with default values, named after its class; null when the class
// cannot be created.
GameManager* CreateGameManagerFromCode(int classID);

// Fills every slot from the live managers; a global slot with none or several appends " Missing "
// or " Too many instances of " and the class name to the errors.
void ValidateGameManagerTable(std::string& errors);

// After a level's objects were read and registered: awakens the queue's managers (OnLoaded with the
// thread-loaded mode, by instance ID) and empties their list, then each slot takes the live manager
// of exactly its class (the first in address order when several, reported), or a new one made from
// code.
void RebuildGameManagerTable(LoadAwakeQueue& queue);

// The IDs of the per-scene managers in the table, in slot order.
void CollectLevelGameManagerIds(std::vector<int>& instanceIDs);
// Destroys them through the checked path, as every other destruction of a live object.
void DestroyLevelGameManagers();

// Always true: the engine runs in play mode for the whole run.
bool IsWorldPlaying();
