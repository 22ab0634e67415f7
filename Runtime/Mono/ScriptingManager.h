#pragma once
// The engine's directory of the managed side: the script assets, the common classes and methods,
// the mapping between native class IDs and managed classes, and the class and method registries
// every binding and the script component look things up in. A global manager in slot 5.

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/PPtr.h"

class MonoScript;

class ScriptingManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;

    // Takes ownership of the method factory and enters the manager into its slot.
    ScriptingManager(MemoryLabel label, IScriptingTypeProvider& provider, IScriptingMethodFactory* factory);
    ~ScriptingManager() override;

    // Fills the classes-by-ID vector: each registered class ID gets the managed class of its own
    // name in "OrvunEngine" or, when there is none, its nearest ancestor's; the sorted pairs hold
    // only the classes found under their own name.
    virtual void RebuildClassIDToScriptingClass();

    // Null for a class ID without a managed class, also past the vector's end.
    MonoClass* ClassIDToScriptingClass(int classID) const;
    // -1 for a class without a native class of the same name.
    int ClassIDForScriptingClass(MonoClass* klass) const;
    size_t GetClassIDToScriptingClassCount() const { return m_ClassesByID.size(); }

    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }
    ScriptingMethodRegistry& GetScriptingMethodRegistry() { return *m_MethodRegistry; }
    ScriptingTypeRegistry& GetScriptingTypeRegistry() { return *m_TypeRegistry; }

protected:
    // The script assets the script manager knows, by instance ID.
    std::set<PPtr<MonoScript>> m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    std::vector<MonoClass*> m_ClassesByID;
    std::vector<std::pair<MonoClass*, int>> m_ClassIDsByClass;

private:
    std::unique_ptr<IScriptingMethodFactory> m_MethodFactory;
    std::unique_ptr<ScriptingTypeRegistry> m_TypeRegistry;
    std::unique_ptr<ScriptingMethodRegistry> m_MethodRegistry;
};

// The manager in slot 5; callers rely on it existing.
ScriptingManager& GetScriptingManager();
ScriptingManager* GetScriptingManagerPtr();

// A new instance of the class without running a constructor; null for a null class.
MonoObject* NewScriptingObject(MonoClass* klass);
