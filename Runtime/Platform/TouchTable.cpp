/*
 * Keeps a fixed table of touch slots that turns the host's touch events into one state per finger
 * and frame, and emulates a mouse from it. ProcessTouchEvents merges events into the slots as they
 * arrive and stamps them with the current frame number. UpdateForFrame then settles slots without
 * news, moves the frame number on and passes the result to the input manager and the GUI event
 * queue. Readers see the frame just closed until the next UpdateForFrame. The free functions at
 * the end work on one shared table.
 */
#include "Runtime/Platform/TouchTable.h"

#include <algorithm>
#include <cfloat>

#include "Kits/Host/Touch.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"

namespace
{
// Also used on pendingPhase, where 0 stands for no pending end and must not count as finished.
bool IsFinished(int phase)
{
    return phase == kTouchEnded || phase == kTouchCancelled;
}

// A touch whose end is still pending counts as live, since its phase is still began. That keeps
// the mouse button down for one frame in a quick tap.
bool IsLive(const TouchSlot& slot)
{
    return slot.touch && !IsFinished(slot.info.phase);
}

// Without a screen service the size is 0, and converted positions collapse to 0.
int ScreenWidth()
{
    return QueryService(GetPlatformServices().screenWidth, 0);
}

int ScreenHeight()
{
    return QueryService(GetPlatformServices().screenHeight, 0);
}
}  // namespace

TouchTable::TouchTable()
{
    Init();
}

// Starts the frame count and the mouse history over. The rendering view and the view modes are
// kept.
void TouchTable::Init()
{
    m_Frame = 1;
    ResetSlots();
    m_LastLiveCount = 0;
    m_LastAverage = Vector2f();
    m_GuiButtonHeld[0] = m_GuiButtonHeld[1] = false;
}

// The slot index is the fingerId that readers see, and it stays with the slot whichever finger
// uses it. An empty slot is marked cancelled, so it counts as finished.
void TouchTable::ResetSlots()
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        TouchSlot& slot = m_Slots[i];
        slot = TouchSlot();
        slot.info.fingerId = i;
        slot.info.phase = kTouchCancelled;
    }
}

// Finds the slot that still follows this touch, or -1. Touches are matched by address, so an event
// with the address of a finger that has lifted must not continue the old slot.
int TouchTable::FindSlot(const Touch* touch) const
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        const TouchSlot& slot = m_Slots[i];
        if (slot.touch != touch)
            continue;
        // An end seen this frame, or one still pending, belongs to a finger that has lifted.
        if ((slot.frame == m_Frame && IsFinished(slot.info.phase)) || IsFinished(slot.pendingPhase))
            continue;
        return i;
    }
    return -1;
}

// Scales a point in the view to screen pixels and flips y, as the screen counts from the bottom.
// In a 320 x 480 view on a 640 x 960 screen, (240, 360) becomes (480, 240). A view without area
// gives (0, 0) instead of a division by zero.
Vector2f TouchTable::ConvertTouchPosition(float x, float y, const View& view) const
{
    const float width = view.GetBoundsWidth();
    const float height = view.GetBoundsHeight();
    if (width <= 0.0f || height <= 0.0f)
        return Vector2f();
    return Vector2f(x / width * ScreenWidth(), ScreenHeight() * (1.0f - y / height));
}

