#pragma once
// The device's screen: the ES 2.0 context, the system framebuffer the engine draws to, and, in a
// windowed run, the window that shows it. Headless, a presented frame simply stays in the
// framebuffer, where a screenshot reads it. The window's views (RootView) lie over the
// framebuffer: they are drawn onto what the window shows and what a screenshot saves.

#include <cstdint>
#include <functional>
#include <string>

#include "Kits/Host/EglContext.h"
#include "Kits/Host/FramePacer.h"
#include "Kits/Host/RootView.h"
#include "Kits/Host/SdlWindow.h"
#include "Kits/Host/SystemFramebuffer.h"

class Display
{
public:
    struct Settings
    {
        // The screen in pixels and the pixels per point (the window is opened in points).
        int width = 0;
        int height = 0;
        float scale = 1.0f;
        bool window = false;
        std::string title;
    };

    Display() = default;
    ~Display() { Close(); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Makes the context current, the system framebuffer (left bound) and the window. False, with
    // the reason in `error`, when any of them cannot be made; nothing stays open then.
    bool Open(const Settings& settings, std::string& error);
    void Close();

    bool IsOpen() const { return m_Context.IsCreated(); }
    bool IsWindowed() const { return m_Window.IsOpen(); }
    EglContext& GetContext() { return m_Context; }
    SystemFramebuffer& GetSystemFramebuffer() { return m_Framebuffer; }
    // Null in a headless run.
    SdlWindow* GetWindow() { return m_Window.IsOpen() ? &m_Window : nullptr; }

    // Remakes the system framebuffer at a new size in pixels (its contents are lost) and fits
    // the window to it. On failure there is no framebuffer until a Resize succeeds.
    bool Resize(int width, int height, std::string& error,
                SystemFramebuffer::Format format = SystemFramebuffer::Format());

    // The views over the framebuffer; none when null.
    void SetViews(const RootView* views) { m_Views = views; }
    // What the window shows over the frame and its views (the alerts), drawn on each frame it shows.
    using Overlay = std::function<void(RgbaImage& frame)>;
    void SetOverlay(Overlay overlay) { m_Overlay = std::move(overlay); }
    // The frame the window showed last, overlay and all; empty headless.
    const RgbaImage& GetShownFrame() const { return m_PresentedFrame; }

    // Shows the framebuffer's colour in the window; headless it is kept as it is, the frame's
    // drawing handed to the driver with at most two frames in flight.
    bool Present(std::string& error);
    uint64_t GetPresentCount() const { return m_PresentCount; }
    size_t GetFramesInFlight() const { return m_Pacer.GetFramesInFlight(); }

    // Writes the framebuffer's colour, under the views, as a PNG file.
    bool WriteScreenshot(const std::string& path, std::string& error);
    // Shows a picture made without the framebuffer (the launch frame) in the window; headless
    // there is nothing to show it on.
    bool ShowPicture(const RgbaImage& picture, std::string& error);

private:
    Settings m_Settings;
    EglContext m_Context;
    SystemFramebuffer m_Framebuffer;
    SdlWindow m_Window;
    FramePacer m_Pacer;
    const RootView* m_Views = nullptr;
    Overlay m_Overlay;
    // Kept between frames so that presenting to the window does not allocate.
    RgbaImage m_PresentedFrame;
    uint64_t m_PresentCount = 0;
};
