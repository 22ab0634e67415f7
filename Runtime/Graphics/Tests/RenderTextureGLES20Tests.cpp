// Render textures on Mesa's OpenGL ES 2.0: rendered into, grabbed into and read back through the
// device; the back buffer's viewport; size reduction, depth formats and release on a real device.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/RenderTextureTesting.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
// Runs the RenderTexture class on a real OpenGL ES 2.0 device and checks it by pixels, GL state,
// log lines and the device's byte count. SetUp brings up the object model, the context and the
// device in that order, and TearDown takes the objects down while the device is still current.
// Most tests follow one path: activate a texture, which creates it on demand, clear it, and read
// pixels back from whichever target is current. Activating null returns to the back buffer.
constexpr uint32_t kRed = 0xFF0000FFu;
// ReadPixel lays four RGBA bytes over a uint32_t, so on a little-endian machine red is the lowest
// byte and alpha the highest.
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr int kBackBufferSize = GLES20TestContext::kDefaultSize;

// The object model with the texture classes and the OpenGL ES 2.0 device as the current device,
// drawing into the context's framebuffer as its back buffer.
class RenderTextureGLES20Test : public PlayerTest
{
protected:
    void SetUp() override
    {
        AnnounceGraphicsClasses();
        PlayerTest::SetUp();
        ConnectGraphics();
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        // Must come before the device is created: the device queries the current context, and the
        // framebuffer bound here is the one wrapped as the back buffer.
        GLES20TestContext::Shared().BindWithDefaultState();
        {
            // Creation prints the renderer and the extensions.
            LogCapture creation;
            m_Device.reset(CreateGLES20Device(GLES20PlatformInfo()));
        }
        ASSERT_NE(nullptr, m_Device);
        m_Device->UseBoundFramebufferAsBackBuffer(0, 0, kBackBufferSize, kBackBufferSize);
        SetCurrentGfxDevice(m_Device.get());
        // Kept so that a test may install its own hooks and TearDown can put these back.
        m_SavedHooks = GetGraphicsHooks();
    }

    void TearDown() override
    {
        // Deactivated while texture and device both still exist. The base TearDown then destroys
        // the textures, which release their surfaces through the device, and only after that may
        // the device go.
        RenderTexture::SetActive(nullptr);
        PlayerTest::TearDown();
        GetGraphicsHooks() = m_SavedHooks;
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        // Read after the device is gone, so errors from its own clean-up count as well.
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        // Capabilities are global and were written by the device and by tests; the next test must
        // not inherit them.
        gGraphicsCaps = GfxCapabilities();
        LoadGLES2ExtensionFunctions(gGLES2Ext);
    }

    void Clear(float r, float g, float b)
    {
        m_Device->Clear(kGfxClearAll, ColorRGBA(r, g, b, 1), 1.0f, 0);
    }

    // The current target's pixel at (x, y), read through the device.
    uint32_t ReadPixel(int x, int y)
    {
        uint32_t pixel = 0;
        // One pixel in a row of 4 bytes, written straight into the integer.
        ImageView image(1, 1, 4, kTexFormatRGBA32, reinterpret_cast<uint8_t*>(&pixel));
        EXPECT_TRUE(m_Device->ReadbackImage(image, x, y, 1, 1, 0, 0));
        return pixel;
    }

    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GraphicsHooks m_SavedHooks;
};

TEST_F(RenderTextureGLES20Test, ATextureRenderedIntoHoldsItsColour)
{
    RenderTexture* texture = NewRenderTexture(8, 8);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // Create was never called: activating the texture made its surfaces.
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture->GetColorSurfaceHandle(), m_Device->GetActiveRenderColorSurface(0));
    const GfxRectInt viewport = m_Device->GetViewport();
    EXPECT_EQ(8, viewport.width);
    EXPECT_EQ(8, viewport.height);
    Clear(1, 0, 0);
    EXPECT_EQ(kRed, ReadPixel(0, 0));
    EXPECT_EQ(kRed, ReadPixel(7, 7));

    // Back to the back buffer, which keeps its own colour.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetActiveRenderColorSurface(0));
    Clear(0, 1, 0);
    EXPECT_EQ(kGreen, ReadPixel(3, 3));
    // Reactivated without a clear, so red shows that clearing the back buffer left the texture
    // alone.
    RenderTexture::SetActive(texture);
    EXPECT_EQ(kRed, ReadPixel(4, 4));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(RenderTextureGLES20Test, AGrabCopiesTheCurrentTargetIntoTheTexture)
{
    RenderTexture* texture = NewRenderTexture(8, 8);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    Clear(1, 0, 0);
    // A grab reads the current target, so the back buffer has to be active and green before it.
    RenderTexture::SetActive(nullptr);
    Clear(0, 1, 0);
    const uint32_t changes = m_Device->GetFrameStats().GetCounters().renderTargetChanges;
    // Part of the rectangle lies left of the screen; what remains lands at the texture's corner.
    texture->GrabPixels(-4, 0, 8, 8);
    // The whole grab counts as a single change of target.
    EXPECT_EQ(changes + 1, m_Device->GetFrameStats().GetCounters().renderTargetChanges);
    RenderTexture::SetActive(texture);
    // Of columns -4 to 3 only 0 to 3 exist. They land in texture columns 0 to 3, and columns 4 to
    // 7 keep their red.
    EXPECT_EQ(kGreen, ReadPixel(0, 0));
    EXPECT_EQ(kGreen, ReadPixel(3, 7));
    EXPECT_EQ(kRed, ReadPixel(4, 0));
    EXPECT_EQ(kRed, ReadPixel(7, 7));
}

