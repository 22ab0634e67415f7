#include "Runtime/Player/PlayerClasses.h"

#include "Runtime/Loading/LoadingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
void Announce(int classID, ClassCallback registerClass, ClassCallback initialize = nullptr,
              ClassCallback cleanup = nullptr, ClassCallback initializeAfterGraphics = nullptr)
{
    CoreClassCallbacks callbacks;
    callbacks.registerClass = registerClass;
    callbacks.initialize = initialize;
    callbacks.initializeAfterGraphics = initializeAfterGraphics;
    callbacks.cleanup = cleanup;
    SetCoreClassCallbacks(classID, callbacks);
}
}  // namespace

void AnnouncePlayerClasses()
{
    // The player starts the modules below it too.
    AnnounceLoadingClasses();
    Announce(TimeManager::kClassID, &TimeManager::RegisterClass);
    Announce(InputManager::kClassID, &InputManager::RegisterClass, &InputManager::InitializeClass,
             &InputManager::CleanupClass);
    Announce(QualitySettings::kClassID, &QualitySettings::RegisterClass);
    Announce(BuildSettings::kClassID, &BuildSettings::RegisterClass);
    Announce(PlayerSettings::kClassID, &PlayerSettings::RegisterClass, &PlayerSettings::InitializeClass, nullptr,
             &PlayerSettings::InitializeClassAfterGraphics);
    AnnounceScriptingClasses();
}
