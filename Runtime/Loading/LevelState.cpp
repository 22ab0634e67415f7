/*
 * Holds the process-wide level record and shields kept objects while a level is replaced.
 * Protection works by lending the don't-save flag: ProtectKeptObjectsForLevelLoad sets it and
 * returns the IDs it changed, and the caller hands that list to UnprotectKeptObjects once the old
 * level is gone.
 */
#include "Runtime/Loading/LevelState.h"

#include <set>

#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
LevelState s_LevelState;

void* ResolveForWalk(SInt32 instanceID)
{
    return ResolveInstanceID(instanceID);
}

void RemapReferencesForWalk(void* object, PPtrRemapTransfer& transfer)
{
    static_cast<Object*>(object)->RemapReferences(transfer);
}

// Removes entries whose object is gone by moving the last entry into their place.
void DropDestroyedKeptObjects(std::vector<int>& kept)
{
    for (size_t i = 0; i < kept.size();)
    {
        if (Object::IDToPointer(kept[i]))
        {
            ++i;
            continue;
        }
        // The index does not advance, since the entry moved in has yet to be checked. With 5, 6, 7
        // and 5 gone, the list becomes 7, 6 and 7 is looked at next.
        kept[i] = kept.back();
        kept.pop_back();
    }
}
}

LevelState& GetLevelState()
{
    return s_LevelState;
}

void ResetLevelState()
{
    s_LevelState = LevelState();
    // A fresh LevelState starts at -1, which stands for a level loaded by name.
    s_LevelState.currentLevelIndex = 0;
}

void DontDestroyOnLoad(Object* object)
{
    s_LevelState.keptObjects.push_back(object ? object->GetInstanceID() : 0);
}

int GetLoadedLevelIndex()
{
    return s_LevelState.currentLevelIndex;
}

bool IsLoadingLevel()
{
    return GetPreloadManager().IsLoadingOrQueued();
}

std::vector<int> ProtectKeptObjectsForLevelLoad()
{
    DropDestroyedKeptObjects(s_LevelState.keptObjects);
    const ReferenceWalk walk = {&ResolveForWalk, &RemapReferencesForWalk};
    // One set is shared by the walks, so an object reached from several kept ones is listed once.
    std::set<SInt32> referenced;
    for (int instanceID : s_LevelState.keptObjects)
        CollectReferencedObjects(instanceID, referenced, walk);

    std::vector<int> protectedObjects;
    for (SInt32 instanceID : referenced)
    {
        Object* object = Object::IDToPointer(instanceID);
        // An object that already had the flag is left out of the list, or UnprotectKeptObjects
        // would strip a flag the load did not set.
        if (!object || (object->GetHideFlags() & kHideFlagDontSave))
            continue;
        protectedObjects.push_back(instanceID);
        object->SetHideFlags(object->GetHideFlags() | kHideFlagDontSave);
    }
    return protectedObjects;
}

void UnprotectKeptObjects(const std::vector<int>& protectedObjects)
{
    for (int instanceID : protectedObjects)
    {
        if (Object* object = Object::IDToPointer(instanceID))
            object->SetHideFlags(object->GetHideFlags() & ~kHideFlagDontSave);
    }
}
