// The label, button and toggle over a sequence of events, each delivered as the dispatcher
// delivers one to an OnGUI pass: the event made current, the script's ID list begun, the clip
// begun, the control called, then the pass ended.

#include <functional>

#include "GUIScriptFixture.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"

namespace
{
// Sends single events to a button, a toggle and a label, and checks the control's answer, the
// event's type afterwards and the GUI state. Pass does the work for all of them; Button, Toggle
// and ButtonID only choose the control and the passes it needs. The state from GetGUIState is
// shared by the passes, so the hot control set by a press is still there for the release in a
// later pass, and keyboard focus lasts until a test changes it. The changed flag tells only about
// the latest pass.
const Rectf kButtonRect(10.0f, 10.0f, 100.0f, 20.0f);
const Vector2f kInside(50.0f, 20.0f);
const Vector2f kOutside(200.0f, 200.0f);

class GUIControlTest : public GUIScriptTest
{
protected:
    // The event after the control saw it; the control's answer in `result`.
    InputEvent Pass(int type, const Vector2f& mouse, const std::function<bool()>& control, bool& result,
                    int character = 0)
    {
        GUIState& state = GetGUIState();
        InputEvent event;
        event.type = type;
        event.mousePosition = mouse;
        event.character = uint16_t(character);
        // From here on the event is reached through state.currentEvent, not through the local one,
        // because that is the one the control and the clip work on.
        state.SetEvent(event);
        state.BeginOnGUI(m_Script);
        state.clipState.BeginOnGUI(*state.currentEvent);
        // Set after BeginOnGUI and right before the control, so no earlier step of the pass can
        // overwrite it.
        state.enabled = m_Enabled;
        result = control();
        // Copied before the clip pass ends, because ending it moves the mouse back to screen
        // space.
        const InputEvent after = *state.currentEvent;
        state.clipState.EndOnGUI(*state.currentEvent);
        state.EndOnGUI();
        return after;
    }

    // A layout pass first, as every frame has, so that the control keeps its ID.
    InputEvent Button(int type, const Vector2f& mouse, bool& clicked, int character = 0)
    {
        bool ignored;
        // Both passes run the same lambda, so they ask for IDs in the same sequence, and the
        // second finds the ID that the layout pass set up.
        const auto button = [this] { return DoButton(GetGUIState(), kButtonRect, m_Content, m_Style); };
        Pass(InputEvent::kLayout, mouse, button, ignored);
        return Pass(type, mouse, button, clicked, character);
    }

    InputEvent Toggle(int type, const Vector2f& mouse, bool value, bool& result, int character = 0)
    {
        // The toggle is handed a fixed ID, so it needs no layout pass before the event.
        return Pass(type, mouse, [&] { return DoToggle(GetGUIState(), kButtonRect, kToggleID, value, m_Content,
                                                       m_Style); },
                    result, character);
    }

    // Finds the button's ID by asking for one with the button's hint, focus type and rectangle in
    // a layout pass over the same m_Script. These must stay the same as what DoButton asks for, or
    // the ID belongs to another control.
    int ButtonID()
    {
        bool ignored;
        int id = 0;
        Pass(InputEvent::kLayout, kInside, [&] {
            id = GetGUIState().GetControlID(kButtonHint, kFocusNative, kButtonRect);
            return false;
        }, ignored);
        return id;
    }

    static constexpr int kToggleID = 4242;
    ObjectGUIState m_Script;
    GUIStyle m_Style;
    GUIContent m_Content;
    // Copied into the state by each Pass, so a test disables the GUI here; a value written to
    // state.enabled would be replaced.
    int m_Enabled = 1;
};

TEST_F(GUIControlTest, AButtonClicksOnlyOnAReleaseInsideAfterAPressInside)
{
    const struct
    {
        Vector2f press, release;
        bool clicks;
    } cases[] = {
        {kInside, kInside, true},
        {kInside, kOutside, false},   // the release is still taken, the click is not
        {kOutside, kInside, false},   // it never became hot
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "press at " << c.press.x << ", release at " << c.release.x);
        GUIState& state = GetGUIState();
        // Starts true, so the check after the press proves that the button answered false.
        bool clicked = true;
        const InputEvent down = Button(InputEvent::kMouseDown, c.press, clicked);
        EXPECT_FALSE(clicked);
        // Comparing x is enough: the two points have x 50 and 200.
        const bool pressedInside = c.press.x == kInside.x;
        EXPECT_EQ(pressedInside ? int(InputEvent::kUsed) : int(InputEvent::kMouseDown), down.type);
        EXPECT_EQ(pressedInside, state.eternal->hotControl != 0);
        if (pressedInside)
        {
            // In the second row this drag is at (200, 200), outside the button, and is still taken
            // because the button is hot.
            const InputEvent drag = Button(InputEvent::kMouseDrag, c.release, clicked);
            EXPECT_EQ(InputEvent::kUsed, drag.type) << "a drag of the hot button is taken";
        }
        const InputEvent up = Button(InputEvent::kMouseUp, c.release, clicked);
        EXPECT_EQ(c.clicks, clicked);
        EXPECT_EQ(pressedInside ? int(InputEvent::kUsed) : int(InputEvent::kMouseUp), up.type);
        // The release ends the hot state whether or not it counts as a click.
        EXPECT_EQ(0, state.eternal->hotControl);
        EXPECT_EQ(c.clicks ? 1 : 0, state.changed);
    }
}

