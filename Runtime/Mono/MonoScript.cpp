/*
 * Ties the class, namespace and assembly names stored in a script asset to a reference-counted
 * cache built from the managed class found under them. The cache is built while the asset loads,
 * or lazily in GetScriptCache once ReleaseScriptCache has dropped it. Both ways end in Renew,
 * which gives up the old reference before it stores a new cache.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"

MonoScript::~MonoScript()
{
    if (m_ScriptCache)
        m_ScriptCache->Release();
}

template <class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text fields of a text asset are not stored for scripts.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kMetaFlagNotEditable);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kMetaFlagNotEditable);
    transfer.Transfer(m_ClassName, "m_ClassName", kMetaFlagNotEditable);
    transfer.Transfer(m_Namespace, "m_Namespace", kMetaFlagNotEditable);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kMetaFlagNotEditable);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kMetaFlagHidden);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

void MonoScript::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Mode 4 builds the cache here; modes 2 and 6 carry the worker bit and skip a second build.
    if (!(mode & kLoadedOnWorkerThreadModeBit))
        Rebuild();
}

void MonoScript::Init(const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
                      bool isEditorScript)
{
    // Only the names change here; an existing cache stays as it was until Renew or Rebuild runs.
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_PropertiesHash = 0;
    m_IsEditorScript = isEditorScript;
}

MonoScriptCache* MonoScript::GetScriptCache() const
{
    // The flag starts false, so an asset that was never built returns null here without a class
    // lookup.
    if (m_RebuildOnUse)
        const_cast<MonoScript*>(this)->Rebuild();
    return m_ScriptCache;
}

void MonoScript::ReleaseScriptCache()
{
    if (m_ScriptCache)
        m_ScriptCache->Release();
    m_ScriptCache = nullptr;
    m_RebuildOnUse = true;
}

void MonoScript::Renew(MonoClass* klass)
{
    // Cleared for a null class too, so a failed lookup is not repeated on each use.
    m_RebuildOnUse = false;
    if (m_ScriptCache)
        m_ScriptCache->Release();
    m_ScriptCache = BuildScriptCache(klass, this);
}

void MonoScript::Rebuild()
{
    MonoManager* manager = GetMonoManagerPtr();
    Renew(manager ? manager->GetClassFromAssembly(m_ClassName.c_str(), m_Namespace.c_str(), m_AssemblyName) : nullptr);
}

std::string MonoScript::GetFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}
