#include "Runtime/Player/PlayerSettings.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CursorState.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/ManagerSerialize.h"
#include "Runtime/Player/SettingsHooks.h"

namespace
{
// Read on the main thread (and reloaded), or made by the bundle cache.
constexpr int kLoadedOnMainThread = 1;
constexpr int kLoadedByBundleCache = 2;

bool HasGfxDevice()
{
    const SettingsHooks& hooks = GetSettingsHooks();
    return hooks.hasGfxDevice && hooks.hasGfxDevice();
}
}  // namespace

IMPLEMENT_MANAGER_SERIALIZE(PlayerSettings)

void PlayerSettings::RegisterClass()
{
    if (!ClassRegistry::FindClass(Super::kClassID))
        Super::RegisterClass();
    ClassRegistry::RegisterClass(kClassID, Super::kClassID, "PlayerSettings", sizeof(PlayerSettings),
                                 &ProduceObject<PlayerSettings>, false);
}

void PlayerSettings::InitializeClass()
{
    RegisterFieldNameConversion("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldNameConversion("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::InitializeClassAfterGraphics()
{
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
    m_RenderingPath = std::min(std::max(m_RenderingPath, 0), 2);
    m_ActiveColorSpace = std::min(std::max(m_ActiveColorSpace, 0), 1);
}

bool PlayerSettings::GetAutoRotationAllowed(int orientation) const
{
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
    return hooks.hasSRGBSupport && hooks.hasSRGBSupport() ? m_ActiveColorSpace : 0;
}

void PlayerSettings::InstallDefaultCursor() const
{
    Object* texture = ResolveInstanceID(defaultCursor.GetInstanceID());
    if (!texture || !texture->IsDerivedFrom(CursorTextureReference::kTexture2DClassID))
        return;
    GetCursorState().SetDefaultCursor(texture->GetInstanceID(), cursorHotspot.x, cursorHotspot.y);
}

PlayerSettings& GetPlayerSettings()
{
    return *static_cast<PlayerSettings*>(GetGameManager(kPlayerSettingsSlot));
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetGameManagerIfExists(kPlayerSettingsSlot));
}
