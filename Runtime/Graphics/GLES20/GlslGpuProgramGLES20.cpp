/*
 * Builds one GL program from a combined shader text, adds fog variants on request, and uploads
 * gathered values when drawing. The constructor builds slot 0 and fills the parameter list.
 * GetFogVariant later patches the sources stored by that build and fills the slot of the fog mode
 * asked for. Programs, shaders, fog locations, failure flags and uniform caches are arrays indexed
 * by the same fog mode, and a zero program name marks a slot as not built. ApplyParameters only
 * picks among built slots, so a variant has to be requested before it can draw.
 */
#include "Runtime/Graphics/GLES20/GlslGpuProgramGLES20.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/GLSL/PatchShaderFogGLES.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GLES20/DeviceStateGLES20.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLSLUniformsGLES20.h"
#include "Runtime/Graphics/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"

namespace
{
constexpr int kMatrixFloats = 16;

// Strict on both sides: the fog-less mode and out-of-range values answer false, so callers can
// index the per-variant arrays once this is true.
bool IsFogVariant(int fogMode)
{
    return fogMode > kFogDisabled && fogMode < kFogModeCount;
}

void UploadMatrix(const GpuProgramParameters::ValueParameter& param, const float* values)
{
    if (param.rows == 3 && param.cols == 3)
    {
        // The values come as a column-major 4x4, so each column starts 4 floats on, while the 3x3
        // is packed with 3. Column 1, row 2 is read from values[6] and lands in upperLeft[5].
        float upperLeft[9];
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                upperLeft[column * 3 + row] = values[column * 4 + row];
        // OpenGL ES 2.0 accepts only GL_FALSE for the transpose argument, so the data must already
        // be column-major.
        gGL.UniformMatrix3fv(param.index, 1, GL_FALSE, upperLeft);
    }
    else
        gGL.UniformMatrix4fv(param.index, 1, GL_FALSE, values);
}
}

void ComputeFogParams(const GfxFogParams& fog, float out[4])
{
    out[0] = fog.density * 1.2011224f;
    out[1] = fog.density * 1.442695f;
    out[2] = 0.0f;
    out[3] = 0.0f;
    if (fog.mode == kFogLinear)
    {
        // The linear factor is depth * z + w, which equals (end - depth) / range. With start 10
        // and end 110, z is -0.01 and w is 1.1, giving 1 at depth 10 and 0 at depth 110. A range
        // within 0.0001 of zero leaves both terms at 0 instead of dividing by it.
        const float range = fog.end - fog.start;
        const float inverse = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
        out[2] = -inverse;
        out[3] = fog.end * inverse;
    }
}

void ApplyTexEnvToDevice(GfxDevice& device, int unit, const TexEnvData& data)
{
    // The packed state holds the dimension in bits 0 to 3, the texgen mode in bits 4 to 7 and the
    // identity flag in bit 8. For example, 0x112 gives dimension 2, texgen 1 and an identity
    // matrix.
    const TextureDimension dimension = TextureDimension(data.packedState & 15u);
    const TexGenMode texGen = TexGenMode((data.packedState >> 4) & 15u);
    const bool identity = (data.packedState >> 8) & 1u;
    device.SetTexture(kShaderFragment, unit, unit, data.textureID, dimension, data.mipBias);
    if (unit >= 0 && unit < kGLES20TextureUnitCount)
        device.SetTextureTransform(unit, dimension, texGen, identity, data.matrix);
}

// The output is marked created whatever happens next. An empty source returns with no program and
// without the unsupported flag, and ApplyParameters then does nothing for it.
GlslGpuProgramGLES20::GlslGpuProgramGLES20(GfxDevice& device, DeviceStateGLES20& state, const std::string& source,
                                           ProgramOutputRecord& output)
    : m_Device(device), m_State(state)
{
    output.SetCreated(true);
    m_ProgramKind = kGpuProgramKindGLSL;
    if (source.empty())
        return;
    if (!Build(source, output.GetChannelBindings()))
    {
        m_NotSupported = true;
        return;
    }
    GpuProgramParameters& params = output.GetParameters();
    FillProgramParameters(m_State, m_Programs[0], params, &output.GetPropertyNames());
    // A program that links can still use more textures than the device has units, so this is
    // checked separately from the build.
    if (int(params.GetTextureParams().size()) > gGraphicsCaps.maxTextureUnits)
        m_NotSupported = true;
    CreateUniformCache(0, params);
}

