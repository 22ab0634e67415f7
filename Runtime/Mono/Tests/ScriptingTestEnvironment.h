#pragma once
// The script runtime starts once per process, so every test of this binary shares one: started
// before the first test from a temporary "Data" folder holding the built assemblies (and one
// file that is no assembly), shut down after the last.

#include <string>

#include "Runtime/Mono/ScriptingTypes.h"

class MonoManager;

struct ScriptingTestEnvironment
{
    static MonoManager& Manager();
    static const std::string& DataFolder();
    // Everything the console showed while the runtime started and the assemblies loaded.
    static const std::string& StartupLog();
    static bool StartedCleanly();

    static MonoClass* TestClass(const char* name); // namespace ScriptingTests
};
