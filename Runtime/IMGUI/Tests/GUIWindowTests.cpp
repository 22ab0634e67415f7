// GUI windows declared by real OnGUI scripts through the GUI's internal calls: focus and stacking
// by clicks, windows no longer declared, the modal window, dragging, the window errors, the
// bounds of all windows, and a window function that throws.

#include <cfloat>
#include <memory>

#include "GUIScriptFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
// Declares each window from a script of its own and reads the resulting window state straight from
// the dispatcher, so a test can compare what the scripts asked for with what the GUI kept.
class GUIWindowTest : public GUIScriptTest
{
protected:
    // The host is returned so that a test can set further fields, such as "modal" or "drag",
    // before it delivers the first event.
    MonoBehaviour* AddWindow(int id, float x, float y, float width = 50.0f, float height = 50.0f)
    {
        MonoBehaviour* host = AddScript("WindowHost");
        SetInt(host, "windowID", id);
        SetFloat(host, "x", x);
        SetFloat(host, "y", y);
        SetFloat(host, "width", width);
        SetFloat(host, "height", height);
        return host;
    }

    const GUIWindowState* Windows() { return Dispatcher().GetKeyboardState().windows; }

    // Lists the IDs from front to back, so "2;1;" means that window 2 lies on top. The modal
    // window is held apart from this list and doesn't appear.
    std::string Order()
    {
        std::string order;
        for (const auto& window : Windows()->windows)
            order += std::to_string(window->id) + ";";
        return order;
    }

    // The window belongs to the list and may go at a later layout, so look it up again after an
    // event instead of keeping the pointer.
    const GUIWindow* Find(int id)
    {
        for (const auto& window : Windows()->windows)
            if (window->id == id)
                return window.get();
        return nullptr;
    }
};

TEST_F(GUIWindowTest, AClickRaisesAndFocusesTheWindowUnderTheMouseAndAClickOutsideUnfocusesAll)
{
    AddWindow(1, 0.0f, 0.0f);
    AddWindow(2, 20.0f, 20.0f);
    // Window 1 covers 0 to 50 on both axes and window 2 covers 20 to 70. A mouse up outside both
    // gets them declared without raising or focusing either.
    Deliver(Mouse(InputEvent::kMouseUp, 300.0f, 300.0f));
    ASSERT_NE(nullptr, Windows());
    EXPECT_EQ("1;2;", Order()) << "declaration order while no window was clicked";
    // (60, 60) lies in window 2 only, (30, 30) in both and (5, 5) in window 1 only. The second
    // click shows that the stacking decides, and the third that a window at the back can still be
    // reached where it sticks out.
    Deliver(Mouse(InputEvent::kMouseDown, 60.0f, 60.0f));
    EXPECT_EQ("2;1;", Order()) << "the clicked window comes to the front";
    EXPECT_EQ(2, Windows()->focusedWindowID);
    Deliver(Mouse(InputEvent::kMouseDown, 30.0f, 30.0f));
    EXPECT_EQ(2, Windows()->focusedWindowID) << "where both lie the front one takes the click";
    Deliver(Mouse(InputEvent::kMouseDown, 5.0f, 5.0f));
    EXPECT_EQ("1;2;", Order());
    EXPECT_EQ(1, Windows()->focusedWindowID);
    Deliver(Mouse(InputEvent::kMouseDown, 300.0f, 300.0f));
    // -1 means that no window has the focus.
    EXPECT_EQ(-1, Windows()->focusedWindowID) << "a click outside every window";
}

TEST_F(GUIWindowTest, AWindowNoLongerDeclaredGoesAtTheNextLayoutWithItsFocus)
{
    AddWindow(1, 0.0f, 0.0f);
    MonoBehaviour* second = AddWindow(2, 100.0f, 0.0f);
    Deliver(Mouse(InputEvent::kMouseDown, 110.0f, 10.0f));
    EXPECT_EQ(2, Windows()->focusedWindowID);
    // Drops the entries of the first event, in which window 2 still ran, so the search at the end
    // sees only the second one.
    TakeLog();
    SetBool(second, "declare", false);
    Deliver(Mouse(InputEvent::kMouseUp, 110.0f, 10.0f));
    EXPECT_EQ("1;", Order());
    EXPECT_EQ(-1, Windows()->focusedWindowID);
    EXPECT_EQ(std::string::npos, TakeLog().find("W2:")) << "the dropped window's function is not run";
}

