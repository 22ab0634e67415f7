// The managed test runner's program: the runner with the player's bindings, classes and managers.

#include <iterator>
#include <string>

#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Loading/Screenshot.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/Bindings/ApplicationBindings.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/UserAuthorizationManager.h"
#include "Testing/TempFolder.h"

namespace
{
// The run's own sandbox home, deleted at the end.
std::string s_Home;

// The pending screenshot request, as "<path> x<super size>".
MonoString* PlayerNatives_LastScreenshot()
{
    return StdStringToManaged(GetPendingScreenshotPath() + " x" + std::to_string(GetPendingScreenshotSuperSize()));
}

// What the GUI asks the user-authorization manager for every frame.
MonoObject* PlayerNatives_UserAuthorizationDialog()
{
    MonoBehaviour* dialog = GetUserAuthorizationManager().GetDialogBehaviour();
    return dialog ? dialog->GetInstance() : nullptr;
}

// One frame of the clock; with a capture frame rate set, its step is exactly 1 / rate.
void PlayerNatives_StepClock()
{
    GetTimeManager().Update();
}

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.PlayerNatives::StepClock", BindingFunction(PlayerNatives_StepClock)},
    {"OrvunEngineTests.PlayerNatives::LastScreenshot", BindingFunction(PlayerNatives_LastScreenshot)},
    {"OrvunEngineTests.PlayerNatives::UserAuthorizationDialog", BindingFunction(PlayerNatives_UserAuthorizationDialog)},
};

void AddBindings()
{
    ConnectPlayer();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
}

// A build of two levels whose files are not there, so nothing can load; a clock at rest; a shell
// with a sandbox of its own (its folders not made yet) on a local network that cannot open URLs or tell its
// language.
// A recording double of the shell, which sits above this module's tests: its folders and the
// application services the tests read.
void ConnectRecordingShell()
{
    PlatformFolders& folders = GetPlatformFolders();
    folders.bundlePath = []() { return s_Home + "/Game.app"; };
    folders.documentsDirectory = []() { return s_Home + "/Documents/"; };
    folders.cachesDirectory = []() { return s_Home + "/Library/Caches"; };
    folders.libraryDirectory = []() { return s_Home + "/Library"; };
    ApplicationServices& shell = GetApplicationServices();
    shell.internetReachability = []() { return 2; };
}

void StartManagers()
{
    ConnectRecordingShell();
    SetGameManager(kPlayerSettingsSlot, CreateGameManagerFromCode(PlayerSettings::kClassID));
    SetGameManager(kInputManagerSlot, CreateGameManagerFromCode(InputManager::kClassID));
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    GameManager* buildSettings = CreateGameManagerFromCode(BuildSettings::kClassID);
    SetGameManager(kBuildSettingsSlot, buildSettings);
    static_cast<BuildSettings*>(buildSettings)->levels = {"Assets/Title.unity", "Assets/Stage.unity"};
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    const TempFolder home("managed-home");
    s_Home = home.Path();
    return RunManagedTests(argc, argv, host);
}
