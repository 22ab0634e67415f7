/*
 * Manages render surfaces and the framebuffer objects that draw into them. Creating a surface
 * allocates its texture or renderbuffer storage; SetRenderTargets then finds or makes a
 * framebuffer keyed by the first colour and the depth surface, and attaches again only when the
 * recorded attachments differ. Active pointers, framebuffer records and the saved default
 * framebuffer are shared by all the methods, so a surface has to be taken out of them before it is
 * freed or given other buffers. Discard requests only set marks, which are used up at the next
 * target switch. Multisampled colour is resolved through two scratch framebuffers that the caller
 * supplies.
 */
#include "Runtime/Graphics/GLES20/RenderSurfacesGLES20.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/TextureIdMap.h"

namespace
{
struct ColorStorage
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    GLenum renderbufferFormat; // 0: no renderbuffer form
};

// Only format 0 looks at the sRGB flag, and only formats 0 and 4 have a renderbuffer form. Depth
// formats and unlisted numbers give all zeros, so callers have to keep depth formats away from a
// texture upload.
ColorStorage GetColorStorage(int format, bool srgb)
{
    switch (format)
    {
        case 0:
            return srgb ? ColorStorage{GL_SRGB_ALPHA_EXT, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, GL_RGBA8_OES}
                        : ColorStorage{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8_OES};
        case 2:
            return {GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES, 0};
        case 4:
            return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RGB565};
        case 5:
            return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
        case 6:
            return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 0};
        case 11:
            return {GL_RGBA, GL_RGBA, GL_FLOAT, 0};
        case 12:
            return {GL_RG_EXT, GL_RG_EXT, GL_FLOAT, 0};
        case 13:
            return {GL_RG_EXT, GL_RG_EXT, GL_HALF_FLOAT_OES, 0};
        case 14:
            return {GL_RED_EXT, GL_RED_EXT, GL_FLOAT, 0};
        case 15:
            return {GL_RED_EXT, GL_RED_EXT, GL_HALF_FLOAT_OES, 0};
        case 16:
            return {GL_RED_EXT, GL_RED_EXT, GL_UNSIGNED_BYTE, 0};
        default:
            return {0, 0, 0, 0};
    }
}

struct DepthStorage
{
    GLenum renderbufferFormat;
    GLenum textureFormat;
    GLenum type;
    bool stencil;
};

// Tries the richest storage first: packed 24-bit depth with stencil, plain 24-bit, nonlinear
// 16-bit, then plain 16-bit. A 24-bit request on a device with neither 24-bit form therefore falls
// to 16 bits. Only the packed form carries stencil, and the flag tells AttachDepth whether to fill
// the stencil point.
DepthStorage GetDepthStorage(int depthFormat)
{
    if (depthFormat == kDepthFormat24 && gGraphicsCaps.hasStencilBuffer)
        return {GL_DEPTH24_STENCIL8_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES, true};
    if (depthFormat == kDepthFormat24 && gGraphicsCaps.hasDepth24)
        return {GL_DEPTH_COMPONENT24_OES, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false};
    if (gGraphicsCaps.hasNVDepthNonlinear)
        return {GL_DEPTH_COMPONENT16_NONLINEAR_NV, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false};
    return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false};
}

// Render texture formats that hold depth although the surface is created through the colour path.
// They get no colour storage, and AttachColor gives them the renderbuffer instead of the texture.
bool IsDepthFormat(int format)
{
    return format == 1 || format == 3;
}

// The six face targets are consecutive GL values, so the face is a plain offset. Clamping turns
// -1, the value used when no face is chosen, into the first face.
GLenum CubeFaceTarget(int face)
{
    return GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(face, 0, 5));
}

RenderSurfaceGLES20* Surface(RenderSurfaceHandle handle)
{
    return static_cast<RenderSurfaceGLES20*>(handle);
}

// Null until SetGLES20BackBufferMultisampled is called, and null counts as not multisampled.
bool (*s_BackBufferMultisampled)() = nullptr;

GLuint BoundFramebuffer()
{
    GLint bound = 0;
    gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return GLuint(bound);
}

// The render texture format of the bound framebuffer's colour bits.
int DetectBackBufferColorFormat()
{
    GLint bits[4] = {};
    gGL.GetIntegerv(GL_RED_BITS, &bits[0]);
    gGL.GetIntegerv(GL_GREEN_BITS, &bits[1]);
    gGL.GetIntegerv(GL_BLUE_BITS, &bits[2]);
    gGL.GetIntegerv(GL_ALPHA_BITS, &bits[3]);
    // All four bit counts must match exactly. A 5, 6, 5, 0 buffer gives 4, while 8, 8, 8, 8 or any
    // unlisted mix gives 0. The numbers are those GetColorStorage switches on.
    const auto is = [&](int r, int g, int b, int a) {
        return bits[0] == r && bits[1] == g && bits[2] == b && bits[3] == a;
    };
    if (is(4, 4, 4, 4))
        return 5;
    if (is(5, 6, 5, 0))
        return 4;
    if (is(5, 5, 5, 1))
        return 6;
    return 0;
}

