/*
 * Builds an offscreen framebuffer from renderbuffers, reads it back as an upright RGBA image and
 * tears it down. A name of 0 means that the object does not exist, and teardown and reading both
 * decide by that. Creation starts with a teardown and ends with one when it fails, so the object
 * holds either a complete framebuffer or none. The size is recorded only once the framebuffer is
 * known to be complete.
 */
#include "Kits/Host/SystemFramebuffer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Kits/Host/EglContext.h"

namespace
{
std::string GLErrorText(const char* what, GLenum code)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%04X", code);
    return std::string(what) + " failed (GL error " + text + ")";
}
}

bool SystemFramebuffer::Create(int width, int height, std::string& error, Format format)
{
    // Comes before the checks, so a call with a bad size also loses the previous framebuffer.
    Destroy();
    if (width <= 0 || height <= 0)
    {
        error = "the system framebuffer needs a size of at least 1 x 1, not " + std::to_string(width) + " x " +
                std::to_string(height);
        return false;
    }
    // Both extensions are asked for whatever the format, so a driver without either one fails
    // every Create.
    for (const char* extension : {"GL_OES_rgb8_rgba8", "GL_OES_packed_depth_stencil"})
    {
        if (!EglContext::ListHasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), extension))
        {
            error = std::string("the GL driver lacks ") + extension + ", which the system framebuffer needs";
            return false;
        }
    }
    GLuint names[2] = {0, 0};
    // Without depth only one name is generated and names[1] stays 0, which Destroy reads as no
    // depth renderbuffer.
    glGenRenderbuffers(format.depthStencil ? 2 : 1, names);
    m_ColorRenderbuffer = names[0];
    m_DepthStencilRenderbuffer = names[1];
    glBindRenderbuffer(GL_RENDERBUFFER, m_ColorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format.rgba8 ? GL_RGBA8_OES : GL_RGB565, width, height);
    if (format.depthStencil)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, m_DepthStencilRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    m_Framebuffer = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorRenderbuffer);
    if (format.depthStencil)
    {
        // One packed renderbuffer serves both attachment points, as core OpenGL ES 2 has no
        // combined depth and stencil point.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencilRenderbuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencilRenderbuffer);
    }

    // One check covers the calls above, because GL holds an error until it is read.
    const GLenum glError = glGetError();
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (glError != GL_NO_ERROR || status != GL_FRAMEBUFFER_COMPLETE)
    {
        char code[16];
        snprintf(code, sizeof(code), "0x%04X", status);
        error = glError != GL_NO_ERROR ? GLErrorText("making the system framebuffer", glError)
                                       : std::string("the system framebuffer is incomplete (status ") + code + ")";
        // The error text is already built, and the half-made objects go while their names are
        // still known.
        Destroy();
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Format = format;
    ++m_CreationCount;
    return true;
}

// Makes no GL calls when nothing was created, so an unused object can be destroyed without a
// context. The format and the creation count keep their values.
void SystemFramebuffer::Destroy()
{
    if (m_Framebuffer)
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        // Unbinds only our own framebuffer; a binding to another one is left as it was.
        if (static_cast<GLuint>(bound) == m_Framebuffer)
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLuint framebuffer = m_Framebuffer;
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (m_ColorRenderbuffer || m_DepthStencilRenderbuffer)
    {
        const GLuint names[2] = {m_ColorRenderbuffer, m_DepthStencilRenderbuffer};
        glDeleteRenderbuffers(m_DepthStencilRenderbuffer ? 2 : 1, names);
    }
    m_Framebuffer = 0;
    m_ColorRenderbuffer = 0;
    m_DepthStencilRenderbuffer = 0;
    m_Width = 0;
    m_Height = 0;
}

void SystemFramebuffer::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

bool SystemFramebuffer::ReadPixels(RgbaImage& image, std::string& error) const
{
    if (!m_Framebuffer)
    {
        error = "the system framebuffer does not exist";
        return false;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    // Rows must be packed tightly to fit the buffer sized below. With an alignment of 8, a row of
    // 3 pixels would grow from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Read in place (the caller's buffer is reused frame after frame), then turn the rows over.
    image.width = m_Width;
    image.height = m_Height;
    image.pixels.resize(static_cast<size_t>(m_Width) * m_Height * 4);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    const GLenum glError = glGetError();
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Checked after the state is restored, so a failed read leaves the binding and alignment as
    // found. The image has already been resized by then, so its contents count only on success.
    if (glError != GL_NO_ERROR)
    {
        error = GLErrorText("reading the system framebuffer", glError);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(m_Width) * 4;
    // GL gives the bottom row first, so rows are swapped from the outside in. With 5 rows, 0 swaps
    // with 4 and 1 with 3, and row 2 stays.
    for (int top = 0, bottom = m_Height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(&image.pixels[top * rowBytes], &image.pixels[top * rowBytes] + rowBytes,
                         &image.pixels[bottom * rowBytes]);
    return true;
}
