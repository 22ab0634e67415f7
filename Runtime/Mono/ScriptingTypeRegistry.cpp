/*
 * Answers class lookups from two maps and asks the provider only when a key is not in them yet.
 * Both lookups hold the one mutex during the provider's search too, so two threads never search
 * for the same key at once.
 */
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include <mono/metadata/class.h>
#include <mono/metadata/reflection.h>

MonoClass* ScriptingTypeRegistry::GetClass(const char* nameSpace, const char* name)
{
    Mutex::AutoLock lock(m_Mutex);
    auto key = std::make_pair(std::string(nameSpace), std::string(name));
    auto found = m_ClassesByName.find(key);
    if (found != m_ClassesByName.end())
        return found->second;
    MonoClass* klass = m_Provider.FindClass(nameSpace, name);
    // A null result is stored as well, so a class whose assembly is loaded later stays null here
    // until Clear.
    m_ClassesByName.emplace(std::move(key), klass);
    return klass;
}

MonoClass* ScriptingTypeRegistry::GetClass(MonoClass* klass)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_CanonicalClasses.find(klass);
    if (found != m_CanonicalClasses.end())
        return found->second;
    MonoClass* canonical = m_Provider.CanonicalClass(klass);
    m_CanonicalClasses.emplace(klass, canonical);
    return canonical;
}

void ScriptingTypeRegistry::Clear()
{
    Mutex::AutoLock lock(m_Mutex);
    m_ClassesByName.clear();
    m_CanonicalClasses.clear();
}

MonoClass* ScriptingClassFromSystemType(ScriptingTypeRegistry& registry, MonoReflectionType* type)
{
    if (!type)
        return nullptr;
    return registry.GetClass(mono_class_from_mono_type(mono_reflection_type_get_type(type)));
}
