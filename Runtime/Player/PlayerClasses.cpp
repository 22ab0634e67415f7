#include "Runtime/Player/PlayerClasses.h"

#include "Runtime/Loading/LoadingClasses.h"
#include "Runtime/Mono/MonoClasses.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

void AnnouncePlayerClasses()
{
    // The player starts the modules below it too.
    AnnounceLoadingClasses();
    SetCoreClassCallbacks(TimeManager::kClassID, {&TimeManager::RegisterClass});
    SetCoreClassCallbacks(InputManager::kClassID, {&InputManager::RegisterClass, &InputManager::InitializeClass,
                                                   nullptr, &InputManager::CleanupClass});
    SetCoreClassCallbacks(QualitySettings::kClassID, {&QualitySettings::RegisterClass});
    SetCoreClassCallbacks(BuildSettings::kClassID, {&BuildSettings::RegisterClass});
    SetCoreClassCallbacks(PlayerSettings::kClassID, {&PlayerSettings::RegisterClass, &PlayerSettings::InitializeClass,
                                                     &PlayerSettings::InitializeClassAfterGraphics});
    AnnounceMonoClasses();
}
