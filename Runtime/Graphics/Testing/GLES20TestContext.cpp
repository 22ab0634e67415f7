/*
 * Opens a headless GL ES context and gives tests a known starting state, a draw over the whole
 * target and a way to read one pixel. The constructor leaves a failure to open in the error
 * string, so callers look at that before issuing GL calls. Binding comes first, since the state
 * reset, the draw and the read act on whatever context and framebuffer are current.
 */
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
    // Built on the first call and kept until the process ends, so GL state set by one test is
    // still there for the next.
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

void GLES20TestContext::BindWithDefaultState()
{
    Bind();
    for (GLenum capability : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE,
                              GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST, GL_STENCIL_TEST})
        glDisable(capability);
    glEnable(GL_DITHER);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(~0u);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBlendEquation(GL_FUNC_ADD);
    glDepthFunc(GL_LESS);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glPolygonOffset(0.0f, 0.0f);
    const SystemFramebuffer& framebuffer = m_Display.GetSystemFramebuffer();
    glScissor(0, 0, framebuffer.GetWidth(), framebuffer.GetHeight());
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // Counts down so that unit 0 is the active one when the loop ends, as in a new context;
    // counting up would leave the last unit active.
    for (GLint unit = units - 1; unit >= 0; --unit)
    {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (GLint attribute = 0; attribute < attributes; ++attribute)
        glDisableVertexAttribArray(GLuint(attribute));
    // Nor any error a test before left unread.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

void GLES20TestContext::DrawFullTarget()
{
    // In clip space the long edge from (3, -1) to (-1, 3) passes through (1, 1), so the triangle
    // covers the whole -1..1 square and clipping drops the rest.
    const float corners[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
    // With a buffer bound, GL would take the pointer below as an offset into it. As client memory,
    // corners is read at glDrawArrays and must live until then.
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
    // Red 0x11, green 0x22, blue 0x33 and alpha 0x44 give 0x44332211 on a host of either byte
    // order.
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
