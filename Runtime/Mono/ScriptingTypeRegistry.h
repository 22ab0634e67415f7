#pragma once
// A cache of managed classes by namespace and name. Misses are remembered too, until Clear.
// Locked: script assets finishing on the loading thread look classes up as the main thread does.

#include <map>
#include <string>
#include <utility>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingTypes.h"

class IScriptingTypeProvider
{
public:
    virtual ~IScriptingTypeProvider() = default;
    // Searches the core library first, then every loaded assembly in load order.
    virtual MonoClass* FindClass(const char* nameSpace, const char* name) = 0;
    // The class handle the registry keeps for a runtime class (here the class itself).
    virtual MonoClass* CanonicalClass(MonoClass* klass) = 0;
};

class ScriptingTypeRegistry
{
public:
    explicit ScriptingTypeRegistry(IScriptingTypeProvider& provider) : m_Provider(provider) {}

    MonoClass* GetClass(const char* nameSpace, const char* name);
    MonoClass* GetClass(MonoClass* klass);
    void Clear();

private:
    IScriptingTypeProvider& m_Provider;
    Mutex m_Mutex;
    std::map<std::pair<std::string, std::string>, MonoClass*> m_ClassesByName;
    std::map<MonoClass*, MonoClass*> m_CanonicalClasses;
};

// Null for null; else the class of the type object's runtime type.
MonoClass* ScriptingClassFromSystemType(ScriptingTypeRegistry& registry, MonoReflectionType* type);
