#include "Runtime/Objects/LevelGameManager.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"

void LevelGameManager::RegisterClass()
{
    RegisterObjectClass<LevelGameManager, GameManager, kAbstractClass>();
}
