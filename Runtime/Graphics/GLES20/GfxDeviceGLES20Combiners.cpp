// Fixed-function texture stages and the shader runtime's sub-programs on the device.

#include <algorithm>
#include <vector>

#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/ShaderPropertySource.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"

namespace
{
// Turns a shader's texture stages into fixed-function state on the device and passes sub-program
// work on to the shader runtime's hooks. A combiners handle points to a heap-allocated set of
// stage descriptions. Setting it first resolves each stage's texture and colour by name, then
// hands plain values to the threadable call, which writes them into m_State. The next draw builds
// its program key from that state, because setting combiners also drops the active user program.
struct TextureCombinerSetGLES20
{
    std::vector<TextureStageDesc> stages;
};

TextureCombinerSetGLES20* CombinerSet(TextureCombinersHandle handle)
{
    return static_cast<TextureCombinerSetGLES20*>(handle.object);
}
}

TextureCombinersHandle GfxDeviceGLES20::CreateTextureCombiners(int count, const ShaderLab::TextureStage* const* stages,
                                                               const ShaderPropertySource*, bool, bool)
{
    // Three attributes besides the texture coordinates: position, normal and colour.
    if (count < 0 || count + 3 >= gGraphicsCaps.maxVertexAttribs)
        return TextureCombinersHandle();
    const ShaderRuntimeHooks& hooks = GetShaderRuntimeHooks();
    // The hook is needed only when there are stages: a count of zero still yields a handle, to an
    // empty set.
    if (count > 0 && !hooks.describeTextureStage)
        return TextureCombinersHandle();
    TextureCombinerSetGLES20* set = new TextureCombinerSetGLES20();
    set->stages.resize(size_t(count));
    for (int stage = 0; stage < count; ++stage)
        if (!hooks.describeTextureStage(stages[stage], set->stages[size_t(stage)]))
        {
            // One stage that can't be described fails the whole set. No handle holds it yet, so it
            // must be freed here.
            delete set;
            return TextureCombinersHandle();
        }
    TextureCombinersHandle handle;
    handle.object = set;
    return handle;
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    // The handle owns its set. Only the caller's handle is reset, so copies of it must not be used
    // afterwards.
    delete CombinerSet(combiners);
    combiners = TextureCombinersHandle();
}

void GfxDeviceGLES20::SetTextureCombiners(TextureCombinersHandle combiners, const ShaderPropertySource* properties)
{
    const TextureCombinerSetGLES20* set = CombinerSet(combiners);
    if (!set || !properties)
        return;
    const size_t count = set->stages.size();
    std::vector<TexEnvData> textures(count);
    std::vector<Vector4f> colors(count, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    for (size_t stage = 0; stage < count; ++stage)
    {
        const TextureStageDesc& desc = set->stages[stage];
        ShaderPropertyLocation location = kShaderPropertyNotFound;
        const void* source = nullptr;
        if (!properties->ResolveTexEnv(desc.textureNameID, desc.dimension, textures[stage], location, source))
        {
            // An unresolved texture gets a fresh entry with an identity matrix, so nothing the
            // failed call wrote remains. The stage's dimension fills the low bits beside bit 8: a
            // dimension of 2 packs to 0x102.
            textures[stage] = TexEnvData();
            textures[stage].matrix = Matrix4x4f::identity;
            textures[stage].packedState = uint32_t(desc.dimension) | (1u << 8);
        }
        // A name ID of -1 means the stage carries a literal colour; other IDs are looked up at
        // each call, so a changed property shows the next time the combiners are set.
        colors[stage] = desc.constantColorNameID != -1
                            ? properties->GetVector(desc.constantColorNameID, location, source)
                            : desc.constantColor;
    }
    SetTextureCombinersThreadable(combiners, textures.data(), colors.data());
}

void GfxDeviceGLES20::SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* textures,
                                                    const Vector4f* colors)
{
    const TextureCombinerSetGLES20* set = CombinerSet(combiners);
    if (!set)
        return;
    // Stages past the limits are dropped without a report: six stages with four coordinate sets
    // set up units 0 to 3.
    const int count = std::min(int(set->stages.size()), std::min(gGraphicsCaps.maxTextureCoordSets,
                                                                  kGLES20TextureUnitCount));
    m_State.textureCount = count;
    for (int unit = 0; unit < count; ++unit)
    {
        ApplyTexEnvToDevice(*this, unit, textures[unit]);
        TextureUnitStateGLES20& state = m_State.textures[unit];
        state.environmentColor = colors[unit];
        state.colorCombiner = set->stages[size_t(unit)].colorCombiner;
        state.alphaCombiner = set->stages[size_t(unit)].alphaCombiner;
    }
    // Units past the count keep their other state but lose their mask bits. With a count of 2,
    // bits 2 and up are cleared, so texture generation left by an earlier pass no longer counts.
    for (int unit = count; unit < gGraphicsCaps.maxTextureCoordSets && unit < kGLES20TextureUnitCount; ++unit)
    {
        m_State.texGenPositionMask &= ~(1u << unit);
        m_State.texGenNormalMask &= ~(1u << unit);
    }
    // A fixed-function pass: no user program draws it.
    m_ActiveProgram = nullptr;
    m_ActiveParameters = nullptr;
    m_ActiveParameterBuffer.clear();
    // The shadowed unit must change together with the GL call, or later comparisons would skip a
    // needed switch.
    if (m_State.activeTextureUnit != 0)
    {
        gGL.ActiveTexture(GL_TEXTURE0);
        m_State.activeTextureUnit = 0;
    }
}

void GfxDeviceGLES20::DestroySubProgram(ShaderLab::SubProgram* subProgram)
{
    if (subProgram)
        CallService(GetShaderRuntimeHooks().destroySubProgram, subProgram);
}

void GfxDeviceGLES20::CreateShaderParameters(ShaderLab::SubProgram* subProgram, FogMode fogMode)
{
    const ShaderRuntimeHooks& hooks = GetShaderRuntimeHooks();
    GpuProgram* program = nullptr;
    GpuProgramParameters* params = nullptr;
    VertexChannelBindings* bindings = nullptr;
    // A negative fog mode is treated as mode 0.
    const int mode = std::max(int(fogMode), 0);
    if (!subProgram || !hooks.getSubProgramParts || !hooks.getSubProgramParts(subProgram, mode, program, params, bindings))
        return;
    GpuProgramGL* gl = program ? program->AsGL() : nullptr;
    // The kind check is what makes the downcast valid. The returned variant isn't used: the call
    // is made for its effect on the program, ahead of a draw.
    if (gl && gl->GetProgramKind() == kGpuProgramKindGLSL && params && bindings)
        static_cast<GlslGpuProgramGLES20*>(gl)->GetFogVariant(mode, *params, *bindings);
}
