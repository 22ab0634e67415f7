#pragma once
// Render surfaces on OpenGL ES 2.0: one colour or depth buffer each, backed by a GL texture (2D or
// cube) or a renderbuffer. Switching targets binds a framebuffer object kept per pair of surfaces
// and attaches the pair; the back buffer is the shell's own framebuffer, wrapped as two records.

#include <GLES2/gl2.h>

#include <cstddef>
#include <map>
#include <set>
#include <utility>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class GfxDeviceGLES20;

struct RenderSurfaceBase
{
};

struct RenderSurfaceGLES20 : RenderSurfaceBase
{
    // Creation flags.
    enum
    {
        kMipMaps = 1 << 1,
        kSRGB = 1 << 2,
        kShadowCompare = 1 << 3,
        kAutoMipMaps = 1 << 7,
    };

    TextureID textureID = 0; // 0 for a surface that is only a renderbuffer
    int width = 0;
    int height = 0;
    int samples = 1;
    uint32_t flags = 0;
    bool color = false;
    bool backBuffer = false;
    // The shell's own buffer: its GL objects are the shell's and are never deleted here.
    bool wrapped = false;
    bool discardWhenLeft = false;
    bool clearWhenEntered = false;
    GLuint renderbuffer = 0;
    int format = 0; // RenderTextureFormat for colour, DepthBufferFormat for depth
    int dimension = kTexDim2D; // colour
    bool hasStencil = false; // depth

    uint32_t Key() const { return textureID ? uint32_t(textureID) : renderbuffer; }
};

class RenderSurfacesGLES20
{
public:
    static constexpr int kMaxColorTargets = 4;

    explicit RenderSurfacesGLES20(GfxDeviceGLES20& device);
    ~RenderSurfacesGLES20();
    RenderSurfacesGLES20(const RenderSurfacesGLES20&) = delete;
    RenderSurfacesGLES20& operator=(const RenderSurfacesGLES20&) = delete;

    // Null when render textures are off or the format is not supported.
    RenderSurfaceGLES20* CreateColorSurface(TextureID texture, GLuint renderbuffer, int width, int height,
                                            int dimension, uint32_t flags, int format, int samples);
    RenderSurfaceGLES20* CreateDepthSurface(TextureID texture, GLuint renderbuffer, int width, int height,
                                            uint32_t flags, int depthFormat, int samples);
    // Back-buffer records are left alone; the handle is cleared either way.
    void DestroySurface(RenderSurfaceHandle& surface);
    // False when the targets are the active ones already.
    bool SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int cubeFace);
    void SetBackBufferActive();
    void DiscardRenderSurfaceContents(RenderSurfaceHandle surface);
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination, GLuint drawFramebuffer,
                             GLuint readFramebuffer);
    // Copies the current target into the surface's texture; a multisampled target is resolved
    // first.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, int x, int y, int width, int height, GLuint drawFramebuffer,
                               GLuint readFramebuffer);
    // A plain copy of the multisampled active target, bound for reading through drawFramebuffer;
    // the caller destroys it. Null when there is nothing to resolve.
    RenderSurfaceGLES20* ResolveActiveSurfaceForReading(GLuint drawFramebuffer, GLuint readFramebuffer);

    // The shell's buffers as surfaces: its colour (RGBA8 when fullColor) and depth buffers, given
    // as a texture name or a renderbuffer, into the record given or, with none, the back buffer's.
    // Wrapping the back buffer's colour takes the bound framebuffer as the back buffer's: the
    // shell calls it again whenever it makes its framebuffer anew. Another record forgets the
    // framebuffers made for its earlier buffers.
    RenderSurfaceGLES20* WrapColorBufferAsSurface(RenderSurfaceGLES20* surface, GLuint colorTexture,
                                                  GLuint renderbuffer, int width, int height, bool fullColor);
    RenderSurfaceGLES20* WrapDepthBufferAsSurface(RenderSurfaceGLES20* surface, GLuint depthTexture,
                                                  GLuint renderbuffer, int width, int height, bool depth24);
    // A new record for a buffer of the shell's, not the back buffer's.
    static RenderSurfaceGLES20* NewWrappedSurface(bool color);
    RenderSurfaceGLES20* GetBackBufferColor() { return &m_BackBufferColor; }
    RenderSurfaceGLES20* GetBackBufferDepth() { return &m_BackBufferDepth; }

    RenderSurfaceGLES20* GetActiveColor(int index) const;
    RenderSurfaceGLES20* GetActiveDepth() const { return m_ActiveDepth; }
    int GetActiveColorFormat() const;
    bool ActiveTargetIsColor() const;
    bool IsActiveSurfaceMultisampled() const;
    GLuint GetDefaultFramebuffer();
    // The context was replaced: the framebuffers are forgotten, not deleted.
    void ResetFramebufferCache();
    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }

private:
    void CreateColorStorage(RenderSurfaceGLES20& surface);
    void CreateDepthStorage(RenderSurfaceGLES20& surface);
    void AttachColor(int index, RenderSurfaceGLES20& surface, int mipLevel, int cubeFace);
    void AttachDepth(RenderSurfaceGLES20* surface);
    void CheckFramebuffer(GLuint framebuffer);
    void ApplyRenderSurfaceLoadFlags(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth, bool leaving);
    void DiscardRenderTargetContents(bool color, bool depth);
    void DropFramebuffersOf(const RenderSurfaceGLES20& surface);
    void WrapBuffer(RenderSurfaceGLES20& surface, GLuint texture, GLuint renderbuffer, int width, int height);
    void ForgetActive(const RenderSurfaceGLES20& surface);

    GfxDeviceGLES20& m_Device;
    RenderSurfaceGLES20 m_BackBufferColor;
    RenderSurfaceGLES20 m_BackBufferDepth;
    RenderSurfaceGLES20* m_ActiveColors[kMaxColorTargets] = {};
    int m_ActiveColorCount = 1;
    RenderSurfaceGLES20* m_ActiveDepth = nullptr;
    int m_ActiveMipLevel = 0;
    int m_ActiveFace = -1;
    GLuint m_DefaultFramebuffer = 0;
    bool m_DefaultFramebufferRead = false;
    // What a framebuffer was last given: attaching the same again and checking it is skipped,
    // since that is most of a switch's cost. A surface's storage never changes in place, and
    // every entry naming a destroyed surface is forgotten with it.
    struct Attachments
    {
        int count = 0;
        int mipLevel = 0;
        int cubeFace = 0;
        const RenderSurfaceGLES20* colors[kMaxColorTargets] = {};
        const RenderSurfaceGLES20* depth = nullptr;
        bool Names(const RenderSurfaceGLES20& surface) const;
        bool operator==(const Attachments& other) const;
    };
    struct Framebuffer
    {
        GLuint name = 0;
        bool attached = false;
        Attachments attachments;
    };
    std::map<std::pair<uint32_t, uint32_t>, Framebuffer> m_Framebuffers;
    std::set<GLuint> m_ReportedIncomplete;
};
