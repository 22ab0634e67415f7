#include "HeadlessGLES2.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>

namespace
{
std::string EGLFailure(const char* call)
{
    char text[96];
    snprintf(text, sizeof(text), "%s failed (EGL error 0x%04X)", call, eglGetError());
    return text;
}
}

HeadlessGLES2::HeadlessGLES2()
{
    // Without the override Mesa hands out ES 3.2 for a version-2 request; devices run true ES 2.0.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        m_Error = EGLFailure("eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA)");
        return;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
    {
        m_Error = EGLFailure("eglInitialize");
        return;
    }
    m_Display = display;
    // Surfaceless offers no window configs; rendering goes to framebuffer objects anyway.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(display, configAttributes, &config, 1, &configCount) ||
        configCount == 0)
    {
        m_Error = EGLFailure("eglChooseConfig for OpenGL ES 2");
        return;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        m_Error = EGLFailure("eglCreateContext");
        return;
    }
    m_Context = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        m_Error = EGLFailure("eglMakeCurrent without a surface");
}

HeadlessGLES2::~HeadlessGLES2()
{
    if (!m_Display)
        return;
    eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_Context)
        eglDestroyContext(m_Display, m_Context);
    // No eglTerminate: it unloads the driver, whose own allocations then look leaked to the leak
    // checker. The process ends soon after anyway.
}
