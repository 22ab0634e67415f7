/*
 * Builds and tears down the GL framebuffers behind a screen's surface, moves a finished frame from
 * the rendering framebuffer to the drawable, and turns BGRA pixel buffers into textures. The state
 * lives in OrvunRenderingSurface, where a zero name means the object does not exist, and the
 * choice of framebuffer rests on those zeros. Creation goes from system surface to target, depth
 * buffer and engine records, because later steps read names and formats set by earlier ones. The
 * extension flags must be filled before that, since they decide formats and multisampling. A frame
 * ends in PreparePresent, in the order resolve, capture, plug-in, blit, discard.
 */
#include "Classes/Orvun/GlesHelper.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Orvun/DisplayManager.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ScreenBlit.h"
#include "Classes/SystemVersion.h"
#include "Kits/Host/PixelBuffer.h"
#include "Kits/Host/Screen.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Loading/Screenshot.h"

// The do/while makes the call and its check one statement, so the macro can stand as the unbraced
// body of an if or else. __LINE__ expands to the line that uses the macro.
#define GLES_CHK(call)                                                                                               \
    do                                                                                                               \
    {                                                                                                                \
        call;                                                                                                        \
        CheckGLError("Classes/Orvun/GlesHelper", __LINE__);                                                          \
    } while (0)

namespace
{
// All false until InitGLExtensionFlags runs; a surface built before then gets no multisampling and
// no packed stencil.
GLExtensionFlags s_Flags;

// Zeroes the caller's name after deleting, so a second call does nothing and tests such as
// `s.targetFB ?` see that the object is gone.
void DeleteFramebuffer(uint32_t& name)
{
    if (!name)
        return;
    GLES_CHK(gGL.DeleteFramebuffers(1, &name));
    name = 0;
}

void DeleteRenderbuffer(uint32_t& name)
{
    if (!name)
        return;
    GLES_CHK(gGL.DeleteRenderbuffers(1, &name));
    name = 0;
}

// Leaves the new framebuffer bound; callers attach to it straight away without binding it again.
uint32_t MakeFramebuffer()
{
    GLuint name = 0;
    GLES_CHK(gGL.GenFramebuffers(1, &name));
    GLES_CHK(gGL.BindFramebuffer(GL_FRAMEBUFFER, name));
    return name;
}

// Leaves the new renderbuffer bound, which the storage calls after it depend on: they act on the
// binding, not on a name.
uint32_t MakeRenderbuffer()
{
    GLuint name = 0;
    GLES_CHK(gGL.GenRenderbuffers(1, &name));
    GLES_CHK(gGL.BindRenderbuffer(GL_RENDERBUFFER, name));
    return name;
}
// The flag alone does not make the entry points.
bool HasMultisampling()
{
    // Creation and PreparePresent both ask this, so a resolve is attempted only where the
    // multisample calls could have been made.
    return s_Flags.hasAppleMultisample && gGLES2Ext.glRenderbufferStorageMultisampleAPPLE &&
           gGLES2Ext.glResolveMultisampleFramebufferAPPLE;
}
}  // namespace

void InitGLExtensionFlags()
{
    s_Flags.hasDiscardFramebuffer = QueryGLExtension("GL_EXT_discard_framebuffer");
    s_Flags.hasAppleMultisample = QueryGLExtension("GL_APPLE_framebuffer_multisample");
    s_Flags.hasPackedDepthStencil = QueryGLExtension("GL_OES_packed_depth_stencil");
    s_Flags.hasBGRATextures =
        QueryGLExtension("GL_EXT_texture_format_BGRA8888") || QueryGLExtension("GL_APPLE_texture_format_BGRA8888");
}

const GLExtensionFlags& GetGLExtensionFlags()
{
    return s_Flags;
}

void CheckGLError(const char* file, int line)
{
    // glGetError returns one recorded error and clears it, so the same error is not reported again
    // by the next check.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        ConsolePrintf("OpenGLES error 0x%04X found at %s:%i, made by that call or one before it (a debug build logs "
                      "the call that made it)\n",
                      error, file, line);
}

void CreateSystemSurface(OrvunRenderingSurface& s)
{
    DestroySystemSurface(s);
    // CreateTargetSurface gives the multisample colour buffer this same format, so the system
    // surface has to be made first.
    s.colorFormat = s.use32bitColor ? GL_RGBA8_OES : GL_RGB565;
    // The drawable's colour renderbuffer is the storage of the screen's framebuffer.
    std::string error;
    if (!s.layer->CreateLayer(static_cast<int>(s.systemW), static_cast<int>(s.systemH), s.use32bitColor, error))
    {
        // On failure systemFB and systemColorRB stay 0, as DestroySystemSurface left them.
        ErrorString("The screen's drawable could not be made: " + error);
        return;
    }
    const SystemFramebuffer& layer = s.layer->GetLayer();
    s.systemColorRB = layer.GetColorRenderbuffer();
    s.systemFB = layer.GetFramebuffer();
}