TEST_F(GUIWindowTest, AModalWindowTakesAClickOutsideItAndScriptsBehindSeeIgnore)
{
    MonoBehaviour* modal = AddWindow(7, 0.0f, 0.0f);
    SetBool(modal, "modal", true);
    AddRecorder("R");
    // This first event makes the modal window known. Only then does the click below meet a modal
    // window that is already shown.
    Deliver(Mouse(InputEvent::kMouseUp, 300.0f, 300.0f));
    ASSERT_NE(nullptr, Windows()->modalWindow);
    TakeLog();
    Deliver(Mouse(InputEvent::kMouseDown, 200.0f, 200.0f));
    // Entries are tag and event type: 8 is layout, 0 mouse down and 11 ignore. The click at (200,
    // 200) is outside the window's 50 × 50, yet the window gets it, and before the script does;
    // the script then runs with the event already used up.
    EXPECT_EQ("R:8,W7:8,W7:0,R:11", TakeLog()) << "layout, then the modal window and the script's ignore";
}

TEST_F(GUIWindowTest, ASecondModalWindowIsRefusedWithAnError)
{
    MonoBehaviour* first = AddWindow(7, 0.0f, 0.0f);
    SetBool(first, "modal", true);
    MonoBehaviour* second = AddWindow(8, 100.0f, 0.0f);
    SetBool(second, "modal", true);
    // Made before the event, because the error is logged while the scripts are dispatched.
    LogCapture capture;
    Deliver(Mouse(InputEvent::kMouseUp, 300.0f, 300.0f));
    EXPECT_TRUE(capture.Contains("You cannot show two modal windows at once")) << capture.AllText();
    EXPECT_EQ(7, Windows()->modalWindow->id);
    // The first window is modal and so not in this list either; an empty list shows that the
    // second wasn't turned into an ordinary window.
    EXPECT_TRUE(Windows()->windows.empty()) << "the refused window is not made";
    EXPECT_FLOAT_EQ(100.0f, GetFloat(second, "x")) << "the call answers the rectangle it was given";
}

TEST_F(GUIWindowTest, ADraggedWindowKeepsItsPlaceAgainstTheScriptsOldRectangle)
{
    MonoBehaviour* host = AddWindow(1, 0.0f, 0.0f, 100.0f, 100.0f);
    SetBool(host, "drag", true);
    Deliver(Mouse(InputEvent::kMouseDown, 10.0f, 10.0f));
    InputEvent drag = Mouse(InputEvent::kMouseDrag, 40.0f, 30.0f);
    // Mouse fills in only the position, so the movement is set by hand: from (10, 10) to (40, 30)
    // is (30, 20), and the window should move by just that.
    drag.delta = Vector2f(30.0f, 20.0f);
    Deliver(drag);
    const GUIWindow* window = Find(1);
    ASSERT_NE(nullptr, window);
    EXPECT_FLOAT_EQ(30.0f, window->rect.x);
    EXPECT_FLOAT_EQ(20.0f, window->rect.y);
    EXPECT_FLOAT_EQ(100.0f, window->rect.width);
    // One more event makes the script declare its window again, which is when an old rectangle
    // could overwrite the dragged one.
    Deliver(Mouse(InputEvent::kMouseUp, 40.0f, 30.0f));
    EXPECT_FLOAT_EQ(30.0f, Find(1)->rect.x) << "declared again at (0, 0): the moved window stays";
    EXPECT_FLOAT_EQ(30.0f, GetFloat(host, "x")) << "and the script is told where it is";
    EXPECT_FLOAT_EQ(20.0f, GetFloat(host, "y"));
}

