// Render surfaces on Mesa's OpenGL ES 2.0: targets cleared and sampled back, cube faces, the
// back buffer, destruction of the active target, incomplete framebuffers; storage formats of
// other devices through the GL table.

#include <gtest/gtest.h>


#include <memory>
#include <vector>

#include "GLES20DeviceTest.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/GLES20/RenderSurfacesGLES20.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/Testing/TextureSampler.h"

namespace
{
// Drives the device's render surface calls against a live GL context and checks them by pixels,
// framebuffer queries, log counts and counted GL calls. The base fixture wraps the context's
// framebuffer as the back buffer, and its TearDown destroys whatever stands in m_Surfaces, which
// the Color and Depth helpers fill. Tests that need another device's behaviour change the
// capabilities and replace entries of the GL table through a GLCallCounter. The multisample
// fixture builds on the first one and keeps such replacements for the length of a test.
constexpr uint32_t kRed = 0xFF0000FFu;
// Bytes run R, G, B, A from the lowest up, as glReadPixels stores them on a little-endian machine,
// so opaque green is 0xFF00FF00.
constexpr uint32_t kGreen = 0xFF00FF00u;

// Asks the GL and not the device, so a device whose own record of the target differs from the real
// binding is caught.
GLint BoundFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

class RenderSurfacesGLES20Test : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // Wraps whatever framebuffer is bound at this moment, so it has to come after the base
        // SetUp and before a test binds anything else.
        m_Device->UseBoundFramebufferAsBackBuffer(0, 0, GLES20TestContext::kDefaultSize,
                                                  GLES20TestContext::kDefaultSize);
    }

    void TearDown() override
    {
        // A test that destroys a surface itself must null its slot here, or the surface would be
        // destroyed a second time.
        for (RenderSurfaceHandle& surface : m_Surfaces)
            m_Device->DestroyRenderSurface(surface);
        // Read after the surfaces are gone, so that errors raised by their destruction fail the
        // test too.
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        GLES20DeviceTest::TearDown();
    }

    // Adds to both lists even when creation is refused, so m_Textures[n] belongs to the n-th Color
    // call. The index into m_Surfaces can differ, because Depth adds there as well.
    RenderSurfaceHandle Color(int size, TextureDimension dimension = kTexDim2D, int format = 0)
    {
        const TextureID texture = m_Device->CreateTextureID();
        m_Surfaces.push_back(m_Device->CreateRenderColorSurface(texture, size, size, dimension, 0, format, 1));
        m_Textures.push_back(texture);
        return m_Surfaces.back();
    }

    // Passes texture ID 0 and leaves m_Textures alone, which keeps its indices in step with the
    // Color calls.
    RenderSurfaceHandle Depth(int size)
    {
        m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(0, size, size, 0, kDepthFormat24, 1));
        return m_Surfaces.back();
    }

    // Switches through the device and not with glBindFramebuffer, so the device's record of the
    // active target stays in step with the GL.
    void BackBuffer()
    {
        RenderSurfaceHandle color = m_Device->GetBackBufferColorSurface();
        m_Device->SetRenderTargets(1, &color, m_Device->GetBackBufferDepthSurface(), 0, -1);
    }

    std::vector<RenderSurfaceHandle> m_Surfaces;
    std::vector<TextureID> m_Textures;
};

