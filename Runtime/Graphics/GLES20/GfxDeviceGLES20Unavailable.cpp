// Operations of the OpenGL ES 2.0 device that need parts not built yet: buffer objects and
// drawing, texture combiner sets, render surfaces, texture uploads and read-back.
// Each reports that it is unavailable and leaves the device unchanged.

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"

namespace
{
void ReportUnavailable(const char* operation)
{
    ErrorString(std::string("GfxDeviceGLES20::") + operation + " is not available on this device yet");
}
}

TextureCombinersHandle GfxDeviceGLES20::CreateTextureCombiners(int, ShaderLab::TexEnv* const*,
                                                               const ShaderPropertySource*, bool, bool)
{
    ReportUnavailable("CreateTextureCombiners");
    return TextureCombinersHandle();
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    combiners = TextureCombinersHandle();
}

void GfxDeviceGLES20::SetTextureCombiners(TextureCombinersHandle, const ShaderPropertySource*)
{
    ReportUnavailable("SetTextureCombiners");
}

void GfxDeviceGLES20::SetTextureCombinersThreadable(TextureCombinersHandle, const TexEnvData*, const Vector4f*)
{
    ReportUnavailable("SetTextureCombinersThreadable");
}

void GfxDeviceGLES20::DestroySubProgram(ShaderLab::SubProgram*)
{
    ReportUnavailable("DestroySubProgram");
}

void GfxDeviceGLES20::CreateShaderParameters(ShaderLab::SubProgram*, FogMode)
{
    ReportUnavailable("CreateShaderParameters");
}