// Translates an engine texture ID to its GL name. An ID without an entry gives 0, which the attach
// methods treat as having no texture.
uint32_t NameOf(TextureID texture)
{
    const TextureIdMap::Entry* entry = GetTextureIdMap().Find(texture);
    return entry ? entry->value : 0;
}
}

// The two back buffer surfaces are members and start as the active targets. The default
// framebuffer is not read here but on the first GetDefaultFramebuffer call.
RenderSurfacesGLES20::RenderSurfacesGLES20(GfxDeviceGLES20& device) : m_Device(device)
{
    m_BackBufferColor.color = true;
    m_BackBufferColor.backBuffer = true;
    m_BackBufferDepth.backBuffer = true;
    m_ActiveColors[0] = &m_BackBufferColor;
    m_ActiveDepth = &m_BackBufferDepth;
}

// Deletes only the framebuffer objects; surfaces still alive belong to whoever holds their
// handles.
RenderSurfacesGLES20::~RenderSurfacesGLES20()
{
    for (const auto& entry : m_Framebuffers)
        gGL.DeleteFramebuffers(1, &entry.second.name);
}

// Returns null, allocating no surface, when render textures or the format are not supported, so
// callers must check. A surface that is returned belongs to the caller until DestroySurface.
RenderSurfaceGLES20* RenderSurfacesGLES20::CreateColorSurface(TextureID texture, GLuint renderbuffer, int width,
                                                              int height, int dimension, uint32_t flags, int format,
                                                              int samples)
{
    if (!gGraphicsCaps.hasTextureTargets || format < 0 || format >= kRenderTextureFormatCount ||
        !gGraphicsCaps.renderTargetFormatSupported[format])
        return nullptr;
    RenderSurfaceGLES20* surface = new RenderSurfaceGLES20();
    surface->color = true;
    surface->width = width;
    surface->height = height;
    surface->format = format;
    surface->dimension = dimension;
    surface->flags = flags;
    // Keeps the count between 1 and the device limit: 8 samples with a limit of 4 become 4, and a
    // request of 0 or a device limit of 0 becomes 1.
    surface->samples = std::max(1, std::min(samples, std::max(gGraphicsCaps.maxSamples, 1)));
    surface->textureID = texture;
    surface->renderbuffer = renderbuffer;
    // Done ahead of the format test, so a depth-format texture gets a GL name even though no
    // storage is made for it here.
    if (texture && !renderbuffer)
        m_Device.GetOrCreateGLTextureName(texture);
    if (!IsDepthFormat(format))
        CreateColorStorage(*surface);
    return surface;
}

// A texture ID takes precedence over a renderbuffer. The null pixel pointers allocate storage with
// undefined contents, so the first use should draw or clear before reading.
void RenderSurfacesGLES20::CreateColorStorage(RenderSurfaceGLES20& surface)
{
    const ColorStorage storage = GetColorStorage(surface.format, (surface.flags & RenderSurfaceGLES20::kSRGB) != 0);
    if (surface.textureID)
    {
        m_Device.BindTextureForChange(surface.textureID, TextureDimension(surface.dimension));
        const GLenum target = surface.dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        // All six faces need the same size and format, otherwise the cube map is incomplete and
        // cannot be sampled.
        if (surface.dimension == kTexDimCube)
            for (int face = 0; face < 6; ++face)
                gGL.TexImage2D(CubeFaceTarget(face), 0, GLint(storage.internalFormat), surface.width, surface.height,
                               0, storage.format, storage.type, nullptr);
        else
        {
            // GL's default minifying filter needs mip levels, and a texture without them would
            // count as incomplete. Clamped edges are needed as well, because OpenGL ES 2.0 does
            // not repeat textures whose size is not a power of two.
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gGL.TexImage2D(GL_TEXTURE_2D, 0, GLint(storage.internalFormat), surface.width, surface.height, 0,
                           storage.format, storage.type, nullptr);
        }
        // Run on empty contents just to give the lower levels storage; the real mips are made when
        // the target is left.
        if (surface.flags & RenderSurfaceGLES20::kMipMaps)
            gGL.GenerateMipmap(target);
        return;
    }
    // Formats without a renderbuffer form end up with no storage at all when no texture was given.
    if (!storage.renderbufferFormat)
        return;
    gGL.GenRenderbuffers(1, &surface.renderbuffer);
    gGL.BindRenderbuffer(GL_RENDERBUFFER, surface.renderbuffer);
    if (surface.samples > 1 && gGraphicsCaps.hasAppleMultisample)
        gGLES2Ext.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface.samples, storage.renderbufferFormat,
                                                        surface.width, surface.height);
    else
        gGL.RenderbufferStorage(GL_RENDERBUFFER, storage.renderbufferFormat, surface.width, surface.height);
}