void DestroySystemSurface(OrvunRenderingSurface& s)
{
    GLES_CHK(gGL.BindRenderbuffer(GL_RENDERBUFFER, 0));
    GLES_CHK(gGL.BindFramebuffer(GL_FRAMEBUFFER, 0));
    // The layer is touched only when a drawable was made, so a surface that never had one passes
    // through. The framebuffer name is just forgotten below, because it came from the layer and
    // goes with it.
    if (s.systemColorRB)
    {
        s.layer->DestroyLayer();
        s.systemColorRB = 0;
    }
    // Without a framebuffer of its own the depth buffer was the screen's.
    if (s.depthRB && !s.targetFB && !s.msaaFB)
        DeleteRenderbuffer(s.depthRB);
    s.systemFB = 0;
}

void CreateTargetSurface(OrvunRenderingSurface& s)
{
    DestroyTargetSurface(s);
    // With a 2048x1536 screen and a 1024x768 rendering size an off-screen target is made. With
    // equal sizes and no texture cache targetFB stays 0, and drawing or resolving goes straight to
    // systemFB.
    if (s.systemW != s.targetW || s.systemH != s.targetH || s.useCVTextureCache)
    {
        if (s.useCVTextureCache)
            s.cvTextureCache = CreateCVTextureCache();
        if (s.cvTextureCache)
            s.cvTextureCacheTexture = CreateCVTargetTexture(s.cvTextureCache, static_cast<int>(s.targetW),
                                                            static_cast<int>(s.targetH), s.cvPixelBuffer);
        // Gives 0 when the cache or its texture could not be made, and the target then falls back
        // to an ordinary texture that this surface owns.
        GLuint texture = GetCVTextureName(s.cvTextureCacheTexture);
        if (!texture)
            GLES_CHK(gGL.GenTextures(1, &texture));
        s.targetColorRT = texture;
        GLES_CHK(gGL.BindTexture(GL_TEXTURE_2D, texture));
        // The texture has level 0 only, so the default mipmapping minification filter would leave
        // it incomplete. Clamping is needed too, as ES 2.0 does not allow repeat wrapping on sizes
        // that are not powers of two.
        GLES_CHK(gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLES_CHK(gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLES_CHK(gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLES_CHK(gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        // A cache texture already got its storage from its pixel buffer; only the ordinary one
        // still needs defining.
        if (!s.cvTextureCacheTexture)
        {
            const GLenum format = s.use32bitColor ? GL_RGBA : GL_RGB;
            const GLenum type = s.use32bitColor ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5;
            GLES_CHK(gGL.TexImage2D(GL_TEXTURE_2D, 0, format, s.targetW, s.targetH, 0, format, type, nullptr));
        }
        // The new framebuffer has colour only. Depth must be attached afterwards by
        // CreateDepthBuffer or AttachDepthBuffer.
        s.targetFB = MakeFramebuffer();
        GLES_CHK(gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0));
        GLES_CHK(gGL.BindTexture(GL_TEXTURE_2D, 0));
    }
    if (HasMultisampling() && s.msaaSamples > 1)
    {
        // Both objects stay bound, so the storage call below sizes this renderbuffer and the
        // attachment goes to this framebuffer.
        s.msaaColorRB = MakeRenderbuffer();
        s.msaaFB = MakeFramebuffer();
        GLES_CHK(gGLES2Ext.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, s.msaaSamples, s.colorFormat, s.targetW,
                                                                 s.targetH));
        GLES_CHK(gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.msaaColorRB));
    }
}

void DestroyTargetSurface(OrvunRenderingSurface& s)
{
    // The cache's texture is the cache's to delete.
    if (s.targetColorRT && !s.cvTextureCacheTexture)
        GLES_CHK(gGL.DeleteTextures(1, &s.targetColorRT));
    s.targetColorRT = 0;
    // Must come after the ownership test above, which reads this pointer. The GL name goes when
    // the cache's last reference does, normally at the cache reset below.
    s.cvTextureCacheTexture.reset();
    s.cvPixelBuffer.reset();
    s.cvTextureCache.reset();
    DeleteFramebuffer(s.targetFB);
    DeleteRenderbuffer(s.msaaColorRB);
    DeleteFramebuffer(s.msaaFB);
}

void CreateDepthBuffer(OrvunRenderingSurface& s)
{
    DestroyDepthBuffer(s);
    if (!s.use24bitDepth)
        s.depthFormat = GL_DEPTH_COMPONENT16;
    else
        s.depthFormat = s_Flags.hasPackedDepthStencil ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT24_OES;
    s.depthRB = MakeRenderbuffer();
    // Depth must have the same sample count as the colour buffer or the framebuffer is incomplete,
    // so this condition has to agree with the one in CreateTargetSurface. The target size is used
    // even when no target exists, so it must be set by then.
    if (HasMultisampling() && s.msaaSamples >= 2)
        GLES_CHK(gGLES2Ext.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, s.msaaSamples, s.depthFormat, s.targetW,
                                                                 s.targetH));
    else
        GLES_CHK(gGL.RenderbufferStorage(GL_RENDERBUFFER, s.depthFormat, s.targetW, s.targetH));
    AttachDepthBuffer(s);
}

