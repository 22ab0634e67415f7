/*
 * Carries out level changes in a fixed order: objects to be kept are flagged, the old level is
 * destroyed, the flags are taken off, and the queued objects are registered, awakened and followed
 * by cleanup. LoadLevel runs the whole sequence, while the additive and main-data loads run parts
 * of it. Engine parts outside loading are reached through the callbacks in s_WorldServices.
 * DestroyWorld is the separate shut-down path, which deletes in stages under two locks.
 */
#include "Runtime/Loading/LevelLoading.h"

#include <chrono>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Loading/LevelState.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/Screenshot.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// The pass of delayed calls that waits for a level to be in place.
constexpr int kDelayedCallsAfterLevelLoad = 16;

WorldServices s_WorldServices;

// Don't-save objects survive a level change, which is how ProtectKeptObjectsForLevelLoad shields
// kept objects; persistent ones belong to a file rather than to the level.
bool IsLevelObject(const Object& object)
{
    return !(object.GetHideFlags() & kHideFlagDontSave) && !object.IsPersistent();
}

// A game object without a transform has no parent to be destroyed with, so it counts as a root.
bool IsRootGameObject(Orvun::GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransform();
    return !transform || !transform->GetParent();
}

void ReapplyPhysicsSettings()
{
    if (GameManager* physics = GetGameManagerIfExists(kPhysicsManagerSlot))
        physics->OnLoaded(0);
}

void RunDelayedCallsAfterLevelLoad()
{
    if (GameManager* manager = GetGameManagerIfExists(kDelayedCallManagerSlot))
        static_cast<DelayedCallManager*>(manager)->Update(kDelayedCallsAfterLevelLoad);
}

// A level file opened for the load is released; the objects read from it stay. A file registered
// under a name (a streamed level) belongs to whoever registered it.
void AwakeLevelObjects(const std::string& levelPath, LoadAwakeQueue& queue)
{
    PersistentManager& manager = *GetPersistentManager();
    if (!manager.IsExternalStream(levelPath))
        manager.CloseFile(levelPath);
    manager.AwakeThreadLoadedQueue(queue);
}

// Runs once the new objects are awake, so that unused assets are judged with the new level in
// place. Physics settings are reapplied before the delayed calls run, and quality settings come
// last.
void PostLevelLoadCleanup()
{
    const WorldServices& s = s_WorldServices;
    CallService(s.unloadUnusedAssets);
    CallService(s.clearTextCache);
    CallService(s.releaseIdleRenderTextures, 0);
    CallService(s.invalidateDeviceState);
    CallService(s.collectManagedGarbage);
    CallService(s.updateParticlesAfterLoad);
    ReapplyPhysicsSettings();
    RunDelayedCallsAfterLevelLoad();
    CallService(s.applyQualitySettings);
}

void LoadLevelObjects(const std::string& levelPath, LoadAwakeQueue& queue)
{
    GetPersistentManager()->RegisterThreadLoadedQueue(queue);
    // The manager table is rebuilt from the queue before the objects awake, so that they meet the
    // new level's managers rather than the slots left by the old level.
    RebuildGameManagerTable(queue);
    AwakeLevelObjects(levelPath, queue);
    PostLevelLoadCleanup();
}

void UpdateLevelStateForLoad(int levelIndex)
{
    LevelState& state = GetLevelState();
    state.currentLevelIndex = levelIndex;
    state.loadedByName = false;
    // A negative index marks a load by name: the pending name becomes the current one and is
    // cleared, so it serves a single load. A load by index leaves currentLevelName untouched, so
    // loadedByName has to be asked before that name is used.
    if (levelIndex < 0)
    {
        state.loadedByName = true;
        state.currentLevelName = state.pendingLevelName;
        state.pendingLevelName.clear();
    }
}

void DestroyGameObjectsWithChecks(bool keepDontSave)
{
    // IDs are collected instead of pointers because destroying one object can take others on the
    // list with it; each is looked up again just before use.
    std::vector<int> gameObjects;
    Object::FindAllDerivedObjects(Orvun::GameObject::kClassID, &gameObjects, true);
    for (int instanceID : gameObjects)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object && !object->IsPersistent() && !(keepDontSave && (object->GetHideFlags() & kHideFlagDontSave)))
            Orvun::DestroyObjectWithChecks(object);
    }
}

// Deletes at once, without checks, every live object that is no manager; with keepDontSave the
// don't-save ones stay. The caller holds the instance-ID map lock.
void DeleteObjectsExceptManagers(bool keepDontSave)
{
    std::vector<int> objects;
    Object::FindAllDerivedObjects(Object::kClassID, &objects, true);
    for (int instanceID : objects)
    {
        Object* object = Object::IDToPointerNoLock(instanceID);
        if (!object || object->IsDerivedFrom(GameManager::kClassID))
            continue;
        if (keepDontSave && (object->GetHideFlags() & kHideFlagDontSave))
            continue;
        DeleteObject(object);
    }
}