TEST_F(RenderSurfacesGLES20Test, ATextureTargetIsClearedThenSampled)
{
    RenderSurfaceHandle color = Color(8);
    RenderSurfaceHandle depth = Depth(8);
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, depth);
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    // Rendering to a texture needs a framebuffer other than the shell's, or the clear below would
    // land on the back buffer.
    EXPECT_NE(Context().GetFramebuffer(), GLuint(BoundFramebuffer()));
    EXPECT_EQ(color, m_Device->GetActiveRenderColorSurface(0));
    m_Device->SetViewport(0, 0, 8, 8);
    m_Device->Clear(kGfxClearAll, ColorRGBA(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(0, m_Log.Count("incomplete"));

    // The texture must stop being the target before it is sampled: reading a texture attached to
    // the current framebuffer gives undefined results.
    BackBuffer();
    EXPECT_EQ(GLint(Context().GetFramebuffer()), BoundFramebuffer()) << "the shell's framebuffer is the back buffer";
    m_Device->SetViewport(0, 0, 16, 16);
    // Black first, so the red found below can only come from sampling the texture.
    m_Device->Clear(kGfxClearColor, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    SampleProgram sampler;
    sampler.Draw(GLuint(m_Device->GetNativeTexturePointer(m_Textures[0])), 0.0f, false);
    EXPECT_EQ(kRed, Context().ReadPixel(3, 3));
    EXPECT_EQ(kRed, Context().ReadPixel(15, 15));
}

TEST_F(RenderSurfacesGLES20Test, CubeFacesBeyondTheLastAreNegativeZ)
{
    RenderSurfaceHandle cube = Color(4, kTexDimCube);
    ASSERT_NE(nullptr, cube);
    // Faces are numbered 0 to 5, so 7 is past the end and is held to 5, negative Z.
    m_Device->SetRenderTargets(1, &cube, nullptr, 0, 7);
    GLint face = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &face);
    EXPECT_EQ(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, face);
    m_Device->SetViewport(0, 0, 4, 4);
    m_Device->Clear(kGfxClearColor, ColorRGBA(0, 1, 0, 1), 1.0f, 0);

    // The face's pixels, through a framebuffer of the test's own.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLuint texture = GLuint(m_Device->GetNativeTexturePointer(m_Textures[0]));
    // Starts at zero, so a read that fails cannot pass for green in the first check.
    uint32_t pixels[2] = {};
    for (GLenum target : {GLenum(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z), GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_Z)})
    {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture, 0);
        // The comparison serves as the index: negative Z gives false and fills pixels[0], positive
        // Z gives true and fills pixels[1].
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixels[target == GL_TEXTURE_CUBE_MAP_POSITIVE_Z]);
    }
    // The test bound its own framebuffer behind the device's back, so the shell's is bound again
    // before the temporary one is deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, Context().GetFramebuffer());
    glDeleteFramebuffers(1, &framebuffer);
    EXPECT_EQ(kGreen, pixels[0]);
    // Positive Z is face 4, next to the one cleared; green here would mean that the clear reached
    // the wrong face.
    EXPECT_NE(kGreen, pixels[1]);
}

TEST_F(RenderSurfacesGLES20Test, IdenticalTargetsCountOneChange)
{
    RenderSurfaceHandle color = Color(8);
    RenderSurfaceHandle depth = Depth(8);
    const uint32_t before = m_Device->GetFrameStats().GetCounters().renderTargetChanges;
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    // Created after the first switch, so it sees the repeated one alone, which must reach the GL
    // with no call at all.
    GLCallCounter counter;
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    EXPECT_EQ(0, counter.Total()) << counter.Describe();
    // Two requests were made, but the second changed nothing and is not counted.
    EXPECT_EQ(before + 1, m_Device->GetFrameStats().GetCounters().renderTargetChanges);
    BackBuffer();
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    // The counter has now also seen the way to the back buffer and back. Those switches may bind,
    // but they must not generate a framebuffer for a pair that already has one.
    EXPECT_EQ(0, counter.Count(kGLES20_GenFramebuffers)) << "the pair's framebuffer is kept";
}