// Merges a batch of events into the slots. The first argument holds the touches that changed, the
// second the touches the host still knows, which is used to find those that vanished. May run
// several times per frame.
void TouchTable::ProcessTouchEvents(const std::vector<Touch*>& touches, const std::vector<Touch*>& allTouches)
{
    const uint32_t frame = m_Frame;
    // Frees slots whose end belongs to an earlier frame. An end stamped in the current frame has
    // not been seen yet, so its slot must stay occupied.
    for (TouchSlot& slot : m_Slots)
        if (slot.frame < frame && IsFinished(slot.info.phase))
            slot.touch = nullptr;

    for (const Touch* touch : touches)
    {
        // Checked before a slot is taken, so ignored touches use none up.
        if (m_IgnoredViews.count(touch->GetView()))
            continue;
        int index = FindSlot(touch);
        if (index < 0)
        {
            // Takes the lowest free slot. With none free the event is dropped.
            for (int i = 0; i < kSlotCount && index < 0; ++i)
                if (!m_Slots[i].touch)
                    index = i;
            if (index < 0)
                continue;
            m_Slots[index].touch = touch;
        }
        TouchSlot& slot = m_Slots[index];
        TouchInfo& info = slot.info;
        const int phase = static_cast<int>(touch->GetPhase());
        // Clears what an earlier finger left in the slot. Taking over the timestamp here makes the
        // time step added below 0.
        if (phase == kTouchBegan)
        {
            slot.lastTimestamp = static_cast<float>(touch->GetTimestamp());
            info.deltaPos = Vector2f();
            info.deltaTime = 0.0f;
            info.tapCount = 0;
            info.phase = kTouchBegan;
            slot.pendingPhase = 0;
        }
        else if (slot.frame < frame)
        {
            // First event of this touch in the current frame: the sums start again from zero and
            // the host's phase is taken as it is. The branches after this one see later events of
            // the same frame and must not lose what is already there.
            info.deltaPos = Vector2f();
            info.deltaTime = 0.0f;
            info.tapCount = 0;
            info.phase = phase;
            slot.pendingPhase = 0;
        }
        else if (IsFinished(phase))
        {
            // A began is kept visible for one frame; the end follows in the next.
            if (info.phase == kTouchBegan)
                slot.pendingPhase = phase;
            else
                info.phase = phase;
        }
        else if (phase == kTouchMoved && info.phase == kTouchStationary)
        {
            // Other combinations keep the phase; began followed by moved stays began, though its
            // position and movement are still updated below.
            info.phase = kTouchMoved;
        }

        const View* measuring = touch->GetView();
        // Views in mode 1 are measured in the rendering view, if there is one; others use the
        // touch's own view.
        if (m_RenderingView && m_RenderingCoordinateViews.count(touch->GetView()))
            measuring = m_RenderingView;
        const TouchPoint location = measuring ? touch->LocationInView(*measuring) : TouchPoint();
        const TouchPoint previous = measuring ? touch->PreviousLocationInView(*measuring) : TouchPoint();
        const Vector2f converted = measuring ? ConvertTouchPosition(location.x, location.y, *measuring) : Vector2f();
        const Vector2f convertedPrevious =
            measuring ? ConvertTouchPosition(previous.x, previous.y, *measuring) : Vector2f();
        info.pos = converted;
        info.rawPos = Vector2f(location.x, location.y);
        // Adds this event's step, so several events in a frame sum up: steps of 20 and 10 pixels
        // give 30.
        info.deltaPos.x += converted.x - convertedPrevious.x;
        info.deltaPos.y += converted.y - convertedPrevious.y;
        info.tapCount = touch->GetTapCount();
        const float timestamp = static_cast<float>(touch->GetTimestamp());
        // A timestamp earlier than the last one adds nothing, so the time step never goes
        // negative.
        info.deltaTime += std::max(0.0f, timestamp - slot.lastTimestamp);
        // Stamped only now, because the branches above need the old number to tell a first event
        // from a later one.
        slot.frame = frame;
        slot.lastTimestamp = std::max(0.0f, timestamp);
        info.deltaTime = std::max(0.0f, info.deltaTime);
    }

    // Runs after the events, so that touches ended by this batch are already marked and not taken
    // for vanished ones. The slot's pointer is only compared, never followed, as its object may be
    // gone.
    for (TouchSlot& slot : m_Slots)
    {
        if (!slot.touch || IsFinished(slot.info.phase) || IsFinished(slot.pendingPhase))
            continue;
        if (std::find(allTouches.begin(), allTouches.end(), slot.touch) != allTouches.end())
            continue;
        // Stamped now, so that the cancel is seen in the coming frame like any other end.
        slot.info.phase = kTouchCancelled;
        slot.frame = frame;
        ErrorString("Stale touch detected!");
    }
}

