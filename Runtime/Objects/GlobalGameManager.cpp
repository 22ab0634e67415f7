#include "Runtime/Objects/GlobalGameManager.h"

#include "Runtime/Objects/ClassRegistry.h"

void GlobalGameManager::RegisterClass()
{
    if (!ClassRegistry::FindClass(GameManager::kClassID))
        GameManager::RegisterClass();
    ClassRegistry::RegisterClass(kClassID, GameManager::kClassID, "GlobalGameManager", sizeof(GlobalGameManager),
                                 nullptr, true);
}