// A framebuffer given the same attachments again is only bound: no attaching and no check. Another
// face of the same cube is attached again, and drawing reaches it.
TEST_F(RenderSurfacesGLES20Test, ASwitchBackToAFramebufferOnlyBindsIt)
{
    RenderSurfaceHandle first = Color(8);
    RenderSurfaceHandle second = Color(8);
    RenderSurfaceHandle cube = Color(4, kTexDimCube);
    RenderSurfaceHandle depth = Depth(8);
    // The first round creates and attaches the framebuffers, so the counted round below meets only
    // combinations seen before.
    m_Device->SetRenderTargets(1, &first, depth, 0, -1);
    m_Device->SetRenderTargets(1, &second, depth, 0, -1);
    m_Device->SetRenderTargets(1, &cube, nullptr, 0, 0);
    {
        GLCallCounter counter;
        m_Device->SetRenderTargets(1, &first, depth, 0, -1);
        m_Device->SetRenderTargets(1, &second, depth, 0, -1);
        m_Device->SetRenderTargets(1, &cube, nullptr, 0, 0);
        // One bind for each of the three switches, including the cube, whose face 0 is still the
        // attached one.
        EXPECT_EQ(3, counter.Count(kGLES20_BindFramebuffer)) << counter.Describe();
        EXPECT_EQ(0, counter.Count(kGLES20_FramebufferTexture2D) + counter.Count(kGLES20_FramebufferRenderbuffer))
            << counter.Describe();
        EXPECT_EQ(0, counter.Count(kGLES20_CheckFramebufferStatus));
    }
    {
        GLCallCounter counter;
        // Same cube, other face: the kept framebuffer holds face 0, so binding alone would send
        // the drawing there.
        m_Device->SetRenderTargets(1, &cube, nullptr, 0, 1);
        EXPECT_EQ(1, counter.Count(kGLES20_FramebufferTexture2D)) << "the next face is attached";
    }
    GLint face = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &face);
    // Faces follow the order of the GL enums from positive X, so face 1 is negative X.
    EXPECT_EQ(GL_TEXTURE_CUBE_MAP_NEGATIVE_X, face);
    // Face 1 has replaced face 0 in the attachment, so asking for face 0 has to attach once more
    // and not trust the earlier round.
    m_Device->SetRenderTargets(1, &cube, nullptr, 0, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &face);
    EXPECT_EQ(GL_TEXTURE_CUBE_MAP_POSITIVE_X, face) << "and the first again when asked for";
    m_Device->SetRenderTargets(1, &first, depth, 0, -1);
    m_Device->SetViewport(0, 0, 8, 8);
    m_Device->Clear(kGfxClearAll, ColorRGBA(1, 0, 0, 1), 1.0f, 0);
    BackBuffer();
    m_Device->SetViewport(0, 0, 16, 16);
    m_Device->Clear(kGfxClearColor, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    SampleProgram sampler;
    sampler.Draw(GLuint(m_Device->GetNativeTexturePointer(m_Textures[0])), 0.0f, false);
    EXPECT_EQ(kRed, Context().ReadPixel(3, 3)) << "the bound-only framebuffer still draws into its texture";
}

