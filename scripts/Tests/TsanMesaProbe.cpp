// Mesa's driver calls one of our functions (the debug-message callback, inside the GL call that
// raised the message) while a thread of ours writes the counter that function writes, without a
// lock: a data race in our code whose one stack passes through the driver's library. Built by the
// tsan preset only; tsan-suppressions-tests.sh checks that the project's suppressions let
// ThreadSanitizer report it.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
int s_Counter = 0;  // unsynchronised on purpose
std::atomic<int> s_Messages{0};
// Relaxed, so that waiting for each other orders nothing.
std::atomic<bool> s_OtherStarted{false};

// Not inlined, so that the report names it.
__attribute__((noinline)) void GL_APIENTRY CountFromDriverCallback(GLenum, GLenum, GLuint, GLenum, GLsizei,
                                                                   const GLchar*, const void*)
{
    s_Counter = s_Counter + 1;
    s_Messages.fetch_add(1, std::memory_order_relaxed);
}

__attribute__((noinline)) void CountOnOurThread()
{
    s_OtherStarted.store(true, std::memory_order_relaxed);
    for (int i = 0; i < 1000; ++i)
        s_Counter = s_Counter + 1;
}

bool MakeContextCurrent()
{
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API))
        return false;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
        return false;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    return context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}
}  // namespace

int main()
{
    if (!MakeContextCurrent())
    {
        std::fprintf(stderr, "TsanMesaProbe: no OpenGL ES context\n");
        return 2;
    }
    auto debugCallback =
        reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKKHRPROC>(eglGetProcAddress("glDebugMessageCallbackKHR"));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!debugCallback || !extensions || !std::strstr(extensions, "GL_KHR_debug"))
    {
        std::fprintf(stderr, "TsanMesaProbe: the driver offers no debug messages\n");
        return 2;
    }
    glEnable(GL_DEBUG_OUTPUT_KHR);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_KHR);
    debugCallback(&CountFromDriverCallback, nullptr);
    std::thread other(&CountOnOurThread);
    while (!s_OtherStarted.load(std::memory_order_relaxed))
        std::this_thread::yield();
    // Each invalid enum makes the driver raise a message through the callback.
    for (int i = 0; i < 200; ++i)
        glEnable(0xFFFF);
    other.join();
    std::printf("TsanMesaProbe: %d driver messages, counted to %d\n", s_Messages.load(), s_Counter);
    std::exit(s_Messages.load() > 0 ? 0 : 3);
}
