#pragma once
// Render textures over the recording device, with the capabilities an OpenGL ES 2.0 device with
// render-to-texture gives (2048-pixel targets, formats 0 and 1, full non-power-of-two sizes,
// cube targets, packed depth and stencil); tests switch on what else they need.

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Testing/RenderTextureTesting.h"
#include "Tests/TextureFixture.h"

class RenderTextureTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        gGraphicsCaps.hasTextureTargets = true;
        gGraphicsCaps.hasCubeTargets = true;
        gGraphicsCaps.hasStencilBuffer = true;
        gGraphicsCaps.maxRenderTextureSize = 2048;
        gGraphicsCaps.npotRenderTargetSupport = kNPOTFull;
        gGraphicsCaps.renderTargetFormatSupported[kRTFormatARGB32] = true;
        gGraphicsCaps.renderTargetFormatSupported[kRTFormatDepth] = true;
        m_SavedHooks = GetGraphicsHooks();
        RenderTexture::SetEnabled(true);
    }

    void TearDown() override
    {
        // The active texture is destroyed with the test's objects and would say so.
        RenderTexture::SetActive(nullptr);
        RenderTexture::SetEnabled(true);
        GetGraphicsHooks() = m_SavedHooks;
        TextureTest::TearDown();
    }

    static RenderTexture* MakeRenderTexture(int width, int height, int colorFormat = kRTFormatARGB32,
                                            int depthFormat = 2)
    {
        return NewRenderTexture(width, height, colorFormat, depthFormat);
    }

    const RecordingGfxDevice::Surface& SurfaceOf(RenderSurfaceHandle handle) const
    {
        static const RecordingGfxDevice::Surface kNone{};
        const RecordingGfxDevice::Surface* surface = m_Device->FindSurface(handle);
        EXPECT_NE(nullptr, surface);
        return surface ? *surface : kNone;
    }

    GraphicsHooks m_SavedHooks;
};