// Closes the frame. Slots with events are left as they are, live ones without any become
// stationary or take their pending end, and finished ones are not stamped again, so they drop out
// of the list.
void TouchTable::UpdateForFrame()
{
    const uint32_t frame = m_Frame;
    for (TouchSlot& slot : m_Slots)
    {
        if (!IsLive(slot) || slot.frame >= frame)
            continue;
        if (IsFinished(slot.pendingPhase))
        {
            // The second half of a tap within one frame: began was visible last time, the end is
            // now.
            slot.info.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
        }
        else
        {
            slot.info.phase = kTouchStationary;
        }
        // Only the movement is cleared; deltaTime and tapCount keep the values of the last event.
        slot.info.deltaPos = Vector2f();
        slot.frame = frame;
    }
    // Must come before the mouse step, which works on the touches visible in the new frame.
    ++m_Frame;
    UpdateMouseFromTouches();
}

int TouchTable::GetTouchCount() const
{
    int count = 0;
    for (const TouchSlot& slot : m_Slots)
        count += IsVisible(slot) ? 1 : 0;
    return count;
}

// The index counts visible touches, not slots: if slot 0 is empty and slot 1 visible, index 0
// returns fingerId 1. For a negative or too large index the result is false and touch is left
// alone.
bool TouchTable::GetTouch(int index, TouchInfo& touch) const
{
    for (const TouchSlot& slot : m_Slots)
    {
        if (!IsVisible(slot))
            continue;
        if (index-- == 0)
        {
            touch = slot.info;
            return true;
        }
    }
    return false;
}

// Unlike GetTouchCount, this leaves out touches that have ended or been cancelled but are still
// listed.
int TouchTable::GetActiveTouchCount() const
{
    int count = 0;
    for (const TouchSlot& slot : m_Slots)
        count += IsLive(slot) ? 1 : 0;
    return count;
}

// Mode 0 ignores the view's touches and mode 1 measures them in the rendering view. Clearing first
// keeps a view out of both sets at once, and other modes leave it in neither.
void TouchTable::SetViewTouchMode(const View* view, int mode)
{
    ClearViewTouchMode(view);
    if (mode == 0)
        m_IgnoredViews.insert(view);
    else if (mode == 1)
        m_RenderingCoordinateViews.insert(view);
}

void TouchTable::ClearViewTouchMode(const View* view)
{
    m_IgnoredViews.erase(view);
    m_RenderingCoordinateViews.erase(view);
}

// Holds as many of the three mouse buttons as there are live touches and puts the pointer at the
// average of the visible ones.
void TouchTable::UpdateMouseFromTouches()
{
    InputManager* input = GetInputManagerPtr();
    if (!input)
        return;
    const int live = GetActiveTouchCount();
    for (int button = 0; button < 3; ++button)
    {
        // A release is sent only for buttons the touches held last time: from three touches to
        // one, buttons 1 and 2 go up. Buttons pressed by something else are not released frame
        // after frame.
        if (button < live)
            input->SetKeyState(kMouseButtonKeyCode + button, true);
        else if (button < m_LastLiveCount)
            input->SetKeyState(kMouseButtonKeyCode + button, false);
    }
    m_LastLiveCount = live;

    // Ended touches are included, so the button is released where the finger lifted. With nothing
    // visible the pointer stays where it was.
    Vector2f sum;
    int visible = 0;
    for (const TouchSlot& slot : m_Slots)
    {
        if (!IsVisible(slot))
            continue;
        sum += slot.info.pos;
        ++visible;
    }
    if (visible > 0)
    {
        const Vector2f average(sum.x / visible, sum.y / visible);
        input->SetMousePosition(average);
        input->SetMouseDelta(Vector3f(average.x - m_LastAverage.x, average.y - m_LastAverage.y, 0.0f));
        m_LastAverage = average;
    }
    // Comes last, since it reads the buttons, position and delta back from the input manager.
    QueueEmulatedMouseEvents(live);
}

