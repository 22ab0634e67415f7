/*
 * Clears a dying manager out of the table, so that later lookups get null instead of a dangling
 * pointer.
 */
#include "Runtime/Objects/GameManager.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"

GameManager::~GameManager()
{
    GameManagerTable& table = GetGameManagerTable();
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if (table.managers[slot] == this)
            table.managers[slot] = nullptr;
    }
}
