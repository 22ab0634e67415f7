/*
 * Caches method records in two maps, one by class and name and one by runtime method, until Clear
 * gives them back to the factory. A lookup by name climbs the base classes by recursion, while
 * listing and virtual lookup go through the map by runtime method. The two searches do not consult
 * each other, so one runtime method can have a separate record, with its own thunk, in each map.
 * Pointers handed out earlier must not be used after Clear.
 */
#include "Runtime/Mono/ScriptingMethodRegistry.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <set>

#include "Runtime/Mono/ScriptingTypeRegistry.h"

ScriptingMethodRegistry::~ScriptingMethodRegistry()
{
    // The records go back through m_Factory, so the factory has to outlive the registry.
    Clear();
}

ScriptingMethod* ScriptingMethodRegistry::GetMethod(const char* nameSpace, const char* className,
                                                    const char* methodName, int flags)
{
    MonoClass* klass = m_Types.GetClass(nameSpace, className);
    return klass ? GetMethod(klass, methodName, flags) : nullptr;
}

ScriptingMethod* ScriptingMethodRegistry::GetMethod(MonoClass* klass, const char* methodName, int flags)
{
    Mutex::AutoLock lock(m_Mutex);
    MethodsByName& methods = m_MethodsByClass[klass];
    auto known = methods.find(methodName);
    if (known != methods.end())
    {
        // A stored null is a remembered miss.
        for (ScriptingMethod* method : known->second)
            if (!method || ScriptingMethodPassesFlags(*method, flags))
                return method;
    }

    ScriptingMethod* result = m_Factory.FindMethod(klass, methodName, flags);
    if (!result && !(flags & kScriptingMethodThisClassOnly))
    {
        // The parent is searched with m_Mutex still held, so the mutex has to let its owner lock
        // it again. If C derives from B, B from A, and only A declares Run, a first lookup on C
        // leaves the same record under C, B and A.
        if (MonoClass* parent = mono_class_get_parent(klass))
            result = GetMethod(parent, methodName, flags);
    }
    // The recursion may have added classes, so the reference above is looked up again.
    MethodsByName& current = m_MethodsByClass[klass];
    if (current.find(methodName) == current.end())
        current[methodName].push_back(result);
    return result;
}

ScriptingMethod* ScriptingMethodRegistry::GetMethod(MonoMethod* method)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_MethodsByRuntimeMethod.find(method);
    if (found != m_MethodsByRuntimeMethod.end())
        return found->second;
    ScriptingMethod* record = m_Factory.GetMethod(method);
    m_MethodsByRuntimeMethod.emplace(method, record);
    return record;
}

ScriptingMethod* ScriptingMethodRegistry::GetVirtualMethod(ScriptingMethod* method, MonoObject* object)
{
    MonoMethod* runtimeMethod = mono_object_get_virtual_method(object, method->monoMethod);
    return runtimeMethod ? GetMethod(runtimeMethod) : nullptr;
}

// Appends to the result without emptying it. An override and the base method it overrides can both
// appear, as nothing is matched by name.
void ScriptingMethodRegistry::AllMethods(MonoClass* klass, std::vector<ScriptingMethod*>& result, int flags)
{
    for (; klass; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            // Locks for each method, not for the whole walk. The record of a method the flags
            // reject stays cached as well.
            ScriptingMethod* record = GetMethod(method);
            if (ScriptingMethodPassesFlags(*record, flags))
                result.push_back(record);
        }
        if (flags & kScriptingMethodThisClassOnly)
            break;
    }
}

void ScriptingMethodRegistry::Clear()
{
    Mutex::AutoLock lock(m_Mutex);
    // A record may sit in both maps and under several classes; each is released once.
    std::set<ScriptingMethod*> records;
    for (auto& byClass : m_MethodsByClass)
        for (auto& byName : byClass.second)
            for (ScriptingMethod* method : byName.second)
                if (method)
                    records.insert(method);
    for (auto& entry : m_MethodsByRuntimeMethod)
        records.insert(entry.second);
    for (ScriptingMethod* method : records)
        m_Factory.Release(method);
    // The maps still hold the released pointers here, so they are emptied before the lock is let
    // go.
    m_MethodsByClass.clear();
    m_MethodsByRuntimeMethod.clear();
}
