#include "Runtime/Graphics/Testing/GLES20TestContext.h"

#include <GLES2/gl2ext.h>

#include "Runtime/Core/Testing/HeadlessGLES2.h"

GLES20TestContext::GLES20TestContext(int width, int height)
    : m_GL(new HeadlessGLES2()), m_Width(width), m_Height(height)
{
    m_Error = m_GL->Error();
    if (!m_Error.empty())
        return;
    glGenRenderbuffers(1, &m_Color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glGenRenderbuffers(1, &m_DepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        m_Error = "the test framebuffer is incomplete (status " + std::to_string(status) + ")";
    glViewport(0, 0, width, height);
}

GLES20TestContext::~GLES20TestContext()
{
    if (m_Framebuffer)
        glDeleteFramebuffers(1, &m_Framebuffer);
    if (m_Color)
        glDeleteRenderbuffers(1, &m_Color);
    if (m_DepthStencil)
        glDeleteRenderbuffers(1, &m_DepthStencil);
}

void GLES20TestContext::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glViewport(0, 0, m_Width, m_Height);
}

uint32_t GLES20TestContext::ReadPixel(int x, int y) const
{
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return uint32_t(rgba[0]) | (uint32_t(rgba[1]) << 8) | (uint32_t(rgba[2]) << 16) | (uint32_t(rgba[3]) << 24);
}
