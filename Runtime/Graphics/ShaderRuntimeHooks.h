#pragma once
// What the device needs of the shader runtime, which lives above it: its texture stages
// and sub-programs are opaque here. The shader module fills the slots when it connects; until
// then passes with texture stages are not supported and sub-programs are not destroyed by the
// device.

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Utilities/SlotTable.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"

class GpuProgram;
class GpuProgramParameters;
class VertexChannelBindings;
namespace ShaderLab
{
class SubProgram;
struct TextureStage;
}

// A fixed-function pass's texture stage: the texture and constant colour properties it reads and
// its packed colour and alpha combiners.
struct TextureStageDesc
{
    int textureNameID = -1;
    TextureDimension dimension = kTexDim2D;
    int constantColorNameID = -1; // -1: constantColor
    Vector4f constantColor{0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t colorCombiner = 0;
    uint32_t alphaCombiner = 0;
};

#define ORVUN_SHADER_RUNTIME_HOOKS_SLOTS(SLOT)                                                                                                                                                  \
    SLOT(Shaders, bool (*)(const ShaderLab::TextureStage* stage, TextureStageDesc& outDesc), describeTextureStage)                                                                              \
    SLOT(Shaders, void (*)(ShaderLab::SubProgram* subProgram), destroySubProgram)                                                                                                               \
    /* The sub-program's program, its parameters for the fog mode and its channel bindings. */                                                                                                  \
    SLOT(Shaders, bool (*)(ShaderLab::SubProgram* subProgram, int fogMode, GpuProgram*& outProgram, GpuProgramParameters*& outParams, VertexChannelBindings*& outBindings), getSubProgramParts)

struct ShaderRuntimeHooks
{
    ORVUN_SHADER_RUNTIME_HOOKS_SLOTS(ORVUN_DECLARE_SLOT)
};

ShaderRuntimeHooks& GetShaderRuntimeHooks();
