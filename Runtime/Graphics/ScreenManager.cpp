/*
 * Holds the screen's state and defers resolution and full-screen requests until
 * ApplyPendingRequests runs. Requests wait in fields where -1 means none, and reach the device
 * through the virtual SetResolutionImmediate. Size and autorotation changes are passed on through
 * hooks, so other modules can react without being known here.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
ScreenManagerHooks s_Hooks;
}  // namespace

ScreenManagerHooks& GetScreenManagerHooks()
{
    return s_Hooks;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

ScreenManager& GetScreenManager()
{
    // Needs a registered manager; where there may be none, GetScreenManagerPtr can be tested for
    // null.
    return *s_ScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    // Only the pointer is stored: the previous manager is not deleted.
    s_ScreenManager = manager;
}

void ScreenManager::ApplyPendingRequests()
{
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullScreen == 1, m_RequestedRefreshRate);
        // Clearing the full-screen field as well keeps the block below from applying the same
        // request twice.
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreen = m_RequestedRefreshRate = -1;
    }
    if (m_RequestedFullScreen != -1)
    {
        SetFullscreen(m_RequestedFullScreen != 0);
        m_RequestedFullScreen = -1;
    }
}

void ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
}

void ScreenManager::SetFocused(bool focused)
{
    // Stored first, so a SetShowCursor override that asks GetFocused sees the new state.
    m_Focused = focused;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetScreenSize(float width, float height)
{
    // Adding a half before truncating rounds: 1919.6 becomes 1920. Both dimensions are stored
    // before the hook runs, so it never sees a mixed pair.
    m_Width = int(unsigned(width + 0.5f));
    m_Height = int(unsigned(height + 0.5f));
    NotifySizeChanged();
}

void ScreenManager::NotifySizeChanged()
{
    CallService(s_Hooks.sizeChanged);
}

void ScreenManager::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::RequestSetFullscreen(bool fullScreen)
{
    // Overwrites the flag of a waiting resolution request: 1280 x 720 windowed followed by full
    // screen true becomes one change to 1280 x 720 full screen.
    m_RequestedFullScreen = fullScreen ? 1 : 0;
}

void ScreenManager::SetFullscreen(bool fullScreen)
{
    if (fullScreen != GetIsFullScreen())
        SetResolutionImmediate(GetWidth(), GetHeight(), fullScreen, 0);
}

void ScreenManager::SetAllowedAutorotation(int orientationBit, bool allowed)
{
    if (allowed)
        m_AutorotationMask |= orientationBit;
    else
        m_AutorotationMask &= ~orientationBit;
    // Called even when the mask stays the same.
    CallService(s_Hooks.markOrientationSettingsDirty);
}

void ScreenManager::InitAutorotationFromPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (!settings)
        return;
    SetAllowedAutorotation(kAutorotateToPortrait, settings->allowedAutorotateToPortrait);
    SetAllowedAutorotation(kAutorotateToPortraitUpsideDown, settings->allowedAutorotateToPortraitUpsideDown);
    SetAllowedAutorotation(kAutorotateToLandscapeRight, settings->allowedAutorotateToLandscapeRight);
    SetAllowedAutorotation(kAutorotateToLandscapeLeft, settings->allowedAutorotateToLandscapeLeft);
}

void ScreenManager::SetRequestedOrientationFromPlayerSettings(int value)
{
    // The setting's order differs from the enum's: 2 selects kLandscapeRight, whose value is 4,
    // and 3 selects kLandscapeLeft.
    static const int kOrientations[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    if (value >= 0 && value < 4)
        m_RequestedOrientation = kOrientations[value];
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    // Withdrawing permission also releases a lock already held; granting it locks nothing.
    if (!allow)
        SetLockCursor(false);
}

ORVUN_LIST_SLOTS(ScreenManagerHooks, &GetScreenManagerHooks(), ORVUN_SCREEN_MANAGER_HOOKS_SLOTS)
