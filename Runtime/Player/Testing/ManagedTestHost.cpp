#include "Runtime/Mono/Testing/ManagedTestHost.h"

#include <string>

#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/Bindings/ApplicationBindings.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerSettings.h"

namespace ManagedTestHost
{
void AddBindings()
{
    RegisterApplicationBindings();
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
}

// A build of two levels whose files are not there, so nothing can load; a shell with fixed folders
// on a local network that cannot open URLs.
void StartManagers()
{
    ApplicationServices& shell = GetApplicationServices();
    shell.documentsPath = []() { return std::string("/home/player/Documents"); };
    shell.cachesPath = []() { return std::string("/home/player/Library/Caches"); };
    shell.internetReachability = []() { return 2; };
    SetGameManager(kPlayerSettingsSlot, CreateGameManagerFromCode(PlayerSettings::kClassID));
    SetGameManager(kInputManagerSlot, CreateGameManagerFromCode(InputManager::kClassID));
    GameManager* buildSettings = CreateGameManagerFromCode(BuildSettings::kClassID);
    SetGameManager(kBuildSettingsSlot, buildSettings);
    static_cast<BuildSettings*>(buildSettings)->levels = {"Assets/Title.unity", "Assets/Stage.unity"};
}
}  // namespace ManagedTestHost
