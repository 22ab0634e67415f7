#pragma once
// The GL objects behind one screen's picture. The screen's drawable (the host's framebuffer,
// `systemFB` with `systemColorRB`) is presented; the engine draws into the rendering framebuffer:
// a multisample one when multisampling is on, else an off-screen target when the rendering size
// differs from the screen's, else the drawable itself. `depthRB` belongs to whichever renders,
// and a framebuffer that renders always has it attached. Each function rebuilds only its own
// objects, so a change of parameters rebuilds what depends on it and nothing else.
//
// Every GL call goes through the device's table (tests count them) and is followed by a check
// that prints "OpenGLES error 0x%04X in %s:%i\n" and goes on. The host makes one context, which
// every screen's surface shares. Main thread only.

#include <cstdint>

class Screen;
struct RenderSurfaceBase;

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
};

struct GLExtensionFlags
{
    bool hasDiscardFramebuffer = false;
    bool hasAppleMultisample = false;
    bool hasPackedDepthStencil = false;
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