TEST_F(GUIWindowTest, DragWindowOutsideAWindowFunctionLogsAndDoesNothing)
{
    AddWindow(1, 0.0f, 0.0f);
    MonoBehaviour* outside = AddWindow(2, 100.0f, 0.0f);
    SetBool(outside, "dragOutside", true);
    LogCapture capture;
    // The click lies inside window 1, which has to stay where it is when the stray call comes from
    // another script.
    Deliver(Mouse(InputEvent::kMouseDown, 5.0f, 5.0f));
    EXPECT_TRUE(capture.Contains("Dragwindow can only be called within a window callback")) << capture.AllText();
    EXPECT_FLOAT_EQ(0.0f, Find(1)->rect.x);
}

TEST_F(GUIWindowTest, AWindowFunctionThatThrowsIsLoggedAndUnwindsItsClipAndState)
{
    AddWindow(1, 0.0f, 0.0f);
    MonoBehaviour* broken = AddWindow(2, 100.0f, 0.0f);
    SetBool(broken, "pushClipAndThrow", true);
    AddRecorder("R");
    LogCapture capture;
    // The click goes to window 1, while window 2 throws when its own function is run. What follows
    // checks that the failure stays within that window.
    Deliver(Mouse(InputEvent::kMouseDown, 5.0f, 5.0f));
    EXPECT_TRUE(capture.Contains("broken window 2")) << capture.AllText();
    EXPECT_FALSE(capture.Contains("GUIClip")) << "the window's clips are popped: " << capture.AllText();
    // The current window's ID is back to none, so later GUI calls aren't taken to be inside the
    // broken window.
    EXPECT_EQ(-1, GetCurrentGUIWindowID());
    EXPECT_EQ(1, Windows()->focusedWindowID) << "the event still reached the first window";
    EXPECT_EQ(1, GetInt(broken, "windowDepth")) << "a window function runs one OnGUI level deep";
    // A repaint after the failure shows that the dispatcher still works; 7 is the repaint event in
    // the log.
    Dispatcher().Repaint();
    EXPECT_NE(std::string::npos, TakeLog().find("R:7")) << "the scripts are still painted";
}

