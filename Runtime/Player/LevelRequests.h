#pragma once
// Levels as scripts ask for them (the managed Application class's bindings call these). Main
// thread only.
//
// A level is named by its index in the build settings or by its scene name (the level path's file
// name without folders and extension, compared ignoring ASCII case); a scene streamed from an
// asset bundle is found by name only and loads with index -1. Every load goes through the
// loading queue:
//   - LoadLevelAsync answers the queued operation (the caller's reference: Release it, or hand it
//     to a managed AsyncOperation, which takes it over), or null after logging why the level
//     cannot be loaded. Its allowSceneActivation holds the level back at progress 0.9.
//   - LoadLevel is the synchronous form: the operation must complete in the next frame, whose
//     loading step waits for the whole queue, so the level is in place when that frame's scripts
//     run. It answers whether the level was queued.
// A single load destroys every game object that is neither kept (DontDestroyOnLoad, with
// everything it references) nor stored in a file, and the level managers; then the new level's
// objects are awakened, "OnLevelWasLoaded" (int index) is sent to every active game object, the
// time manager starts the next frames without the load's time, and the quality level is applied
// again. An additive load only adds the level's objects: no object is destroyed, no message is
// sent and the current level index and name stay.

#include <string>

#include "Runtime/Loading/LevelState.h"  // GetLoadedLevelIndex, DontDestroyOnLoad, IsLoadingLevel
#include "Runtime/Loading/PreloadLevelOperation.h"

enum LevelLoadMode
{
    kLoadLevelSingle,
    kLoadLevelAdditive,
};

// Resolves a scene name (index -1) or an index to the level file and its shared-assets file.
// False, with the error logged, when the build settings know no such level or its file is not in
// the data folder.
bool GetLevelPathAndIndex(const std::string& name, int index, std::string& levelPath, std::string& preloadPath,
                          int& outIndex);
// A scene streamed from an asset bundle ("BuildPlayer-<name>") is registered.
bool CanStreamedLevelBeLoaded(const std::string& name);

// name is used when index is -1.
PreloadLevelOperation* LoadLevelAsync(const std::string& name, int index, LevelLoadMode mode,
                                      bool mustCompleteNextFrame);
bool LoadLevel(const std::string& name, LevelLoadMode mode);
bool LoadLevel(int index, LevelLoadMode mode);

// The build settings' scene name of the current level; the streamed scene's name when it was
// loaded by name; else empty.
std::string GetLoadedLevelName();
// Levels in the build settings (0 before they are loaded).
int GetLevelCount();