// The caller holds the persistent manager's lock, if there is one, and the instance-ID map lock.
// Each slot is set to null after its manager is deleted, so that later lookups do not find a dead
// pointer.
void DeleteManagersFromLastSlot(PersistentManager* manager)
{
    // The player settings in slot 0 are the last object to go.
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        GameManager* gameManager = GetGameManagerIfExists(slot);
        if (!gameManager)
            continue;
        // The tie to the file has to be undone while the object still exists and its instance ID
        // can be read.
        if (manager)
            manager->MakeObjectUnpersistent(gameManager->GetInstanceID(), kUnpersistKeepInFile);
        DeleteObject(gameManager);
        SetGameManager(slot, nullptr);
    }
}
}  // namespace

WorldServices& GetWorldServices()
{
    return s_WorldServices;
}

// The list of level objects is fixed before anything is destroyed. The first pass takes the roots
// and, with them, their children; the second goes over the same IDs for objects that were left.
// Level managers go after the game objects, and the callbacks run when both are gone.
void DestroyLevelObjects()
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(Orvun::GameObject::kClassID, &gameObjects, true);
    std::vector<int> levelObjects;
    for (Object* object : gameObjects)
    {
        if (IsLevelObject(*object))
            levelObjects.push_back(object->GetInstanceID());
    }
    // Root objects take their children with them; what is left after them was not below a root.
    for (int instanceID : levelObjects)
    {
        Orvun::GameObject* gameObject = static_cast<Orvun::GameObject*>(Object::IDToPointer(instanceID));
        if (gameObject && IsRootGameObject(*gameObject))
            Orvun::DestroyObjectWithChecks(gameObject);
    }
    for (int instanceID : levelObjects)
        Orvun::DestroyObjectWithChecks(Object::IDToPointer(instanceID));
    DestroyLevelGameManagers();
    GetGlobalCallbacks()[kLevelObjectsDestroyedCallbacks].Invoke();
    const std::chrono::duration<float, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    ConsolePrintf("UnloadTime: %f ms\n", static_cast<double>(elapsed.count()));
}

void DestroyWorld()
{
    // The first pass spares don't-save game objects and the second takes them too, so level
    // objects are gone before the ones meant to outlive a level.
    DestroyGameObjectsWithChecks(true);
    DestroyGameObjectsWithChecks(false);
    // Making a manager unpersistent takes the persistent manager's lock, which always comes before
    // the instance-ID map lock: both are held from here to the end, in that order.
    PersistentManager* manager = GetPersistentManager();
    if (manager)
        manager->Lock();
    LockInstanceIdMap();
    const WorldServices& s = s_WorldServices;
    CallService(s.clearTextCache);
    CallService(s.releaseAllRenderTextures);
    CallService(s.forgetBlitRenderTextures);
    DeleteObjectsExceptManagers(true);
    DeleteObjectsExceptManagers(false);
    DeleteManagersFromLastSlot(manager);
    // Picks up what the stages before left alive, such as a manager not entered in a slot or an
    // object made while others were being deleted.
    std::vector<int> remaining;
    Object::FindAllDerivedObjects(Object::kClassID, &remaining, true);
    for (int instanceID : remaining)
        DeleteObject(Object::IDToPointerNoLock(instanceID));
    WaitForScreenshotWriter();
    UnlockInstanceIdMap();
    if (manager)
        manager->Unlock();
}

void LoadLevel(int levelIndex, const std::string& levelPath, LoadAwakeQueue& queue)
{
    CallService(s_WorldServices.hideOnScreenKeyboard);
    // The flags must be set before DestroyLevelObjects, which spares don't-save objects, and taken
    // off straight after it. Left on, they would make the kept objects outlive later level changes
    // even when nothing keeps them any more.
    const std::vector<int> protectedObjects = ProtectKeptObjectsForLevelLoad();
    CallService(s_WorldServices.pauseVideoTextures);
    DestroyLevelObjects();
    UnprotectKeptObjects(protectedObjects);
    UpdateLevelStateForLoad(levelIndex);
    LoadLevelObjects(levelPath, queue);
    // The message goes out when the new objects are awake and the cleanup is done; kept objects
    // that are active receive it as well. A level loaded by name sends its negative index.
    MessageData data = MessageData::FromInt(levelIndex);
    Orvun::SendMessageToAllActiveGameObjects(kOnLevelWasLoadedMessage, data);
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Invoke();
    CallService(s_WorldServices.didLoadLevel);
}

// Neither destroys anything nor touches the level state or the manager table: the current level's
// index, name and managers stay in force.
void LoadLevelAdditive(const std::string& levelPath, LoadAwakeQueue& queue)
{
    GetPersistentManager()->RegisterThreadLoadedQueue(queue);
    AwakeLevelObjects(levelPath, queue);
    CallService(s_WorldServices.mergeLightmaps, queue);
}

// Unlike LoadLevel it destroys just the level managers, not game objects, and sends no
// level-loaded message.
void LoadMainData(const std::string& levelPath, LoadAwakeQueue& queue)
{
    DestroyLevelGameManagers();
    GetPersistentManager()->RegisterThreadLoadedQueue(queue);
    RebuildGameManagerTable(queue);
    AwakeLevelObjects(levelPath, queue);
    ReapplyPhysicsSettings();
    RunDelayedCallsAfterLevelLoad();
    CallService(s_WorldServices.applyQualitySettings);
}

ORVUN_LIST_SLOTS(WorldServices, &GetWorldServices(), ORVUN_WORLD_SERVICES_SLOTS)
