// The managed test runner's program for the input classes: the player's and the platform's
// bindings over a 320 x 480 point view on a 640 x 960 pixel screen, fed through the host's touch
// objects, motion, location and controller services, with a desktop shell's keyboard and mouse
// wheel beside them. Cameras, GUI layers and 3D colliders are there too, for the mouse events'
// scenes, and audio and animation components for the interface's reactions to them.

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Kits/Host/GameControllers.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Kits/Host/LocationService.h"
#include "Kits/Host/MotionService.h"
#include "Kits/Host/Touch.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/IMGUI/IMGUIClasses.h"
#include "Runtime/IMGUI/IMGUIConnection.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Platform/PlatformConnection.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/TouchTable.h"
#include "Runtime/Platform/Testing/TouchTableResponder.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
View s_View(320.0f, 480.0f);
TouchTableResponder s_Responder;
TouchSource s_Touches;
MotionService s_Motion;
LocationService s_Location;
GameControllers s_Controllers;
ScreenManager s_Screen;
double s_Time = 1.0;

// What a desktop shell's event handlers got between two frames: key changes in order, typed text
// and wheel movement, written into the input manager at the next frame's input step.
struct ShellInput
{
    std::vector<std::pair<int, bool>> keys;
    std::string typed;
    float wheel = 0.0f;
};
ShellInput s_ShellInput;

void InputNatives_Touch(int phase, int finger, float x, float y, int taps)
{
    TouchReading reading;
    reading.phase = static_cast<TouchPhase>(phase);
    reading.finger = finger;
    reading.x = x;
    reading.y = y;
    reading.tapCount = taps;
    s_Time += 0.01;
    s_Touches.Deliver(reading, s_Time);
}

void InputNatives_Key(int keyCode, bool down)
{
    s_ShellInput.keys.emplace_back(keyCode, down);
}

void InputNatives_Type(MonoString* typed)
{
    s_ShellInput.typed += ConvertManagedString(typed);
}

void InputNatives_Wheel(float movement)
{
    s_ShellInput.wheel += movement;
}

// The first attached controller, an extended gamepad, made on first use.
GameController& Gamepad()
{
    if (s_Controllers.GetControllers().empty())
        s_Controllers.Add().extended = true;
    return *s_Controllers.GetControllers().front();
}

void InputNatives_Gamepad(float leftX, float leftY)
{
    Gamepad().pad.leftX = leftX;
    Gamepad().pad.leftY = leftY;
}

void InputNatives_PressPause()
{
    Gamepad().PressPause();
}

// The end of one frame and the pre-frame steps of the next: the device's touches and
// controllers, the shell's keys, text and wheel (after the touches, whose mouse emulation writes a
// wheel of 0), then the player loop's input step.
void InputNatives_Frame()
{
    InputManager& input = GetInputManager();
    input.InputEndFrame();
    UpdateTouchesForFrame();
    for (const std::pair<int, bool>& key : s_ShellInput.keys)
        input.SetKeyState(key.first, key.second);
    input.AddInputString(s_ShellInput.typed);
    Vector3f delta = input.GetMouseDelta();
    delta.z += s_ShellInput.wheel;
    input.SetMouseDelta(delta);
    s_ShellInput = ShellInput();
    input.ProcessInput();
}

void InputNatives_StartSensors(int accelerometerFrequency)
{
    GetPlayerSettings().accelerometerFrequency = accelerometerFrequency;
    StartMotionSensors();
}

void InputNatives_Accelerate(float x, float y, float z, double timestamp)
{
    s_Motion.DeliverAccelerometer({x, y, z, timestamp});
}

// The shell's screen orientation, from the recording double of the shell below.
void InputNatives_SetScreenOrientation(int orientation)
{
    static int s_Orientation;
    s_Orientation = orientation;
    GetPlatformServices().screenOrientation = [] { return s_Orientation; };
}

// Two axes of one name with the given values, after the default ones.
void InputNatives_AddAxes(MonoString* name, float first, float second)
{
    std::vector<InputAxis>& axes = GetInputManager().GetAxes();
    for (float value : {first, second})
    {
        InputAxis axis;
        axis.m_Name = ConvertManagedString(name);
        axis.value = value;
        axis.rawValue = value;
        axes.push_back(axis);
    }
}

