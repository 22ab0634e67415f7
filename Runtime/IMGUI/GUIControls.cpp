/*
 * Runs labels, buttons and toggles against the current event: a repaint draws the control, and for
 * buttons and toggles other events go through ClickLogic. That function tracks a press through the
 * shared hotControl, marks the events it handles as used and sets state.changed when it fires.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"

namespace
{
// The right and bottom edges are outside, so of two controls sharing an edge only one takes the
// point.
bool Contains(const Rectf& rect, const Vector2f& p)
{
    return rect.x <= p.x && p.x < rect.x + rect.width && rect.y <= p.y && p.y < rect.y + rect.height;
}

void Use(InputEvent& event)
{
    event.type = InputEvent::kUsed;
}

// The button's state machine: true when it fires (release inside after a press on it, or space
// while focused).
bool ClickLogic(GUIState& state, const Rectf& rect, int controlID)
{
    InputEvent& event = *state.currentEvent;
    EternalGUIState& eternal = *state.eternal;
    switch (state.GetTypeForControl(event, controlID))
    {
    case InputEvent::kMouseDown:
        if (Contains(rect, event.mousePosition))
        {
            eternal.hotControl = controlID;
            Use(event);
        }
        return false;
    case InputEvent::kMouseUp:
        if (eternal.hotControl != controlID)
            return false;
        // The hot control is released and the event used even when the mouse is outside, so
        // dragging off a button before letting go cancels the click.
        eternal.hotControl = 0;
        Use(event);
        if (!Contains(rect, event.mousePosition))
            return false;
        state.changed = 1;
        return true;
    case InputEvent::kMouseDrag:
        if (eternal.hotControl == controlID)
            Use(event);
        return false;
    case InputEvent::kKeyDown:
        if (event.character != ' ' || state.keyboardControl != controlID)
            return false;
        Use(event);
        state.changed = 1;
        return true;
    default:
        return false;
    }
}
}  // namespace

void DoLabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    if (state.currentEvent->type != InputEvent::kRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    const Vector2f& mouse = state.currentEvent->mousePosition;
    // The second test keeps a label's scrolled-out part from showing its tooltip.
    if (!content.tooltip.empty() && Contains(rect, mouse) && Contains(state.clipState.GetVisibleRect(), mouse))
        state.SetMouseTooltip(content.tooltip);
}

bool DoButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    // The ID is requested before the event type is examined, so no event skips the request.
    const int controlID = state.GetControlID(kButtonHint, kFocusNative, rect);
    if (state.GetTypeForControl(*state.currentEvent, controlID) == InputEvent::kRepaint)
    {
        style.DrawWithControlID(state, rect, content, controlID, false);
        return false;
    }
    return ClickLogic(state, rect, controlID);
}

bool DoToggle(GUIState& state, const Rectf& rect, int controlID, bool value, const GUIContent& content,
              const GUIStyle& style)
{
    if (state.GetTypeForControl(*state.currentEvent, controlID) == InputEvent::kRepaint)
    {
        style.DrawWithControlID(state, rect, content, controlID, value);
        return value;
    }
    // The toggle stores nothing: the flipped value is returned, and the caller must keep it and
    // pass it in next time.
    return ClickLogic(state, rect, controlID) ? !value : value;
}
