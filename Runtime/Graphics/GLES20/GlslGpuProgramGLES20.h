#pragma once
// A shader's GLSL program on OpenGL ES 2.0. The source holds one text whose vertex and fragment
// parts sit in "#ifdef VERTEX" and "#ifdef FRAGMENT" blocks. The fog-less program is built at
// creation; the variant for each fog mode is patched, compiled and linked when first asked for.

#include <GLES2/gl2.h>

#include <string>

#include "Runtime/Core/GLSL/FogMode.h"
#include "Runtime/Graphics/GLES20/UniformValueCache.h"
#include "Runtime/Graphics/GpuProgram.h"

class GfxDevice;
struct DeviceStateGLES20;
struct TexEnvData;

class GlslGpuProgramGLES20 : public GpuProgramGL
{
public:
    // Fills the output's parameters and channel bindings from the fog-less program; a program
    // that does not build is flagged unsupported. The device gives the fog parameters and takes
    // the textures; its state makes the program current.
    GlslGpuProgramGLES20(GfxDevice& device, DeviceStateGLES20& state, const std::string& source,
                         ProgramOutputRecord& output);
    ~GlslGpuProgramGLES20() override;
    GlslGpuProgramGLES20(const GlslGpuProgramGLES20&) = delete;
    GlslGpuProgramGLES20& operator=(const GlslGpuProgramGLES20&) = delete;

    // The fog mode whose variant exists now (built on demand, its uniforms filled into params),
    // or 0 when only the fog-less variant is available for it.
    int GetFogVariant(int fogMode, GpuProgramParameters& params, VertexChannelBindings& bindings);

    // Makes the variant of the device's fog mode current (the fog-less one when that variant is
    // not built) and uploads the values buffer. Answers the fog mode of the variant used.
    int ApplyParameters(const GpuProgramParameters& params, const uint8_t* buffer);

    UniformValueCache& GetUniformCache(int fogMode) { return m_UniformCaches[fogMode]; }
    // 0 when the variant is not built.
    GLuint GetGLProgram(int fogMode) const;
    bool HasFailedVariant(int fogMode) const;
    const std::string& GetVertexSource() const { return m_VertexSource; }

private:
    bool Build(const std::string& source, VertexChannelBindings& bindings);
    bool CompileAndLink(int variant, const std::string& vertex, const std::string& fragment,
                        VertexChannelBindings& bindings);
    void DeleteVariant(int variant);
    void CreateUniformCache(int variant, const GpuProgramParameters& params);
    void ApplyFog(int variant);

    GfxDevice& m_Device;
    DeviceStateGLES20& m_State;
    GLuint m_Programs[kFogModeCount] = {};
    UniformValueCache m_UniformCaches[kFogModeCount];
    std::string m_VertexSource; // the fragment source is the base's source text
    GLuint m_VertexShaders[kFogModeCount] = {};
    GLuint m_FragmentShaders[kFogModeCount] = {};
    GLint m_FogColorLocations[kFogModeCount] = {-1, -1, -1, -1};
    GLint m_FogParamsLocations[kFogModeCount] = {-1, -1, -1, -1};
    bool m_Failed[kFogModeCount] = {};
};

// Binds a resolved texture record's texture to a unit and sets the unit's transform.
void ApplyTexEnvToDevice(GfxDevice& device, int unit, const TexEnvData& data);

// The fog parameter vector the shaders read: (density / sqrt(ln 2), density / ln 2, z, w), with z
// and w mapping depth to the linear fog factor.
void ComputeFogParams(const GfxFogParams& fog, float out[4]);
