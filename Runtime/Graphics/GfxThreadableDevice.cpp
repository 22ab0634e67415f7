/*
 * Marks the device as threadable on construction and answers the property-sheet way of setting
 * shaders with an error message alone.
 */
#include "Runtime/Graphics/GfxThreadableDevice.h"

#include "Runtime/Core/Logging/Log.h"

GfxThreadableDevice::GfxThreadableDevice()
{
    m_Threadable = true;
}

void GfxThreadableDevice::SetShadersMainThread(GpuProgram*[kShaderTypeCount], const ShaderPropertySource*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}