TEST_F(GUIWindowTest, AWindowFunctionThatDeclaresAndReordersWindowsLeavesTheWalkIntact)
{
    AddWindow(1, 0.0f, 0.0f);
    MonoBehaviour* declaring = AddWindow(2, 100.0f, 0.0f);
    // Makes window 2's function declare windows and ask for window 1 to be raised, which changes
    // the list of windows while that same list is being run.
    SetInt(declaring, "declareInside", 10);
    // A mouse up outside the windows raises nothing by itself, so the order found at the end comes
    // from the script's request.
    Deliver(Mouse(InputEvent::kMouseUp, 300.0f, 300.0f));
    const std::string log = TakeLog();
    // Counts each place where the entry occurs. The colon in the entries matters: "W1:" doesn't
    // match inside "W17:".
    auto count = [&log](const std::string& entry) {
        int found = 0;
        for (size_t at = log.find(entry); at != std::string::npos; at = log.find(entry, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(1, count("W1:8,")) << "each window ran once in the layout: " << log;
    EXPECT_EQ(1, count("W2:8,")) << log;
    EXPECT_EQ(0, count("W17:8")) << "a window declared during the walk runs from the next layout: " << log;
    ASSERT_NE(nullptr, Find(17)) << "the windows its function declared exist";
    EXPECT_EQ(1, Windows()->windows.front()->id) << "and the raise it asked for holds";
}

// Works on a GUIState of its own, without scripts or a dispatcher, so depths and rectangles can be
// set directly.
TEST(GUIWindowStateTest, StackingFocusAndBoundsFollowTheWindowState)
{
    GUIState state;
    EXPECT_EQ(Rectf(0.0f, 0.0f, 0.0f, 0.0f), GUIWindowState::GetWindowsBounds(state)) << "no window state";
    EXPECT_EQ(Rectf(0.0f, 0.0f, 0.0f, 0.0f), GUIWindowState::GetWindowRect(state, 1));
    state.windows = new GUIWindowState();
    GUIWindowState& windows = *state.windows;
    // The search for the smallest left and top edge begins at the largest float. The size begins
    // at its negative, which puts the starting right and bottom edges at FLT_MAX - FLT_MAX = 0.
    const Rectf start = GUIWindowState::GetWindowsBounds(state);
    EXPECT_FLOAT_EQ(FLT_MAX, start.x) << "a window state without windows gives the start rectangle";
    EXPECT_FLOAT_EQ(-FLT_MAX, start.width);

    struct BoundsCase
    {
        Rectf window;
        Rectf bounds;
    };
    // The right and bottom edges start from the start rectangle's, 0.
    const BoundsCase cases[] = {
        {Rectf(100.0f, 100.0f, 50.0f, 50.0f), Rectf(100.0f, 100.0f, 50.0f, 50.0f)},
        {Rectf(-200.0f, -200.0f, 50.0f, 50.0f), Rectf(-200.0f, -200.0f, 200.0f, 200.0f)},
    };
    // The first window ends at 150, beyond 0, so the bounds are the window itself. The second ends
    // at -150, short of the starting 0, so the bounds reach from -200 to 0 and are 200 wide
    // instead of 50.
    for (const BoundsCase& c : cases)
    {
        windows.windows.clear();
        windows.windows.emplace_back(new GUIWindow(1));
        windows.windows.back()->rect = c.window;
        EXPECT_EQ(c.bounds, GUIWindowState::GetWindowsBounds(state)) << c.window.x;
    }

    windows.windows.clear();
    for (int id = 1; id <= 3; ++id)
    {
        windows.windows.emplace_back(new GUIWindow(id));
        windows.windows.back()->depth = id - 1;
    }
    // A smaller depth is nearer the front. Raising takes the smallest depth less one, so the other
    // windows keep their numbers.
    windows.BringWindowToFront(3);
    EXPECT_EQ(-1, windows.FindWindow(3)->depth) << "depths 0, 1, 2: the front is -1";
    EXPECT_TRUE(windows.orderChanged);
    // The depths are now 0, 1 and -1 for windows 1, 2 and 3, so window 1 goes to 1 + 1 = 2.
    windows.BringWindowToBack(1);
    EXPECT_EQ(2, windows.FindWindow(1)->depth) << "one behind the deepest, 1";
    // Raising and lowering change only the depth and the orderChanged flag; the list itself is put
    // in order here, to 3, 2, 1.
    windows.SortWindows();
    EXPECT_EQ(3, windows.windows.front()->id);
    EXPECT_EQ(1, windows.windows.back()->id);

    GUIWindowState::MoveWindow(state, 2, Rectf(5.0f, 6.0f, 7.0f, 8.0f));
    EXPECT_TRUE(windows.FindWindow(2)->moved);
    EXPECT_EQ(Rectf(5.0f, 6.0f, 7.0f, 8.0f), GUIWindowState::GetWindowRect(state, 2));

    windows.FocusWindow(2);
    EXPECT_EQ(2, windows.focusedWindowID);
    // While a modal window is shown, focus is given only to its own ID: 1 is turned down and the
    // old focus stays, 9 is accepted.
    windows.modalWindow.reset(new GUIWindow(9));
    windows.FocusWindow(1);
    EXPECT_EQ(2, windows.focusedWindowID) << "refused while a modal window is shown";
    windows.FocusWindow(9);
    EXPECT_EQ(9, windows.focusedWindowID);
    const int modalDepth = windows.modalWindow->depth;
    windows.BringWindowToFront(9);
    EXPECT_EQ(modalDepth, windows.modalWindow->depth) << "the modal window is not restacked";

    LogCapture capture;
    // No window function is running here, so the call has no window to move and only logs the
    // error.
    GUIWindowState::DragWindow(state, Rectf(0.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_TRUE(capture.Contains("Dragwindow can only be called within a window callback"));
}
}  // namespace