TEST_F(RenderSurfacesGLES20Test, DestroyingTheActiveTargetSwitchesToTheBackBuffer)
{
    RenderSurfaceHandle color = Color(8);
    m_Device->SetRenderTargets(1, &color, nullptr, 0, -1);
    // The call nulls the handle it is given, so a copy goes in and the result can be checked on
    // it.
    RenderSurfaceHandle doomed = color;
    m_Device->DestroyRenderSurface(doomed);
    // The slot still holds the old handle, which TearDown would otherwise destroy again.
    m_Surfaces[0] = nullptr;
    EXPECT_EQ(nullptr, doomed);
    EXPECT_EQ(1, m_Log.Count("RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetActiveRenderColorSurface(0));
    EXPECT_EQ(GLint(Context().GetFramebuffer()), BoundFramebuffer());
    // The framebuffer made for the surface must go with it, or a later switch could find one whose
    // attachment no longer exists. The back buffer is not part of this count.
    EXPECT_EQ(0u, m_Device->GetRenderSurfaces().GetFramebufferCount());
    EXPECT_EQ(0u, m_Device->GetNativeTexturePointer(m_Textures[0])) << "its texture went with it";

    RenderSurfaceHandle backBuffer = m_Device->GetBackBufferColorSurface();
    // The back buffer belongs to the shell: asking to destroy it leaves it in place as the active
    // target.
    m_Device->DestroyRenderSurface(backBuffer);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetActiveRenderColorSurface(0));
}

TEST_F(RenderSurfacesGLES20Test, AnIncompleteFramebufferIsReportedOnce)
{
    RenderSurfaceHandle color = Color(8);
    // ES 2.0 wants all attachments of one size, so 4x4 depth beside 8x8 colour makes the
    // framebuffer incomplete.
    RenderSurfaceHandle depth = Depth(4);
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    BackBuffer();
    // Comes back to the same pair after a real switch; the message must not be logged again, or it
    // would repeat on each frame that uses the pair.
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    EXPECT_EQ(1, m_Log.Count("Render target framebuffer is incomplete"));
    // Leaves the pair before TearDown, since destroying an active target forces a switch and logs
    // a warning.
    BackBuffer();
}

TEST_F(RenderSurfacesGLES20Test, RewrappingTakesTheShellsNewFramebuffer)
{
    RenderSurfaceHandle color = Color(8);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    m_Device->UseBoundFramebufferAsBackBuffer(0, 0, 16, 16);
    // Goes to a texture and back, so the check below proves that the device remembered the new
    // framebuffer and did not merely leave it bound.
    m_Device->SetRenderTargets(1, &color, nullptr, 0, -1);
    BackBuffer();
    EXPECT_EQ(GLint(framebuffer), BoundFramebuffer());
    glBindFramebuffer(GL_FRAMEBUFFER, Context().GetFramebuffer());
    // The shell's framebuffer is wrapped again before the temporary one is deleted; in the other
    // order the device would hold a deleted name as its back buffer.
    m_Device->UseBoundFramebufferAsBackBuffer(0, 0, 16, 16);
    glDeleteFramebuffers(1, &framebuffer);

    // A record of the shell's own, wrapping a texture under an ID of its own.
    RenderSurfaceGLES20 record;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    m_Device->GetRenderSurfaces().WrapColorBufferAsSurface(&record, texture, 0, 4, 4, false);
    EXPECT_NE(0, record.textureID);
    EXPECT_EQ(texture, m_Device->GetNativeTexturePointer(record.textureID));
    // Format 4 is the number that StorageFormatsFollowTheDevice sees stored as GL_RGB with 5_6_5.
    EXPECT_EQ(4, record.format);
    // The record lives on the stack and never enters m_Surfaces, so TearDown would not release its
    // texture.
    m_Device->DeleteTexture(record.textureID);
}

TEST_F(RenderSurfacesGLES20Test, RefusedWithoutRenderTexturesOrTheFormat)
{
    // Tested while render textures are still on; with them off, format 11 would be refused for the
    // other reason and this check would prove nothing.
    gGraphicsCaps.renderTargetFormatSupported[11] = false;
    EXPECT_EQ(nullptr, m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, kTexDim2D, 0, 11, 1));
    gGraphicsCaps.hasTextureTargets = false;
    EXPECT_EQ(nullptr, m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, kTexDim2D, 0, 0, 1));
    EXPECT_EQ(nullptr, m_Device->CreateRenderDepthSurface(0, 4, 4, 0, kDepthFormat16, 1));
}

// Storage of other devices: the formats handed to the GL, which records them instead.
struct StorageCalls
{
    // Each call overwrites the one before, so a test must check the values before it creates the
    // next surface.
    GLint internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
};
// The table holds plain function pointers, so the replacement cannot capture anything and finds
// its record here.
StorageCalls* s_Storage;

