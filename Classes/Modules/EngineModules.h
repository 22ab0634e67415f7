#pragma once
// The engine's modules above the object model, one row a module, lowest module first (the order of
// the top CMakeLists.txt's module list): its class list and its Connect. The player connects them
// (with the shell, Classes/ModuleConnections.cpp); the content tools, which have no player loop,
// script runtime or device, take only their classes. A library of its own, so that the tools reach
// it without the shell.

#include <cstddef>

#include "Runtime/Core/Utilities/SlotTable.h"

struct EngineModule
{
    SlotModule module;
    // Hands the object model the module's classes (before RegisterCoreClasses); null for a module
    // without classes. The player runs it in its module's Connect (the player module's own at the
    // engine's start).
    void (*announceClasses)();
    void (*connect)();
};

const EngineModule* GetEngineModules(size_t& count);

// Every module's class list, in the rows' order.
void AnnounceEngineModuleClasses();
// Every module's Connect, in the rows' order: the hosts that run the modules without the shell.
void ConnectEngineModules();