void InputNatives_LocationFix(float latitude, float longitude)
{
    ScenarioEvent fix;
    fix.kind = ScenarioEventKind::kLocation;
    fix.location.latitude = latitude;
    fix.location.longitude = longitude;
    fix.location.timestamp = 1.7e9;
    s_Location.Deliver(fix);
}

float InputNatives_DesiredAccuracy() { return s_Location.GetDesiredAccuracy(); }
float InputNatives_DistanceFilter() { return s_Location.GetDistanceFilter(); }

// The frame's render as far as the GUI layers go: they take the elements enabled, disabled or made
// since the last one (nothing is drawn without textures or a device).
void InputNatives_RenderGUILayers()
{
    for (Camera* camera : GetCameraRegistry().GetAllCameras())
        RenderGUILayerOfCamera(*camera);
}

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.InputNatives::Touch", BindingFunction(InputNatives_Touch)},
    {"OrvunEngineTests.InputNatives::Frame", BindingFunction(InputNatives_Frame)},
    {"OrvunEngineTests.InputNatives::Key", BindingFunction(InputNatives_Key)},
    {"OrvunEngineTests.InputNatives::Type", BindingFunction(InputNatives_Type)},
    {"OrvunEngineTests.InputNatives::Wheel", BindingFunction(InputNatives_Wheel)},
    {"OrvunEngineTests.InputNatives::Gamepad", BindingFunction(InputNatives_Gamepad)},
    {"OrvunEngineTests.InputNatives::PressPause", BindingFunction(InputNatives_PressPause)},
    {"OrvunEngineTests.InputNatives::RenderGUILayers", BindingFunction(InputNatives_RenderGUILayers)},
    {"OrvunEngineTests.InputNatives::StartSensors", BindingFunction(InputNatives_StartSensors)},
    {"OrvunEngineTests.InputNatives::Accelerate", BindingFunction(InputNatives_Accelerate)},
    {"OrvunEngineTests.InputNatives::SetScreenOrientation", BindingFunction(InputNatives_SetScreenOrientation)},
    {"OrvunEngineTests.InputNatives::AddAxes", BindingFunction(InputNatives_AddAxes)},
    {"OrvunEngineTests.InputNatives::LocationFix", BindingFunction(InputNatives_LocationFix)},
    {"OrvunEngineTests.InputNatives::DesiredAccuracy", BindingFunction(InputNatives_DesiredAccuracy)},
    {"OrvunEngineTests.InputNatives::DistanceFilter", BindingFunction(InputNatives_DistanceFilter)},
};

void AddBindings()
{
    ConnectPlayer();
    // Cameras, render textures, GUI layers and colliders for the mouse events' targets.
    ConnectGraphics();
    ConnectRendering();
    ConnectGUI();
    ConnectPhysics();
    // The mouse events end with a 2D query.
    ConnectPhysics2D();
    ConnectAudio();
    ConnectAnimation();
    ConnectPlatform();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
    AnnounceGraphicsClasses();
    AnnounceRenderingClasses();
    AnnounceIMGUIClasses();
    AnnouncePhysicsModule();
}

// A recording double of the shell, which sits above this module's tests: a 640 x 960 screen and
// the host's sensor services the tests drive.
void ConnectRecordingShell()
{
    PlatformServices& services = GetPlatformServices();
    services.screenWidth = [] { return 640; };
    services.screenHeight = [] { return 960; };
    services.motion = &s_Motion;
    services.location = &s_Location;
    services.controllers = &s_Controllers;
}

void StartManagers()
{
    SetGameManager(kPlayerSettingsSlot, CreateGameManagerFromCode(PlayerSettings::kClassID));
    SetGameManager(kInputManagerSlot, CreateGameManagerFromCode(InputManager::kClassID));
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kPhysicsManagerSlot, CreateGameManagerFromCode(PhysicsManager::kClassID));
    ConnectRecordingShell();
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 640.0f, 960.0f));
    // The toolkit's tips and pans measure the screen through the managed screen.
    s_Screen.SetScreenSize(640.0f, 960.0f);
    SetScreenManager(&s_Screen);
    InitGuiEventDispatcher();
    GetTouchTable().SetRenderingView(&s_View);
    s_Touches.SetTarget(&s_View, &s_Responder);
    InitTouches();
}

void StopManagers()
{
    SetScreenManager(nullptr);
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    host.stopManagers = &StopManagers;
    const int status = RunManagedTests(argc, argv, host);
    ShutdownMotionSensors();
    return status;
}
