#include "Runtime/Graphics/Testing/GLES20TestContext.h"

#include <GLES2/gl2.h>

GLES20TestContext::GLES20TestContext(int size)
{
    Display::Settings settings;
    settings.width = size;
    settings.height = size;
    m_Display.Open(settings, m_Error);
}

void GLES20TestContext::Bind()
{
    m_Display.GetContext().MakeCurrent();
    const SystemFramebuffer& framebuffer = m_Display.GetSystemFramebuffer();
    framebuffer.Bind();
    glViewport(0, 0, framebuffer.GetWidth(), framebuffer.GetHeight());
}

uint32_t GLES20TestContext::ReadPixel(int x, int y) const
{
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return uint32_t(rgba[0]) | (uint32_t(rgba[1]) << 8) | (uint32_t(rgba[2]) << 16) | (uint32_t(rgba[3]) << 24);
}
