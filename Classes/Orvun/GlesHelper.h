#pragma once
// The GL objects behind one screen's picture. The screen's drawable (the host's framebuffer,
// `systemFB` with `systemColorRB`) is presented; the engine draws into the rendering framebuffer:
// a multisample one when multisampling is on, else an off-screen target when the rendering size
// differs from the screen's, else the drawable itself. `depthRB` belongs to whichever renders,
// and a framebuffer that renders always has it attached. Each function rebuilds only its own
// objects, so a change of parameters rebuilds what depends on it and nothing else.
//
// Every GL call goes through the device's table (tests count them) and is followed by a check
// that prints "OpenGLES error 0x%04X found at %s:%i, ..." and goes on; the error may come from an
// earlier call of other code, which the table of a debug build logs itself. The host makes one
// context, which every screen's surface shares. Main thread only.

#include <cstdint>
#include <memory>

class Screen;
struct PixelBuffer;
struct RenderSurfaceBase;

// The video texture cache: GL textures made from BGRA pixel buffers, on the main display's
// context. A texture's GL name stays until the texture is released and the cache flushed (or the
// cache itself goes with its last texture). This platform copies each picture into its texture:
// through GL_EXT_texture_format_BGRA8888 where the context has it, else swizzled to RGBA.
class CVTextureCache;
class CVTexture;
using CVTextureCacheRef = std::shared_ptr<CVTextureCache>;
using CVTextureRef = std::shared_ptr<CVTexture>;
using CVPixelBufferRef = std::shared_ptr<PixelBuffer>;

struct RenderingSurfaceParams
{
    int msaaSamples = 0;
    // 0 or less: the screen's size.
    int renderW = -1;
    int renderH = -1;
    bool use32bitColor = true;
    bool use24bitDepth = true;
    bool useCVTextureCache = false;
};

struct OrvunRenderingSurface
{
    // The drawable; not owned.
    Screen* layer = nullptr;
    // The engine's records of this surface's colour and depth, rendered into by cameras that target
    // the screen; the main screen's are the device's back buffer. None before the device exists.
    RenderSurfaceBase* orvunColorBuffer = nullptr;
    RenderSurfaceBase* orvunDepthBuffer = nullptr;
    uint32_t systemFB = 0;
    uint32_t systemColorRB = 0;
    uint32_t targetFB = 0;
    uint32_t targetColorRT = 0;
    uint32_t msaaFB = 0;
    uint32_t msaaColorRB = 0;
    uint32_t depthRB = 0;
    uint32_t systemW = 0;
    uint32_t systemH = 0;
    uint32_t targetW = 0;
    uint32_t targetH = 0;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
    int32_t msaaSamples = 0;
    bool use32bitColor = false;
    bool use24bitDepth = false;
    bool allowScreenshot = false;
    bool useCVTextureCache = false;
    // With useCVTextureCache: the cache, its texture behind targetColorRT and that texture's
    // pixel buffer.
    CVTextureCacheRef cvTextureCache;
    CVTextureRef cvTextureCacheTexture;
    CVPixelBufferRef cvPixelBuffer;
};

struct GLExtensionFlags
{
    bool hasDiscardFramebuffer = false;
    bool hasAppleMultisample = false;
    bool hasPackedDepthStencil = false;
    bool hasBGRATextures = false;
};

// Filled from the extension string once the engine's device exists.
void InitGLExtensionFlags();
const GLExtensionFlags& GetGLExtensionFlags();
void CheckGLError(const char* file, int line);

void CreateSystemSurface(OrvunRenderingSurface& surface);
void DestroySystemSurface(OrvunRenderingSurface& surface);
void CreateTargetSurface(OrvunRenderingSurface& surface);
void DestroyTargetSurface(OrvunRenderingSurface& surface);
void CreateDepthBuffer(OrvunRenderingSurface& surface);
void DestroyDepthBuffer(OrvunRenderingSurface& surface);
void CreateEngineSurfaces(OrvunRenderingSurface& surface);
void DestroyEngineSurfaces(OrvunRenderingSurface& surface);
// Binds the first of msaaFB, targetFB, systemFB that exists; returns it.
uint32_t BindRenderingFramebuffer(const OrvunRenderingSurface& surface);
// Resolves, hands the frame to the render plug-in, blits a lower-resolution picture up and
// discards what need not be kept, before the drawable is presented.
void PreparePresent(OrvunRenderingSurface& surface);
// Attaches depthRB to the rendering framebuffer (as stencil too when it is packed).
void AttachDepthBuffer(const OrvunRenderingSurface& surface);

bool IsCVTextureCacheSupported();
// Null below 5.0, or after "Error at CVOpenGLESTextureCacheCreate: %d" without a main display.
CVTextureCacheRef CreateCVTextureCache();
// Deletes the GL textures of the cache's released textures; nothing below 5.0 or for null.
void FlushCVTextureCache(const CVTextureCacheRef& cache);
// A 2D texture of the BGRA picture (internal format GL_RGBA or GL_BGRA_EXT, format GL_BGRA_EXT,
// type GL_UNSIGNED_BYTE), width x height of it from its top left; null after "Error at
// CVOpenGLESTextureCacheCreateTextureFromImage: %d" for anything else or a picture too small.
CVTextureRef CreateCVTextureFromImage(const CVTextureCacheRef& cache, const CVPixelBufferRef& image, int width,
                                      int height, uint32_t internalFormat, uint32_t format, uint32_t type);
// 0 below 5.0 or for null.
uint32_t GetCVTextureName(const CVTextureRef& texture);
// A black BGRA pixel buffer; null for a size below 1.
CVPixelBufferRef CreatePixelBuffer(int width, int height);
// A new pixel buffer and a texture of it, to render into.
CVTextureRef CreateCVTargetTexture(const CVTextureCacheRef& cache, int width, int height,
                                   CVPixelBufferRef& pixelBuffer);
// Defines level 0 of the bound 2D texture as width x height of the BGRA picture from its top left,
// with the formats CreateCVTextureFromImage takes: false, nothing defined, for others or for a
// picture smaller than that.
bool TexImagePixelBuffer(const PixelBuffer& image, int width, int height, uint32_t internalFormat, uint32_t format,
                         uint32_t type);
