#pragma once
// The render state of one normal pass: culling, depth, blending, alpha test, colour mask, depth
// offset, stencil, fixed-function lighting, material colours, fog and the pass's GPU programs.
// Values are fixed or bound to material properties; device state objects are made once per key
// (a hash of the bound values a material has) and reused on every draw. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderLab/BoundValue.h"

class GfxDevice;
class VertexChannelBindings;

namespace ShaderLab
{
class PropertySheet;
class Program;
class SubProgram;

// A stencil block in runtime order: compare, pass, fail, depth-fail.
struct BoundStencilBlock
{
    BoundFloat compare{float(kFuncAlways), -1};
    BoundFloat pass;
    BoundFloat fail;
    BoundFloat depthFail;

    bool IsDefault() const;
};

class ShaderState
{
public:
    enum BlendValue
    {
        kSrcBlend = 0,
        kDstBlend,
        kSrcBlendAlpha,
        kDstBlendAlpha,
        kBlendOp,
        kBlendOpAlpha,
        kColorMask,
        kAlphaTestCompare,
        kAlphaToCoverage,
        kBlendValueCount
    };
    struct DeviceStates
    {
        uint32_t key;
        const DeviceBlendState* blend;
        const DeviceDepthState* depth;
        const DeviceRasterState* raster;
        const DeviceStencilState* stencil;
    };

    ShaderState();
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // A null program changes nothing; an invalid one is not kept and makes the state unusable.
    // Answers the vertex channels the program reads.
    uint32_t SetProgram(int slot, Program* program);
    Program* GetProgram(int slot) const { return m_Programs[slot]; }
    void ReleasePrograms();
    bool HasShadowVariants() const;

    // The device objects of the values the sheet gives, under the key; nothing when the key has
    // an entry already.
    void CreateDeviceStates(uint32_t key, const PropertySheet* sheet);
    // The material properties the blend, depth, raster and stencil values are bound to, added to
    // the shader-wide list as well.
    void CollectPropertyDependencies(const PropertySheet* shaderDefaults, std::vector<int>& shaderWide);
    bool IsSupported() const;
    // Everything the device needs before a draw; the vertex sub-program's channel bindings, or null.
    const VertexChannelBindings* Apply(uint32_t key, const PropertySheet* sheet);

    const std::vector<DeviceStates>& GetDeviceStates() const { return m_DeviceStates; }
    const std::vector<int>& GetPropertyDependencies() const { return m_PropertyDependencies; }
    bool DependsOnNonShaderProperties() const { return m_DependsOnNonShaderProperties; }

    // The values, filled by the build from the parser's state.
    BoundFloat alphaTestReference;
    BoundFloat shininess;
    BoundVector constantColor, diffuse, ambient, specular, emission;
    BoundFloat stencilReference;
    bool lighting = false;
    bool separateSpecular = false;
    BoundFloat fogStart{0.0f, -1};
    BoundFloat fogEnd{1.0f, -1};
    BoundFloat fogDensity{1.0f, -1};
    BoundVector fogColor;
    int fogMode = 0; // -1: the scene's fog mode
    int colorMaterialMode = 0;
    bool hasUnusableProgram = false;
    BoundFloat blend[kBlendValueCount];
    BoundFloat depthWrite, depthCompare;
    BoundFloat cullMode, offsetUnits, offsetFactor;
    BoundFloat stencilReadMask{255.0f, -1};
    BoundFloat stencilWriteMask{255.0f, -1};
    BoundStencilBlock stencilBoth, stencilFront, stencilBack;

private:
    const DeviceStates* FindDeviceStates(uint32_t key) const;

    std::vector<DeviceStates> m_DeviceStates;
    Program* m_Programs[kShaderTypeCount] = {};
    std::vector<int> m_PropertyDependencies;
    bool m_DependsOnNonShaderProperties = false;
};

// The six sub-programs and their parameters to the device: directly, or as prepared value
// buffers for a device that takes them so.
void SetShadersOnDevice(GfxDevice& device, SubProgram* const subPrograms[kShaderTypeCount],
                        const PropertySheet* sheet);

// Bound values resolved against the sheet and handed to the device.
void ApplyBlendStateWithRef(const DeviceBlendState* state, const BoundFloat& alphaReference,
                            const PropertySheet* sheet);
void ApplyFixedMaterial(const BoundVector& ambient, const BoundVector& diffuse, const BoundVector& specular,
                        const BoundVector& emission, const BoundFloat& shininess, const PropertySheet* sheet);
void ApplyFixedColor(const BoundVector& color, const PropertySheet* sheet);
void ApplyFog(int mode, const BoundFloat& start, const BoundFloat& end, const BoundFloat& density,
              const BoundVector& color, const PropertySheet* sheet);

// The scene's fog mode, which passes with fog mode -1 use: the render settings' mode while their
// fog is on, else 0.
void SetGlobalFogMode(int mode);
int GetGlobalFogMode();
// The shadow renderer turns stencil setting off while it renders shadow maps.
void SetStencilStateAllowed(bool allowed);

// MurmurHash2 of the sheet's float values of the ids, in order; 0 for none. Materials key their
// device states with it.
uint32_t ComputeFloatPropertiesHash(const std::vector<int>& ids, const PropertySheet* sheet);

}  // namespace ShaderLab
