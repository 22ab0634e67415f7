/*
 * Turns a scene name or a build index into file paths and puts the load on the loading queue. Both
 * LoadLevel forms go through LoadLevelAsync, which resolves the paths with GetLevelPathAndIndex
 * and queues nothing when that fails. Two sources are consulted: scenes registered as external
 * streams with the persistent manager, and the levels of the build settings. The remaining
 * functions only read the level state and the build settings.
 */
#include "Runtime/Player/LevelRequests.h"

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Player/BuildSettings.h"

namespace
{
std::string StreamedLevelPath(const std::string& name)
{
    return FormatString("BuildPlayer-%s", name.c_str());
}

// An empty path stands for missing build settings, so it is turned down before the disk is asked.
bool IsInDataFolder(const std::string& path)
{
    return !path.empty() && IsRegularFile(JoinPath(GetBaseFolder(), path));
}
}  // namespace

bool CanStreamedLevelBeLoaded(const std::string& name)
{
    PersistentManager* manager = GetPersistentManager();
    return manager && manager->IsExternalStream(StreamedLevelPath(name));
}

bool GetLevelPathAndIndex(const std::string& name, int index, std::string& levelPath, std::string& preloadPath,
                          int& outIndex)
{
    // The outputs are cleared first, so a failed call leaves empty paths and index -1 rather than
    // old values.
    levelPath.clear();
    preloadPath.clear();
    outIndex = -1;
    const BuildSettings* settings = FindBuildSettings();
    if (index == -1)
    {
        // The streamed scene is tried first, so it wins over a build-settings level of the same
        // name.
        if (CanStreamedLevelBeLoaded(name))
        {
            levelPath = StreamedLevelPath(name);
            preloadPath = levelPath + ".sharedAssets";
            // outIndex stays -1 here, so the name is the only thing that identifies the level. It
            // is recorded by the lookup itself, before anything is queued.
            GetLevelState().pendingLevelName = name;
            return true;
        }
        index = settings ? settings->GetLevelIndexByName(name) : -1;
    }
    const std::string path = settings ? settings->GetLevelPathName(index) : std::string();
    if (IsInDataFolder(path))
    {
        levelPath = path;
        outIndex = index;
        // The shared-assets file is found by number, not by the level's name: index 2 gives
        // "sharedassets2.assets".
        preloadPath = FormatString("sharedassets%d.assets", index);
        return true;
    }
    ErrorString(FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build "
                             "settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                             name.c_str(), index));
    return false;
}

PreloadLevelOperation* LoadLevelAsync(const std::string& name, int index, LevelLoadMode mode,
                                      bool mustCompleteNextFrame)
{
    std::string levelPath;
    std::string preloadPath;
    int levelIndex = -1;
    if (!GetLevelPathAndIndex(name, index, levelPath, preloadPath, levelIndex))
        return nullptr;
    const PreloadLevelOperation::Kind kind =
        mode == kLoadLevelAdditive ? PreloadLevelOperation::kAdditiveLevel : PreloadLevelOperation::kSingleLevel;
    return QueueLevelLoad(levelPath, preloadPath, levelIndex, kind, mustCompleteNextFrame);
}

bool LoadLevel(const std::string& name, LevelLoadMode mode)
{
    PreloadLevelOperation* operation = LoadLevelAsync(name, -1, mode, true);
    if (!operation)
        return false;
    // Nobody waits on the operation through this pointer, so the caller's reference is given back
    // at once.
    operation->Release();
    return true;
}

bool LoadLevel(int index, LevelLoadMode mode)
{
    PreloadLevelOperation* operation = LoadLevelAsync(std::string(), index, mode, true);
    if (!operation)
        return false;
    operation->Release();
    return true;
}

std::string GetLoadedLevelName()
{
    // A valid index decides first; the stored name counts only for a level without one that was
    // loaded by name.
    const LevelState& state = GetLevelState();
    if (state.currentLevelIndex >= 0)
    {
        const BuildSettings* settings = FindBuildSettings();
        return settings ? settings->GetLevelName(state.currentLevelIndex) : std::string();
    }
    return state.loadedByName ? state.currentLevelName : std::string();
}

int GetLevelCount()
{
    const BuildSettings* settings = FindBuildSettings();
    return settings ? settings->GetLevelCount() : 0;
}
