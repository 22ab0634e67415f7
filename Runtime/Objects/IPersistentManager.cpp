/*
 * Holds one unowned pointer behind a getter and setter; replacing it frees nothing.
 */
#include "Runtime/Objects/IPersistentManager.h"

namespace
{
IPersistentManager* s_PersistentManager = nullptr;
}

IPersistentManager* GetPersistentManagerInterface()
{
    return s_PersistentManager;
}

void SetPersistentManagerInterface(IPersistentManager* manager)
{
    s_PersistentManager = manager;
}
