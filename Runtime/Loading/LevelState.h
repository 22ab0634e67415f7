#pragma once
// Which level is current and which objects outlive a level change. One record for the process.

#include <string>
#include <vector>

class Object;

struct LevelState
{
    // -1 when the level was loaded by name from a streamed level file.
    int currentLevelIndex = -1;
    // Instance IDs appended by DontDestroyOnLoad; 0 for a null object.
    std::vector<int> keptObjects;
    bool loadedByName = false;
    std::string currentLevelName;
    // The name of the last by-name lookup that found a streamed level.
    std::string pendingLevelName;
};

LevelState& GetLevelState();
// Before the first level: index 0, nothing kept, no names.
void ResetLevelState();

void DontDestroyOnLoad(Object* object);
int GetLoadedLevelIndex();
bool IsLoadingLevel();

// Hide flag of objects that a level change leaves alone.
constexpr int kHideFlagDontSave = 4;

// Before a single load destroys the old level: drops kept entries whose object is gone and flags
// every kept object, and everything it strongly references, as don't-save. Answers the objects
// that got the flag only for the load.
std::vector<int> ProtectKeptObjectsForLevelLoad();
// After the old level was destroyed: takes the flag off again where the load had set it.
void UnprotectKeptObjects(const std::vector<int>& protectedObjects);
