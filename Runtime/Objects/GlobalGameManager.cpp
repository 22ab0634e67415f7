#include "Runtime/Objects/GlobalGameManager.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"

void GlobalGameManager::RegisterClass()
{
    RegisterObjectClass<GlobalGameManager, GameManager, kAbstractClass>();
}
