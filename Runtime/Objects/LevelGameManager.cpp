#include "Runtime/Objects/LevelGameManager.h"

#include "Runtime/Objects/ClassRegistry.h"

void LevelGameManager::RegisterClass()
{
    if (!ClassRegistry::FindClass(GameManager::kClassID))
        GameManager::RegisterClass();
    ClassRegistry::RegisterClass(kClassID, GameManager::kClassID, "LevelGameManager", sizeof(LevelGameManager),
                                 nullptr, true);
}
