/*
 * Fills the engine's service tables with function pointers and captureless lambdas, through which
 * the player loop, settings, scripts and render loop reach the GUI. ConnectIMGUI installs the
 * dispatcher's making, freeing and event step, and ConnectGUI installs the rest. The entries look
 * up the dispatcher or GUI state when they are called, so neither has to exist while connecting.
 * Around a script's OnGUI the enter and leave entries form a pair, linked by the pointer that
 * enter returns.
 */
#include "Runtime/IMGUI/IMGUIConnection.h"

#include "Runtime/IMGUI/Bindings/EventBindings.h"
#include "Runtime/IMGUI/Bindings/GUIBindings.h"
#include "Runtime/IMGUI/Bindings/GUIElementBindings.h"
#include "Runtime/IMGUI/Bindings/GUIStyleBindings.h"
#include "Runtime/IMGUI/Bindings/GraphicsTextureBindings.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/IMGUI/IMGUIClasses.h"
#include "Runtime/Loading/Screenshot.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Player/UserAuthorizationManager.h"
#include "Runtime/Rendering/RenderLoop.h"

namespace
{
void DispatchGUIEvents()
{
    if (GuiEventDispatcher* dispatcher = GetGuiEventDispatcherPtr())
        dispatcher->DispatchQueuedEvents();
    // The GUI's question for a pending authorization request lives as long as the request.
    GetUserAuthorizationManager().GetDialogBehaviour();
}

// Serves both the player loop and the screenshot service, and does nothing while no dispatcher
// exists.
void RepaintGUI()
{
    if (GuiEventDispatcher* dispatcher = GetGuiEventDispatcherPtr())
        dispatcher->Repaint();
}

// A script's OnGUI call is one clip pass in the script's own ID list.
void* EnterObjectGUIState(void* objectState)
{
    GUIState& state = GetGUIState();
    // Taken before the passes begin, so that a nested OnGUI call can hand the outer script's state
    // back on leaving.
    void* saved = state.currentObjectState;
    state.clipState.BeginOnGUI(*state.currentEvent);
    state.BeginOnGUI(*static_cast<ObjectGUIState*>(objectState));
    return saved;
}

// On a normal return the passes close in the reverse order of their opening. After an exception
// the clip state is closed first, by a call of its own that needs no event.
void LeaveObjectGUIState(void* saved, void*, bool fromException)
{
    GUIState& state = GetGUIState();
    if (fromException)
    {
        state.clipState.EndOnGUIFromException();
        state.EndOnGUI();
    }
    else
    {
        state.EndOnGUI();
        state.clipState.EndOnGUI(*state.currentEvent);
    }
    // Runs on both paths and after both passes have ended, so the enclosing script's state is
    // current again however the call finished.
    state.currentObjectState = static_cast<ObjectGUIState*>(saved);
}
}  // namespace

void ConnectIMGUI()
{
    EngineServices& engine = GetEngineServices();
    engine.createGUIEventDispatcher = &InitGuiEventDispatcher;
    engine.destroyGUIEventDispatcher = &CleanupGuiEventDispatcher;
    GetPlayerLoopServices().dispatchGUIEvents = &DispatchGUIEvents;
}

void ConnectGUI()
{
    AnnounceIMGUIClasses();
    RegisterEventBindings();
    RegisterGUIBindings();
    RegisterGUIStyleBindings();
    RegisterGUIElementBindings();
    RegisterGraphicsTextureBindings();
    GetEngineServices().setDefaultFontToBuiltin = [] { GUIStyle::SetDefaultFont(nullptr); };
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.repaintGUI = &RepaintGUI;
    GetScreenshotServices().repaintGUI = &RepaintGUI;
    loop.isTextFieldInputActive = [] {
        const InputManager* input = GetInputManagerPtr();
        return input && input->GetTextFieldInput();
    };
    GetSettingsHooks().hasModalWindow = [] {
        const GUIState* state = GetGUIStatePtr();
        return state && HasModalWindow(*state);
    };
    ScriptComponentServices& scripts = GetScriptComponentServices();
    // Hands out the dispatcher's own list, not a copy, so the pointer must not be kept past
    // CleanupGuiEventDispatcher.
    scripts.guiScripts = []() -> List<MonoBehaviour>* {
        GuiEventDispatcher* dispatcher = GetGuiEventDispatcherPtr();
        return dispatcher ? &dispatcher->GetBehaviours() : nullptr;
    };
    // The caller owns the state but sees only a void pointer; it must be freed through
    // destroyObjectGUIState, whose cast lets the destructor run.
    scripts.createObjectGUIState = []() -> void* { return new ObjectGUIState(); };
    scripts.destroyObjectGUIState = [](void* state) { delete static_cast<ObjectGUIState*>(state); };
    scripts.applyReadStyle = [](MonoObject* style) {
        ScriptingInvocationNoArgs apply(GetScriptingManager().GetCommonClasses().guiStyleApply);
        apply.object = style;
        apply.Invoke();
    };
    scripts.enterObjectGUIState = &EnterObjectGUIState;
    scripts.leaveObjectGUIState = &LeaveObjectGUIState;
    // Without a GUI state the answer is kIgnore, so callers need no null check of their own.
    scripts.currentEventType = [] {
        const GUIState* state = GetGUIStatePtr();
        return state ? state->currentEvent->type : int(InputEvent::kIgnore);
    };
    GetRenderLoopServices().renderGUILayer = &RenderGUILayerOfCamera;
}
