// Runs the GUI classes' C# tests (ScriptingApi/Tests/GUI) inside the engine host with the GUI's
// bindings, the OpenGL ES 2.0 device on Mesa's headless context, the GUI event dispatcher and the
// sample's built-in resources (its fonts and materials), on a window of 200 × 100 pixels. A test
// may take the real-time clock over, as a headless player's frame clock does.

#include <iterator>
#include <memory>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/Bindings/GUIElementBindings.h"
#include "Runtime/IMGUI/Bindings/GraphicsTextureBindings.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/IMGUI/IMGUIConnection.h"
#include "Runtime/IMGUI/Testing/GUITestDevice.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/Bindings/NativeWrapperBindings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/UserAuthorizationManager.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Text/TextClasses.h"

namespace
{
// The screen automatic layout fits into; a test may give it another size.
ScreenManager s_Screen;

// The GUI's clip calls work inside a clip pass, as in an OnGUI.
void GUINatives_BeginClipPass()
{
    GUIState& state = GetGUIState();
    state.clipState.BeginOnGUI(*state.currentEvent);
}

void GUINatives_EndClipPass()
{
    GUIState& state = GetGUIState();
    state.clipState.EndOnGUI(*state.currentEvent);
}

// A GUI pass of one event of the given type at a mouse position, as an OnGUI of the test's own
// runs: the event is delivered into the current record, then the clip and GUI passes begin.
ObjectGUIState s_TestObjectState;

void GUINatives_BeginGUIPass(int type, const Vector2f* mousePosition)
{
    GUIState& state = GetGUIState();
    InputEvent event;
    event.type = type;
    event.mousePosition = *mousePosition;
    state.SetEvent(event);
    state.clipState.BeginOnGUI(*state.currentEvent);
    state.BeginOnGUI(s_TestObjectState);
}

void GUINatives_EndGUIPass()
{
    GUIState& state = GetGUIState();
    state.EndOnGUI();
    state.clipState.EndOnGUI(*state.currentEvent);
}

// One frame's GUI repaint.
void GUINatives_Repaint()
{
    GetGuiEventDispatcher().Repaint();
}

// The engine's real time from here on: the seconds given, until the next call.
double s_ClockSeconds = 0.0;
bool s_ClockInstalled = false;

double ReadTestClock()
{
    return s_ClockSeconds;
}

void GUINatives_SetClock(double seconds)
{
    s_ClockSeconds = seconds;
    if (!s_ClockInstalled)
    {
        SetElapsedRealtimeSource(&ReadTestClock);
        s_ClockInstalled = true;
    }
}

void GUINatives_SendMouse(int type, const Vector2f* position)
{
    SendTestMouseEvent(type, *position);
}

// The dialog the GUI sends its events to while an authorization request is pending.
MonoObject* GUINatives_UserAuthorizationDialog()
{
    MonoBehaviour* dialog = GetUserAuthorizationManager().GetDialogBehaviour();
    return dialog ? dialog->GetInstance() : nullptr;
}

void GUINatives_SetScreenSize(int width, int height)
{
    s_Screen.SetScreenSize(float(width), float(height));
}

int GUINatives_OwnedWrapperRecords()
{
    return int(CountOwnedWrapperRecords());
}

// The GUI elements' table, and the GUI's drawing call of Graphics.
MonoArray* GUINatives_RegisteredNames() { return BindingTableNames({GetGUIElementBindings()}); }
MonoArray* GUINatives_GraphicsTextureNames() { return BindingTableNames({GetGraphicsTextureBindings()}); }

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.GUINatives::RegisteredNames", BindingFunction(GUINatives_RegisteredNames)},
    {"OrvunEngineTests.GUINatives::GraphicsTextureNames", BindingFunction(GUINatives_GraphicsTextureNames)},
    {"OrvunEngineTests.GUINatives::OwnedWrapperRecords", BindingFunction(GUINatives_OwnedWrapperRecords)},
    {"OrvunEngineTests.GUINatives::BeginClipPass", BindingFunction(GUINatives_BeginClipPass)},
    {"OrvunEngineTests.GUINatives::EndClipPass", BindingFunction(GUINatives_EndClipPass)},
    {"OrvunEngineTests.GUINatives::Repaint", BindingFunction(GUINatives_Repaint)},
    {"OrvunEngineTests.GUINatives::SetClock", BindingFunction(GUINatives_SetClock)},
    {"OrvunEngineTests.GUINatives::SetScreenSize", BindingFunction(GUINatives_SetScreenSize)},
    {"OrvunEngineTests.GUINatives::UserAuthorizationDialog", BindingFunction(GUINatives_UserAuthorizationDialog)},
    {"OrvunEngineTests.GUINatives::INTERNAL_CALL_SendMouse", BindingFunction(GUINatives_SendMouse)},
    {"OrvunEngineTests.GUINatives::INTERNAL_CALL_BeginGUIPass", BindingFunction(GUINatives_BeginGUIPass)},
    {"OrvunEngineTests.GUINatives::EndGUIPass", BindingFunction(GUINatives_EndGUIPass)},
};

void AddBindings()
{
    ConnectPlayer();
    ConnectGraphics();
    ConnectShaders();
    ConnectMeshes();
    ConnectRendering();
    ConnectText();
    ConnectIMGUI();
    ConnectGUI();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
    AnnounceGraphicsClasses();
    AnnounceMeshesClasses();
    AnnounceShaderClasses();
    AnnounceRenderingClasses();
    AnnounceTextClasses();
}

void StartManagers()
{
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    StartGUITestDevice(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
    s_Screen.SetScreenSize(200.0f, 100.0f);
    SetScreenManager(&s_Screen);
    InitGuiEventDispatcher();
}

void StopManagers()
{
    CleanupGuiEventDispatcher();
    SetScreenManager(nullptr);
    SetElapsedRealtimeSource(nullptr);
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
    StopGUITestDevice();
    return status;
}
