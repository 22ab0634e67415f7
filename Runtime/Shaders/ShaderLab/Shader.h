#pragma once
// The asset of one shader written in the engine's shader language: its source text (as a text
// asset) and the shaders it depends on. Loading parses the text into a runtime shader; a source
// that cannot be parsed, or of which nothing runs on the device, draws with the shared error
// shader, so that every material always has something to draw with. Main thread only.

#include <string>
#include <vector>

#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

class VertexChannelBindings;
namespace Orvun
{
class Material;
}
namespace ShaderLab
{
class Pass;
class PropertySheet;
}

class Shader : public TextAsset
{
public:
    typedef TextAsset Super;
    static constexpr int kClassID = ClassID::Shader;
    // The hide flags of the engine's own hidden objects.
    static constexpr int kHiddenBuiltinFlags = 13;

    explicit Shader(MemoryLabel label);
    ~Shader() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(Shader)

    bool ReleaseMainThreadResources() override;
    void OnLoaded(int mode) override;
    void OnLoadedOnWorkerThread() override;
    // The name the source declares, not the object's.
    const char* GetName() const override { return m_ShaderName.c_str(); }
    const std::string& GetDeclaredName() const override { return m_ShaderName; }
    // Parses the new text; false when it cannot run (the error shader stands in).
    bool SetScript(const std::string& text, bool keepBytes) override;

    void Parse(const std::string& text);
    void RefreshAfterParse();
    void EnsureParsed();
    // False only while the shared error shader stands in.
    bool IsSupported() const;
    ShaderLab::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    ShaderLab::PropertySheet* CreatePropertySheet() const;
    // Null for indices outside the shader (empty path slots are -1).
    const VertexChannelBindings* ApplyPass(int subShaderIndex, int passIndex, uint32_t key,
                                           const ShaderLab::PropertySheet* sheet);
    ShaderLab::Pass* GetShadowCasterPass(int subShaderIndex) const;
    ShaderLab::Pass* GetShadowCollectorPass(int subShaderIndex) const;
    ShaderLab::Pass* GetShaderShadowCasterPass() const { return m_ShadowCasterPass; }
    ShaderLab::Pass* GetShaderShadowCollectorPass() const { return m_ShadowCollectorPass; }
    int GetActiveSubShaderIndex() const;
    int FindSubShaderWithTagValue(int tagID, int valueID) const;
    Shader* GetDependency(const std::string& dependencyName);
    // Moves the material to the front of the list of materials built on this shader.
    void AddMaterialUser(ListNode<Orvun::Material>& node);
    const List<Orvun::Material>& GetMaterialUsers() const { return m_MaterialUsers; }

    int GetMaximumLOD() const;
    void SetMaximumLOD(int lod);
    static int GetGlobalMaximumLOD();
    static void SetGlobalMaximumLOD(int lod);

    // Without a runtime shader until the next use parses the text again.
    void Unload();
    // The shared error shader stands in.
    void UseErrorShader();

    ShaderLab::ShaderDependencies& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

private:
    void DropRuntimeShader();

    ShaderLab::RuntimeShader* m_RuntimeShader = nullptr; // the error shader is shared, not owned
    ShaderLab::Pass* m_ShadowCasterPass = nullptr;
    ShaderLab::Pass* m_ShadowCollectorPass = nullptr;
    List<Orvun::Material> m_MaterialUsers;
    std::string m_ShaderName;
    ShaderLab::ShaderDependencies m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParsing = false;
    // Set while this shader's text is parsed, so that a fallback or use-pass cycle coming back to
    // it finds nothing instead of a runtime shader being replaced.
    bool m_IsParsing = false;

    friend Shader* FindShaderByName(const std::string&, ShaderLab::ShaderDependencies&, bool);
};

// By the name the shader declares: among the dependencies only when baked, else through the shader
// name map (an unbaked find is added to the dependencies). Null when none, or when the shader
// found is being parsed.
Shader* FindShaderByName(const std::string& name, ShaderLab::ShaderDependencies& dependencies, bool baked);

// The hidden shader object that materials without a usable shader draw with.
Shader* GetDefaultShader();
ShaderLab::RuntimeShader* GetErrorShader();
void CreateErrorShader();
void DeleteErrorShader();
// Shut-down: the error shader, then the shader runtime's registries.
void CleanupShaders();
void UnloadAllShaders();
void ReparseAllShaders();
// After the device lost its programs: every shader parses again.
void ReloadAllShaders();