// Here format holds a depth format constant, not a render texture format as in CreateColorSurface.
// The two number ranges must not be mixed when a surface is read back.
RenderSurfaceGLES20* RenderSurfacesGLES20::CreateDepthSurface(TextureID texture, GLuint renderbuffer, int width,
                                                              int height, uint32_t flags, int depthFormat,
                                                              int samples)
{
    if (!gGraphicsCaps.hasTextureTargets)
        return nullptr;
    RenderSurfaceGLES20* surface = new RenderSurfaceGLES20();
    surface->width = width;
    surface->height = height;
    surface->format = depthFormat;
    surface->flags = flags;
    surface->samples = std::max(1, std::min(samples, std::max(gGraphicsCaps.maxSamples, 1)));
    surface->textureID = texture;
    surface->renderbuffer = renderbuffer;
    CreateDepthStorage(*surface);
    return surface;
}

// Uses the texture only when the device has depth textures and no renderbuffer was handed in.
// Otherwise it falls back to a renderbuffer, making one if none was given and a depth format is
// wanted.
void RenderSurfacesGLES20::CreateDepthStorage(RenderSurfaceGLES20& surface)
{
    const DepthStorage storage = GetDepthStorage(surface.format);
    if (surface.textureID && !surface.renderbuffer && gGraphicsCaps.hasDepthTextures)
    {
        m_Device.GetOrCreateGLTextureName(surface.textureID);
        m_Device.BindTextureForChange(surface.textureID, kTexDim2D);
        gGL.TexImage2D(GL_TEXTURE_2D, 0, GLint(storage.textureFormat), surface.width, surface.height, 0,
                       storage.textureFormat, storage.type, nullptr);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (surface.flags & RenderSurfaceGLES20::kShadowCompare)
        {
            // With comparison on, sampling returns the result of testing the reference depth
            // against the stored one, not the depth itself.
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
        surface.hasStencil = storage.stencil;
        return;
    }
    // From here the surface is renderbuffer only. Clearing the ID makes AttachDepth take the
    // renderbuffer and keeps DestroySurface from deleting the texture.
    surface.textureID = 0;
    if (surface.format == kDepthFormatNone || surface.renderbuffer)
        return;
    surface.hasStencil = storage.stencil;
    gGL.GenRenderbuffers(1, &surface.renderbuffer);
    gGL.BindRenderbuffer(GL_RENDERBUFFER, surface.renderbuffer);
    // Multisampled storage comes from whichever extension is present, with the Apple form tried
    // before the IMG one.
    if (surface.samples <= 1)
        gGL.RenderbufferStorage(GL_RENDERBUFFER, storage.renderbufferFormat, surface.width, surface.height);
    else if (gGraphicsCaps.hasAppleMultisample)
        gGLES2Ext.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface.samples, storage.renderbufferFormat,
                                                        surface.width, surface.height);
    else if (gGraphicsCaps.hasIMGMultisampleToTexture)
        gGLES2Ext.glRenderbufferStorageMultisampleIMG(GL_RENDERBUFFER, surface.samples, storage.renderbufferFormat,
                                                      surface.width, surface.height);
}

// Clears the caller's handle first, even when nothing is freed. Null handles and the back buffer
// surfaces, which are members and not heap objects, stop there.
void RenderSurfacesGLES20::DestroySurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES20* surface = Surface(handle);
    handle = nullptr;
    if (!surface || surface->backBuffer)
        return;
    // The GL texture behind a wrapped surface belongs to someone else, so only its ID mapping is
    // removed; a texture of our own is deleted through the device.
    if (surface->textureID && surface->wrapped)
        GetTextureIdMap().Remove(surface->textureID);
    else if (surface->textureID)
        m_Device.DeleteTexture(surface->textureID);
    bool active = surface == m_ActiveDepth;
    for (int index = 0; index < m_ActiveColorCount; ++index)
        active |= m_ActiveColors[index] == surface;
    // The active pointers must not outlive the surface, so drawing moves to the back buffer before
    // the delete below.
    if (active)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        RenderSurfaceHandle backColor = &m_BackBufferColor;
        SetRenderTargets(1, &backColor, &m_BackBufferDepth, 0, -1);
    }
    // Needs the surface still alive, because it works from its key and its address.
    DropFramebuffersOf(*surface);
    if (surface->renderbuffer && !surface->wrapped)
        gGL.DeleteRenderbuffers(1, &surface->renderbuffer);
    delete surface;
}

