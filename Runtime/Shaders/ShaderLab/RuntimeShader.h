#pragma once
// The parsed form of one shader: its subshaders in preference order with the fallback shader's
// appended, the active subshader and the subshader of each rendering path under a level-of-detail
// limit, the render queue and projector opt-out of the active subshader, the default property
// values and what the source declared about fallbacks, dependencies and its editor.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/PPtr.h"

class Shader;

namespace ShaderLab
{
class Pass;
class PropertySheet;
class SubShader;

typedef std::vector<PPtr<Shader>> ShaderDependencies;

enum RenderingPathSlot
{
    kPathVertexLit = 0,
    kPathVertexLitLightmapped,
    kPathForward,
    kPathLightPrePass,
    kPathSlotCount
};

class RuntimeShader
{
public:
    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    // Takes the subshader.
    void AddSubShader(SubShader* subShader) { m_SubShaders.push_back(subShader); }
    void SelectSubShaders();
    void SetMaximumLOD(int lod);
    int GetMaximumLOD() const { return m_MaximumLOD; }
    // Appends the fallback shader's subshaders; the whole fallback chain ends up in one list.
    void LinkFallback(ShaderDependencies& dependencies, bool baked);
    // Looks the dependencies up, removes the subshaders the device cannot use and collects the
    // properties render states are bound to.
    void CheckDependenciesAndPrune(ShaderDependencies& dependencies, bool baked);

    // The value id of the tag, -1 when absent: in the active subshader, or in the first that has it.
    int GetTag(int tagID, bool activeOnly) const;
    int GetSubShaderQueue(int index) const;
    const char* FindDependencyShaderName(const std::string& dependencyName) const;
    PropertySheet* CreatePropertySheetCopy() const;
    Pass* FindPassWithLightMode(int lightMode) const;
    void ReleaseDeviceResources();
    void PrepareStatesForKey(uint32_t key, const PropertySheet* sheet);

    // "Transparent+1" gives 3001; false for a name of no queue.
    static bool ParseQueueName(const char* text, int& outQueue);

    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[size_t(index)]; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    SubShader& GetActiveSubShader() const { return *m_SubShaders[size_t(m_ActiveSubShader)]; }
    // -1: the path has no subshader.
    int GetPathSubShaderIndex(int slot) const { return m_PathSlots[slot]; }
    int GetRenderQueue() const { return m_RenderQueue; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    const std::vector<int>& GetPropertyDependencies() const { return m_PropertyDependencies; }
    // Takes the caller's reference.
    void SetDefaultProperties(PropertySheet* sheet);
    const PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }

    std::string customEditorName;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies; // dependency name, shader name

private:
    std::vector<SubShader*> m_SubShaders;
    int m_PathSlots[kPathSlotCount] = {-1, -1, -1, -1};
    int m_ActiveSubShader = 0;
    int m_RenderQueue = 2000;
    int m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    std::vector<int> m_PropertyDependencies;
    PropertySheet* m_DefaultProperties = nullptr;
};

// The limit of every shader whose own limit is -1.
int GetGlobalMaximumLOD();
void SetGlobalMaximumLODValue(int lod);

}  // namespace ShaderLab
