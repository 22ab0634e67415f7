// Runs the game assembly's C# tests inside the engine host: the player's bindings and classes, and
// the platform's preference bindings over a user-defaults file of a temporary folder, written
// with the same store the player uses.

#include <memory>
#include <string>

#include "Kits/Host/UserDefaults.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Platform/PlatformConnection.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Testing/TempFolder.h"

namespace
{
std::string s_Folder;
std::unique_ptr<UserDefaults> s_Defaults;

void AddBindings()
{
    ConnectPlayer();
    ConnectPlatform();
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
}

void StartManagers()
{
    s_Defaults.reset(new UserDefaults(s_Folder + "/defaults.json"));
    PlayerPrefs::SetUserDefaults(s_Defaults.get());
}

void StopManagers()
{
    PlayerPrefs::SetUserDefaults(nullptr);
    s_Defaults.reset();
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    host.stopManagers = &StopManagers;
    const TempFolder folder("game-managed");
    s_Folder = folder.Path();
    return RunManagedTests(argc, argv, host);
}