void AttachDepthBuffer(const OrvunRenderingSurface& s)
{
    BindRenderingFramebuffer(s);
    GLES_CHK(gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depthRB));
    // Same condition that picks the packed format in CreateDepthBuffer; a depth-only renderbuffer
    // cannot serve as a stencil attachment.
    if (s_Flags.hasPackedDepthStencil && s.use24bitDepth)
        GLES_CHK(gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthRB));
}

void DestroyDepthBuffer(OrvunRenderingSurface& s)
{
    DeleteRenderbuffer(s.depthRB);
}

void CreateEngineSurfaces(OrvunRenderingSurface& s)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    RenderSurfaceHandle color = s.orvunColorBuffer;
    RenderSurfaceHandle depth = s.orvunDepthBuffer;
    // The main screen's records are the device's back buffer, whose framebuffer is the one bound
    // while they are filled.
    if (&s == GetMainDisplaySurface())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
        BindRenderingFramebuffer(s);
    }
    // Describes the colour the engine draws into, as either a texture or a renderbuffer.
    // Multisampling gives texture 0 and msaaColorRB, a plain target gives targetColorRT and
    // renderbuffer 0, and drawing straight to the screen gives texture 0 and systemColorRB.
    const uint32_t texture = !s.msaaFB && s.targetFB ? s.targetColorRT : 0;
    const uint32_t renderbuffer = s.msaaFB ? s.msaaColorRB : (s.targetFB ? 0 : s.systemColorRB);
    s.orvunColorBuffer = device->CreateBackbufferColorSurface(color, texture, renderbuffer, int(s.targetW),
                                                              int(s.targetH), s.use32bitColor);
    s.orvunDepthBuffer =
        device->CreateBackbufferDepthSurface(depth, s.depthRB, int(s.targetW), int(s.targetH), s.use24bitDepth);
}

void DestroyEngineSurfaces(OrvunRenderingSurface& s)
{
    // The device's back-buffer records outlive the screen; destroying them does nothing.
    if (GfxDevice* device = CurrentGfxDevice())
    {
        device->DestroyRenderSurface(s.orvunColorBuffer);
        device->DestroyRenderSurface(s.orvunDepthBuffer);
    }
    s.orvunColorBuffer = nullptr;
    s.orvunDepthBuffer = nullptr;
}

uint32_t BindRenderingFramebuffer(const OrvunRenderingSurface& s)
{
    // With msaaFB 0, targetFB 7 and systemFB 3 this binds 7.
    const uint32_t framebuffer = s.msaaFB ? s.msaaFB : (s.targetFB ? s.targetFB : s.systemFB);
    GLES_CHK(gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer));
    return framebuffer;
}