// Treats two cases differently. Where the surface is the first colour or the depth, and so part of
// the table key, the framebuffer is deleted with its record. Where it is only a further colour
// target, the framebuffer stays but is marked for attaching again.
void RenderSurfacesGLES20::DropFramebuffersOf(const RenderSurfaceGLES20& surface)
{
    const uint32_t key = surface.Key();
    const GLuint previous = BoundFramebuffer();
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (it->first.first != key && it->first.second != key)
        {
            // Attachments are compared by address, and a later surface could be allocated at the
            // same one. Dropping the flag stops the old record from passing as a match for it.
            if (it->second.attachments.Names(surface))
                it->second.attached = false;
            ++it;
            continue;
        }
        gGL.BindFramebuffer(GL_FRAMEBUFFER, it->second.name);
        gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        gGL.BindFramebuffer(GL_FRAMEBUFFER, previous == it->second.name ? GetDefaultFramebuffer() : previous);
        gGL.DeleteFramebuffers(1, &it->second.name);
        // GL may hand the same name out again, and a new framebuffer under it should be able to
        // report its own error.
        m_ReportedIncomplete.erase(it->second.name);
        it = m_Framebuffers.erase(it);
    }
}

// Reads the binding once and keeps it, so the first call must come while the platform's own
// framebuffer is bound. The name need not be 0, since some platforms draw to a framebuffer object
// of their own.
GLuint RenderSurfacesGLES20::GetDefaultFramebuffer()
{
    if (!m_DefaultFramebufferRead)
    {
        m_DefaultFramebuffer = BoundFramebuffer();
        m_DefaultFramebufferRead = true;
    }
    return m_DefaultFramebuffer;
}

// Answers false, with no GL work and no marks used up, when the request equals the active state.
// The colour array must have at least count entries, and at least one, because count is clamped to
// 1 or more and colors[0] is read in every case.
bool RenderSurfacesGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depthHandle,
                                            int mipLevel, int cubeFace)
{
    count = std::clamp(count, 1, kMaxColorTargets);
    RenderSurfaceGLES20* depth = Surface(depthHandle);
    bool same = count == m_ActiveColorCount && depth == m_ActiveDepth && mipLevel == m_ActiveMipLevel &&
                cubeFace == m_ActiveFace;
    for (int index = 0; same && index < count; ++index)
        same = Surface(colors[index]) == m_ActiveColors[index];
    if (same)
        return false;

    // Called for its side effect: the default framebuffer has to be recorded before the binds
    // below hide it.
    GetDefaultFramebuffer();
    RenderSurfaceGLES20* leftColor = m_ActiveColors[0];
    // A discard acts on the bound framebuffer, so the surfaces being left are handled before
    // anything else is bound.
    ApplyRenderSurfaceLoadFlags(leftColor, m_ActiveDepth, true);
    ++m_Device.GetFrameStats().GetCounters().renderTargetChanges;

    RenderSurfaceGLES20* first = Surface(colors[0]);
    // A null first colour selects the default framebuffer too, and the depth and further colour
    // surfaces are then not attached.
    if (!first || first->backBuffer)
        gGL.BindFramebuffer(GL_FRAMEBUFFER, m_DefaultFramebuffer);
    else
    {
        // The key leaves out mip level, face and further colours; these are compared through the
        // attachments. Drawing the six faces of one cube map thus shares one framebuffer that is
        // attached again for each face.
        const std::pair<uint32_t, uint32_t> key(first->Key(), depth ? depth->Key() : 0u);
        Framebuffer& framebuffer = m_Framebuffers[key];
        if (!framebuffer.name)
            gGL.GenFramebuffers(1, &framebuffer.name);
        gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer.name);
        Attachments wanted;
        // Without the multiple-target extension only the first colour is attached, whatever count
        // was asked for.
        wanted.count = gGraphicsCaps.hasNVMRT ? count : 1;
        wanted.mipLevel = mipLevel;
        wanted.cubeFace = cubeFace;
        for (int index = 0; index < wanted.count; ++index)
            wanted.colors[index] = Surface(colors[index]);
        wanted.depth = depth;
        // A match skips both the attach calls and the completeness check, which makes returning to
        // a known target cheap.
        if (!framebuffer.attached || !(framebuffer.attachments == wanted))
        {
            GLenum buffers[kMaxColorTargets];
            for (int index = 0; index < wanted.count; ++index)
            {
                if (RenderSurfaceGLES20* surface = Surface(colors[index]))
                    AttachColor(index, *surface, mipLevel, cubeFace);
                buffers[index] = GLenum(GL_COLOR_ATTACHMENT0 + index);
            }
            // The list of draw buffers is kept by GL per framebuffer object, so setting it along
            // with the attachments is enough.
            if (gGraphicsCaps.hasNVMRT)
                gGLES2Ext.glDrawBuffersNV(wanted.count, buffers);
            AttachDepth(depth);
            CheckFramebuffer(framebuffer.name);
            framebuffer.attachments = wanted;
            framebuffer.attached = true;
        }
    }

    // Waits until the new target is bound, so the texture is no longer being drawn into when its
    // mips are made. A switch that keeps the same first colour, such as to another face or level,
    // makes none. Both mip flags must be set.
    if (leftColor && leftColor != first && (leftColor->flags & RenderSurfaceGLES20::kMipMaps) &&
        (leftColor->flags & RenderSurfaceGLES20::kAutoMipMaps) && leftColor->textureID)
    {
        m_Device.BindTextureForChange(leftColor->textureID, TextureDimension(leftColor->dimension));
        gGL.GenerateMipmap(leftColor->dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    }
    // Slots past count are set to null so that no pointer from a wider earlier set remains.
    for (int index = 0; index < kMaxColorTargets; ++index)
        m_ActiveColors[index] = index < count ? Surface(colors[index]) : nullptr;
    m_ActiveColorCount = count;
    m_ActiveDepth = depth;
    m_ActiveMipLevel = mipLevel;
    m_ActiveFace = cubeFace;
    // Comes last because the clear it may issue has to reach the targets just bound.
    ApplyRenderSurfaceLoadFlags(m_ActiveColors[0], m_ActiveDepth, false);
    return true;
}

