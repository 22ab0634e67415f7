#pragma once
// The shader runtime on a test's own device: the graphics and shader modules connected, the device
// current, the shader language started, the built-in parameter names and textures made. Started
// once the object model is up; the shader language stops before the object model goes, the rest
// after it, so that the objects' destruction still finds the device. Everything comes back as it
// was: the capabilities, the hooks, the property names and the global keywords.

#include <functional>
#include <memory>

#include "Runtime/Graphics/GfxCapabilities.h"

class GfxDevice;

class TestShaderRuntime
{
public:
    // The device is made once the capabilities it sets are saved.
    void Start(const std::function<GfxDevice*()>& makeDevice);
    // The shared error shader and the shader language.
    void StopShaderLab();
    void Stop();

    GfxDevice* GetDevice() const { return m_Device.get(); }

private:
    std::unique_ptr<GfxDevice> m_Device;
    GfxCapabilities m_SavedCaps;
};
