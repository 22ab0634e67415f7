/*
 * Loads and stores the player's build options, corrects out-of-range values and hands the default
 * cursor to the cursor state. Transfer defines the stored layout, and CheckConsistency clamps two
 * of the values. The cursor needs a graphics device, so it is installed from OnLoaded when a
 * device exists, or from InitializeClassAfterGraphics for settings that were loaded earlier. The
 * rest of the engine reaches the single instance through the game manager table, using the two
 * getters at the end.
 */
#include "Runtime/Player/PlayerSettings.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CursorState.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Player/SettingsHooks.h"

namespace
{
// An unfilled hook counts as having no device.
bool HasGfxDevice()
{
    const SettingsHooks& hooks = GetSettingsHooks();
    return hooks.hasGfxDevice && hooks.hasGfxDevice();
}
}  // namespace

// The order of these calls is the order of the stored data, and the Align calls are part of it.
// Moving, adding or dropping one makes existing data read into the wrong fields.
template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(AndroidProfiler);
    transfer.Align();
    TRANSFER(defaultScreenOrientation);
    TRANSFER(targetDevice);
    TRANSFER(targetGlesGraphics);
    // Below, a 1 becomes 6 and a 2 becomes 0. Neither result is mapped again, so passing through
    // here repeatedly changes nothing more.
    TRANSFER(targetResolution);
    // Older resolution codes, whichever way the fields go.
    if (targetResolution == 1)
        targetResolution = 6;
    else if (targetResolution == 2)
        targetResolution = 0;
    TRANSFER(accelerometerFrequency);
    transfer.Align();
    TRANSFER(companyName);
    transfer.Align();
    TRANSFER(productName);
    transfer.Align();
    TRANSFER(defaultCursor);
    transfer.Transfer(cursorHotspot, "cursorHotspot", kMetaFlagVectorValueType);
    TRANSFER(defaultScreenWidth);
    TRANSFER(defaultScreenHeight);
    TRANSFER(defaultScreenWidthWeb);
    TRANSFER(defaultScreenHeightWeb);
    TRANSFER(m_RenderingPath);
    TRANSFER(m_MobileRenderingPath);
    TRANSFER(m_ActiveColorSpace);
    TRANSFER(m_MTRendering);
    TRANSFER(m_MobileMTRendering);
    TRANSFER(m_UseDX11);
    // Three bools come just before; the padding has to sit here, ahead of the int that follows.
    transfer.Align();
    TRANSFER(iosShowActivityIndicatorOnLoading);
    TRANSFER(androidShowActivityIndicatorOnLoading);
    TRANSFER(displayResolutionDialog);
    TRANSFER(allowedAutorotateToPortrait);
    TRANSFER(allowedAutorotateToPortraitUpsideDown);
    TRANSFER(allowedAutorotateToLandscapeRight);
    TRANSFER(allowedAutorotateToLandscapeLeft);
    TRANSFER(useOSAutorotation);
    TRANSFER(use32BitDisplayBuffer);
    TRANSFER(use24BitDepthBuffer);
    transfer.Align();
    TRANSFER(defaultIsFullScreen);
    TRANSFER(defaultIsNativeResolution);
    TRANSFER(runInBackground);
    TRANSFER(captureSingleScreen);
    // The stored names of this field and the next contain spaces, so they can't be taken from the
    // field names.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    TRANSFER(enableHWStatistics);
    TRANSFER(usePlayerLog);
    TRANSFER(stripPhysics);
    TRANSFER(forceSingleInstance);
    TRANSFER(resizableWindow);
    TRANSFER(reservedFlag);
    TRANSFER(gpuSkinning);
    TRANSFER(xboxPIXTextureCapture);
    TRANSFER(xboxEnableAvatar);
    TRANSFER(xboxEnableKinect);
    TRANSFER(xboxEnableKinectAutoTracking);
    TRANSFER(xboxEnableFitness);
    transfer.Align();
    TRANSFER(macFullscreenMode);
    TRANSFER(xboxSpeechDB);
    TRANSFER(xboxEnableHeadOrientation);
    TRANSFER(xboxEnableGuest);
    transfer.Align();
    TRANSFER(wiiHio2Usage);
    TRANSFER(wiiLoadingScreenRectPlacement);
    transfer.Transfer(wiiLoadingScreenBackground, "wiiLoadingScreenBackground", kMetaFlagVectorValueType);
    TRANSFER(wiiLoadingScreenPeriod);
    TRANSFER(wiiLoadingScreenFileName);
    transfer.Align();
    TRANSFER(wiiLoadingScreenRect);
    // AspectRatios aligns at the end of its own Transfer, so none is needed before the string that
    // follows.
    TRANSFER(m_SupportedAspectRatios);
    TRANSFER(iPhoneBundleIdentifier);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

void PlayerSettings::InitializeClass()
{
    // A value stored as defaultWebScreenWidth ends up in defaultScreenWidthWeb.
    RegisterFieldNameConversion("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldNameConversion("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::InitializeClassAfterGraphics()
{
    // The settings may not be loaded yet, hence the pointer form; in that case OnLoaded installs
    // the cursor later.
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->InstallDefaultCursor();
}

void PlayerSettings::OnLoaded(int mode)
{
    if ((mode == kLoadedOnMainThread || mode == kLoadedByBundleCache) && HasGfxDevice())
        InstallDefaultCursor();
}

void PlayerSettings::CheckConsistency()
{
    // Raised to the lower bound first, then cut to the upper: -3 gives 0, 7 gives 2, and 1 stays
    // 1.
    m_RenderingPath = std::min(std::max(m_RenderingPath, 0), 2);
    m_ActiveColorSpace = std::min(std::max(m_ActiveColorSpace, 0), 1);
}

bool PlayerSettings::GetAutoRotationAllowed(int orientation) const
{
    // The numbers follow the order in which Transfer stores the four flags, with landscape right
    // before landscape left.
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

int PlayerSettings::GetEffectiveColorSpace() const
{
    const SettingsHooks& hooks = GetSettingsHooks();
    // A stored 1 is returned only if the hook is filled and answers true; otherwise the result is
    // 0, while GetDesiredColorSpace still reports 1.
    return hooks.hasSRGBSupport && hooks.hasSRGBSupport() ? m_ActiveColorSpace : 0;
}

void PlayerSettings::InstallDefaultCursor() const
{
    Object* texture = defaultCursor.Resolve();
    // CursorTexture carries just a class ID and a name, so the reference resolves to a plain
    // Object and its class is checked here before use.
    if (!texture || !texture->IsDerivedFrom(CursorTexture::kClassID))
        return;
    GetCursorState().SetDefaultCursor(texture->GetInstanceID(), cursorHotspot.x, cursorHotspot.y);
}

PlayerSettings& GetPlayerSettings()
{
    // A reference can't express missing settings. Code that may run before they are loaded should
    // use GetPlayerSettingsPtr and test for null.
    return *static_cast<PlayerSettings*>(GetGameManager(kPlayerSettingsSlot));
}

PlayerSettings* GetPlayerSettingsPtr()
{
    // The cast is unchecked and relies on this slot holding nothing but a PlayerSettings.
    return static_cast<PlayerSettings*>(GetGameManagerIfExists(kPlayerSettingsSlot));
}
