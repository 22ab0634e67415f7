#pragma once
// The game's scripts while a build runs, so that script components and script objects have their
// script instances and store their script fields: the script runtime (started once per process
// and kept), a script manager of the build's own in the manager table, with the assemblies of the
// folder being built loaded. The manager leaves the table when this ends; objects that still hold
// script instances must be gone by then.

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingTypes.h"

class MonoManager;
class Object;

class ContentScripting
{
public:
    ContentScripting() = default;
    ~ContentScripting();
    ContentScripting(const ContentScripting&) = delete;
    ContentScripting& operator=(const ContentScripting&) = delete;

    // The assembly names in the script manager's order, files of "<dataFolder>/Managed". False,
    // reported, when the runtime could not start or the engine assembly could not be loaded.
    bool Start(const std::string& dataFolder, const std::vector<std::string>& assemblyNames);
    // Puts this build's script manager back into the manager table: every new script manager
    // takes the slot, the one the description stores too.
    void TakeManagerSlot();

    // The managed class scripts see the object as: a script component's script class, else its
    // class's managed class; null when there is none.
    static MonoClass* ManagedClassOf(Object& object);
    // The class, or a class it derives from, has the simple name.
    static bool DerivesFromClassNamed(MonoClass* klass, const std::string& name);

private:
    MonoManager* m_Manager = nullptr;
    std::string m_PreviousBaseFolder;
};
