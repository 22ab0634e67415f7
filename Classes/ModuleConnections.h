#pragma once
// Where the player wires in the modules above the object model (their list is
// Classes/Modules/EngineModules.cpp) and the shell: every module's upward entries (class
// callbacks, internal calls, the slots of the service tables, callback arrays and module
// interfaces), filled once at start-up, before the script runtime starts and before the core
// class list is registered.

#include <cstddef>

#include "Runtime/Core/Utilities/SlotTable.h"

struct ModuleConnection
{
    SlotModule module;
    void (*connect)();
};

// In the order they run, lowest module first.
const ModuleConnection* GetModuleConnections(size_t& count);

void ConnectModules();
