#pragma once
// The "system framebuffer" the engine draws to: our own framebuffer object with an RGBA8 (or
// RGB565) colour renderbuffer and, unless the shell keeps its own, a packed 24-bit depth / 8-bit
// stencil renderbuffer. It stands for the screen's drawable: presenting copies its colour to the window, or keeps it for a screenshot.
// Every call needs the GL context it was made in to be current.

#include <cstdint>
#include <string>

#include "Kits/Host/RgbaImage.h"

struct SystemFramebufferFormat
{
    // Else RGB565.
    bool rgba8 = true;
    bool depthStencil = true;
};

class SystemFramebuffer
{
public:
    SystemFramebuffer() = default;
    ~SystemFramebuffer() { Destroy(); }
    SystemFramebuffer(const SystemFramebuffer&) = delete;
    SystemFramebuffer& operator=(const SystemFramebuffer&) = delete;

    using Format = SystemFramebufferFormat;

    // Makes (or remakes, at a new size) the framebuffer and leaves it bound. False, with the
    // reason in `error`, when the driver lacks a needed format or the framebuffer is incomplete.
    bool Create(int width, int height, std::string& error, Format format = Format());
    void Destroy();

    void Bind() const;
    // Reads the colour, top row first. Restores the framebuffer binding it found.
    bool ReadPixels(RgbaImage& image, std::string& error) const;

    bool IsCreated() const { return m_Framebuffer != 0; }
    uint32_t GetFramebuffer() const { return m_Framebuffer; }
    uint32_t GetColorRenderbuffer() const { return m_ColorRenderbuffer; }
    uint32_t GetDepthStencilRenderbuffer() const { return m_DepthStencilRenderbuffer; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const Format& GetFormat() const { return m_Format; }
    // How often Create made the framebuffer.
    int GetCreationCount() const { return m_CreationCount; }

private:
    uint32_t m_Framebuffer = 0;
    uint32_t m_ColorRenderbuffer = 0;
    uint32_t m_DepthStencilRenderbuffer = 0;
    int m_Width = 0;
    int m_Height = 0;
    Format m_Format;
    int m_CreationCount = 0;
};