void TouchTable::QueueEmulatedMouseEvents(int liveCount)
{
    GuiEventDispatcher* dispatcher = GetGuiEventDispatcherPtr();
    InputManager& input = GetInputManager();
    if (!dispatcher)
        return;

    // Takes the highest tap count among the first liveCount visible touches, and at least 1, which
    // a release without live touches gets.
    int clickCount = 1;
    int seen = 0;
    for (const TouchSlot& slot : m_Slots)
    {
        if (!IsVisible(slot) || seen >= liveCount)
            continue;
        clickCount = std::max(clickCount, static_cast<int>(slot.info.tapCount));
        ++seen;
    }
    InputEvent event;
    // The GUI counts y from the top, so 940 on a 960 pixel screen becomes 20.
    event.mousePosition = Vector2f(input.GetMousePosition().x, ScreenHeight() - input.GetMousePosition().y);
    const Vector3f& delta = input.GetMouseDelta();
    event.delta = Vector2f(delta.x, delta.y);
    event.pressure = 1.0f;
    event.clickCount = clickCount;

    const bool held[2] = {input.GetMouseButton(0), input.GetMouseButton(1)};
    // Compares the squared length, so movements up to a thousandth of a pixel are ignored.
    if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z > 1e-6f)
    {
        InputEvent move = event;
        move.type = InputEvent::kMouseMove;
        move.button = 0;
        // A drag needs a press the GUI already knows of. In the frame of the press m_GuiButtonHeld
        // is still false, so a plain move goes out before the button goes down. Button 1 wins over
        // button 0.
        if (held[0] && m_GuiButtonHeld[0])
            move.type = InputEvent::kMouseDrag;
        if (held[1] && m_GuiButtonHeld[1])
        {
            move.type = InputEvent::kMouseDrag;
            move.button = 1;
        }
        dispatcher->QueueEvent(move);
    }
    for (int button = 0; button < 2; ++button)
    {
        // Only changes are reported, so a held button queues nothing here.
        if (held[button] == m_GuiButtonHeld[button])
            continue;
        InputEvent change = event;
        change.type = held[button] ? InputEvent::kMouseDown : InputEvent::kMouseUp;
        change.button = button;
        dispatcher->QueueEvent(change);
        if (!held[button])
        {
            // The GUI's hover state ends with a release far outside any control.
            InputEvent away;
            away.type = InputEvent::kMouseUp;
            away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
            dispatcher->QueueEvent(away);
        }
        m_GuiButtonHeld[button] = held[button];
    }
}

TouchTable& GetTouchTable()
{
    static TouchTable s_Table;
    return s_Table;
}

void InitTouches()
{
    GetTouchTable().Init();
    ClearAccelerometerEvents();
}

void ResetTouches()
{
    // The last live count is kept, so the next frame step finds fewer touches than before and
    // releases the buttons they held.
    GetTouchTable().ResetSlots();
    ClearAccelerometerEvents();
    StopDeviceOrientationNotifications();
}

void ProcessTouchEvents(const std::vector<Touch*>& touches, const std::vector<Touch*>& allTouches)
{
    GetTouchTable().ProcessTouchEvents(touches, allTouches);
}

// To be called once per frame. A second call without new events would turn a touch that has just
// begun stationary before anyone reads it.
void UpdateTouchesForFrame()
{
    GetTouchTable().UpdateForFrame();
    UpdateJoysticks();
}

int GetTouchCount()
{
    return GetTouchTable().GetTouchCount();
}

bool GetTouch(int index, TouchInfo& touch)
{
    return GetTouchTable().GetTouch(index, touch);
}

int GetActiveTouchCount()
{
    return GetTouchTable().GetActiveTouchCount();
}

void SetViewTouchMode(const View* view, int mode)
{
    GetTouchTable().SetViewTouchMode(view, mode);
}

void ClearViewTouchMode(const View* view)
{
    GetTouchTable().ClearViewTouchMode(view);
}

bool GetMultiTouchEnabled()
{
    const View* view = GetTouchTable().GetRenderingView();
    return view && view->IsMultipleTouchEnabled();
}

void SetMultiTouchEnabled(bool enabled)
{
    if (View* view = GetTouchTable().GetRenderingView())
        view->SetMultipleTouchEnabled(enabled);
}
