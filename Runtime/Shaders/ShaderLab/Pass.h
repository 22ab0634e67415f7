#pragma once
// One pass of a subshader: its render state with the GPU programs, vertex channel bindings,
// fixed-function texture stages, tags and light mode. Passes are shared between subshaders
// (fallbacks) and shaders (use-pass references) by reference count. A grab pass copies the screen
// into a texture instead of drawing.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Utilities/SlotTable.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/ShaderPropertySource.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Shaders/ShaderLab/TextureStage.h"

namespace ShaderLab
{
class PropertySheet;

typedef std::map<int, int> TagMap; // tag-name id to tag-value id

enum PassLightMode
{
    kPassAlways = 0,
    kPassVertex,
    kPassVertexLM,
    kPassVertexLMRGBM,
    kPassForwardBase,
    kPassForwardAdd,
    kPassPrePassBase,
    kPassPrePassFinal,
    kPassShadowCaster,
    kPassShadowCollector,
    kPassLightModeCount
};
// "ALWAYS", "VERTEX", ... as the LIGHTMODE tag names them.
const char* GetPassLightModeName(int lightMode);

class Pass
{
public:
    enum Kind
    {
        kNormal = 0,
        kUse = 1, // never built: use-pass references resolve to the named passes
        kGrab = 2,
    };

    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the pass.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    int ParseLightMode();
    int GetLightMode() const { return m_LightModeWord >> 16; }
    bool RequiresSoftVegetation() const { return (m_LightModeWord & 1) != 0; }
    // Makes the fixed-function state on first success.
    bool IsSupported(const PropertySheet* sheet);
    uint32_t GetChannelsMask(const PropertySheet* sheet);
    // The channel bindings to draw with; null for grab passes.
    const VertexChannelBindings* ApplyPass(uint32_t key, const PropertySheet* sheet);
    uint32_t ComputeValuesHash(const ShaderKeywordSet& keywords, const PropertySheet* sheet);
    void ReleaseDeviceResources();

    int GetKind() const { return m_Kind; }
    ShaderState& GetState() { return m_State; }
    const ShaderState& GetState() const { return m_State; }
    VertexChannelBindings& GetChannels() { return m_Channels; }
    // Set when the pass's binding statements gave the bindings.
    void SetChannelsFromBindings(bool fromBindings) { m_ChannelsFromBindings = fromBindings; }
    void AddProgramChannels(uint32_t channels) { m_ProgramChannels |= channels; }
    bool HasFixedFunctionState() const { return m_FixedFunctionState.IsValid(); }
    // A use of a property by the state or the programs, with its byte weight; false when known.
    bool AddPropertyUse(int id, uint32_t bytes);
    bool UsesProperty(int id) const { return m_PropertyUses.names.count(id) != 0; }
    // Program parameter declarations add their own uses here.
    PropertyNamesSet& GetPropertyUses() { return m_PropertyUses; }

    std::string name;
    TagMap tags;
    std::vector<TextureStage> textureStages;
    int grabTextureName = -1; // -1: "_GrabTexture"

private:
    ~Pass();
    void SetupChannels(const PropertySheet* sheet);

    ShaderState m_State;
    VertexChannelBindings m_Channels;
    uint32_t m_ProgramChannels = 0;
    bool m_ChannelsFromBindings = false;
    int m_Kind;
    TextureCombinersHandle m_FixedFunctionState;
    std::atomic<int> m_RefCount{1};
    uint32_t m_LightModeWord = 0;
    PropertyNamesSet m_PropertyUses;
};

// What a grab pass reads of the current camera.
struct GrabPassCamera
{
    Rectf screenViewport;       // the camera's pixel rectangle on the screen
    int grabRect[4] = {};       // x, y, width, height copied: the whole target texture, else the viewport
    bool hdr = false;
    Matrix4x4f projection;
};

// The renderer's side of grab passes, filled by the module that has cameras.
#define ORVUN_GRAB_PASS_HOOKS_SLOTS(SLOT)                                  \
    /* False without a current camera: a grab then does nothing. */        \
    SLOT(Rendering, bool (*)(GrabPassCamera& outCamera), getCurrentCamera)

struct GrabPassHooks
{
    ORVUN_GRAB_PASS_HOOKS_SLOTS(ORVUN_DECLARE_SLOT)
};
GrabPassHooks& GetGrabPassHooks();

// Copies what the current camera drew into a temporary texture and binds it as the global texture
// of the name (-1: the shared "_GrabTexture", grabbed again each time; a named one once until
// ReleaseGrabTextures).
void ApplyGrabPass(int grabTextureName);
// Hands every grab texture back to the pool; the renderer calls it when a camera finishes.
void ReleaseGrabTextures();
// Forgets them without handing them back (shut-down).
void ResetGrabTextures();

}  // namespace ShaderLab
