#pragma once
// The engine's directory of the managed side: the common classes and methods, and the class and
// method registries every binding and the script component look things up in.

#include <memory>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

class ScriptingManager
{
public:
    // Takes ownership of the method factory. The manager is the one instance reached through
    // GetScriptingManager while it lives.
    ScriptingManager(IScriptingTypeProvider& provider, IScriptingMethodFactory* factory);
    virtual ~ScriptingManager();
    ScriptingManager(const ScriptingManager&) = delete;
    ScriptingManager& operator=(const ScriptingManager&) = delete;

    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }
    ScriptingMethodRegistry& GetScriptingMethodRegistry() { return *m_MethodRegistry; }
    ScriptingTypeRegistry& GetScriptingTypeRegistry() { return *m_TypeRegistry; }

protected:
    CommonScriptingClasses m_CommonClasses;

private:
    std::unique_ptr<IScriptingMethodFactory> m_MethodFactory;
    std::unique_ptr<ScriptingTypeRegistry> m_TypeRegistry;
    std::unique_ptr<ScriptingMethodRegistry> m_MethodRegistry;
};

// The manager; callers rely on it existing.
ScriptingManager& GetScriptingManager();
ScriptingManager* GetScriptingManagerPtr();

// A new instance of the class without running a constructor; null for a null class.
MonoObject* NewScriptingObject(MonoClass* klass);
