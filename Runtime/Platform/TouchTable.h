#pragma once
// The per-frame picture of the fingers on the screen that scripts read: up to 16 slots with a
// stable finger index, phase, pixel position (origin bottom left), movement and time since the
// slot's last frame and tap count. The view's touch callbacks feed it between frames; once a
// frame, before the player loop, it is advanced, and the live fingers hold the input manager's
// mouse buttons, their average position becoming the mouse, with the matching GUI mouse events.
// Main thread only.

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"

class Touch;
class View;

// What a reader copies out: the layout of the managed Touch value.
struct TouchInfo
{
    int32_t fingerId;
    Vector2f pos;
    Vector2f rawPos;
    Vector2f deltaPos;
    float deltaTime;
    int32_t tapCount;
    int32_t phase;
};
static_assert(sizeof(TouchInfo) == 40, "the managed Touch value is 40 bytes");

enum TouchPhaseCode
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4,
};

struct TouchSlot
{
    TouchInfo info;
    // Not owned; null = free. Compared by identity only: an ended touch may be gone already.
    const Touch* touch;
    uint32_t frame;
    float lastTimestamp;
    int32_t pendingPhase;
};

class TouchTable
{
public:
    static constexpr int kSlotCount = 16;

    TouchTable();

    // Frame number 1, every slot free and cancelled, no mouse button held by touches.
    void Init();
    // The same slots, the frame number kept.
    void ResetSlots();
    void ProcessTouchEvents(const std::vector<Touch*>& touches, const std::vector<Touch*>& allTouches);
    // The pre-frame step: pending ends applied, untouched fingers stationary, the frame number
    // raised, then the mouse emulation.
    void UpdateForFrame();

    uint32_t GetFrameNumber() const { return m_Frame; }
    int GetTouchCount() const;
    bool GetTouch(int index, TouchInfo& touch) const;
    int GetActiveTouchCount() const;
    const TouchSlot& GetSlot(int index) const { return m_Slots[index]; }

    // Mode 0 ignores the view's touches, mode 1 measures them in the rendering view; any other
    // mode neither.
    void SetViewTouchMode(const View* view, int mode);
    void ClearViewTouchMode(const View* view);
    void SetRenderingView(View* view) { m_RenderingView = view; }
    View* GetRenderingView() const { return m_RenderingView; }

private:
    bool IsVisible(const TouchSlot& slot) const { return slot.touch && slot.frame == m_Frame - 1; }
    int FindSlot(const Touch* touch) const;
    Vector2f ConvertTouchPosition(float x, float y, const View& view) const;
    void UpdateMouseFromTouches();
    void QueueEmulatedMouseEvents(int liveCount);

    TouchSlot m_Slots[kSlotCount];
    uint32_t m_Frame = 1;
    std::set<const View*> m_IgnoredViews;
    std::set<const View*> m_RenderingCoordinateViews;
    View* m_RenderingView = nullptr;
    int m_LastLiveCount = 0;
    Vector2f m_LastAverage;
    bool m_GuiButtonHeld[2] = {false, false};
};

TouchTable& GetTouchTable();

// The shell's entries (engine start and shut-down, the view's callbacks, the frame).
void InitTouches();
void ResetTouches();
void ProcessTouchEvents(const std::vector<Touch*>& touches, const std::vector<Touch*>& allTouches);
void UpdateTouchesForFrame();
int GetTouchCount();
bool GetTouch(int index, TouchInfo& touch);
int GetActiveTouchCount();
void SetViewTouchMode(const View* view, int mode);
void ClearViewTouchMode(const View* view);
// The rendering view's multiple-touch flag; false, and nothing set, without one.
bool GetMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);