// Looks only at the first count colours, the ones that were really attached.
bool RenderSurfacesGLES20::Attachments::Names(const RenderSurfaceGLES20& surface) const
{
    return depth == &surface || std::find(colors, colors + count, &surface) != colors + count;
}

// Compares surface addresses, not GL names. A surface whose buffers are replaced would still look
// equal, which is why WrapBuffer drops its framebuffers first. The count is tested before the
// colours, so the range compared is valid for both sides.
bool RenderSurfacesGLES20::Attachments::operator==(const Attachments& other) const
{
    return count == other.count && mipLevel == other.mipLevel && cubeFace == other.cubeFace &&
           depth == other.depth && std::equal(colors, colors + count, other.colors);
}

// Works on the bound framebuffer. Depth formats and surfaces without a GL texture use their
// renderbuffer, where a name of 0 detaches the point. The face matters only for cube maps, and the
// IMG multisample path draws to level 0 whatever mip level was asked for.
void RenderSurfacesGLES20::AttachColor(int index, RenderSurfaceGLES20& surface, int mipLevel, int cubeFace)
{
    const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + index);
    const GLuint texture = surface.textureID ? NameOf(surface.textureID) : 0;
    if (IsDepthFormat(surface.format) || !texture)
        gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, surface.renderbuffer);
    else if (surface.dimension == kTexDimCube)
        gGL.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, CubeFaceTarget(cubeFace), texture, mipLevel);
    else if (surface.samples > 1 && gGraphicsCaps.hasIMGMultisampleToTexture)
        gGLES2Ext.glFramebufferTexture2DMultisampleIMG(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0,
                                                       surface.samples);
    else
        gGL.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, mipLevel);
}

// Sets the depth and the stencil point on every call, since the framebuffer may still hold those
// of an earlier surface. A null surface detaches both.
void RenderSurfacesGLES20::AttachDepth(RenderSurfaceGLES20* surface)
{
    const GLuint texture = surface && surface->textureID ? NameOf(surface->textureID) : 0;
    if (texture)
    {
        gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        const bool stencil = gGraphicsCaps.hasStencilBuffer && gGraphicsCaps.hasTargetStencil && surface->hasStencil;
        // A packed texture is attached at both points; passing 0 removes a stencil left from
        // before.
        gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, stencil ? texture : 0, 0);
        return;
    }
    const GLuint renderbuffer = surface ? surface->renderbuffer : 0;
    gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    const bool stencil = gGraphicsCaps.hasStencilBuffer && surface && surface->hasStencil;
    gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? renderbuffer : 0);
}

