// The device's render-surface operations, forwarded to its RenderSurfacesGLES20.

#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/RenderSurfacesGLES20.h"
#include "Runtime/Graphics/GLES20/TexturesGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"

// Passes surface creation, target switches, resolves and readback on to m_Surfaces, and adds what
// the device itself must keep in step. Its cached render state depends on the bound target, so
// switching targets or destroying a surface resets or invalidates that cache. Resolves and grabs
// borrow two helper framebuffers that are created on first use and then kept. The back buffer is
// wrapped in surface objects like any other target, either from a framebuffer that is already
// bound or from buffers handed in by the caller.
RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(TextureID texture, int width, int height,
                                                              TextureDimension dimension, uint32_t createFlags,
                                                              RenderTextureFormat format, int samples)
{
    return m_Surfaces->CreateColorSurface(texture, 0, width, height, dimension, createFlags, format, samples);
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                              uint32_t createFlags, DepthBufferFormat depthFormat,
                                                              int samples)
{
    return m_Surfaces->CreateDepthSurface(texture, 0, width, height, createFlags, depthFormat, samples);
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (!surface)
        return;
    m_Surfaces->DestroySurface(surface);
    // GL drops the bindings of objects that are deleted, so cached bindings may no longer match
    // the context.
    InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                                       int mipLevel, int cubeFace)
{
    // The colour mask in SetBlendState depends on whether the target has colour and is
    // multisampled, so after a reported change the same blend state must be applied again.
    if (m_Surfaces->SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel, cubeFace))
        m_State.blendState = nullptr;
}

void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    // A resolve reads from one framebuffer while it writes to another, hence two different
    // helpers.
    m_Surfaces->ResolveColorSurface(source, destination, GetHelperFramebuffer(0), GetHelperFramebuffer(1));
}

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& surface)
{
    m_Surfaces->DiscardRenderSurfaceContents(surface);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int index) const
{
    return m_Surfaces->GetActiveColor(index);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface() const
{
    return m_Surfaces->GetActiveDepth();
}

// The depth handle is ignored; only colour is grabbed.
void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                            int height)
{
    m_Surfaces->GrabIntoRenderTexture(color, x, y, width, height, GetHelperFramebuffer(0), GetHelperFramebuffer(1));
}

bool GfxDeviceGLES20::ReadbackImage(ImageView& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    // A multisampled target is read from a resolved copy.
    GLint previous = 0;
    RenderSurfaceHandle resolved = nullptr;
    if (gGraphicsCaps.hasAppleMultisample && m_Surfaces->IsActiveSurfaceMultisampled())
    {
        // The binding is saved before the resolve, which may leave another framebuffer bound for
        // the read below.
        gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        resolved = m_Surfaces->ResolveActiveSurfaceForReading(GetHelperFramebuffer(0), GetHelperFramebuffer(1));
    }
    // The result is held until the cleanup is done, so a failed read still restores the
    // framebuffer and frees the copy.
    const bool read = ReadbackImageGLES20(image, left, bottom, width, height, destX, destY);
    if (resolved)
    {
        // The caller's framebuffer is bound again before the copy is destroyed, so the copy is no
        // longer in use when it goes.
        gGL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        m_Surfaces->DestroySurface(resolved);
    }
    return read;
}

RenderTextureFormat GfxDeviceGLES20::GetDefaultRTFormat() const
{
    const int format = m_Surfaces->GetActiveColorFormat();
    // A depth or shadow map being drawn has no colour format to take after.
    const bool color = format != kRTFormatDepth && format != kRTFormatShadowMap;
    // The range is checked before the format indexes the capability table, so a negative format
    // never reaches it. Whatever fails a test here falls back to format 0.
    return color && format >= 0 && format < kRenderTextureFormatCount &&
                   gGraphicsCaps.renderTargetFormatSupported[format]
               ? format
               : 0;
}

RenderTextureFormat GfxDeviceGLES20::GetDefaultHDRRTFormat() const
{
    // Format 2 is preferred where the device can render to it; otherwise the choice follows the
    // active target.
    return gGraphicsCaps.renderTargetFormatSupported[2] ? 2 : GetDefaultRTFormat();
}

bool GfxDeviceGLES20::ActiveTargetHasColor() const
{
    return m_Surfaces->ActiveTargetIsColor();
}

bool GfxDeviceGLES20::ActiveTargetIsMultisampled() const
{
    return m_Surfaces->IsActiveSurfaceMultisampled();
}

void GfxDeviceGLES20::UseBoundFramebufferAsBackBuffer(GLuint colorRenderbuffer, GLuint depthStencilRenderbuffer,
                                                      int width, int height)
{
    m_Surfaces->WrapColorBufferAsSurface(nullptr, 0, colorRenderbuffer, width, height, true);
    m_Surfaces->WrapDepthBufferAsSurface(nullptr, 0, depthStencilRenderbuffer, width, height, true);
    // Both buffers are wrapped first, so that the device takes over surfaces that already describe
    // the new size and renderbuffers.
    SetBackBufferColorSurface(m_Surfaces->GetBackBufferColor());
    SetBackBufferDepthSurface(m_Surfaces->GetBackBufferDepth());
}

RenderSurfaceHandle GfxDeviceGLES20::CreateBackbufferColorSurface(RenderSurfaceHandle previous, uint32_t texture,
                                                                  uint32_t renderbuffer, int width, int height,
                                                                  bool fullColor)
{
    // A previous surface is reused, and must be a RenderSurfaceGLES20 as the cast is unchecked.
    // The flag given to NewWrappedSurface is true for colour and false for depth.
    RenderSurfaceGLES20* surface =
        previous ? static_cast<RenderSurfaceGLES20*>(previous) : RenderSurfacesGLES20::NewWrappedSurface(true);
    return m_Surfaces->WrapColorBufferAsSurface(surface, texture, renderbuffer, width, height, fullColor);
}

RenderSurfaceHandle GfxDeviceGLES20::CreateBackbufferDepthSurface(RenderSurfaceHandle previous, uint32_t renderbuffer,
                                                                  int width, int height, bool depth24)
{
    RenderSurfaceGLES20* surface =
        previous ? static_cast<RenderSurfaceGLES20*>(previous) : RenderSurfacesGLES20::NewWrappedSurface(false);
    return m_Surfaces->WrapDepthBufferAsSurface(surface, 0, renderbuffer, width, height, depth24);
}

GLuint GfxDeviceGLES20::GetHelperFramebuffer(int index)
{
    // Each name is generated once and reused by later calls. Without texture targets none is
    // generated, and an index that has no name yet returns 0. The index is not checked; callers
    // here pass 0 or 1.
    if (!m_HelperFramebuffers[index] && gGraphicsCaps.hasTextureTargets)
        gGL.GenFramebuffers(1, &m_HelperFramebuffers[index]);
    return m_HelperFramebuffers[index];
}
