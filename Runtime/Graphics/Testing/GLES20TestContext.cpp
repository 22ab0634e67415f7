#include "Runtime/Graphics/Testing/GLES20TestContext.h"

#include <GLES2/gl2.h>

#include "Runtime/Graphics/GLES20/VBOGLES20.h"
#include "Runtime/Graphics/GfxDevice.h"

const char kGLESColorProgram[] = R"(!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main()
{
    gl_Position = _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main()
{
    gl_FragColor = _Color;
}
#endif
)";

GLES20TestContext::GLES20TestContext(int size)
{
    Display::Settings settings;
    settings.width = size;
    settings.height = size;
    m_Display.Open(settings, m_Error);
}

GLES20TestContext& GLES20TestContext::Shared()
{
    static GLES20TestContext s_Context;
    return s_Context;
}

void GLES20TestContext::Bind()
{
    m_Display.GetContext().MakeCurrent();
    const SystemFramebuffer& framebuffer = m_Display.GetSystemFramebuffer();
    framebuffer.Bind();
    glViewport(0, 0, framebuffer.GetWidth(), framebuffer.GetHeight());
}

void GLES20TestContext::DrawFullTarget()
{
    const float corners[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, corners);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(0);
    // Drawn behind the device's back: it must set its own bindings and pointers again.
    ForgetBufferBindingsGLES20();
}

uint32_t GLES20TestContext::ReadPixel(int x, int y) const
{
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return uint32_t(rgba[0]) | (uint32_t(rgba[1]) << 8) | (uint32_t(rgba[2]) << 16) | (uint32_t(rgba[3]) << 24);
}

void PrepareFlatDrawing(GfxDevice& device)
{
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    DepthStateDesc noDepth;
    noDepth.depthFunc = kFuncAlways;
    noDepth.depthWrite = false;
    device.SetDepthState(device.CreateDepthState(noDepth));
    RasterStateDesc noCull;
    noCull.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(noCull));
}
