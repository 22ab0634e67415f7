#pragma once
// Immediate-mode GUI windows: declared from scripts' OnGUI by ID, remembered from frame to frame,
// each with its own control IDs, keyboard focus and place in a stacking order that clicks change.
// Their functions run when the dispatcher reaches the window block of an event, so windows get the
// events over them first and are painted above most scripts' GUI. One modal window at a time
// takes every input. Main thread only.

#include <memory>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"

typedef struct _MonoObject MonoObject;

struct GUIWindow
{
    explicit GUIWindow(int windowID) : id(windowID) {}
    ~GUIWindow() { ReleaseHandles(); }
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    // The strong handles on the window function, skin and style, taken at each declaration.
    void ReleaseHandles();
    void OnGUI(GUIState& state);

    int id;
    ObjectGUIState objectState;
    int depth = -1;  // smaller is in front
    Rectf rect;
    GUIContent title;
    bool used = false;
    bool moved = false;  // dragged or moved: the next declaration keeps this rectangle
    bool forceRect = false;
    uint32_t function = 0;
    uint32_t skin = 0;
    uint32_t style = 0;
    ColorRGBA color;
    ColorRGBA backgroundColor;
    ColorRGBA contentColor;
    Matrix4x4f matrix;
    int enabled = 1;
};

struct GUIWindowState
{
    // Declares a window (made on its first declaration) and answers its rectangle.
    static Rectf DoWindow(GUIState& state, int id, const Rectf& rect, MonoObject* function, const GUIContent& title,
                          MonoObject* style, MonoObject* skin, bool forceRect, bool isModal);
    // Inside a window function: r (window coordinates) drags the window.
    static void DragWindow(GUIState& state, const Rectf& r);
    // The answers are zeros, and the changes nothing, without window state.
    static void MoveWindow(GUIState& state, int id, const Rectf& rect);
    static Rectf GetWindowRect(const GUIState& state, int id);
    static Rectf GetWindowsBounds(const GUIState& state);

    // id -1 unfocuses every window; refused for another ID while a modal window is shown.
    void FocusWindow(int id);
    void BringWindowToFront(int id);
    void BringWindowToBack(int id);
    // A window of the list, else the modal window of that ID, else null.
    GUIWindow* FindWindow(int id);
    GUIWindow* GetFocusedWindow() { return FindWindow(focusedWindowID); }
    // Leaves the GUI matrix at the last window tried: the caller restores it.
    GUIWindow* FindWindowUnderMouse(GUIState& state);
    // By depth, then depths renumbered 0, 1, 2...
    void SortWindows();
    void ReleaseHandles();

    std::vector<std::unique_ptr<GUIWindow>> windows;  // front first
    int focusedWindowID = -1;
    bool orderChanged = false;
    GUIWindow* currentWindow = nullptr;
    std::unique_ptr<GUIWindow> modalWindow;
};

// Delivers the current event to the windows (a mouse down focuses and raises the one under the
// mouse); in repaint events only decides whether the scripts behind may show hover.
// setupClipping begins their clip pass; ignoreModalWindow lets the modal window take no part.
void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow);
// Lays out (dropping the windows no script declared) or paints the windows.
void EndWindows(GUIState& state, bool ignoreModalWindow);
// Paints the modal window last.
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
