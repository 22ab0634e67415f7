#pragma once
// A true OpenGL ES 2.0 context on Mesa (no window, no surface) with a framebuffer object of our
// own standing as the system framebuffer: RGBA8 colour and 24-bit depth with 8-bit stencil.
// Fails loudly (never skips) when GL is not there.

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HeadlessGLES2;

class GLES20TestContext
{
public:
    static constexpr int kDefaultSize = 16;

    explicit GLES20TestContext(int width = kDefaultSize, int height = kDefaultSize);
    ~GLES20TestContext();
    GLES20TestContext(const GLES20TestContext&) = delete;
    GLES20TestContext& operator=(const GLES20TestContext&) = delete;

    // Empty when the context is current and the framebuffer complete; else what failed.
    const std::string& Error() const { return m_Error; }
    GLuint GetFramebuffer() const { return m_Framebuffer; }
    // Binds the framebuffer and a viewport covering it.
    void Bind() const;
    // RGBA bytes of one pixel of the framebuffer, (0, 0) the bottom left.
    uint32_t ReadPixel(int x, int y) const;

private:
    std::unique_ptr<HeadlessGLES2> m_GL;
    int m_Width;
    int m_Height;
    GLuint m_Framebuffer = 0;
    GLuint m_Color = 0;
    GLuint m_DepthStencil = 0;
    std::string m_Error;
};
