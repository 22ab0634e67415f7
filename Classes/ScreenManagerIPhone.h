#pragma once
// The platform's screen manager: the screen's native and current size, the orientation the
// content has and the one scripts ask for, resolution requests and the sleep timeout (the
// application's idle timer). Main thread only.

class Application;

enum ScreenOrientation
{
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

// Bits of the enabled-orientation mask.
enum EnabledOrientation
{
    kAutorotateToPortrait = 1,
    kAutorotateToPortraitUpsideDown = 2,
    kAutorotateToLandscapeLeft = 4,
    kAutorotateToLandscapeRight = 8,
};

struct ScreenResolution
{
    int width;
    int height;
    int refreshRate;
};

class ScreenManagerIPhone
{
public:
    explicit ScreenManagerIPhone(Application& application) : m_Application(application) {}

    // At device creation: native size := current size := (width, height).
    void SetScreenSize(int width, int height);
    int GetNativeWidth() const { return m_NativeWidth; }
    int GetNativeHeight() const { return m_NativeHeight; }

    // Refused ("NPOT RTs are not supported: ignoring SetResolution") for a size other than the
    // native one when the device cannot make non-power-of-two render textures. Otherwise the
    // current size follows the orientation: landscape long side across, portrait short side.
    bool SetResolution(int width, int height, bool fullScreen, int refreshRate);
    ScreenResolution GetCurrentResolution() const { return {m_Width, m_Height, 60}; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Asks for a size at the next frame; -1 means none.
    void RequestResolution(int width, int height);
    // The size asked for, or the current one where none is pending.
    int GetPendingOrCurrentWidth() const { return m_RequestedWidth != -1 ? m_RequestedWidth : m_Width; }
    int GetPendingOrCurrentHeight() const { return m_RequestedHeight != -1 ? m_RequestedHeight : m_Height; }

    // The orientation the content now has; above 5 or unchanged is ignored. A change applies the
    // requested (or current) size in the new orientation.
    void SetScreenOrientation(int orientation);
    int GetScreenOrientation() const { return m_Orientation; }
    void SetRequestedOrientation(int orientation) { m_RequestedOrientation = orientation; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    void SetEnabledOrientations(int mask) { m_EnabledOrientations = mask; }
    int GetEnabledOrientations() const { return m_EnabledOrientations; }

    // -1 while the idle timer is disabled, else 15 seconds.
    int GetSleepTimeout() const;
    // The idle timer is disabled exactly for -1.
    void SetSleepTimeout(int timeout);

private:
    Application& m_Application;
    int m_NativeWidth = 0;
    int m_NativeHeight = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_Orientation = kPortrait;
    int m_RequestedOrientation = kPortrait;
    int m_EnabledOrientations = 0;
};

// The one screen manager, made by the engine's start-up; null before.
ScreenManagerIPhone* GetScreenManagerPtr();
void SetScreenManager(ScreenManagerIPhone* manager);
