// Runs the game assembly's C# tests inside the engine host: every engine module's bindings and
// classes, as the player connects them, and the platform's preferences over a user-defaults file of
// a temporary folder, written with the same store the player uses; the input and time managers, the
// quality and physics settings, the render texture pool, a screen of 960 × 640 pixels, Mesa's
// OpenGL ES 2.0 with the sample's built-in resources and the GUI's event dispatcher, whose repaint
// and mouse events the tests may ask for; and the shell's keyboard controller on a host of its own,
// which the tests type into as a scenario would. A test may take the game bundle's resources
// instead: its resource catalogue and built-in resources. The game's native plug-ins (alerts, the
// web view, the server address) answer on that host, and so do the engine's web requests, whose
// files a test reads by turning the host's main queue. The audio manager's kit mixes silently by a
// frame clock the tests advance, 1/60 s a mix, as the headless player's does.

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Classes/KeyboardBindings.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/Modules/EngineModules.h"
#include "Classes/SystemInfoBindings.h"
#include "Classes/Testing/GameResources.h"
#include "Classes/Testing/KeyboardTestNatives.h"
#include "Classes/Testing/TestHostFolder.h"
#include "Classes/Testing/TimeTestNatives.h"
#include "Kits/Audio/AudioOutput.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/UserDefaults.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/IMGUI/Testing/GUITestDevice.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/Bindings/ApplicationBindings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Testing/TempFolder.h"

namespace
{
std::string s_Folder;
std::string s_CopyBuffer;
std::unique_ptr<UserDefaults> s_Defaults;
ScreenManager s_Screen;
Host s_Host;
int s_AudioFrame = 0;

double AudioClock()
{
    return s_AudioFrame / 60.0;
}

// The audio step of one frame: 1/60 s more of mix.
void GameAudioNatives_MixFrame()
{
    ++s_AudioFrame;
    GetAudioManager().Update();
}

// One frame's GUI repaint, with the layout event before it.
void GameNatives_RepaintGUI()
{
    GetGuiEventDispatcher().Repaint();
}

// A mouse event at a GUI position.
void GameNatives_SendMouse(int type, float x, float y)
{
    SendTestMouseEvent(type, Vector2f(x, y));
}

// The pointer Input.mousePosition gives, as the device last reported it.
void GameNatives_SetMousePosition(float x, float y)
{
    GetInputManager().SetMousePosition(Vector2f(x, y));
}

// A key held or let go, as the device reports it; the edge shows until the frame ends.
void KeyStateNatives_SetKey(int keyCode, int down)
{
    GetInputManager().SetKeyState(keyCode, down != 0);
}

// The end of an input frame: edges of this frame clear.
void KeyStateNatives_EndFrame()
{
    GetInputManager().InputEndFrame();
}

// Another screen size, as a device with that screen reports it.
void LayoutHostNatives_SetScreenSize(int width, int height)
{
    s_Screen.SetScreenSize(float(width), float(height));
}

// The engine's time steps a frame as the player loop steps it before the scripts' frame.
void LayoutHostNatives_StepEngineTime()
{
    GetTimeManager().Update();
}

// A turn of the host between frames: its main queue and the downloading web archives.
void WebNatives_NextTurn()
{
    RunTestHostTurn(s_Host);
}

// The built game bundle's resources as its player has them.
MonoBoolean GameNatives_UseGameResources()
{
    return UseGameResources(ORVUN_GAME_BUNDLE);
}

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.PopupNatives::UseGameResources", BindingFunction(GameNatives_UseGameResources)},
    {"OrvunEngineTests.KeyStateNatives::SetKey", BindingFunction(KeyStateNatives_SetKey)},
    {"OrvunEngineTests.KeyStateNatives::EndFrame", BindingFunction(KeyStateNatives_EndFrame)},
    {"OrvunEngineTests.GameNatives::RepaintGUI", BindingFunction(GameNatives_RepaintGUI)},
    {"OrvunEngineTests.GameAudioNatives::MixFrame", BindingFunction(GameAudioNatives_MixFrame)},
    {"OrvunEngineTests.GameNatives::SendMouse", BindingFunction(GameNatives_SendMouse)},
    {"OrvunEngineTests.GameNatives::SetMousePosition", BindingFunction(GameNatives_SetMousePosition)},
    {"OrvunEngineTests.LayoutHostNatives::SetScreenSize", BindingFunction(LayoutHostNatives_SetScreenSize)},
    {"OrvunEngineTests.LayoutHostNatives::StepEngineTime", BindingFunction(LayoutHostNatives_StepEngineTime)},
    {"OrvunEngineTests.WebNatives::NextTurn", BindingFunction(WebNatives_NextTurn)},
};

