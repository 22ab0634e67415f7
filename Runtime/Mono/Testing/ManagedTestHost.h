#pragma once
// What the managed test runner's program adds to the script host for the C# tests: the bindings
// of the modules above the script bridge, their classes and their managers. Defined by the module
// that builds the runner.

namespace ManagedTestHost
{
// Before the runtime starts.
void AddBindings();
// Handed to ScriptingHost::Start.
void AnnounceClasses();
// After the assemblies are loaded.
void StartManagers();
}
