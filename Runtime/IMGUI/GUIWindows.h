#pragma once
// The entry points through which the event dispatcher and the GUI state reach the GUI windows.
// No window exists yet: windows are made by the window calls of the GUI controls, and until those
// are there no window state is ever created, so these find none.

struct GUIState;
struct GUIWindowState;
class IDList;

// Lays out (layout events), delivers the event to or computes the mouse-over of the windows;
// setupClipping begins their clip pass, ignoreModalWindow lets non-modal windows take part.
void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow);
// Lays out or paints the windows begun by BeginWindows.
void EndWindows(GUIState& state, bool ignoreModalWindow);
// Paints the modal window last, inside its own clip pass.
void RepaintModalWindow(GUIState& state);
bool HasModalWindow(const GUIState& state);
// The ID list of the focused window, null when no window has focus.
IDList* GetFocusedWindowIDList(GUIState& state);
// The window whose function is running, -1 outside every window.
int GetCurrentGUIWindowID();
// windowID -1 unfocuses every window.
void FocusGUIWindow(GUIState& state, int windowID);
// Drops the managed references the windows hold once an event is delivered.
void ReleaseGUIWindowReferences(GUIWindowState* windows);
void DestroyGUIWindowState(GUIWindowState* windows);
