#pragma once
// The engine's one record of the screen: size, full-screen state, orientation and the
// orientations automatic rotation may choose, cursor state, and the resolution and full-screen
// requests of scripts, applied once a frame by the player loop. The platform subclass overrides
// what talks to the device. Main thread only.

#include <vector>

#include "Runtime/Core/Utilities/SlotTable.h"

enum ScreenOrientation
{
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

// Bits of the autorotation mask.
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

// Filled by the modules above; cleared when the shell's screen manager goes.
#define ORVUN_SCREEN_MANAGER_HOOKS_SLOTS(SLOT)                                                  \
    /* The allowed orientations changed: the shell applies them again before the next frame. */ \
    SLOT(Shell, void (*)(), markOrientationSettingsDirty)                                      \
    /* The screen's size was set or changed: the on-screen cameras take it at once, so a      \
       script never sees a camera of another size than the screen. */                          \
    SLOT(Rendering, void (*)(), sizeChanged)

struct ScreenManagerHooks
{
    ORVUN_SCREEN_MANAGER_HOOKS_SLOTS(ORVUN_DECLARE_SLOT)
};
ScreenManagerHooks& GetScreenManagerHooks();

class ScreenManager
{
public:
    virtual ~ScreenManager() = default;

    // Applies the pending resolution request, else the pending full-screen request.
    virtual void ApplyPendingRequests();
    virtual void SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate);
    virtual std::vector<ScreenResolution> GetResolutions() const { return {}; }
    virtual ScreenResolution GetCurrentResolution() const { return {m_Width, m_Height, 0}; }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    virtual bool GetPlatformOptionA() const { return true; }
    virtual void SetPlatformOptionA(bool) {}
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual bool GetPlatformOptionB() const { return true; }
    virtual void SetPlatformOptionB(bool) {}
    virtual bool GetFocused() const { return m_Focused; }
    // Focus changes re-apply the cursor's visibility.
    virtual void SetFocused(bool focused);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool GetIsFullScreen() const { return m_FullScreen; }
    virtual int GetScreenOrientation() const { return m_Orientation; }
    virtual void SetScreenOrientation(int orientation) { m_Orientation = orientation; }
    // Rounded to the nearest pixel.
    virtual void SetScreenSize(float width, float height);

    void RequestResolution(int width, int height, bool fullScreen, int refreshRate);
    void RequestSetFullscreen(bool fullScreen);
    // Resizes to the current size only when the state changes.
    void SetFullscreen(bool fullScreen);

    void SetAllowedAutorotation(int orientationBit, bool allowed);
    int GetAutorotationMask() const { return m_AutorotationMask; }
    void SetAutorotationMask(int mask) { m_AutorotationMask = mask; }
    void InitAutorotationFromPlayerSettings();
    // The player setting's 0 to 3; other values change nothing.
    void SetRequestedOrientationFromPlayerSettings(int value);
    void SetRequestedOrientation(int orientation) { m_RequestedOrientation = orientation; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }

    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    void SetAllowCursorLock(bool allow);

protected:
    // Every change of m_Width or m_Height ends here.
    static void NotifySizeChanged();

    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullScreen = -1;
    int m_RequestedRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_Focused = false;
    bool m_FullScreen = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_AutorotationMask = 0;
    int m_Orientation = kPortrait;
    int m_RequestedOrientation = 0;
};

// The one screen manager from engine start to shutdown; null outside.
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
void SetScreenManager(ScreenManager* manager);