GlslGpuProgramGLES20::~GlslGpuProgramGLES20()
{
    for (int variant = 0; variant < kFogModeCount; ++variant)
        DeleteVariant(variant);
}

GLuint GlslGpuProgramGLES20::GetGLProgram(int fogMode) const
{
    return fogMode >= 0 && fogMode < kFogModeCount ? m_Programs[fogMode] : 0;
}

bool GlslGpuProgramGLES20::HasFailedVariant(int fogMode) const
{
    return fogMode >= 0 && fogMode < kFogModeCount && m_Failed[fogMode];
}

bool GlslGpuProgramGLES20::Build(const std::string& source, VertexChannelBindings& bindings)
{
    if (!gGraphicsCaps.isGLES2)
        return false;
    m_Programs[0] = gGL.CreateProgram();
    // Both stages get the text outside the two blocks, then their own block.
    std::string common = source;
    // Each call takes its block out of common, so both must run before either stage's text is put
    // together.
    const std::string vertexBlock = ExtractDefineBlock("VERTEX", common);
    const std::string fragmentBlock = ExtractDefineBlock("FRAGMENT", common);
    const std::string vertex = common + vertexBlock;
    const std::string fragment = common + fragmentBlock;
    if (!CompileAndLink(0, vertex, fragment, bindings))
    {
        PrintGLSLErrors(m_Programs[0], kGLSLProgram, nullptr);
        return false;
    }
    // Stored only after a successful link: GetFogVariant takes an empty fragment source to mean
    // there is nothing to patch.
    m_VertexSource = vertex;
    m_SourceText = fragment;
    return true;
}