void RenderSurfacesGLES20::CheckFramebuffer(GLuint framebuffer)
{
    const GLenum status = gGL.CheckFramebufferStatus(GL_FRAMEBUFFER);
    // The insert runs only for an incomplete framebuffer and fails if the name is already there,
    // so each one is reported once and not on every switch.
    if (status == GL_FRAMEBUFFER_COMPLETE || !m_ReportedIncomplete.insert(framebuffer).second)
        return;
    ErrorString(FormatString("Render target framebuffer is incomplete (status 0x%04x): drawing into it does nothing",
                             status));
}

// Reads and resets the marks that DiscardRenderSurfaceContents sets. Leaving uses the discard mark
// and entering the clear mark. A mark works once: it is reset even when the device then has
// nothing to do for it.
void RenderSurfacesGLES20::ApplyRenderSurfaceLoadFlags(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth, bool leaving)
{
    bool colorMarked = false;
    bool depthMarked = false;
    if (color)
    {
        bool& marked = leaving ? color->discardWhenLeft : color->clearWhenEntered;
        colorMarked = marked;
        marked = false;
    }
    if (depth)
    {
        bool& marked = leaving ? depth->discardWhenLeft : depth->clearWhenEntered;
        depthMarked = marked;
        marked = false;
    }
    if (!colorMarked && !depthMarked)
        return;
    if (leaving)
        DiscardRenderTargetContents(colorMarked, depthMarked);
    else if (gGraphicsCaps.isTiledRenderer)
        m_Device.Clear(kGfxClearColor | (depthMarked ? kGfxClearDepth | kGfxClearStencil : 0),
                       ColorRGBA(0, 0, 0, 0), 1.0f, 0);
}

void RenderSurfacesGLES20::DiscardRenderTargetContents(bool color, bool depth)
{
    if (!gGraphicsCaps.hasDiscardFramebuffer)
        return;
    // Framebuffer 0 takes the plain buffer names, while a framebuffer object takes attachment
    // points. A back buffer that lives in a platform framebuffer object therefore needs the second
    // set.
    const bool system = m_ActiveColors[0] && m_ActiveColors[0]->backBuffer && BoundFramebuffer() == 0;
    const GLenum attachments[3] = {GLenum(system ? GL_COLOR_EXT : GL_COLOR_ATTACHMENT0),
                                   GLenum(system ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT),
                                   GLenum(system ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT)};
    // Picks a run of the array: colour alone is entry 0, depth alone is entries 1 and 2 because
    // stencil goes with it, and both give all three. With neither, the length is 0.
    const int first = color ? 0 : 1;
    const int last = depth ? 3 : 1;
    gGLES2Ext.glDiscardFramebufferEXT(GL_FRAMEBUFFER, last - first, attachments + first);
}

// Sets the state directly, without the discards, mip generation or change count of
// SetRenderTargets. Marks on the surfaces left behind stay set.
void RenderSurfacesGLES20::SetBackBufferActive()
{
    std::fill(std::begin(m_ActiveColors), std::end(m_ActiveColors), nullptr);
    m_ActiveColors[0] = &m_BackBufferColor;
    m_ActiveColorCount = 1;
    m_ActiveDepth = &m_BackBufferDepth;
    m_ActiveMipLevel = 0;
    m_ActiveFace = -1;
    gGL.BindFramebuffer(GL_FRAMEBUFFER, GetDefaultFramebuffer());
}

// Does nothing to GL now. The discard mark is set only on the first active colour surface and
// takes effect when it is left.
void RenderSurfacesGLES20::DiscardRenderSurfaceContents(RenderSurfaceHandle handle)
{
    RenderSurfaceGLES20* surface = Surface(handle);
    if (!surface)
        return;
    if (gGraphicsCaps.hasDiscardFramebuffer && surface == m_ActiveColors[0])
        surface->discardWhenLeft = true;
    // A tiled renderer would otherwise load the old contents back into tile memory, and a clear on
    // entry avoids that.
    if (gGraphicsCaps.isTiledRenderer)
        surface->clearWhenEntered = true;
}