void PreparePresent(OrvunRenderingSurface& s)
{
    if (HasMultisampling() && s.msaaSamples > 1)
    {
        // The resolve reads from the READ binding and writes to the DRAW binding, so a
        // multisampled frame lands in the target if there is one, else in the drawable.
        GLES_CHK(gGL.BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, s.msaaFB));
        GLES_CHK(gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, s.targetFB ? s.targetFB : s.systemFB));
        GLES_CHK(gGLES2Ext.glResolveMultisampleFramebufferAPPLE());
    }
    // Scripts' screenshots read the resolved frame; the host's own are taken once it is presented.
    if (IsScreenshotPending())
    {
        GLES_CHK(gGL.BindFramebuffer(GL_FRAMEBUFFER, s.targetFB ? s.targetFB : s.systemFB));
        CapturePendingScreenshot();
    }
    // Told after the resolve but before the blit, so at this point a lower-resolution frame is
    // still in the target and not yet on the drawable.
    NotifyRenderDelegate(GetRenderDelegate(), RenderPluginDelegate::kOnFrameResolved);
    // Also taken at equal sizes when the texture cache is in use, because the frame is in the
    // target then as well.
    if (s.targetColorRT)
    {
        GLES_CHK(gGL.BindFramebuffer(GL_FRAMEBUFFER, s.systemFB));
        BlitLowerResTexture(s.targetColorRT, s.targetW, s.targetH, s.systemW, s.systemH);
    }
    // Discarding makes the contents undefined, so it has to follow the resolve, the capture and
    // the blit that read them.
    if (s_Flags.hasDiscardFramebuffer && gGLES2Ext.glDiscardFramebufferEXT)
    {
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (s.msaaFB)
        {
            GLES_CHK(gGL.BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, s.msaaFB));
            GLES_CHK(gGLES2Ext.glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 3, all));
        }
        if (s.targetFB)
        {
            GLES_CHK(gGL.BindFramebuffer(GL_FRAMEBUFFER, s.targetFB));
            GLES_CHK(gGLES2Ext.glDiscardFramebufferEXT(GL_FRAMEBUFFER, 3, all));
        }
        // The screen's colour is presented; only its depth and stencil go.
        GLES_CHK(gGL.BindFramebuffer(GL_FRAMEBUFFER, s.systemFB));
        // `all + 1` with a count of 2 skips the colour entry and names depth and stencil. The
        // drawable's framebuffer is left bound.
        GLES_CHK(gGLES2Ext.glDiscardFramebufferEXT(GL_FRAMEBUFFER, 2, all + 1));
    }
}

// The cache keeps the GL name of every texture it made until that texture is released and the
// cache flushed; each texture keeps its cache, so the last of them deletes what is left.
class CVTextureCache
{
public:
    // Each CVTexture holds a reference to the cache, so by the time this runs no texture object is
    // left that could still hand out these names.
    ~CVTextureCache()
    {
        for (const Entry& entry : m_Made)
            GLES_CHK(gGL.DeleteTextures(1, &entry.first));
    }
    void Add(GLuint name, const CVTextureRef& texture) { m_Made.emplace_back(name, texture); }
    void Flush()
    {
        // remove_if applies the predicate exactly once per entry, so deleting the GL texture
        // inside it happens once for each released texture.
        m_Made.erase(std::remove_if(m_Made.begin(), m_Made.end(),
                                    [](const Entry& entry) {
                                        if (!entry.second.expired())
                                            return false;
                                        GLES_CHK(gGL.DeleteTextures(1, &entry.first));
                                        return true;
                                    }),
                     m_Made.end());
    }

private:
    using Entry = std::pair<GLuint, std::weak_ptr<CVTexture>>;
    // Weak references, because a texture already holds its cache strongly; strong ones here would
    // form a cycle and neither would ever be freed.
    std::vector<Entry> m_Made;
};

// Has no GL cleanup of its own: dropping the last reference only expires the cache's entry, and
// the name lives on until a flush or the cache's end.
class CVTexture
{
public:
    CVTexture(CVTextureCacheRef cache, GLuint name) : m_Cache(std::move(cache)), m_Name(name) {}
    GLuint GetName() const { return m_Name; }

private:
    CVTextureCacheRef m_Cache;
    GLuint m_Name;
};

namespace
{
// The platform's codes for these failures.
constexpr int kCVReturnInvalidArgument = -6661;
constexpr int kCVReturnInvalidPixelFormat = -6680;
}  // namespace

bool IsCVTextureCacheSupported()
{
    return GetOSVersionFlags().isOS50OrLater;
}

CVTextureCacheRef CreateCVTextureCache()
{
    if (!IsCVTextureCacheSupported())
        return nullptr;
    // The host's one context is the main display's: without the display there is none to use.
    if (!GetMainDisplaySurface())
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreate: %d\n", kCVReturnInvalidArgument);
        return nullptr;
    }
    return std::make_shared<CVTextureCache>();
}

void FlushCVTextureCache(const CVTextureCacheRef& cache)
{
    if (IsCVTextureCacheSupported() && cache)
        cache->Flush();
}