bool GlslGpuProgramGLES20::CompileAndLink(int variant, const std::string& vertex, const std::string& fragment,
                                          VertexChannelBindings& bindings)
{
    const GLuint program = m_Programs[variant];
    m_VertexShaders[variant] = gGL.CreateShader(GL_VERTEX_SHADER);
    // Attribute locations take effect at link time, so they are bound first. Fog variants copy
    // them from the fog-less program, which lets one set of channel bindings serve every variant.
    if (variant == 0)
    {
        if (!BindVertexAttributes(vertex, bindings, program))
            return false;
    }
    else
        CopyAttributeBindings(program, m_Programs[0]);
    if (!CompileGLSLShader(m_VertexShaders[variant], kGLSLVertexShader, vertex.c_str()))
        return false;

    m_FragmentShaders[variant] = gGL.CreateShader(GL_FRAGMENT_SHADER);
    // The precision goes into a copy, so the stored source stays without it and each fog variant
    // starts from the same text.
    std::string fragmentText = fragment;
    InsertDefaultFragmentPrecision(fragmentText, gGraphicsCaps.hasHighpFragment);
    if (!CompileGLSLShader(m_FragmentShaders[variant], kGLSLFragmentShader, fragmentText.c_str()))
        return false;

    gGL.AttachShader(program, m_VertexShaders[variant]);
    gGL.AttachShader(program, m_FragmentShaders[variant]);
    gGL.LinkProgram(program);
    GLint linked = GL_FALSE;
    gGL.GetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void GlslGpuProgramGLES20::DeleteVariant(int variant)
{
    if (m_VertexShaders[variant])
        gGL.DeleteShader(m_VertexShaders[variant]);
    if (m_FragmentShaders[variant])
        gGL.DeleteShader(m_FragmentShaders[variant]);
    if (m_Programs[variant])
        gGL.DeleteProgram(m_Programs[variant]);
    // Zeroed names mark the slot as not built and make a second call harmless.
    m_VertexShaders[variant] = m_FragmentShaders[variant] = m_Programs[variant] = 0;
}

// Sizes the cache by the highest location it will hold: vectors at 2 and 7 with fog at 9 need 10
// entries. Absent uniforms have location -1 and add nothing. Matrices are left out because
// UploadMatrix sends them straight to GL.
void GlslGpuProgramGLES20::CreateUniformCache(int variant, const GpuProgramParameters& params)
{
    int largest = std::max(m_FogParamsLocations[variant], m_FogColorLocations[variant]);
    largest = std::max(largest, int(params.GetBuiltinParams().vec[kShaderScaleVector].gpuIndex));
    for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
        if (param.IsVector())
            largest = std::max(largest, param.index);
    m_UniformCaches[variant] = UniformValueCache(largest + 1);
}

int GlslGpuProgramGLES20::GetFogVariant(int fogMode, GpuProgramParameters& params, VertexChannelBindings& bindings)
{
    // A failure is remembered, so a mode that could not be patched or linked is not tried again on
    // later requests.
    if (!IsFogVariant(fogMode) || m_Failed[fogMode] || m_SourceText.empty())
        return 0;
    // An existing variant returns at once and leaves params as they were; they are filled only by
    // the call that builds it.
    if (m_Programs[fogMode])
        return fogMode;

    std::string vertex = m_VertexSource;
    std::string fragment = m_SourceText;
    const bool room = CanAddFogVaryings(vertex, gGraphicsCaps.maxVaryingVectors);
    if (!PatchShaderFogGLES(vertex, fragment, fogMode, room))
    {
        m_Failed[fogMode] = true;
        WarningString("GLSL: fog cannot be added to a program that writes no gl_Position or fragment colour "
                      "followed by more code; it draws without fog");
        return 0;
    }
    m_Programs[fogMode] = gGL.CreateProgram();
    if (!CompileAndLink(fogMode, vertex, fragment, bindings))
    {
        PrintGLSLErrors(m_Programs[fogMode], kGLSLProgram, nullptr);
        DeleteVariant(fogMode);
        m_Failed[fogMode] = true;
        return 0;
    }
    FillProgramParameters(m_State, m_Programs[fogMode], params, nullptr);
    m_FogParamsLocations[fogMode] = gGL.GetUniformLocation(m_Programs[fogMode], "_orvun_FogParams");
    m_FogColorLocations[fogMode] = gGL.GetUniformLocation(m_Programs[fogMode], "_orvun_FogColor");
    // Must follow the two location lookups, since the cache is sized from them.
    CreateUniformCache(fogMode, params);
    return fogMode;
}

// Walks the buffer in the order of params: value parameters first, then textures. A vector takes
// kVectorBytes; a matrix takes a 4-byte count and that many floats, so 16 floats take 68 bytes.
// The buffer must have been gathered from the same parameter list, or each later read is shifted.
int GlslGpuProgramGLES20::ApplyParameters(const GpuProgramParameters& params, const uint8_t* buffer)
{
    if (!m_Programs[0])
        return 0;
    int variant = m_Device.GetFogParams().mode;
    // A variant that failed or was never asked for leaves the fog-less program drawing.
    if (!IsFogVariant(variant) || !m_Programs[variant])
        variant = 0;
    // Uniform calls act on the current program, so this comes before any upload.
    m_State.UseProgram(m_Programs[variant]);
    UniformValueCache& cache = m_UniformCaches[variant];

    const uint8_t* read = buffer;
    for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
    {
        if (param.IsVector())
        {
            float values[4];
            std::memcpy(values, read, sizeof(values));
            cache.SetVector(param.index, param.cols, values, param.type != kShaderParamFloat);
            read += GpuProgramParameters::kVectorBytes;
            continue;
        }
        int32_t count = 0;
        std::memcpy(&count, read, sizeof(count));
        // The gathering writes at most a matrix's worth; never walk further on a bad count.
        count = std::clamp(count, 0, kMatrixFloats);
        float values[kMatrixFloats] = {};
        std::memcpy(values, read + 4, sizeof(float) * size_t(count));
        UploadMatrix(param, values);
        read += 4 + 4 * count;
    }
    for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
    {
        TexEnvData data;
        std::memcpy(&data, read, sizeof(data));
        ApplyTexEnvToDevice(m_Device, texture.index, data);
        read += GpuProgramParameters::kTextureBytes;
    }
    if (variant > kFogDisabled)
        ApplyFog(variant);
    return variant;
}

void GlslGpuProgramGLES20::ApplyFog(int variant)
{
    const GfxFogParams& fog = m_Device.GetFogParams();
    UniformValueCache& cache = m_UniformCaches[variant];
    // GL answers -1 for a uniform the linked program does not use; such a one is skipped.
    if (m_FogColorLocations[variant] >= 0)
    {
        const float color[4] = {fog.color.r, fog.color.g, fog.color.b, fog.color.a};
        cache.Set(m_FogColorLocations[variant], 4, color, false);
    }
    if (m_FogParamsLocations[variant] >= 0)
    {
        float params[4];
        ComputeFogParams(fog, params);
        cache.Set(m_FogParamsLocations[variant], 4, params, false);
    }
}
