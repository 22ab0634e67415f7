#pragma once
// The managed test runner's body: runs the C# tests of a test assembly inside the engine host. The
// program that builds it (the player module's) hands it the hooks of the modules above the script
// bridge; an empty hook is skipped.
//
//   <program> <Managed folder> <Assembly.dll> --list     prints "TEST <name>" lines
//   <program> <Managed folder> <Assembly.dll> <Namespace.Class.Method>

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct ManagedTestHost
{
    // Before the runtime starts: the modules' bindings.
    void (*addBindings)() = nullptr;
    // Handed to ScriptingHost::Start: the modules' classes.
    void (*announceClasses)() = nullptr;
    // After the assemblies are loaded: the managers the tests use.
    void (*startManagers)() = nullptr;
    // After the test, while the runtime still runs: what must stop calling scripts first.
    void (*stopManagers)() = nullptr;
    // Script assemblies of the managed folder loaded before the test assembly, as a player's are
    // (their serializable classes are script fields).
    std::vector<std::string> scriptAssemblies;
};

// The program's exit status: 0 when the listing or the test passed, 2 for bad arguments.
int RunManagedTests(int argc, char** argv, const ManagedTestHost& host);

// A String[] of the tables' names in registration order, for the tests that check them.
MonoArray* BindingTableNames(const std::vector<BindingTable>& tables);