// Copies a multisampled renderbuffer into a texture through the caller's scratch framebuffers.
// Does nothing, without a warning, when the Apple extension is missing.
void RenderSurfacesGLES20::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle,
                                               GLuint drawFramebuffer, GLuint readFramebuffer)
{
    RenderSurfaceGLES20* source = Surface(sourceHandle);
    RenderSurfaceGLES20* destination = Surface(destinationHandle);
    if (!source || !destination || !source->color || !destination->color)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const GLuint texture = NameOf(destination->textureID);
    if (!source->renderbuffer || !texture)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    if (!gGraphicsCaps.hasAppleMultisample)
        return;
    const GLuint previous = BoundFramebuffer();
    gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, drawFramebuffer);
    gGL.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The scratch framebuffer may carry depth or stencil from earlier use, and a mismatch there
    // would make it incomplete.
    gGL.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER_APPLE, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gGL.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER_APPLE, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    gGL.BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, readFramebuffer);
    gGL.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                source->renderbuffer);
    gGLES2Ext.glResolveMultisampleFramebufferAPPLE();
    // Once resolved, the samples are given up to save bandwidth, so the source's colour must not
    // be relied on after this call.
    if (gGraphicsCaps.hasDiscardFramebuffer)
    {
        const GLenum color = GL_COLOR_ATTACHMENT0;
        gGLES2Ext.glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 1, &color);
    }
    // Detached so that the scratch framebuffer does not keep the renderbuffer's storage alive
    // after its surface is destroyed.
    gGL.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, previous);
}

// Null means there was nothing to resolve or no surface could be made, and the binding is
// unchanged. Otherwise drawFramebuffer stays bound with the resolved texture attached, ready for
// reading. The caller then has to destroy the surface and bind its own framebuffer again, as
// GrabIntoRenderTexture does.
RenderSurfaceGLES20* RenderSurfacesGLES20::ResolveActiveSurfaceForReading(GLuint drawFramebuffer,
                                                                          GLuint readFramebuffer)
{
    RenderSurfaceGLES20* active = m_ActiveColors[0];
    if (!active || !gGraphicsCaps.hasAppleMultisample || active->samples <= 1)
        return nullptr;
    RenderSurfaceGLES20* resolved = CreateColorSurface(m_Device.CreateTextureID(), 0, active->width, active->height,
                                                       kTexDim2D, 0, active->format, 1);
    if (!resolved)
        return nullptr;
    ResolveColorSurface(active, resolved, drawFramebuffer, readFramebuffer);
    // ResolveColorSurface ends by binding the earlier framebuffer, so the single-sampled copy has
    // to be bound here for reads to see it.
    gGL.BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
    gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, NameOf(resolved->textureID), 0);
    return resolved;
}

void RenderSurfacesGLES20::GrabIntoRenderTexture(RenderSurfaceHandle handle, int x, int y, int width, int height,
                                                 GLuint drawFramebuffer, GLuint readFramebuffer)
{
    RenderSurfaceGLES20* surface = Surface(handle);
    if (!surface || !surface->textureID)
        return;
    RenderSurfaceGLES20* active = m_ActiveColors[0];
    // Pixels cannot be copied straight out of a multisampled framebuffer, so such a target goes
    // through a resolve first.
    const bool resolve = gGraphicsCaps.hasAppleMultisample && active && active->samples > 1;
    if (resolve && x == 0 && y == 0 && width == active->width && height == active->height)
    {
        // The whole target resolves straight into the texture.
        ResolveColorSurface(active, surface, drawFramebuffer, readFramebuffer);
        return;
    }
    const GLuint previous = BoundFramebuffer();
    RenderSurfaceHandle resolved = resolve ? ResolveActiveSurfaceForReading(drawFramebuffer, readFramebuffer) : nullptr;
    m_Device.BindTextureForChange(surface->textureID, kTexDim2D);
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Reads from the bound framebuffer and writes from the texture's origin: a 64 by 32 area at
    // (16, 8) lands at (0, 0). The texture must already have storage that large.
    gGL.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    if (resolved)
    {
        DestroySurface(resolved);
        gGL.BindFramebuffer(GL_FRAMEBUFFER, previous);
    }
}

// A null surface means the back buffer, whose wrapping also reads the default framebuffer again.
// The platform's framebuffer must therefore be bound at the time of the call.
RenderSurfaceGLES20* RenderSurfacesGLES20::WrapColorBufferAsSurface(RenderSurfaceGLES20* surface,
                                                                    GLuint colorTexture, GLuint renderbuffer,
                                                                    int width, int height, bool fullColor)
{
    if (!surface)
        surface = &m_BackBufferColor;
    if (surface->backBuffer)
    {
        m_DefaultFramebuffer = BoundFramebuffer();
        m_DefaultFramebufferRead = true;
    }
    WrapBuffer(*surface, colorTexture, renderbuffer, width, height);
    surface->color = true;
    // Format 0 is the 8-bit RGBA row of GetColorStorage and 4 the 5-6-5 one.
    surface->format = fullColor ? 0 : 4;
    surface->samples = 1;
    return surface;
}

