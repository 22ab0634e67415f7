#include "Runtime/IMGUI/Bindings/GUIBindings.h"

#include <iterator>

#include <mono/metadata/object.h>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/IMGUI/Bindings/GUIBindingArguments.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Player/Bindings/ApplicationBindings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/WideText.h"

namespace
{
constexpr int kBuiltinSkinCount = 3;
// The game skin in slot 0; the other slots stay empty in a player.
int s_BuiltinSkins[kBuiltinSkinCount] = {};
// Content without the skin is asked (and reports it) once, not on every GUI call.
bool s_GameSkinMissing = false;

// Made at engine start; a call before that gets a state of its own rather than none.
GUIState& State()
{
    InitGUIState();
    return GetGUIState();
}

InputEvent& CurrentEvent()
{
    return *State().currentEvent;
}



MonoString* ToManaged(const WideText* text)
{
    return text ? NewManagedStringFromUTF16(reinterpret_cast<const unsigned short*>(text->c_str())) : nullptr;
}

MonoObject* GetBuiltinSkin(int index)
{
    if (!s_GameSkinMissing && !PPtr<Object>(s_BuiltinSkins[0]).Resolve())
    {
        Object* skin = GetBuiltinResourceManager().GetResource(ClassID::MonoBehaviour, "GameSkin/GameSkin.guiskin");
        s_BuiltinSkins[0] = skin ? skin->GetInstanceID() : 0;
        s_GameSkinMissing = !skin;
    }
    if (index < 0 || index >= kBuiltinSkinCount)
        return nullptr;
    return NativeObjectToManaged(PPtr<Object>(s_BuiltinSkins[index]).Resolve());
}

// GUI
void GUI_get_color(ColorRGBA* value) { *value = State().color; }
void GUI_set_color(const ColorRGBA* value) { State().color = *value; }
void GUI_get_backgroundColor(ColorRGBA* value) { *value = State().backgroundColor; }
void GUI_set_backgroundColor(const ColorRGBA* value) { State().backgroundColor = *value; }
void GUI_get_contentColor(ColorRGBA* value) { *value = State().contentColor; }
void GUI_set_contentColor(const ColorRGBA* value) { State().contentColor = *value; }
MonoBoolean GUI_get_changed() { return State().changed != 0; }
void GUI_set_changed(MonoBoolean value) { State().changed = value ? 1 : 0; }
MonoBoolean GUI_get_enabled() { return State().enabled != 0; }
void GUI_set_enabled(MonoBoolean value) { State().enabled = value ? 1 : 0; }
MonoString* GUI_Internal_GetTooltip() { return ToManaged(State().GetTooltip()); }
// An empty tooltip is none.
void GUI_Internal_SetTooltip(MonoString* text)
{
    GUIState& state = State();
    const WideText wide = Utf8ToWide(ConvertManagedString(text));
    if (wide.empty())
    {
        state.mouseTooltip.reset();
        state.keyboardTooltip.reset();
        return;
    }
    state.SetMouseTooltip(wide);
    state.SetKeyboardTooltip(wide);
}
MonoString* GUI_Internal_GetMouseTooltip() { return ToManaged(State().mouseTooltip.get()); }
int GUI_get_depth() { return State().depth; }
void GUI_set_depth(int depth) { State().depth = depth; }

void GUI_DoLabel(const Rectf* rect, MonoObject* content, void* style)
{
    const GUIStyle& native = StyleAtAddress(style);
    DoLabel(State(), *rect, ContentInBuffer(content), native);
}

MonoBoolean GUI_DoButton(const Rectf* rect, MonoObject* content, void* style)
{
    const GUIStyle& native = StyleAtAddress(style);
    return DoButton(State(), *rect, ContentInBuffer(content), native);
}

MonoBoolean GUI_DoToggle(const Rectf* rect, int id, MonoBoolean value, MonoObject* content, void* style)
{
    const GUIStyle& native = StyleAtAddress(style);
    return DoToggle(State(), *rect, id, value != 0, ContentInBuffer(content), native);
}

void GUI_InitializeGUIClipTexture() { InitializeGUIClipTexture(); }
MonoObject* GUI_get_blendMaterial() { return NativeObjectToManaged(GetGUIBlendMaterial()); }
MonoObject* GUI_get_blitMaterial() { return NativeObjectToManaged(GetGUIBlitMaterial()); }
void GUI_SetNextControlName(MonoString* name) { State().SetNextControlName(ConvertManagedString(name)); }
MonoString* GUI_GetNameOfFocusedControl()
{
    return NewManagedStringOrEmpty(State().GetNameOfFocusedControl().c_str());
}
void GUI_FocusControl(MonoString* name) { State().FocusControl(ConvertManagedString(name)); }
MonoBoolean GUI_get_usePageScrollbars() { return 1; }
void GUI_InternalRepaintEditorWindow() {}

Rectf GUI_DoWindow(int id, const Rectf* rect, MonoObject* function, MonoObject* title, MonoObject* style,
                   MonoObject* skin, MonoBoolean forceRect)
{
    return GUIWindowState::DoWindow(State(), id, *rect, function, ContentInBuffer(title), style, skin, forceRect != 0,
                                    false);
}

Rectf GUI_DoModalWindow(int id, const Rectf* rect, MonoObject* function, MonoObject* title, MonoObject* style,
                        MonoObject* skin)
{
    return GUIWindowState::DoWindow(State(), id, *rect, function, ContentInBuffer(title), style, skin, true, true);
}

void GUI_DragWindow(const Rectf* rect) { GUIWindowState::DragWindow(State(), *rect); }
void GUI_BringWindowToFront(int id)
{
    if (GUIWindowState* windows = State().windows)
        windows->BringWindowToFront(id);
}
void GUI_BringWindowToBack(int id)
{
    if (GUIWindowState* windows = State().windows)
        windows->BringWindowToBack(id);
}
void GUI_FocusWindow(int id) { FocusGUIWindow(State(), id); }
void GUI_UnfocusWindow() { FocusGUIWindow(State(), -1); }
void GUI_Internal_BeginWindows() { BeginWindows(State(), false, true); }
void GUI_Internal_EndWindows() { EndWindows(State(), true); }

// LocalClock: the engine's real time, which the host drives.
double LocalClock_Internal_GetRealtime() { return GetElapsedRealtime(); }

// GUILayoutUtility
Rectf Layout_Internal_GetWindowRect(int id) { return GUIWindowState::GetWindowRect(State(), id); }
void Layout_Internal_MoveWindow(int id, const Rectf* rect) { GUIWindowState::MoveWindow(State(), id, *rect); }
Rectf Layout_GetWindowsBounds() { return GUIWindowState::GetWindowsBounds(State()); }

// GUIUtility
int Utility_GetControlID(int hint, int focusType) { return State().GetControlID(hint, focusType); }
int Utility_Internal_GetNextControlID2(int hint, int focusType, const Rectf* rect)
{
    return State().GetControlID(hint, focusType, *rect);
}
int Utility_GetPermanentControlID() { return GetEternalGUIState().nextPermanentID++; }
int Utility_Internal_GetHotControl() { return GetEternalGUIState().hotControl; }
void Utility_Internal_SetHotControl(int id) { GetEternalGUIState().hotControl = id; }
int Utility_get_keyboardControl() { return State().keyboardControl; }
void Utility_set_keyboardControl(int id) { State().keyboardControl = id; }
void Utility_UpdateUndoName() {}
void Utility_SetDidGUIWindowsEatLastEvent(MonoBoolean ate)
{
    if (GuiEventDispatcher* dispatcher = GetGuiEventDispatcherPtr())
        dispatcher->SetWindowsAteLastEvent(ate != 0);
}
MonoString* Utility_get_systemCopyBuffer()
{
    return NewManagedStringOrEmpty(QueryService(GetApplicationServices().systemCopyBuffer, std::string()).c_str());
}
void Utility_set_systemCopyBuffer(MonoString* text)
{
    CallService(GetApplicationServices().setSystemCopyBuffer, ConvertManagedString(text));
}
MonoObject* Utility_Internal_GetDefaultSkin(int) { return GetBuiltinSkin(0); }
MonoObject* Utility_Internal_GetBuiltinSkin(int index) { return GetBuiltinSkin(index); }
void Utility_Internal_ExitGUI() {}
int Utility_Internal_GetGUIDepth() { return State().onGUIDepth; }
MonoBoolean Utility_get_mouseUsed() { return State().mouseUsed != 0; }
void Utility_set_mouseUsed(MonoBoolean used) { State().mouseUsed = used ? 1 : 0; }
MonoBoolean Utility_get_hasModalWindow() { return HasModalWindow(State()); }
MonoBoolean Utility_get_textFieldInput()
{
    const InputManager* input = GetInputManagerPtr();
    return input && input->GetTextFieldInput();
}
void Utility_set_textFieldInput(MonoBoolean value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(value != 0);
}

// GUIClip
GUIClipState& Clip()
{
    return State().clipState;
}
void Clip_Push(const Rectf* rect, const Vector2f* scrollOffset, const Vector2f* renderOffset, MonoBoolean reset)
{
    Clip().Push(CurrentEvent(), *rect, *scrollOffset, *renderOffset, reset != 0);
}
void Clip_Pop() { Clip().Pop(CurrentEvent()); }
Rectf Clip_GetTopRect() { return Clip().GetTopRect(); }
MonoBoolean Clip_get_enabled() { return Clip().IsMouseInsideClip(); }
void Clip_Unclip_Vector2(Vector2f* point) { *point = Clip().UnclipPoint(*point); }
void Clip_Unclip_Rect(Rectf* rect) { *rect = Clip().UnclipRect(*rect); }
void Clip_Clip_Vector2(Vector2f* point) { *point = Clip().ClipPoint(*point); }
void Clip_Internal_Clip_Rect(Rectf* rect) { *rect = Clip().ClipRect(*rect); }
Rectf Clip_get_topmostRect() { return Clip().GetTopmostPhysicalRect(); }
void Clip_Reapply() { Clip().Reapply(CurrentEvent()); }
Matrix4x4f Clip_GetMatrix() { return Clip().GetMatrix(); }
void Clip_SetMatrix(const Matrix4x4f* matrix) { Clip().SetMatrix(CurrentEvent(), *matrix); }
Rectf Clip_get_visibleRect() { return Clip().GetVisibleRect(); }
void Clip_Internal_GetAbsoluteMousePosition(Vector2f* position) { *position = Clip().GetAbsoluteMouse(); }

#define ORVUN_CALL(klass, name, function) {"OrvunEngine." klass "::" name, BindingFunction(&function)}

const InternalCallEntry kGUIBindings[] = {
    ORVUN_CALL("GUI", "INTERNAL_get_color", GUI_get_color),
    ORVUN_CALL("GUI", "INTERNAL_set_color", GUI_set_color),
    ORVUN_CALL("GUI", "INTERNAL_get_backgroundColor", GUI_get_backgroundColor),
    ORVUN_CALL("GUI", "INTERNAL_set_backgroundColor", GUI_set_backgroundColor),
    ORVUN_CALL("GUI", "INTERNAL_get_contentColor", GUI_get_contentColor),
    ORVUN_CALL("GUI", "INTERNAL_set_contentColor", GUI_set_contentColor),
    ORVUN_CALL("GUI", "get_changed", GUI_get_changed),
    ORVUN_CALL("GUI", "set_changed", GUI_set_changed),
    ORVUN_CALL("GUI", "get_enabled", GUI_get_enabled),
    ORVUN_CALL("GUI", "set_enabled", GUI_set_enabled),
    ORVUN_CALL("GUI", "Internal_GetTooltip", GUI_Internal_GetTooltip),
    ORVUN_CALL("GUI", "Internal_SetTooltip", GUI_Internal_SetTooltip),
    ORVUN_CALL("GUI", "Internal_GetMouseTooltip", GUI_Internal_GetMouseTooltip),
    ORVUN_CALL("GUI", "get_depth", GUI_get_depth),
    ORVUN_CALL("GUI", "set_depth", GUI_set_depth),
    ORVUN_CALL("GUI", "INTERNAL_CALL_DoLabel", GUI_DoLabel),
    ORVUN_CALL("GUI", "INTERNAL_CALL_DoButton", GUI_DoButton),
    ORVUN_CALL("GUI", "INTERNAL_CALL_DoToggle", GUI_DoToggle),
    ORVUN_CALL("GUI", "InitializeGUIClipTexture", GUI_InitializeGUIClipTexture),
    ORVUN_CALL("GUI", "get_blendMaterial", GUI_get_blendMaterial),
    ORVUN_CALL("GUI", "get_blitMaterial", GUI_get_blitMaterial),
    ORVUN_CALL("GUI", "SetNextControlName", GUI_SetNextControlName),
    ORVUN_CALL("GUI", "GetNameOfFocusedControl", GUI_GetNameOfFocusedControl),
    ORVUN_CALL("GUI", "FocusControl", GUI_FocusControl),
    ORVUN_CALL("GUI", "get_usePageScrollbars", GUI_get_usePageScrollbars),
    ORVUN_CALL("GUI", "InternalRepaintEditorWindow", GUI_InternalRepaintEditorWindow),
    ORVUN_CALL("GUI", "INTERNAL_CALL_DoWindow", GUI_DoWindow),
    ORVUN_CALL("GUI", "INTERNAL_CALL_DoModalWindow", GUI_DoModalWindow),
    ORVUN_CALL("GUI", "INTERNAL_CALL_DragWindow", GUI_DragWindow),
    ORVUN_CALL("GUI", "BringWindowToFront", GUI_BringWindowToFront),
    ORVUN_CALL("GUI", "BringWindowToBack", GUI_BringWindowToBack),
    ORVUN_CALL("GUI", "FocusWindow", GUI_FocusWindow),
    ORVUN_CALL("GUI", "UnfocusWindow", GUI_UnfocusWindow),
    ORVUN_CALL("GUI", "Internal_BeginWindows", GUI_Internal_BeginWindows),
    ORVUN_CALL("GUI", "Internal_EndWindows", GUI_Internal_EndWindows),
    ORVUN_CALL("LocalClock", "Internal_GetRealtime", LocalClock_Internal_GetRealtime),
    ORVUN_CALL("GUILayoutUtility", "Internal_GetWindowRect", Layout_Internal_GetWindowRect),
    ORVUN_CALL("GUILayoutUtility", "INTERNAL_CALL_Internal_MoveWindow", Layout_Internal_MoveWindow),
    ORVUN_CALL("GUILayoutUtility", "GetWindowsBounds", Layout_GetWindowsBounds),
    ORVUN_CALL("GUIUtility", "GetControlID", Utility_GetControlID),
    ORVUN_CALL("GUIUtility", "INTERNAL_CALL_Internal_GetNextControlID2", Utility_Internal_GetNextControlID2),
    ORVUN_CALL("GUIUtility", "GetPermanentControlID", Utility_GetPermanentControlID),
    ORVUN_CALL("GUIUtility", "Internal_GetHotControl", Utility_Internal_GetHotControl),
    ORVUN_CALL("GUIUtility", "Internal_SetHotControl", Utility_Internal_SetHotControl),
    ORVUN_CALL("GUIUtility", "get_keyboardControl", Utility_get_keyboardControl),
    ORVUN_CALL("GUIUtility", "set_keyboardControl", Utility_set_keyboardControl),
    ORVUN_CALL("GUIUtility", "UpdateUndoName", Utility_UpdateUndoName),
    ORVUN_CALL("GUIUtility", "SetDidGUIWindowsEatLastEvent", Utility_SetDidGUIWindowsEatLastEvent),
    ORVUN_CALL("GUIUtility", "get_systemCopyBuffer", Utility_get_systemCopyBuffer),
    ORVUN_CALL("GUIUtility", "set_systemCopyBuffer", Utility_set_systemCopyBuffer),
    ORVUN_CALL("GUIUtility", "Internal_GetDefaultSkin", Utility_Internal_GetDefaultSkin),
    ORVUN_CALL("GUIUtility", "Internal_GetBuiltinSkin", Utility_Internal_GetBuiltinSkin),
    ORVUN_CALL("GUIUtility", "Internal_ExitGUI", Utility_Internal_ExitGUI),
    ORVUN_CALL("GUIUtility", "Internal_GetGUIDepth", Utility_Internal_GetGUIDepth),
    ORVUN_CALL("GUIUtility", "get_mouseUsed", Utility_get_mouseUsed),
    ORVUN_CALL("GUIUtility", "set_mouseUsed", Utility_set_mouseUsed),
    ORVUN_CALL("GUIUtility", "get_hasModalWindow", Utility_get_hasModalWindow),
    ORVUN_CALL("GUIUtility", "get_textFieldInput", Utility_get_textFieldInput),
    ORVUN_CALL("GUIUtility", "set_textFieldInput", Utility_set_textFieldInput),
    ORVUN_CALL("GUIClip", "INTERNAL_CALL_Push", Clip_Push),
    ORVUN_CALL("GUIClip", "Pop", Clip_Pop),
    ORVUN_CALL("GUIClip", "GetTopRect", Clip_GetTopRect),
    ORVUN_CALL("GUIClip", "get_enabled", Clip_get_enabled),
    ORVUN_CALL("GUIClip", "INTERNAL_CALL_Unclip_Vector2", Clip_Unclip_Vector2),
    ORVUN_CALL("GUIClip", "INTERNAL_CALL_Unclip_Rect", Clip_Unclip_Rect),
    ORVUN_CALL("GUIClip", "INTERNAL_CALL_Clip_Vector2", Clip_Clip_Vector2),
    ORVUN_CALL("GUIClip", "INTERNAL_CALL_Internal_Clip_Rect", Clip_Internal_Clip_Rect),
    ORVUN_CALL("GUIClip", "get_topmostRect", Clip_get_topmostRect),
    ORVUN_CALL("GUIClip", "Reapply", Clip_Reapply),
    ORVUN_CALL("GUIClip", "GetMatrix", Clip_GetMatrix),
    ORVUN_CALL("GUIClip", "INTERNAL_CALL_SetMatrix", Clip_SetMatrix),
    ORVUN_CALL("GUIClip", "get_visibleRect", Clip_get_visibleRect),
    ORVUN_CALL("GUIClip", "Internal_GetAbsoluteMousePosition", Clip_Internal_GetAbsoluteMousePosition),
};
#undef ORVUN_CALL
}  // namespace

void RegisterGUIBindings()
{
    AddInternalCalls(kGUIBindings, std::size(kGUIBindings));
}