TEST_F(RenderSurfacesGLES20Test, StorageFormatsFollowTheDevice)
{
    StorageCalls storage;
    s_Storage = &storage;
    // Declared after storage and therefore destroyed before it, so the counter never outlives the
    // record its replacement writes to.
    GLCallCounter counter;
    // Nothing reaches the GL, so formats that Mesa's context might refuse can still be checked;
    // the textures get no storage.
    counter.GetForwardTable().TexImage2D = [](GLenum, GLint, GLint internalFormat, GLsizei, GLsizei, GLint,
                                              GLenum format, GLenum type, const void*) {
        *s_Storage = {internalFormat, format, type};
    };
    RenderSurfaceHandle srgb = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, kTexDim2D,
                                                                  RenderSurfaceGLES20::kSRGB, 0, 1);
    m_Surfaces.push_back(srgb);
    EXPECT_EQ(GL_SRGB_ALPHA_EXT, storage.internalFormat);
    RenderSurfaceHandle rgb = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, kTexDim2D,
                                                                 RenderSurfaceGLES20::kSRGB, 4, 1);
    m_Surfaces.push_back(rgb);
    EXPECT_EQ(GL_RGB, storage.internalFormat) << "only 8-bit colour takes the sRGB flag";
    EXPECT_EQ(GLenum(GL_UNSIGNED_SHORT_5_6_5), storage.type);

    // Without stencil, the 24-bit depth texture is stored as plain depth with 32-bit unsigned
    // integers.
    gGraphicsCaps.hasStencilBuffer = false;
    gGraphicsCaps.hasDepth24 = true;
    gGraphicsCaps.hasDepthTextures = true;
    m_Surfaces.push_back(
        m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 4, 4, 0, kDepthFormat24, 1));
    EXPECT_EQ(GL_DEPTH_COMPONENT, storage.internalFormat);
    EXPECT_EQ(GLenum(GL_UNSIGNED_INT), storage.type);
    gGraphicsCaps.hasStencilBuffer = true;
}

TEST_F(RenderSurfacesGLES20Test, BackBufferFormatFromItsBits)
{
    GLCallCounter counter;
    counter.GetForwardTable().GetIntegerv = [](GLenum name, GLint* value) {
        // Red 5, green 6, blue 5 and alpha 0 describe a 5_6_5 screen, which must come out as
        // format 4.
        const GLint bits = name == GL_RED_BITS || name == GL_BLUE_BITS ? 5 : name == GL_GREEN_BITS ? 6 : 0;
        if (name == GL_RED_BITS || name == GL_GREEN_BITS || name == GL_BLUE_BITS || name == GL_ALPHA_BITS)
            *value = bits;
        else
            GetLibraryGLES20Functions().GetIntegerv(name, value);
    };
    EXPECT_EQ(4, m_Device->GetRenderSurfaces().GetActiveColorFormat());
    EXPECT_EQ(4, m_Device->GetDefaultRTFormat());
}

// Outside the test because the callback is a plain function pointer and cannot capture.
bool s_PlatformMultisampled = false;

TEST_F(RenderSurfacesGLES20Test, TheBackBuffersSamplesAreThePlatforms)
{
    BackBuffer();
    EXPECT_FALSE(m_Device->GetRenderSurfaces().IsActiveSurfaceMultisampled());
    SetGLES20BackBufferMultisampled([] { return s_PlatformMultisampled; });
    // Changed after the callback is installed, so the answer has to be asked for at each query and
    // not kept from the first one.
    s_PlatformMultisampled = true;
    EXPECT_TRUE(m_Device->GetRenderSurfaces().IsActiveSurfaceMultisampled());
    // A texture of one sample is not, whatever the platform says of its screen.
    RenderSurfaceHandle color = Color(4);
    m_Device->SetRenderTargets(1, &color, nullptr, 0, -1);
    EXPECT_FALSE(m_Device->GetRenderSurfaces().IsActiveSurfaceMultisampled());
    BackBuffer();
    s_PlatformMultisampled = false;
    EXPECT_FALSE(m_Device->GetRenderSurfaces().IsActiveSurfaceMultisampled());
    // The callback is global and would otherwise still answer in later tests.
    SetGLES20BackBufferMultisampled(nullptr);
}
}