bool CameraViewport(GfxRectInt& viewport)
{
    // Four different numbers, so a swapped position or size shows up in the check.
    viewport = GfxRectInt{2, 3, 10, 12};
    return true;
}

TEST_F(RenderTextureGLES20Test, TheBackBufferTakesTheCamerasRectangle)
{
    GetGraphicsHooks().getCurrentCameraViewport = &CameraViewport;
    RenderTexture* texture = NewRenderTexture(4, 4);
    // Goes through a texture first, so that activating null is a real switch and sets the viewport
    // anew.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(2, viewport[0]);
    EXPECT_EQ(3, viewport[1]);
    EXPECT_EQ(10, viewport[2]);
    EXPECT_EQ(12, viewport[3]);
    EXPECT_EQ(GLint(GLES20TestContext::Shared().GetFramebuffer()), [] {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return bound;
    }());
    // The device draws render textures the right way up.
    EXPECT_FALSE(m_Device->GetFlipProjection());
    texture->SetTexelHeightSign(false);
    float x = 0, y = 0;
    texture->GetTexelSize(x, y);
    EXPECT_GT(y, 0.0f);
}

TEST_F(RenderTextureGLES20Test, AnOversizedTextureIsMadeSmallerOnTheDevice)
{
    // Fixed here so that the sizes below do not depend on the limit the device reports.
    gGraphicsCaps.maxRenderTextureSize = 2048;
    RenderTexture* texture = NewRenderTexture(4096, 2048, kRTFormatARGB32, 0);
    ASSERT_TRUE(texture->Create());
    // Both sides are halved, 4096x2048 to 2048x1024, which keeps the proportions although the
    // height alone would have fitted.
    EXPECT_EQ(2048, texture->GetWidth());
    EXPECT_EQ(1024, texture->GetHeight());
    RenderTexture::SetActive(texture);
    Clear(0, 1, 0);
    EXPECT_EQ(kGreen, ReadPixel(2047, 1023));
    // No depth was asked for, so the count is colour alone: 2048 * 1024 * 4 = 8388608 bytes.
    EXPECT_EQ(int64_t(2048) * 1024 * 4, m_Device->GetFrameStats().GetRenderTextureBytes());
    LogCapture log;
    // 3000 is over the limit too, but this size is refused and not halved to 1500x50.
    EXPECT_FALSE(NewRenderTexture(3000, 100)->Create());
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: requested size is too large."));
}

TEST_F(RenderTextureGLES20Test, ADepthTextureIsTheDevicesOwnDepthTexture)
{
    ASSERT_TRUE(gGraphicsCaps.renderTargetFormatSupported[kRTFormatDepth]);
    ASSERT_TRUE(gGraphicsCaps.nativeDepthTexture);
    RenderTexture* depth = NewRenderTexture(16, 16, kRTFormatDepth, 2);
    EXPECT_EQ(kTexWrapClamp, depth->GetWrapMode());
    EXPECT_FALSE(depth->GetMipMap());
    EXPECT_EQ(gGraphicsCaps.hasHalfFloatLinearFilter ? kTexFilterBilinear : kTexFilterNearest,
              depth->GetFilterMode());
    ASSERT_TRUE(RenderTexture::SetActive(depth));
    // Complete with a depth attachment and no colour storage of its own.
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &attached);
    // A texture and not a renderbuffer, so the depth can be sampled later.
    EXPECT_EQ(GL_TEXTURE, attached);
    // 16 * 16 * 4 = 1024 bytes for the depth; a hidden colour surface would show as a remainder.
    EXPECT_EQ(0, m_Device->GetFrameStats().GetRenderTextureBytes() - 16 * 16 * 4);
}

TEST_F(RenderTextureGLES20Test, ReleasingTheActiveTextureReturnsToTheBackBuffer)
{
    RenderTexture* texture = NewRenderTexture(8, 8);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    LogCapture log;
    // Releasing frees the surfaces but keeps the object, so the same pointer can be activated
    // again below.
    texture->Release();
    EXPECT_EQ(1, log.Count("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(0, m_Device->GetFrameStats().GetRenderTextureBytes());
    // Made again on its next use.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    Clear(1, 0, 0);
    EXPECT_EQ(kRed, ReadPixel(1, 1));
}

TEST_F(RenderTextureGLES20Test, ReplacingTheContextReleasesEveryRenderTexture)
{
    RenderTexture* first = NewRenderTexture(8, 8);
    RenderTexture* second = NewRenderTexture(4, 4);
    // One texture is created but idle and the other is active, so both cases have to be released.
    ASSERT_TRUE(first->Create());
    ASSERT_TRUE(RenderTexture::SetActive(second));
    m_Device->RecreateResources();
    EXPECT_FALSE(first->IsCreated());
    EXPECT_FALSE(second->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(0, m_Device->GetFrameStats().GetRenderTextureBytes());
}
}  // namespace
