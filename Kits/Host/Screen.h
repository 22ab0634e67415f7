#pragma once
// A screen the device shows: the built-in one (the display's framebuffer, fitted to its window)
// or an external one, headless, with a framebuffer of its own in the display's context. The
// host posts "UIScreenDidConnectNotification" and "UIScreenDidDisconnectNotification" with the
// screen as object when an external one comes and goes. Main thread only.

#include <cstdint>
#include <string>

#include "Kits/Host/SystemFramebuffer.h"

class Display;

constexpr const char* kScreenDidConnectNotification = "UIScreenDidConnectNotification";
constexpr const char* kScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

class Screen
{
public:
    // The main screen draws into the display.
    Screen(int widthPixels, int heightPixels, float scale, Display* mainDisplay);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool IsMain() const { return m_MainDisplay != nullptr; }
    // In points, portrait.
    float GetBoundsWidth() const { return m_WidthPixels / m_Scale; }
    float GetBoundsHeight() const { return m_HeightPixels / m_Scale; }
    float GetScale() const { return m_Scale; }
    int GetWidthPixels() const { return m_WidthPixels; }
    int GetHeightPixels() const { return m_HeightPixels; }

    // The drawable: its colour renderbuffer is the storage the shell's framebuffer uses. Remade
    // at a size and colour format (no depth: the shell keeps its own).
    bool CreateLayer(int width, int height, bool rgba8, std::string& error);
    void DestroyLayer();
    SystemFramebuffer& GetLayer();

    // Shows the layer: in the window of the main screen, nowhere for an external one.
    bool Present(std::string& error);
    uint64_t GetPresentCount() const { return m_PresentCount; }

private:
    int m_WidthPixels;
    int m_HeightPixels;
    float m_Scale;
    Display* m_MainDisplay;
    SystemFramebuffer m_OwnLayer;
    uint64_t m_PresentCount = 0;
};
