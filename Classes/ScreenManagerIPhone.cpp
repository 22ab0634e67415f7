/*
 * Keeps the screen's size in step with its orientation. A resolution request and an orientation
 * change both end in SetResolution, which orders the two sides and announces the new size. The
 * sleep timeout has no storage beyond the idle timer's on or off state, so setting 60 reads back
 * as 15.
 */
#include "Classes/ScreenManagerIPhone.h"

#include <algorithm>

#include "Kits/Host/Application.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxCapabilities.h"

namespace
{
constexpr int kSleepTimeoutSeconds = 15;
}  // namespace

void ScreenManagerIPhone::SetScreenSize(float width, float height)
{
    ScreenManager::SetScreenSize(width, height);
    m_NativeWidth = m_Width;
    m_NativeHeight = m_Height;
}

bool ScreenManagerIPhone::SetResolution(int width, int height, bool, int)
{
    const bool native = width == m_NativeWidth && height == m_NativeHeight;
    if (!native && gGraphicsCaps.npotRenderTargetSupport == kNPOTNone)
    {
        ConsolePrintf("NPOT RTs are not supported: ignoring SetResolution\n");
        return false;
    }
    // The caller's order of sides does not matter: 960 by 640 in portrait becomes 640 by 960. In
    // an orientation outside these four the size stays as it was, yet the change is still
    // announced and true returned.
    const int longSide = std::max(width, height);
    const int shortSide = std::min(width, height);
    if (m_Orientation == kLandscapeLeft || m_Orientation == kLandscapeRight)
    {
        m_Width = longSide;
        m_Height = shortSide;
    }
    else if (m_Orientation == kPortrait || m_Orientation == kPortraitUpsideDown)
    {
        m_Width = shortSide;
        m_Height = longSide;
    }
    NotifySizeChanged();
    return true;
}

void ScreenManagerIPhone::SetScreenOrientation(int orientation)
{
    if (orientation == m_Orientation || orientation > kAutoRotation)
        return;
    // Must be stored before the call below, which reads it to order the sides.
    m_Orientation = orientation;
    SetResolution(GetPendingOrCurrentWidth(), GetPendingOrCurrentHeight(), true, 60);
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    return m_Application.IsIdleTimerDisabled() ? -1 : kSleepTimeoutSeconds;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    m_Application.SetIdleTimerDisabled(timeout == -1);
}
