#pragma once
// One alternative way of drawing with a shader: its passes in order, of which the first usable
// count are drawn, its tags and level of detail, and a summary of what its passes are for (light
// modes, shadow passes, queue) that the runtime shader's choice of subshaders reads.

#include <cstdint>
#include <vector>

#include "Runtime/Shaders/ShaderLab/Pass.h"

namespace ShaderLab
{
class PropertySheet;

class SubShader
{
public:
    enum LightModeFlags
    {
        kHasVertexPass = 1,
        kHasVertexLMPass = 2,
        kHasForwardBasePass = 4,
        kHasPrePassPass = 8,
    };

    SubShader() = default;
    // Shares the other's passes, all of them usable; the flags start over.
    explicit SubShader(const SubShader& other);
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();

    // Takes over the caller's reference; the pass is usable.
    void AppendPass(Pass* pass);
    // Appends every pass of this one with exactly that name to the target (usable or not); answers
    // how many.
    int AppendPassesNamed(const std::string& name, SubShader& target) const;
    void InsertPassFront(Pass* pass);
    void ReleaseDeviceResources();
    void UpdateChannelsMask(const PropertySheet* sheet);
    // Removes passes the device cannot use; false when the subshader cannot draw.
    bool IsSupported(const PropertySheet* sheet);
    void UpdateFlags();
    // The first usable pass whose LIGHTMODE tag names the light mode, any letter case; -1 when none.
    int FindPassWithLightMode(int lightMode) const;
    static bool IsShadowPass(const Pass& pass);

    int GetPassCount() const { return int(m_Passes.size()); }
    int GetUsablePassCount() const { return m_UsablePassCount; }
    Pass* GetPass(int index) const { return m_Passes[size_t(index)]; }
    uint32_t GetChannelsMask() const { return m_ChannelsMask; }
    uint32_t GetLightModeFlags() const { return m_LightModeFlags; }
    bool HasForwardAddPass() const { return m_HasForwardAddPass; }
    bool HasForwardAddShadows() const { return m_ForwardAddShadows; }
    bool HasOnlyShadowPasses() const { return m_ShadowPassesOnly; }
    bool CastsShadows() const { return m_CastsShadows; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPass; }
    int GetShadowCollectorPassIndex() const { return m_ShadowCollectorPass; }
    int GetQueue() const { return m_Queue; }
    // In order of first use, without repeats.
    void AddPropertyUse(int id);
    const std::vector<int>& GetPropertyUses() const { return m_PropertyUses; }

    TagMap tags;
    int lod = 0;

private:
    void RemovePass(size_t index);

    std::vector<Pass*> m_Passes;
    int m_UsablePassCount = 0;
    uint32_t m_ChannelsMask = 0;
    std::vector<int> m_PropertyUses;
    uint32_t m_LightModeFlags = 0;
    bool m_HasForwardAddPass = false;
    bool m_ForwardAddShadows = false;
    bool m_ShadowPassesOnly = false;
    bool m_CastsShadows = true;
    int m_ShadowCasterPass = -1;
    int m_ShadowCollectorPass = -1;
    int m_Queue = -1;
};

}  // namespace ShaderLab
