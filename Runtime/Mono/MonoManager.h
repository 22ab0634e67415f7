#pragma once
// The script manager: loads the engine assembly and the game's script assemblies named in its
// stored data from the "Managed" folder, keeps the registry of script assets and answers class
// lookups for the rest of the script bridge.

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingManager.h"

typedef struct MonoVTable MonoVTable;

class MonoManager : public ScriptingManager, public IScriptingTypeProvider
{
public:
    typedef ScriptingManager Super;
    static constexpr int kClassID = ClassID::MonoManager;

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

    explicit MonoManager(MemoryLabel label);
    ~MonoManager() override;

    int GetClassID() const override { return kClassID; }
    // Reading the manager from the global-manager data loads its assemblies.
    void OnLoaded(int mode) override;
    // Also fills the runtime vtable of each class ID's managed class.
    void RebuildClassIDToScriptingClass() override;

    DECLARE_OBJECT_SERIALIZE(MonoManager)

    void SetAssemblyNames(const std::vector<std::string>& names) { m_AssemblyNames = names; }
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }

    // Loads the engine assembly, then every script assembly whose file exists in "Managed", and
    // fills the class tables. False when the engine assembly could not be loaded.
    bool LoadAllAssemblies();
    ReloadResult ReloadAssembly();
    // True when some selected assembly failed; the others still load.
    bool LoadAssemblies(const std::vector<bool>& selection);
    void RebuildCommonClasses();

    MonoClass* GetEngineClass(const char* name, bool optional);
    MonoClass* FindClass(const char* nameSpace, const char* name) override;
    MonoClass* CanonicalClass(MonoClass* klass) override { return klass; }
    // By file name from the assembly list, else by the name of an assembly the runtime loaded.
    MonoClass* GetClassFromAssembly(const char* className, const char* nameSpace, const std::string& assemblyName);
    // The loaded assembly's image, found as GetClassFromAssembly finds it; null when none.
    MonoImage* GetAssemblyImage(const std::string& assemblyName) const;
    // The index of the image in the loaded image list, -1 when absent.
    int IsScriptAssemblyImage(MonoImage* image) const;
    MonoImage* GetEngineImage() const;

    // The script assets, by instance ID. The searches drop entries whose asset is gone.
    const std::set<PPtr<MonoScript>>& GetScripts() const { return m_Scripts; }
    MonoScript* FindRuntimeScript(const std::string& className);
    MonoScript* FindScript(const std::string& className, const std::string& nameSpace,
                           const std::string& assemblyName);
    MonoScript* FindMonoScriptForClass(MonoClass* klass);
    void RegisterScript(MonoScript* script);
    // A new script asset for the class, registered and with its script cache built.
    MonoScript* CreateMonoScriptForClass(MonoClass* klass);

private:
    bool LoadAssembly(size_t index);
    void LogLoadFailure(const std::string& relativePath);
    // In script execution order: each releases its managed instance and script cache.
    void ReleaseScriptComponentInstances();
    // Script assets build their caches again on first use after the reload.
    void ReleaseScriptCaches();
    void DetachManagedWrappers();
    void ForgetScriptingClasses();
    void CheckNoScriptObjectsExist();
    template <class Matches>
    MonoScript* FindScriptWhere(Matches matches);

    std::vector<MonoImage*> m_AssemblyImages;
    std::vector<std::string> m_AssemblyNames;
    std::vector<MonoVTable*> m_ScriptingVTables;
    double m_ReloadStartTime = 0.0;
};

MonoManager& GetMonoManager();
MonoManager* GetMonoManagerPtr();

// The scripting module registers its classes (text assets, script assets, the script manager)
// after RegisterCoreClasses and before ClassRegistry::InitializeAllClasses: the core list names
// them without factories, and the first registration of a class ID is the one kept.
void RegisterScriptingClasses();

// A new managed object of the class ID's managed class without a constructor run; null when the
// class ID has none.
MonoObject* NewInstanceForClassID(int classID);

// The method of an engine class ("OrvunEngine", then the editor namespaces); null when no class
// of that name is found.
MonoMethod* FindEngineMethod(const char* className, const char* methodName);

// Reloading assemblies first waits until the loading thread has finished its queue and stops it,
// so that no object is being read while wrappers are detached; the loading module installs this.
typedef void (*LoadingThreadDrainFunction)();
void SetLoadingThreadDrain(LoadingThreadDrainFunction drain);
