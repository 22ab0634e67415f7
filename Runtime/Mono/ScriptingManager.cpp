#include "Runtime/Mono/ScriptingManager.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Logging/Log.h"

namespace
{
ScriptingManager* s_ScriptingManager = nullptr;
}

ScriptingManager::ScriptingManager(IScriptingTypeProvider& provider, IScriptingMethodFactory* factory)
    : m_MethodFactory(factory),
      m_TypeRegistry(new ScriptingTypeRegistry(provider)),
      m_MethodRegistry(new ScriptingMethodRegistry(*m_MethodFactory, *m_TypeRegistry))
{
    OrvunAssert(s_ScriptingManager == nullptr);
    s_ScriptingManager = this;
}

ScriptingManager::~ScriptingManager()
{
    // The method registry hands its records back to the factory, so it goes first.
    m_MethodRegistry.reset();
    m_TypeRegistry.reset();
    if (s_ScriptingManager == this)
        s_ScriptingManager = nullptr;
}

ScriptingManager& GetScriptingManager()
{
    return *s_ScriptingManager;
}

ScriptingManager* GetScriptingManagerPtr()
{
    return s_ScriptingManager;
}

MonoObject* NewScriptingObject(MonoClass* klass)
{
    return klass ? mono_object_new(mono_domain_get(), klass) : nullptr;
}