TEST_F(GUIControlTest, SpaceClicksTheFocusedButtonOnlyAndADisabledGUINeverReacts)
{
    GUIState& state = GetGUIState();
    bool clicked = true;
    InputEvent after = Button(InputEvent::kKeyDown, kInside, clicked, ' ');
    EXPECT_FALSE(clicked) << "unfocused";
    EXPECT_EQ(InputEvent::kKeyDown, after.type);

    // Focus is given by hand, and the key passes below find it still set.
    state.keyboardControl = ButtonID();
    after = Button(InputEvent::kKeyDown, kInside, clicked, 'a');
    EXPECT_FALSE(clicked) << "another key";
    after = Button(InputEvent::kKeyDown, kInside, clicked, ' ');
    EXPECT_TRUE(clicked);
    EXPECT_EQ(InputEvent::kUsed, after.type);
    EXPECT_EQ(1, state.changed);

    // The button keeps its focus, so only the disabled state stops the space from clicking it.
    m_Enabled = 0;
    for (int type : {int(InputEvent::kMouseDown), int(InputEvent::kKeyDown)})
    {
        SCOPED_TRACE(type);
        after = Button(type, kInside, clicked, ' ');
        EXPECT_FALSE(clicked);
        EXPECT_EQ(type, after.type) << "the event is left to others";
        EXPECT_EQ(0, state.eternal->hotControl);
    }
}

TEST_F(GUIControlTest, AToggleNegatesItsValueOnAReleaseInsideAndOnSpace)
{
    GUIState& state = GetGUIState();
    for (bool value : {false, true})
    {
        SCOPED_TRACE(value);
        // Starts as the opposite of the expected answer, so a result left unwritten fails.
        bool result = !value;
        InputEvent after = Toggle(InputEvent::kMouseDown, kInside, value, result);
        EXPECT_EQ(value, result) << "a press changes nothing yet";
        EXPECT_EQ(InputEvent::kUsed, after.type);
        EXPECT_EQ(kToggleID, state.eternal->hotControl);
        after = Toggle(InputEvent::kMouseUp, kInside, value, result);
        EXPECT_EQ(!value, result);
        EXPECT_EQ(1, state.changed);

        // The toggle stores nothing: each call gets the same value and returns the new one, so
        // this second press starts from the original value again.
        Toggle(InputEvent::kMouseDown, kInside, value, result);
        Toggle(InputEvent::kMouseUp, kOutside, value, result);
        EXPECT_EQ(value, result) << "released outside";
        EXPECT_EQ(0, state.changed);

        Toggle(InputEvent::kKeyDown, kInside, value, result, ' ');
        EXPECT_EQ(value, result) << "unfocused";
        state.keyboardControl = kToggleID;
        Toggle(InputEvent::kKeyDown, kInside, value, result, ' ');
        EXPECT_EQ(!value, result);
        // The state outlives the loop turn; with focus kept, the unfocused check for the next
        // value would fail.
        state.keyboardControl = 0;
    }
}

TEST_F(GUIControlTest, ALabelSetsItsTooltipOnlyWhenTheMouseIsOverItAndInsideTheVisibleRectangle)
{
    m_Content.text = u"Label";
    m_Content.tooltip = u"Tip";
    GUIState& state = GetGUIState();
    const struct
    {
        Vector2f mouse;
        Vector2f scroll;
        bool tooltip;
    } cases[] = {
        {kInside, Vector2f(0, 0), true},
        {kOutside, Vector2f(0, 0), false},
        // Scrolled down by 40: the label lies above the visible rows, the mouse over it (20 in the
        // scrolled view) is above the screen.
        {Vector2f(50, -20), Vector2f(0, -40), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mouse.x << " scroll " << c.scroll.y);
        bool ignored;
        bool seen = false;
        Pass(InputEvent::kRepaint, c.mouse, [&] {
            InputEvent& event = *state.currentEvent;
            // In the third row the mouse is at -20 + 40 = 20 in the clip, inside the label's 10 to
            // 30, but the visible rows start at 40.
            state.clipState.Push(event, Rectf(0, 0, 300, 100), c.scroll, Vector2f(0, 0), false);
            DoLabel(state, kButtonRect, m_Content, m_Style);
            // Read while the pass is still open. The second row also shows that the tooltip of the
            // first does not carry over.
            seen = state.GetTooltip() != nullptr && *state.GetTooltip() == u"Tip";
            state.clipState.Pop(event);
            return false;
        }, ignored);
        EXPECT_EQ(c.tooltip, seen);
    }
}
}  // namespace
