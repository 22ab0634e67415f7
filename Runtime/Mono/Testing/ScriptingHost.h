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
// Destroys every remaining object, then shuts the runtime and the object model down.
void Stop();
MonoManager& Manager();
}