// Unlike the colour version, this does not read the default framebuffer again. Stencil is assumed
// only with 24-bit depth on a device that has a stencil buffer.
RenderSurfaceGLES20* RenderSurfacesGLES20::WrapDepthBufferAsSurface(RenderSurfaceGLES20* surface,
                                                                    GLuint depthTexture, GLuint renderbuffer,
                                                                    int width, int height, bool depth24)
{
    if (!surface)
        surface = &m_BackBufferDepth;
    WrapBuffer(*surface, depthTexture, renderbuffer, width, height);
    surface->format = depth24 ? kDepthFormat24 : kDepthFormat16;
    surface->hasStencil = depth24 && gGraphicsCaps.hasStencilBuffer;
    return surface;
}

// Empties all active slots if the surface is in any of them. SetRenderTargets then no longer sees
// the same targets and binds again, even when given the same handle. With no surface recorded as
// left, that switch also makes no discard or mips for it.
void RenderSurfacesGLES20::ForgetActive(const RenderSurfaceGLES20& surface)
{
    bool active = m_ActiveDepth == &surface;
    for (int index = 0; index < m_ActiveColorCount; ++index)
        active |= m_ActiveColors[index] == &surface;
    if (!active)
        return;
    std::fill(std::begin(m_ActiveColors), std::end(m_ActiveColors), nullptr);
    m_ActiveDepth = nullptr;
}

// The wrapped flag makes DestroySurface leave the GL texture and renderbuffer alone. The surface
// has no buffers until one of the wrap methods is called on it.
RenderSurfaceGLES20* RenderSurfacesGLES20::NewWrappedSurface(bool color)
{
    RenderSurfaceGLES20* surface = new RenderSurfaceGLES20();
    surface->color = color;
    surface->wrapped = true;
    return surface;
}

// Points a surface at buffers made elsewhere. The framebuffers are dropped before the fields
// change, because the lookup uses the old key. A zero key is passed over, since zero in the table
// also stands for having no depth surface.
void RenderSurfacesGLES20::WrapBuffer(RenderSurfaceGLES20& surface, GLuint texture, GLuint renderbuffer, int width,
                                      int height)
{
    // Framebuffers made for the earlier buffers would draw into them still; a target that was
    // active is bound anew by the next SetRenderTargets.
    if (!surface.backBuffer && surface.Key() != 0)
        DropFramebuffersOf(surface);
    if (!surface.backBuffer)
        ForgetActive(surface);
    if (!texture && surface.textureID)
    {
        GetTextureIdMap().Remove(surface.textureID);
        surface.textureID = 0;
    }
    if (texture)
    {
        // An ID the surface already has is kept and mapped to the new GL name, so holders of that
        // ID reach the new texture.
        if (!surface.textureID)
            surface.textureID = m_Device.CreateTextureID();
        TextureIdMap& map = GetTextureIdMap();
        if (TextureIdMap::Entry* entry = map.Find(surface.textureID))
            entry->value = texture;
        else
            map.Insert(surface.textureID, texture);
    }
    surface.renderbuffer = renderbuffer;
    surface.width = width;
    surface.height = height;
}

RenderSurfaceGLES20* RenderSurfacesGLES20::GetActiveColor(int index) const
{
    return index >= 0 && index < m_ActiveColorCount ? m_ActiveColors[index] : nullptr;
}

// For the back buffer, or when no surface is recorded, the answer comes from the bit depths of the
// bound framebuffer and not from the format stored by wrapping.
int RenderSurfacesGLES20::GetActiveColorFormat() const
{
    const RenderSurfaceGLES20* surface = m_ActiveColors[0];
    return surface && !surface->backBuffer ? surface->format : DetectBackBufferColorFormat();
}

// A missing surface counts as colour, like the back buffer.
bool RenderSurfacesGLES20::ActiveTargetIsColor() const
{
    const RenderSurfaceGLES20* surface = m_ActiveColors[0];
    return !surface || surface->backBuffer || !IsDepthFormat(surface->format);
}

void SetGLES20BackBufferMultisampled(bool (*multisampled)())
{
    s_BackBufferMultisampled = multisampled;
}

bool RenderSurfacesGLES20::IsActiveSurfaceMultisampled() const
{
    const RenderSurfaceGLES20* surface = m_ActiveColors[0];
    // The back buffer's samples are the platform's, whatever buffer it wraps.
    if (surface && surface->backBuffer)
        return s_BackBufferMultisampled && s_BackBufferMultisampled();
    return surface && surface->samples > 1;
}

// Forgets the framebuffers without deleting them in GL, which suits a context whose objects are
// already gone. In a live context the names would stay allocated.
void RenderSurfacesGLES20::ResetFramebufferCache()
{
    m_Framebuffers.clear();
    m_ReportedIncomplete.clear();
}
