#pragma once
// A cache of managed methods by class and name, and of the records made for runtime methods.
// Misses are remembered too, until Clear. Locked: script assets finishing on the loading thread
// look methods up as the main thread does.

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingMethod.h"

class ScriptingTypeRegistry;

class ScriptingMethodRegistry
{
public:
    ScriptingMethodRegistry(IScriptingMethodFactory& factory, ScriptingTypeRegistry& types)
        : m_Factory(factory), m_Types(types)
    {
    }
    ~ScriptingMethodRegistry();
    ScriptingMethodRegistry(const ScriptingMethodRegistry&) = delete;
    ScriptingMethodRegistry& operator=(const ScriptingMethodRegistry&) = delete;

    ScriptingMethod* GetMethod(const char* nameSpace, const char* className, const char* methodName, int flags = 0);
    // Searches the base classes too unless kScriptingMethodThisClassOnly is set.
    ScriptingMethod* GetMethod(MonoClass* klass, const char* methodName, int flags = 0);
    ScriptingMethod* GetMethod(MonoMethod* method);
    // The override of the method that the object's class provides.
    ScriptingMethod* GetVirtualMethod(ScriptingMethod* method, MonoObject* object);
    // Most derived class first, each class's methods in declaration order.
    void AllMethods(MonoClass* klass, std::vector<ScriptingMethod*>& result, int flags);
    void Clear();

private:
    typedef std::map<std::string, std::vector<ScriptingMethod*>> MethodsByName;

    IScriptingMethodFactory& m_Factory;
    ScriptingTypeRegistry& m_Types;
    Mutex m_Mutex;
    std::map<MonoClass*, MethodsByName> m_MethodsByClass;
    std::map<MonoMethod*, ScriptingMethod*> m_MethodsByRuntimeMethod;
};
