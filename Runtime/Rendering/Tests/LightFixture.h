#pragma once
// Rendering tests with a recording device, the scene's render settings installed and lights made
// on active game objects.

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"

class LightTest : public RenderingTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Active, at the position, looking down +z.
    Light& NewLight(const char* name, int type, const Vector3f& position = Vector3f::zero);
    // Linear (true) or gamma colour space from here on.
    void SetLinearColorSpace(bool linear);
    // A built-in vector as the device holds it now.
    const Vector4f& Vector(int index) const { return m_Device.GetBuiltinParamValues().GetVectorParam(index); }

    RecordingGfxDevice m_Device;
    RenderSettings* m_Settings = nullptr;
};
