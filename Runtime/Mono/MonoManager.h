#pragma once
// The script manager: loads the engine assembly and the game's script assemblies from the
// "Managed" folder and answers class lookups for the rest of the script bridge.

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingManager.h"

// The type provider comes first: the registries keep a reference to it while the manager is built.
class MonoManager : public IScriptingTypeProvider, public ScriptingManager
{
public:
    // Index 0 of the assembly names is the engine assembly, index 1 a second engine assembly the
    // player never loads, indices 2 and up the game's script assemblies.
    enum
    {
        kEngineAssembly = 0,
        kEditorAssembly = 1,
        kFirstScriptAssembly = 2,
    };
    enum ReloadResult
    {
        kReloadSucceeded = 0,
        kReloadFailed = 2,
    };

    MonoManager();
    ~MonoManager() override;

    void SetAssemblyNames(const std::vector<std::string>& names) { m_AssemblyNames = names; }
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }

    // Loads the engine assembly, then every script assembly whose file exists in "Managed", and
    // fills the common class table. False when the engine assembly could not be loaded.
    bool LoadAllAssemblies();
    ReloadResult ReloadAssembly();
    // True when some selected assembly failed; the others still load.
    bool LoadAssemblies(const std::vector<bool>& selection);
    void RebuildCommonClasses();

    MonoClass* GetEngineClass(const char* name, bool optional);
    MonoClass* FindClass(const char* nameSpace, const char* name) override;
    MonoClass* CanonicalClass(MonoClass* klass) override { return klass; }
    MonoClass* GetClassFromAssembly(const char* className, const char* nameSpace, const std::string& assemblyName);
    // The index of the image in the loaded image list, -1 when absent.
    int IsScriptAssemblyImage(MonoImage* image) const;
    MonoImage* GetEngineImage() const;

private:
    bool LoadAssembly(size_t index);

    std::vector<MonoImage*> m_AssemblyImages;
    std::vector<std::string> m_AssemblyNames;
    double m_ReloadStartTime = 0.0;
};

MonoManager& GetMonoManager();
MonoManager* GetMonoManagerPtr();

// The method of an engine class ("OrvunEngine", then the editor namespaces); null when no class
// of that name is found.
MonoMethod* FindEngineMethod(const char* className, const char* methodName);
