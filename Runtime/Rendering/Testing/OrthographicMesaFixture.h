#pragma once
// Mesa's OpenGL ES 2.0 device with the rendering module connected and the sample's shaders loaded,
// under an orthographic camera two world units across the 16 x 16 target that clears to blue:
// world (x, y) is pixel ((x + 1) kSize / 2, (y + 1) kSize / 2).

#include <cstdint>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"

namespace Orvun
{
class Material;
}

class OrthographicMesaTest : public RendererTest
{
protected:
    static constexpr int kSize = GLES20TestContext::kDefaultSize;
    static constexpr uint32_t kClear = 0xFFFF0000u; // opaque blue, as read back

    GfxDevice* MakeDevice() override { return MakeMesaDevice(); }
    void SetUp() override;
    void TearDown() override;

    // A material of the built-in sprite shader, from the source the built-in resources are made of.
    Orvun::Material* SpriteMaterial();
    // The renderers updated and the on-screen cameras rendered.
    void Frame();

    Camera* m_Camera = nullptr;
};
