#pragma once
// The OpenGL ES 2.0 context everything draws with: Mesa's surfaceless EGL platform (no window
// system, no X server) and a context with no surface, current on the thread that made it. The
// frames go to our own framebuffer object (SystemFramebuffer).
//
// Mesa's version-2 context is really ES 3.2; MESA_GLES_VERSION_OVERRIDE=2.0 is set before EGL
// starts (unless the environment already sets it) so the device sees a true ES 2.0 context.

#include <string>

class EglContext
{
public:
    EglContext() = default;
    ~EglContext() { Destroy(); }
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // False, with the reason in `error`, when no display or ES 2.0 context can be made.
    bool Create(std::string& error);
    void Destroy();

    bool IsCreated() const { return m_Context != nullptr; }
    bool MakeCurrent();
    bool IsCurrent() const;

    // The EGLDisplay and EGLContext, for code that speaks EGL itself.
    void* GetDisplay() const { return m_Display; }
    void* GetContext() const { return m_Context; }

    // Whether a space-separated extension list (EGL's or GL's) names the extension exactly.
    static bool ListHasExtension(const char* extensions, const char* name);

private:
    void* m_Display = nullptr;
    void* m_Context = nullptr;
};
