#pragma once
// The game's scripts inside a tool, so that script components and script objects have their script
// instances and their script fields are written and shown: the script runtime (started once per
// process and kept) and a script manager in the manager table with the assemblies of a data
// folder's "Managed" loaded. Objects that still hold script instances must be gone before this
// ends.

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingTypes.h"

class MonoManager;
class Object;

class ToolScripting
{
public:
    ToolScripting() = default;
    ~ToolScripting();
    ToolScripting(const ToolScripting&) = delete;
    ToolScripting& operator=(const ToolScripting&) = delete;

    // A script manager of the tool's own with the assembly names in the script manager's order.
    // False, reported, when the runtime could not start or the engine assembly could not be loaded.
    bool Start(const std::string& dataFolder, const std::vector<std::string>& assemblyNames);
    // The script manager stored in the data folder's "mainData", with its script assets loaded.
    // False, silently, when the folder has no "Managed" or no "mainData" holding a script manager;
    // false, reported, as above.
    bool StartFromMainData(const std::string& dataFolder);
    // Puts the script manager back into the manager table: every new script manager takes the
    // slot, as one a tool stores does when it is made.
    void TakeManagerSlot();

    // The managed class scripts see the object as: a script component's script class, else its
    // class's managed class; null when there is none.
    static MonoClass* ManagedClassOf(Object& object);
    // The class, or a class it derives from, has the simple name.
    static bool DerivesFromClassNamed(MonoClass* klass, const std::string& name);
    // The full names ("Sample.Boot") of the classes of the script manager's assembly of the file
    // name that can run as script components or script objects; false when it has no such assembly.
    bool ListScriptClasses(const std::string& assemblyName, std::vector<std::string>& names) const;

private:
    bool StartRuntime(const std::string& dataFolder);
    bool LoadAssemblies(const std::string& dataFolder);

    MonoManager* m_Manager = nullptr;
    bool m_OwnsManager = false;
    bool m_SetBaseFolder = false;
    std::string m_PreviousBaseFolder;
};
