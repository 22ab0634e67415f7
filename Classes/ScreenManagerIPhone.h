#pragma once
// The platform's screen manager: the screen's native and current size, the orientation the
// content has and the one scripts ask for, resolution requests and the sleep timeout (the
// application's idle timer). Main thread only.

#include "Runtime/Graphics/ScreenManager.h"

class Application;

class ScreenManagerIPhone : public ScreenManager
{
public:
    // Portrait is asked for until the player settings say otherwise: the shell forces any
    // requested fixed orientation each frame.
    explicit ScreenManagerIPhone(Application& application) : m_Application(application)
    {
        SetRequestedOrientation(kPortrait);
    }

    // At device creation: native size := current size := (width, height).
    void SetScreenSize(float width, float height) override;
    int GetNativeWidth() const { return m_NativeWidth; }
    int GetNativeHeight() const { return m_NativeHeight; }

    // Refused ("NPOT RTs are not supported: ignoring SetResolution") for a size other than the
    // native one when the device cannot make non-power-of-two render textures. Otherwise the
    // current size follows the orientation: landscape long side across, portrait short side.
    bool SetResolution(int width, int height, bool fullScreen, int refreshRate);
    void SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
    {
        SetResolution(width, height, fullScreen, refreshRate);
    }
    ScreenResolution GetCurrentResolution() const override { return {m_Width, m_Height, 60}; }
    // The size asked for, or the current one where none is pending.
    int GetPendingOrCurrentWidth() const { return m_RequestedWidth != -1 ? m_RequestedWidth : m_Width; }
    int GetPendingOrCurrentHeight() const { return m_RequestedHeight != -1 ? m_RequestedHeight : m_Height; }

    // The orientation the content now has; above 5 or unchanged is ignored. A change applies the
    // requested (or current) size in the new orientation.
    void SetScreenOrientation(int orientation) override;

    // Whether the mouse (the touches' average) lies on the screen, from 0 to the size inclusive.
    void SetCursorInsideWindow(bool inside) { m_CursorInsideWindow = inside; }
    bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }

    // -1 while the idle timer is disabled, else 15 seconds.
    int GetSleepTimeout() const override;
    // The idle timer is disabled exactly for -1.
    void SetSleepTimeout(int timeout) override;

private:
    Application& m_Application;
    int m_NativeWidth = 0;
    int m_NativeHeight = 0;
    bool m_CursorInsideWindow = false;
};
