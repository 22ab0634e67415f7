#pragma once
// What a finished level read does to the world on the main thread: a single load replaces the
// current level (everything not kept is destroyed first), an additive load joins it, and the main
// data forms the engine's first level. PreloadLevelOperation calls these once the level's objects
// are in its awake queue.

#include <string>

class LoadAwakeQueue;

void LoadLevel(int levelIndex, const std::string& levelPath, LoadAwakeQueue& queue);
void LoadLevelAdditive(const std::string& levelPath, LoadAwakeQueue& queue);
void LoadMainData(const std::string& levelPath, LoadAwakeQueue& queue);

// Every live game object that is neither don't-save nor stored in a file, root objects first,
// then the level managers; prints "UnloadTime: %f ms".
void DestroyLevelObjects();

// Shut-down only: the game objects (level ones first), then every other object but the managers,
// then the managers from the last slot down, the player settings last of all. Nothing is loaded
// any more afterwards, and the loading thread must have been stopped.
void DestroyWorld();
