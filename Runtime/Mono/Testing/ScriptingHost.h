#pragma once
// The part of the engine's start-up and shut-down that the script runtime needs, for the
// programs that host scripts without the whole engine (tests, the managed test runner,
// benchmarks): the object model with the core and scripting classes, the runtime, and the script
// manager loading its assemblies from "<data folder>/Managed". Once per process.

#include <string>
#include <vector>

class MonoManager;

namespace ScriptingHost
{
// Internal calls are added before. announceClasses, when given, hands the object model the class
// callbacks of higher modules before the core class list is registered. False, reported, when
// the runtime or the engine assembly could not be started or loaded; Stop is still needed then.
bool Start(const std::string& dataFolder, const std::vector<std::string>& assemblyNames,
           void (*announceClasses)() = nullptr);
// A data folder of its own under the temporary folder, its "Managed" folder holding copies of the
// named files of the build's managed folder, for a test binary's host; Stop removes it (so does
// the process's exit). Empty, reported, when a file could not be copied.
std::string MakeTemporaryDataFolder(const std::vector<std::string>& managedFiles);
// Destroys every remaining object, then shuts the runtime and the object model down.
void Stop();
MonoManager& Manager();
}
