#pragma once
// The host's headless display for tests that run the OpenGL ES 2.0 device: a true ES 2.0 context
// on Mesa (no window, no surface) and the system framebuffer it draws to (RGBA8 colour, packed
// 24-bit depth and 8-bit stencil). Fails loudly (never skips) when GL is not there.

#include <cstdint>
#include <string>

#include "Kits/Host/Display.h"

class GfxDevice;

class GLES20TestContext
{
public:
    static constexpr int kDefaultSize = 16;

    explicit GLES20TestContext(int size = kDefaultSize);
    // The one context of a test program, of the default size, opened on first use: an ES 2.0
    // context cannot be made twice in a process.
    static GLES20TestContext& Shared();

    // Empty when the context is current with its framebuffer; else what failed.
    const std::string& Error() const { return m_Error; }
    uint32_t GetFramebuffer() const { return m_Display.GetSystemFramebuffer().GetFramebuffer(); }
    // Makes the context current and binds the framebuffer with a viewport covering it.
    void Bind();
    // Bind, and every other state back to what a new context starts with, no error pending: a
    // device made on the shared context assumes it, whatever the tests before left set.
    void BindWithDefaultState();
    // One triangle covering the target, from attribute 0 with no buffer bound.
    static void DrawFullTarget();
    // The RGBA bytes of one pixel as a word (red in the low byte), (0, 0) the bottom left.
    uint32_t ReadPixel(int x, int y) const;

private:
    mutable Display m_Display;
    std::string m_Error;
};

// Clears the target to opaque black and turns depth testing, depth writes and culling off, so that
// flat geometry in clip space covers exactly its pixels whatever its winding.
void PrepareFlatDrawing(GfxDevice& device);

// A "!!GLES" program that draws its uniform _Color wherever _glesVertex puts it.
extern const char kGLESColorProgram[];