// A double of the shell above the modules: the run's folder stands for the application's, so the
// tests' persistent files stay in it, and the copy buffer is a text of the run.
void ConnectTestShell()
{
    PlatformFolders& folders = GetPlatformFolders();
    folders.bundlePath = []() { return s_Folder + "/Game.app"; };
    folders.documentsDirectory = []() { return s_Folder + "/Documents"; };
    folders.cachesDirectory = []() { return s_Folder + "/Caches"; };
    folders.libraryDirectory = []() { return s_Folder + "/Library"; };
    ApplicationServices& shell = GetApplicationServices();
    shell.systemCopyBuffer = []() { return s_CopyBuffer; };
    shell.setSystemCopyBuffer = [](const std::string& text) { s_CopyBuffer = text; };
}

void AddBindings()
{
    ConnectTestShell();
    ConnectEngineModules();
    ConnectShellRequests();
    RegisterKeyboardBindings();
    RegisterSystemInfoBindings();
    AddKeyboardTestNatives(s_Host);
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
    AddTimeTestNatives();
}

void AnnounceClasses()
{
    AnnounceEngineModuleClasses();
}

void StartManagers()
{
    s_Defaults.reset(new UserDefaults(s_Folder + "/defaults.json"));
    PlayerPrefs::SetUserDefaults(s_Defaults.get());
    // The input text fields read their composition from, and the time a caret blinks by.
    SetGameManager(kInputManagerSlot, CreateGameManagerFromCode(InputManager::kClassID));
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    // The reflections switch per-pixel lights off while they draw.
    SetGameManager(kQualitySettingsSlot, CreateGameManagerFromCode(QualitySettings::kClassID));
    // The toolkit's drag and drop casts rays into the colliders, as the game's data holds physics settings.
    SetGameManager(kPhysicsManagerSlot, CreateGameManagerFromCode(PhysicsManager::kClassID));
    AudioKit::OutputSettings audio;
    audio.clock = &AudioClock;
    AudioKit::SetOutputSettings(audio);
    SetGameManager(kAudioManagerSlot, CreateGameManagerFromCode(AudioManager::kClassID));
    s_Screen.SetScreenSize(960.0f, 640.0f);
    SetScreenManager(&s_Screen);
    StartGUITestDevice(Rectf(0.0f, 0.0f, 960.0f, 640.0f));
    // The cameras' image filters and the scripts' temporary render textures come from the pool.
    CallService(GetEngineServices().createRenderTexturePool);
    InitGuiEventDispatcher();
    StartKeyboardTestHost(s_Host, s_Folder, 480.0f, 320.0f);
}

void StopManagers()
{
    // The kit's threads call scripts: they stop before the runtime does.
    GetAudioManager().CloseAudioSystem();
    DestroyPreloadManager();
    StopKeyboardTestHost();
    CleanupGuiEventDispatcher();
    StopGUITestDevice();
    SetScreenManager(nullptr);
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
    host.scriptAssemblies = {"OrvunGame.dll"};
    const TempFolder folder("game-managed");
    s_Folder = folder.Path();
    WriteTestHostFolder(folder, "com.orvun.gametests", 960, 640);
    // The game's plug-ins (alerts, the web view, the server address) reach this host.
    SetShellHost(&s_Host);
    const int status = RunManagedTests(argc, argv, host);
    SetShellHost(nullptr);
    return status;
}
