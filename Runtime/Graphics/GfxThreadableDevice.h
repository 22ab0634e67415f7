#pragma once
// A device that takes its shader parameters as prepared buffers: the shader runtime reads the
// property sheet once, fills one value buffer per stage and hands programs, parameters and
// buffers over together, so that nothing of the sheet is read while drawing.

#include <cstdint>

#include "Runtime/Graphics/GfxDevice.h"

class GfxThreadableDevice : public GfxDevice
{
public:
    GfxThreadableDevice();

    // Refused on this kind of device: the shader runtime prepares buffers instead.
    void SetShadersMainThread(GpuProgram* programs[kShaderTypeCount], const ShaderPropertySource* properties) override;

    // SetTextureCombiners with the texture records and colours already taken from the sheet.
    virtual void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* textures,
                                               const Vector4f* colors) = 0;
    virtual void SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                                      const GpuProgramParameters* params[kShaderTypeCount],
                                      const uint8_t* paramsBuffer[kShaderTypeCount]) = 0;
    // Makes sure the program variant for the fog mode exists and its parameters are filled.
    virtual void CreateShaderParameters(ShaderLab::SubProgram* program, FogMode fogMode) = 0;
};
