#pragma once
// A script asset: names one managed class of the game's assemblies and, once loaded, holds the
// script cache built for it.

#include <string>

#include "Runtime/Core/Serialize/SerializeTypes.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/PPtr.h"

class MonoScript : public TextAsset
{
public:
    typedef TextAsset Super;
    static constexpr int kClassID = ClassID::MonoScript;

    // Load modes that matter here: an object read on the loading thread built its cache there.
    enum
    {
        kLoadedOnWorkerThreadModeBit = 2,
        kLoadedFromCode = 4,
    };

    explicit MonoScript(MemoryLabel label) : TextAsset(label) {}
    ~MonoScript() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void OnLoadedOnWorkerThread() override { Rebuild(); }
    // A script asset holds no references to other objects.
    bool IgnoreInLiveObjectScan() const override { return true; }
    const std::string& GetDeclaredName() const override { return m_ClassName; }

    DECLARE_OBJECT_SERIALIZE(MonoScript)

    void Init(const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
              bool isEditorScript);
    void SetExecutionOrder(SInt32 order) { m_ExecutionOrder = order; }

    // Replaces the cache with one built for the class (null: the class was not found).
    void Renew(MonoClass* klass);
    // Renews from the class the script manager finds under the stored names.
    void Rebuild();

    // The class name with its namespace, if any, in front.
    std::string GetFullClassName() const;
    const std::string& GetScriptClassName() const { return m_ClassName; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    SInt32 GetExecutionOrder() const { return m_ExecutionOrder; }
    UInt32 GetPropertiesHash() const { return m_PropertiesHash; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    // A cache released by an assembly reload is built again here, on first use.
    MonoScriptCache* GetScriptCache() const;
    MonoClass* GetClass() const { return GetScriptCache() ? GetScriptCache()->klass : nullptr; }
    int GetScriptType() const { return GetScriptCache() ? GetScriptCache()->scriptType : kScriptTypeNotInitialized; }
    // Before a reload clears the method registry, whose records the cache holds.
    void ReleaseScriptCache();

private:
    SInt32 m_ExecutionOrder = 0;
    UInt32 m_PropertiesHash = 0;
    mutable MonoScriptCache* m_ScriptCache = nullptr; // built when loaded, not stored
    mutable bool m_RebuildOnUse = false;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;
};