bool TexImagePixelBuffer(const PixelBuffer& image, int width, int height, uint32_t internalFormat, uint32_t format,
                         uint32_t type)
{
    // The width, stride and byte count tests together keep every row read below inside the buffer.
    // The byte count is multiplied as size_t so that a large picture does not overflow int.
    if ((internalFormat != GL_RGBA && internalFormat != GL_BGRA_EXT) || format != GL_BGRA_EXT ||
        type != GL_UNSIGNED_BYTE || width < 1 || height < 1 || width > image.width || height > image.height ||
        image.bytesPerRow < image.width * 4 ||
        image.bgra.size() < static_cast<size_t>(image.bytesPerRow) * static_cast<size_t>(image.height))
        return false;
    const size_t row = static_cast<size_t>(width) * 4;
    // The extension stores BGRA as given; without it the texture is RGBA.
    const GLenum stored = s_Flags.hasBGRATextures ? GL_BGRA_EXT : GL_RGBA;
    // Rows are a multiple of 4 bytes, so this alignment implies no padding. An alignment of 8 left
    // by other code would make GL expect 408 bytes for a 101-pixel row of 404.
    GLES_CHK(gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 4));
    // Tightly packed BGRA, as the movie's frames come, goes up as it stands.
    if (s_Flags.hasBGRATextures && static_cast<size_t>(image.bytesPerRow) == row)
    {
        GLES_CHK(gGL.TexImage2D(GL_TEXTURE_2D, 0, stored, width, height, 0, stored, GL_UNSIGNED_BYTE, image.bgra.data()));
        return true;
    }
    std::vector<uint8_t> packed(row * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* from = &image.bgra[static_cast<size_t>(y) * image.bytesPerRow];
        uint8_t* to = &packed[static_cast<size_t>(y) * row];
        if (s_Flags.hasBGRATextures)
            std::copy(from, from + row, to);
        else
            for (size_t x = 0; x < row; x += 4)
            {
                // Swaps blue and red: bytes 10, 20, 30, 255 in BGRA become 30, 20, 10, 255 in
                // RGBA.
                to[x] = from[x + 2];
                to[x + 1] = from[x + 1];
                to[x + 2] = from[x];
                to[x + 3] = from[x + 3];
            }
    }
    GLES_CHK(gGL.TexImage2D(GL_TEXTURE_2D, 0, stored, width, height, 0, stored, GL_UNSIGNED_BYTE, packed.data()));
    return true;
}

CVTextureRef CreateCVTextureFromImage(const CVTextureCacheRef& cache, const CVPixelBufferRef& image, int width,
                                      int height, uint32_t internalFormat, uint32_t format, uint32_t type)
{
    if (!cache || !image)
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kCVReturnInvalidArgument);
        return nullptr;
    }
    GLuint name = 0;
    GLES_CHK(gGL.GenTextures(1, &name));
    GLES_CHK(gGL.BindTexture(GL_TEXTURE_2D, name));
    const bool made = TexImagePixelBuffer(*image, width, height, internalFormat, format, type);
    // Leaves no 2D texture bound on success or failure, so a caller's earlier binding on this unit
    // is lost.
    GLES_CHK(gGL.BindTexture(GL_TEXTURE_2D, 0));
    if (!made)
    {
        GLES_CHK(gGL.DeleteTextures(1, &name));
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kCVReturnInvalidPixelFormat);
        return nullptr;
    }
    CVTextureRef texture = std::make_shared<CVTexture>(cache, name);
    // Registered only once the texture is complete; a failed upload has already deleted its name
    // and never enters the cache.
    cache->Add(name, texture);
    return texture;
}

uint32_t GetCVTextureName(const CVTextureRef& texture)
{
    return IsCVTextureCacheSupported() && texture ? texture->GetName() : 0;
}

CVPixelBufferRef CreatePixelBuffer(int width, int height)
{
    if (width < 1 || height < 1)
        return nullptr;
    auto buffer = std::make_shared<PixelBuffer>();
    buffer->width = width;
    buffer->height = height;
    buffer->bytesPerRow = width * 4;
    // A 640x480 buffer has a stride of 2560 and 1,228,800 bytes. Every byte is zero, alpha
    // included.
    buffer->bgra.assign(static_cast<size_t>(buffer->bytesPerRow) * static_cast<size_t>(height), 0);
    return buffer;
}

CVTextureRef CreateCVTargetTexture(const CVTextureCacheRef& cache, int width, int height,
                                   CVPixelBufferRef& pixelBuffer)
{
    // The caller's buffer is replaced even if the texture then fails. A size below 1 gives null,
    // which the next call reports as an invalid argument. The upload copies the pixels, so drawing
    // into the texture later does not change this buffer.
    pixelBuffer = CreatePixelBuffer(width, height);
    return CreateCVTextureFromImage(cache, pixelBuffer, width, height, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
}
