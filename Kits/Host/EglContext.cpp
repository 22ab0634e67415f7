/*
 * Makes an OpenGL ES 2.0 context that is current without any surface, on Mesa's surfaceless
 * display. Contexts share that display through a user count, and the last one destroyed terminates
 * it. Create releases any earlier context first and cleans up through Destroy when a later step
 * fails.
 */
#include "Kits/Host/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Mesa hands out one surfaceless display per process; it stays initialised while any of our
// contexts uses it.
int s_DisplayUsers = 0;

// eglGetError reports on the latest EGL call, so this has to run right after the failure and
// before Destroy makes calls of its own.
std::string EglErrorText(const char* what)
{
    char code[16];
    snprintf(code, sizeof(code), "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}
}

bool EglContext::Create(std::string& error)
{
    Destroy();
    // The final 0 leaves a value already set in the environment alone.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        error = EglErrorText("eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA)") +
                "; is Mesa's EGL (libegl-mesa0) installed?";
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
    {
        error = EglErrorText("eglInitialize");
        return false;
    }
    // Counted only once initialisation has succeeded. From here on a failure must go through
    // Destroy, which lowers the count again; the returns above leave m_Display null and the count
    // untouched.
    ++s_DisplayUsers;
    m_Display = display;
    if (!ListHasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
    {
        error = "the EGL display cannot make a context current without a surface (no EGL_KHR_surfaceless_context)";
        Destroy();
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(display, configAttributes, &config, 1, &configCount))
    {
        error = EglErrorText("choosing an OpenGL ES 2.0 configuration");
        Destroy();
        return false;
    }
    // eglChooseConfig can succeed with no match, so the count needs its own test.
    if (configCount < 1)
    {
        error = "the EGL display offers no OpenGL ES 2.0 configuration";
        Destroy();
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        error = EglErrorText("eglCreateContext (OpenGL ES 2.0)");
        Destroy();
        return false;
    }
    m_Context = context;
    if (!MakeCurrent())
    {
        error = EglErrorText("eglMakeCurrent without a surface");
        Destroy();
        return false;
    }
    return true;
}

void EglContext::Destroy()
{
    if (!m_Display)
        return;
    if (m_Context)
    {
        // EGL puts off destroying a context while it is current, so it is released first.
        if (IsCurrent())
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_Display, m_Context);
        m_Context = nullptr;
    }
    if (--s_DisplayUsers == 0)
        eglTerminate(m_Display);
    // A null display makes a second Destroy return early, so one context cannot lower the count
    // twice.
    m_Display = nullptr;
}

bool EglContext::MakeCurrent()
{
    return m_Context && eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context);
}

bool EglContext::IsCurrent() const
{
    return m_Context && eglGetCurrentContext() == m_Context;
}

// Matches whole names in a space-separated list: a longer name that merely contains `name` is
// passed over and the search goes on behind it. A null list has no extensions.
bool EglContext::ListHasExtension(const char* extensions, const char* name)
{
    const size_t length = strlen(name);
    for (const char* at = extensions ? strstr(extensions, name) : nullptr; at; at = strstr(at + length, name))
    {
        // The start of the list is tested first, so at[-1] is not read in front of it.
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}
