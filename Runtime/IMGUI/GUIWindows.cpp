/*
 * Keeps the windows that scripts declare and runs their functions later than the declaration.
 * DoWindow stores the rectangle, GUI colours, matrix and strong handles on the managed function,
 * skin and style; GUIWindow::OnGUI plays them back when an event arrives. BeginWindows, called
 * before a script gets the event, hands input to one chosen window, and EndWindows lays out or
 * paints the listed windows and then lets the handles go. A layout pass therefore has to declare
 * the windows before an input event can reach them. The window list is sorted front first by
 * depth, and the modal window lives outside it.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include <algorithm>
#include <cfloat>

#include <mono/metadata/object.h>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingTypeQueries.h"

namespace
{
// Only one window is dragged at a time.
Vector2f s_DragStartOffset;
// The window's size at mouse down, put back on each drag event so that dragging moves the window
// without resizing it.
Vector2f s_DragStartSize;

// Half-open test: the left and top edges are inside, the right and bottom ones outside. With x 0
// and width 10, 0 is inside and 10 is not, so two windows side by side don't both claim a point.
// An empty rectangle contains nothing.
bool Contains(const Rectf& rect, const Vector2f& p)
{
    return rect.x <= p.x && p.x < rect.x + rect.width && rect.y <= p.y && p.y < rect.y + rect.height;
}

// Not pinned: the collector may move the object, so the raw pointer is looked up anew through
// Target at each use. 0 stands for no object.
uint32_t StrongHandle(MonoObject* object)
{
    return object ? mono_gchandle_new(object, false) : 0;
}

// Zeroing the handle makes a second call harmless, which the window's destructor relies on after
// an earlier ReleaseHandles.
void FreeHandle(uint32_t& handle)
{
    if (handle)
        mono_gchandle_free(handle);
    handle = 0;
}

MonoObject* Target(uint32_t handle)
{
    return handle ? mono_gchandle_get_target(handle) : nullptr;
}

// Goes from the handle to the managed wrapper and from there to the native style in its slot; a
// missing or empty slot gives null, and OnGUI then draws no background.
const GUIStyle* NativeStyle(uint32_t handle)
{
    void** slot = GetWrapperNativePointerSlot(Target(handle));
    return slot ? static_cast<const GUIStyle*>(*slot) : nullptr;
}

// The GUI colours, enabled flag and matrix a window pass puts back.
struct SavedGUI
{
    explicit SavedGUI(const GUIState& state)
        : matrix(state.clipState.GetMatrix()), color(state.color), backgroundColor(state.backgroundColor),
          contentColor(state.contentColor), enabled(state.enabled)
    {
    }

    // The matrix goes back through SetMatrix together with the current event, as the hit tests
    // here read the event's mouse position after setting a matrix.
    void Restore(GUIState& state) const
    {
        state.clipState.SetMatrix(*state.currentEvent, matrix);
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
    }

    Matrix4x4f matrix;
    ColorRGBA color;
    ColorRGBA backgroundColor;
    ColorRGBA contentColor;
    int enabled;
};

// A window function may declare, focus or reorder windows: the walks go over the IDs as they were
// and find each window again before running it.
std::vector<int> WindowIDs(const GUIWindowState& windows)
{
    std::vector<int> ids;
    ids.reserve(windows.windows.size());
    for (const auto& window : windows.windows)
        ids.push_back(window->id);
    return ids;
}

// Searches the list without the modal window. A window that became modal or was dropped since its
// ID was taken is not found, so RunWindow passes over it.
GUIWindow* FindListed(GUIWindowState& windows, int id)
{
    for (const auto& window : windows.windows)
        if (window->id == id)
            return window.get();
    return nullptr;
}

void RunWindow(GUIState& state, int id)
{
    if (!state.windows)
        return;
    if (GUIWindow* window = FindListed(*state.windows, id))
        window->OnGUI(state);
}

void RunModalWindow(GUIState& state)
{
    if (state.windows && state.windows->modalWindow)
        state.windows->modalWindow->OnGUI(state);
}
}  // namespace

void GUIWindow::ReleaseHandles()
{
    FreeHandle(function);
    FreeHandle(skin);
    FreeHandle(style);
}

// Runs the window under the GUI state of its declaration: background first, then the managed
// function inside the window's own clip and control IDs. The colours, enabled flag and matrix stay
// changed on return; BeginWindows and EndWindows put them back with SavedGUI.
void GUIWindow::OnGUI(GUIState& state)
{
    InputEvent& event = *state.currentEvent;
    GUIWindowState& windows = *state.windows;
    const int windowID = id;
    state.color = color;
    state.backgroundColor = backgroundColor;
    state.contentColor = contentColor;
    state.enabled = enabled;
    state.clipState.SetMatrix(event, matrix);
    // DragWindow and GetCurrentGUIWindowID work from this while the function runs; it is null
    // again afterwards.
    windows.currentWindow = this;

    const bool isRepaint = event.type == InputEvent::kRepaint;
    // Tested after the window's matrix is set and before its clip is pushed, because rect is in
    // the coordinates outside the clip.
    const bool mouseInside = Contains(rect, event.mousePosition);
    if (isRepaint && mouseInside)
        state.mouseUsed = 1;
    const int savedShowKeyboardControl = state.showKeyboardControl;
    const bool focused = windows.focusedWindowID == windowID;
    // For the background, keyboard focus shows only if the window is focused and the flag was on
    // before. Inside the function the window's focus alone decides, and the old flag returns at
    // the end.
    state.showKeyboardControl = focused && savedShowKeyboardControl;
    if (isRepaint)
        if (const GUIStyle* background = NativeStyle(style))
            background->Draw(state, rect, title, mouseInside, false, focused, false);

    // Whatever the function pushes and leaves is popped with the window's own clip.
    const size_t clipDepth = state.clipState.GetEntries().size();
    state.clipState.Push(event, rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    // The window has its own ObjectGUIState, so its control IDs are counted apart from those of
    // the script being served; that script's state is put back after EndOnGUI.
    ObjectGUIState* savedObjectState = state.currentObjectState;
    state.BeginOnGUI(objectState);
    state.showKeyboardControl = focused;

    ScriptingManager* scripting = GetScriptingManagerPtr();
    // Without the scripting manager or the method the call is skipped, but the clip and GUI state
    // are still unwound below.
    ScriptingMethod* call = scripting ? scripting->GetCommonClasses().callWindowDelegate : nullptr;
    if (call)
    {
        ScriptingInvocation invocation(call);
        // Logging waits, because an exception may merely be a way to leave the GUI early:
        // EndGUIFromException is asked first, and the exception is logged only if the answer isn't
        // true.
        invocation.logException = false;
        ScriptingArguments& arguments = invocation.Arguments();
        // The arguments are positional, so their order and types have to match the managed method:
        // function, ID, skin, forceRect as an int, width, height, style.
        arguments.AddObject(Target(function));
        arguments.AddInt(windowID);
        arguments.AddObject(Target(skin));
        arguments.AddInt(forceRect ? 1 : 0);
        arguments.AddFloat(rect.width);
        arguments.AddFloat(rect.height);
        arguments.AddObject(Target(style));
        MonoObject* exception = nullptr;
        invocation.Invoke(&exception);
        if (exception)
        {
            void* exitArguments[] = {exception};
            MonoObject* handled = CallStaticMethodByClassName("GUIUtility", "EndGUIFromException", exitArguments);
            if (!BoxedBoolIsTrue(handled))
                LogManagedException(exception, 0, "");
        }
    }

    // The function may have made windows anew: nothing of this one is touched from here on.
    state.EndOnGUI();
    state.currentObjectState = savedObjectState;
    // Read from the state again instead of reusing the reference taken before the managed call.
    InputEvent& current = *state.currentEvent;
    // Goes back to the depth from before the window's push. With 2 entries before it and one left
    // behind by the function there are 4, so two are popped. The last remaining entry is not
    // popped.
    while (state.clipState.GetEntries().size() > std::max<size_t>(clipDepth, 1))
        state.clipState.Pop(current);
    if (state.windows)
        state.windows->currentWindow = nullptr;
    state.showKeyboardControl = savedShowKeyboardControl;
}

// Finds or makes the window for the ID and refreshes what OnGUI will need; the function itself
// isn't called here. The returned rectangle may differ from the one passed in when the window was
// dragged or moved.
Rectf GUIWindowState::DoWindow(GUIState& state, int id, const Rectf& rect, MonoObject* function,
                               const GUIContent& title, MonoObject* style, MonoObject* skin, bool forceRect,
                               bool isModal)
{
    if (!state.windows)
        state.windows = new GUIWindowState();
    GUIWindowState& windows = *state.windows;
    GUIWindow* window = windows.FindWindow(id);
    if (!window)
    {
        // Refused before anything is made: a new ID asking to be modal while another window is
        // modal gets its rectangle back and no window.
        if (isModal && windows.modalWindow)
        {
            ErrorString("You cannot show two modal windows at once");
            return rect;
        }
        std::unique_ptr<GUIWindow> made(new GUIWindow(id));
        window = made.get();
        if (isModal)
            windows.modalWindow = std::move(made);
        else
        {
            windows.windows.push_back(std::move(made));
            // A new window has depth -1 while sorted ones count from 0, so the next sort puts it
            // in front. Several new ones keep their order of declaration.
            windows.orderChanged = true;
        }
    }
    else if (isModal && windows.modalWindow.get() != window)
    {
        if (!windows.modalWindow)
        {
            // FindWindow found this window and it isn't the modal one, so it must be in the list.
            // Moving the unique_ptr leaves the object where it is, so window stays valid after the
            // emptied slot is erased.
            auto listed = std::find_if(windows.windows.begin(), windows.windows.end(),
                                       [window](const std::unique_ptr<GUIWindow>& w) { return w.get() == window; });
            windows.modalWindow = std::move(*listed);
            windows.windows.erase(listed);
            windows.orderChanged = true;
        }
        else
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
    }

    // A drag wins over the script's rectangle for one declaration. If the window was dragged to x
    // 120 while the script still passes 100, this call returns 120; the next one takes what the
    // script passes, so the script has to keep the returned value.
    if (window->moved)
        window->moved = false;
    else
        window->rect = rect;
    window->title.text = title.text;
    window->title.tooltip = title.tooltip;
    window->title.image = title.image;
    // The handles of the previous declaration have to go before new ones are stored, or they would
    // keep their objects alive for good.
    window->ReleaseHandles();
    window->style = StrongHandle(style);
    window->function = StrongHandle(function);
    window->skin = StrongHandle(skin);
    // Shields the window from the removal in EndWindows during this layout pass.
    window->used = true;
    // The GUI state as it is now is kept with the window, since by the time its function runs
    // other scripts may have changed it.
    window->enabled = state.enabled;
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    window->matrix = state.clipState.GetMatrix();
    window->forceRect = forceRect;
    return window->rect;
}

// Acts as a control within the window: mouse down inside r takes the hot control, drags move the
// window while it is held, and mouse up lets it go. The new position goes to the window and
// reaches the script through the next DoWindow.
void GUIWindowState::DragWindow(GUIState& state, const Rectf& r)
{
    GUIWindowState* windows = state.windows;
    if (!windows || !windows->currentWindow)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    GUIWindow& window = *windows->currentWindow;
    InputEvent& event = *state.currentEvent;
    EternalGUIState& eternal = *state.eternal;
    // Taken before the switch, for every event type, so that the numbering of the controls after
    // it doesn't depend on the event.
    const int id = state.GetControlID(0, kFocusPassive);
    const Vector2f& absolute = state.clipState.GetAbsoluteMouse();
    switch (state.GetTypeForControl(event, id))
    {
    case InputEvent::kMouseDown:
        if (Contains(r, event.mousePosition))
        {
            eternal.hotControl = id;
            event.type = InputEvent::kUsed;
            // The distance from the window's transformed corner to the mouse, in absolute
            // coordinates. With an identity matrix, a corner at (100, 50) and the mouse at (110,
            // 60) it is (10, 10); dragging to (130, 90) then puts the corner at (120, 80).
            s_DragStartOffset = absolute - MultiplyGUIPoint(window.matrix, Vector2f(window.rect.x, window.rect.y));
            s_DragStartSize = Vector2f(window.rect.width, window.rect.height);
        }
        break;
    case InputEvent::kMouseDrag:
        if (eternal.hotControl == id)
        {
            Matrix4x4f inverse;
            // The mouse is absolute while rect is stored before the window's matrix is applied, so
            // the target corner goes back through the inverse.
            Matrix4x4f::InvertFull(window.matrix, inverse);
            const Vector2f target = absolute - s_DragStartOffset;
            const Vector3f position = inverse.MultiplyPoint3(Vector3f(target.x, target.y, 0.0f));
            window.rect = Rectf(position.x, position.y, s_DragStartSize.x, s_DragStartSize.y);
            window.moved = true;
            event.type = InputEvent::kUsed;
        }
        break;
    case InputEvent::kMouseUp:
        if (eternal.hotControl == id)
        {
            eternal.hotControl = 0;
            event.type = InputEvent::kUsed;
        }
        break;
    default:
        break;
    }
}

void GUIWindowState::MoveWindow(GUIState& state, int id, const Rectf& rect)
{
    if (!state.windows)
        return;
    GUIWindow* window = state.windows->FindWindow(id);
    // An unchanged rectangle must not set moved, or the next declaration would pass over the
    // script's own rectangle for no reason.
    if (window && window->rect != rect)
    {
        window->rect = rect;
        window->moved = true;
    }
}

Rectf GUIWindowState::GetWindowRect(const GUIState& state, int id)
{
    if (!state.windows)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const GUIWindow* window = state.windows->FindWindow(id);
    return window ? window->rect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

Rectf GUIWindowState::GetWindowsBounds(const GUIState& state)
{
    if (!state.windows)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Rectf bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    // Grows the bounds to take in r: (0, 0, 10, 10) joined with (20, 5, 10, 10) gives (0, 0, 30,
    // 15). The stored rectangles are used as they are, without the windows' matrices.
    auto add = [&bounds](const Rectf& r) {
        const float xMin = std::min(bounds.x, r.x);
        const float yMin = std::min(bounds.y, r.y);
        const float xMax = std::max(bounds.x + bounds.width, r.x + r.width);
        const float yMax = std::max(bounds.y + bounds.height, r.y + r.height);
        bounds = Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
    };
    for (const auto& window : state.windows->windows)
        add(window->rect);
    if (state.windows->modalWindow)
        add(state.windows->modalWindow->rect);
    return bounds;
}

// The ID isn't checked against the existing windows. While a modal window is shown, -1 is turned
// away like any other ID that isn't its own.
void GUIWindowState::FocusWindow(int id)
{
    if (modalWindow && modalWindow->id != id)
        return;
    focusedWindowID = id;
}

// Takes a depth one below the smallest: with 0, 1, 2 the window gets -1. If another is raised
// before the next sort it gets -2 and ends up further in front. The modal window has no place in
// this order.
void GUIWindowState::BringWindowToFront(int id)
{
    if (modalWindow && modalWindow->id == id)
        return;
    GUIWindow* window = FindWindow(id);
    if (!window)
        return;
    int front = 0;
    for (const auto& w : windows)
        front = std::min(front, w->depth);
    window->depth = front - 1;
    orderChanged = true;
}

// The mirror of BringWindowToFront: with depths 0, 1, 2 the window gets 3, and the next sort
// numbers it 2.
void GUIWindowState::BringWindowToBack(int id)
{
    if (modalWindow && modalWindow->id == id)
        return;
    GUIWindow* window = FindWindow(id);
    if (!window)
        return;
    int back = 0;
    for (const auto& w : windows)
        back = std::max(back, w->depth);
    window->depth = back + 1;
    orderChanged = true;
}

GUIWindow* GUIWindowState::FindWindow(int id)
{
    if (GUIWindow* window = FindListed(*this, id))
        return window;
    return modalWindow && modalWindow->id == id ? modalWindow.get() : nullptr;
}

GUIWindow* GUIWindowState::FindWindowUnderMouse(GUIState& state)
{
    InputEvent& event = *state.currentEvent;
    if (modalWindow && Contains(modalWindow->rect, event.mousePosition))
        return modalWindow.get();
    // The list runs front first, so the first hit is the topmost window; the list has to be sorted
    // before this is called.
    for (const auto& window : windows)
    {
        state.clipState.SetMatrix(event, window->matrix);
        if (Contains(window->rect, event.mousePosition))
            return window.get();
    }
    return nullptr;
}

// Renumbering from 0 keeps -1 free to mean in front of the whole list, which new and clicked
// windows use. The stable sort keeps windows of equal depth in their present order.
void GUIWindowState::SortWindows()
{
    std::stable_sort(windows.begin(), windows.end(),
                     [](const std::unique_ptr<GUIWindow>& a, const std::unique_ptr<GUIWindow>& b) {
                         return a->depth < b->depth;
                     });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = int(i);
}

void GUIWindowState::ReleaseHandles()
{
    for (const auto& window : windows)
        window->ReleaseHandles();
    if (modalWindow)
        modalWindow->ReleaseHandles();
}

// Picks at most one target window for the event and runs it. No window function runs here for
// layout or repaint, where the work is marking windows unused or deciding hover.
void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow)
{
    if (!state.windows)
        return;
    GUIWindowState& windows = *state.windows;
    InputEvent& event = *state.currentEvent;
    // Taken before the search under the mouse, which changes the matrix, and before a window
    // function can change the rest.
    const SavedGUI saved(state);
    if (setupClipping)
        state.clipState.BeginOnGUI(event);
    if (windows.orderChanged)
        windows.SortWindows();
    const bool modal = !ignoreModalWindow && windows.modalWindow;
    const bool hot = state.eternal->hotControl != 0;
    GUIWindow* target = nullptr;
    switch (event.type)
    {
    case InputEvent::kMouseDown:
        // Cleared first, so a click outside the windows removes the window focus.
        windows.focusedWindowID = -1;
        target = modal ? windows.modalWindow.get() : windows.FindWindowUnderMouse(state);
        if (target)
        {
            // Depth -1 is below the renumbered ones, so the sort moves the window to index 0. The
            // target pointer survives, because sorting moves the unique_ptrs and not the windows.
            target->depth = -1;
            windows.focusedWindowID = target->id;
            windows.SortWindows();
        }
        break;
    case InputEvent::kMouseUp:
    case InputEvent::kMouseMove:
    case InputEvent::kMouseDrag:
        if (modal)
            target = windows.modalWindow.get();
        else
            target = hot ? windows.GetFocusedWindow() : windows.FindWindowUnderMouse(state);
        break;
    case InputEvent::kScrollWheel:
    case InputEvent::kDragUpdated:
    case InputEvent::kDragPerform:
    case InputEvent::kDragExited:
        target = modal ? windows.modalWindow.get() : windows.FindWindowUnderMouse(state);
        break;
    case InputEvent::kRepaint:
        state.eternal->allowHover = modal ? true : windows.FindWindowUnderMouse(state) == nullptr;
        // Put back what the search changed; a begun clip pass is ended as on every other event.
        saved.Restore(state);
        if (setupClipping)
            state.clipState.EndOnGUI(*state.currentEvent);
        return;
    case InputEvent::kLayout:
        // Declarations in the coming layout calls set the flag again, and EndWindows drops the
        // windows still unmarked.
        for (const auto& window : windows.windows)
            window->used = false;
        if (!ignoreModalWindow && windows.modalWindow)
            windows.modalWindow->used = false;
        break;
    default:
        target = modal ? windows.modalWindow.get() : windows.GetFocusedWindow();
        break;
    }

    // The function handle is 0 if the window wasn't declared since the handles were last released;
    // it is then skipped.
    if (target && target->function)
    {
        const int targetID = target->id;
        if (GUIWindow* window = windows.FindWindow(targetID))
            window->OnGUI(state);
    }
    // With a modal window up, mouse events it left unused are turned into kIgnore to keep them
    // from the scripts behind. Up, move and drag still pass while a control is hot, so that the
    // control holding the mouse can finish.
    if (state.windows && !ignoreModalWindow && state.windows->modalWindow)
    {
        InputEvent& current = *state.currentEvent;
        const int type = current.type;
        const bool noHot = state.eternal->hotControl == 0;
        if (type == InputEvent::kMouseDown || type == InputEvent::kScrollWheel ||
            (noHot && (type == InputEvent::kMouseUp || type == InputEvent::kMouseMove ||
                       type == InputEvent::kMouseDrag)))
            current.type = InputEvent::kIgnore;
    }
    saved.Restore(state);
    if (setupClipping)
        state.clipState.EndOnGUI(*state.currentEvent);
}

void EndWindows(GUIState& state, bool ignoreModalWindow)
{
    if (!state.windows)
        return;
    GUIWindowState& windows = *state.windows;
    const SavedGUI saved(state);
    // Kept in a local, because window functions may change the event's type.
    const int type = state.currentEvent->type;
    if (type == InputEvent::kRepaint)
    {
        GUIWindow* hovered = windows.modalWindow ? windows.modalWindow.get() : windows.FindWindowUnderMouse(state);
        const int hoveredID = hovered ? hovered->id : -1;
        const std::vector<int> ids = WindowIDs(windows);
        // Back to front, so the window at index 0 is painted last and lies on top.
        for (size_t i = ids.size(); i-- > 0;)
        {
            state.eternal->allowHover = ids[i] == hoveredID && !(state.windows && state.windows->modalWindow);
            RunWindow(state, ids[i]);
        }
        state.eternal->allowHover =
            !(!ignoreModalWindow && state.windows && state.windows->modalWindow);
    }
    else if (type == InputEvent::kLayout)
    {
        bool focusKept = false;
        // Walking backwards lets an erase shift only windows that were already visited. Erasing
        // also destroys the window and frees its handles.
        for (size_t i = windows.windows.size(); i-- > 0;)
        {
            GUIWindow& window = *windows.windows[i];
            if (!window.used)
            {
                windows.windows.erase(windows.windows.begin() + i);
                windows.orderChanged = true;
            }
            else if (window.id == windows.focusedWindowID)
                focusKept = true;
        }
        if (!ignoreModalWindow && windows.modalWindow && !windows.modalWindow->used)
            windows.modalWindow.reset();
        if (!focusKept)
            windows.focusedWindowID = -1;
        if (windows.orderChanged)
            windows.SortWindows();
        if (!ignoreModalWindow)
            RunModalWindow(state);
        // A snapshot of the IDs, as a function run here may change the list.
        for (int id : WindowIDs(windows))
            RunWindow(state, id);
    }
    saved.Restore(state);
    GUIWindowState* after = state.windows;
    // Nothing is released after layout, since the event pass that follows runs the functions
    // through these handles.
    if (after && type != InputEvent::kLayout && !(!ignoreModalWindow && after->modalWindow))
        after->ReleaseHandles();
}

void RepaintModalWindow(GUIState& state)
{
    if (!state.windows || !state.windows->modalWindow)
        return;
    const int type = state.currentEvent->type;
    if (type == InputEvent::kRepaint)
    {
        state.eternal->allowHover = true;
        RunModalWindow(state);
    }
    if (type != InputEvent::kLayout && state.windows)
        state.windows->ReleaseHandles();
}

bool HasModalWindow(const GUIState& state)
{
    return state.windows && state.windows->modalWindow;
}

IDList* GetFocusedWindowIDList(GUIState& state)
{
    if (!state.windows)
        return nullptr;
    GUIWindow* window = state.windows->GetFocusedWindow();
    // Points into the window itself, so it is good only as long as that window exists.
    return window ? &window->objectState.idList : nullptr;
}

int GetCurrentGUIWindowID()
{
    const GUIState* state = GetGUIStatePtr();
    if (!state || !state->windows || !state->windows->currentWindow)
        return -1;
    return state->windows->currentWindow->id;
}

void FocusGUIWindow(GUIState& state, int windowID)
{
    if (state.windows)
        state.windows->FocusWindow(windowID);
}

void ReleaseGUIWindowReferences(GUIWindowState* windows)
{
    if (windows)
        windows->ReleaseHandles();
}

// Windows still holding handles free them in their destructors, so the scripting runtime must
// still be up.
void DestroyGUIWindowState(GUIWindowState* windows)
{
    delete windows;
}