namespace
{
// A device with Apple's multisampling: the extension's calls are stood in for, its framebuffer
// targets go to the one target ES 2.0 has.
int s_Resolves = 0;
PFNGLDISCARDFRAMEBUFFEREXTPROC s_Discard = nullptr;

// Draw and read targets share one binding here, so binding either replaces the other, unlike on a
// device with the real extension.
GLenum PlainTarget(GLenum target)
{
    return target == GL_DRAW_FRAMEBUFFER_APPLE || target == GL_READ_FRAMEBUFFER_APPLE ? GLenum(GL_FRAMEBUFFER)
                                                                                          : target;
}

class AppleMultisampleTest : public RenderSurfacesGLES20Test
{
protected:
    void SetUp() override
    {
        RenderSurfacesGLES20Test::SetUp();
        gGraphicsCaps.hasAppleMultisample = true;
        gGraphicsCaps.maxSamples = 4;
        s_Resolves = 0;
        gGLES2Ext.glRenderbufferStorageMultisampleAPPLE = [](GLenum target, GLsizei, GLenum format, GLsizei width,
                                                             GLsizei height) {
            glRenderbufferStorage(target, format, width, height);
        };
        gGLES2Ext.glResolveMultisampleFramebufferAPPLE = [] { ++s_Resolves; };
        s_Discard = gGLES2Ext.glDiscardFramebufferEXT;
        gGLES2Ext.glDiscardFramebufferEXT = [](GLenum target, GLsizei count, const GLenum* attachments) {
            s_Discard(PlainTarget(target), count, attachments);
        };
        m_Counter.reset(new GLCallCounter());
        GLES20Functions& forward = m_Counter->GetForwardTable();
        forward.BindFramebuffer = [](GLenum target, GLuint framebuffer) {
            glBindFramebuffer(PlainTarget(target), framebuffer);
        };
        forward.FramebufferTexture2D = [](GLenum target, GLenum attachment, GLenum texTarget, GLuint texture,
                                          GLint level) {
            glFramebufferTexture2D(PlainTarget(target), attachment, texTarget, texture, level);
        };
        forward.FramebufferRenderbuffer = [](GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer) {
            glFramebufferRenderbuffer(PlainTarget(target), attachment, rbTarget, renderbuffer);
        };
    }
    void TearDown() override
    {
        // The counter goes first, so the base destroys the surfaces without these replacements.
        m_Counter.reset();
        RenderSurfacesGLES20Test::TearDown();
    }

    std::unique_ptr<GLCallCounter> m_Counter;
};

TEST_F(AppleMultisampleTest, MultisampledTargetsAreResolvedBeforeTheyAreRead)
{
    // Made directly because Color always asks for one sample. The 8 asked for here are cut to the
    // maxSamples of 4.
    m_Surfaces.push_back(m_Device->CreateRenderColorSurface(0, 4, 4, kTexDim2D, 0, 0, 8));
    RenderSurfaceHandle multisampled = m_Surfaces.back();
    ASSERT_NE(nullptr, multisampled);
    EXPECT_EQ(4, static_cast<RenderSurfaceGLES20*>(multisampled)->samples) << "at most the device's samples";
    m_Device->SetRenderTargets(1, &multisampled, nullptr, 0, -1);
    const GLint target = BoundFramebuffer();

    // 64 bytes for 4x4 pixels of 4 bytes, and one spare row of 16.
    std::vector<uint8_t> pixels(4 * 4 * 4 + 16);
    ImageView image(4, 4, 16, kTexFormatRGBA32, pixels.data());
    EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(1, s_Resolves);
    EXPECT_EQ(target, BoundFramebuffer()) << "the target is bound again";

    RenderSurfaceHandle copy = Color(4);
    // This is the counter's own Reset, which clears its counts; m_Counter.reset() would drop the
    // counter together with its replacements.
    m_Counter->Reset();
    m_Device->GrabIntoRenderTexture(copy, nullptr, 0, 0, 4, 4);
    EXPECT_EQ(2, s_Resolves) << "the whole target resolves into the texture";
    EXPECT_EQ(0, m_Counter->Count(kGLES20_CopyTexSubImage2D));
    // A resolve covers the whole target, so a 2x2 part at (1, 1) takes two steps: a resolve, then
    // one copy of the rectangle.
    m_Device->GrabIntoRenderTexture(copy, nullptr, 1, 1, 2, 2);
    EXPECT_EQ(3, s_Resolves);
    EXPECT_EQ(1, m_Counter->Count(kGLES20_CopyTexSubImage2D)) << "a part is copied from a resolved copy";
    EXPECT_EQ(target, BoundFramebuffer());
    BackBuffer();
}
}
