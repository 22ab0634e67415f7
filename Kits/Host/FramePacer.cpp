/*
 * Bounds the frames queued in the driver with a small ring of EGL fences. Open looks up the fence
 * functions, FrameSubmitted fences each frame and first waits on the oldest when the ring is full,
 * and Close empties the ring. The function pointers are shared by the whole process.
 */
#include "Kits/Host/FramePacer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "Kits/Host/EglContext.h"

namespace
{
PFNEGLCREATESYNCKHRPROC s_CreateSync = nullptr;
PFNEGLCLIENTWAITSYNCKHRPROC s_ClientWaitSync = nullptr;
PFNEGLDESTROYSYNCKHRPROC s_DestroySync = nullptr;

bool LoadFenceFunctions(EGLDisplay display)
{
    if (!EglContext::ListHasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync"))
        return false;
    s_CreateSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    s_ClientWaitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    s_DestroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    return s_CreateSync && s_ClientWaitSync && s_DestroySync;
}
}

void FramePacer::Open(void* eglDisplay)
{
    // Pending fences belong to the old display, so they go before m_Display changes.
    Close();
    m_Display = eglDisplay;
    m_HasFences = eglDisplay && LoadFenceFunctions(static_cast<EGLDisplay>(eglDisplay));
}

void FramePacer::Close()
{
    for (; m_Count > 0; --m_Count)
    {
        s_DestroySync(static_cast<EGLDisplay>(m_Display), static_cast<EGLSyncKHR>(m_Pending[m_Oldest]));
        m_Oldest = (m_Oldest + 1) % kFramesInFlight;
    }
    m_Oldest = 0;
    m_Display = nullptr;
    m_HasFences = false;
}

void FramePacer::FrameSubmitted()
{
    EGLDisplay display = static_cast<EGLDisplay>(m_Display);
    // Waiting first frees a slot for the new fence: with two pending and m_Oldest 1, m_Oldest
    // becomes 0 and m_Count 1, and the new fence goes into slot (0 + 1) % 2 = 1.
    if (m_Count == kFramesInFlight)
    {
        EGLSyncKHR oldest = static_cast<EGLSyncKHR>(m_Pending[m_Oldest]);
        s_ClientWaitSync(display, oldest, 0, EGL_FOREVER_KHR);
        s_DestroySync(display, oldest);
        m_Oldest = (m_Oldest + 1) % kFramesInFlight;
        --m_Count;
    }
    EGLSyncKHR fence = m_HasFences ? s_CreateSync(display, EGL_SYNC_FENCE_KHR, nullptr) : EGL_NO_SYNC_KHR;
    if (fence == EGL_NO_SYNC_KHR)
    {
        // No fence to wait on later: finish this frame now rather than let frames pile up.
        glFinish();
        return;
    }
    // The fence must reach the driver, or waiting on it later could wait forever.
    glFlush();
    m_Pending[(m_Oldest + m_Count) % kFramesInFlight] = fence;
    ++m_Count;
}
