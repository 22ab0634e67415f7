#pragma once
// The platform's touch objects: one per finger on the screen, alive from its first event to the
// event after its end, kept by the touch source and handed to a view's touch callbacks with the
// set that changed and the set of all touches. Locations are in window points, origin top left;
// a view answers them in its own points. Main thread only.

#include <memory>
#include <vector>

#include "Kits/Host/ScenarioEvent.h"

// A rectangle of the window that receives touches; its identity is its address.
class View
{
public:
    View(float width, float height) : m_Width(width), m_Height(height) {}
    virtual ~View() = default;

    float GetBoundsWidth() const { return m_Width; }
    float GetBoundsHeight() const { return m_Height; }
    void SetBounds(float width, float height);
    // The view's top left corner in window points.
    float GetOriginX() const { return m_OriginX; }
    float GetOriginY() const { return m_OriginY; }
    void SetOrigin(float x, float y);
    bool IsMultipleTouchEnabled() const { return m_MultipleTouchEnabled; }
    void SetMultipleTouchEnabled(bool enabled) { m_MultipleTouchEnabled = enabled; }

private:
    float m_Width;
    float m_Height;
    float m_OriginX = 0.0f;
    float m_OriginY = 0.0f;
    bool m_MultipleTouchEnabled = false;
};

struct TouchPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

class Touch
{
public:
    Touch(View* view, int finger) : m_View(view), m_Finger(finger) {}

    View* GetView() const { return m_View; }
    int GetFinger() const { return m_Finger; }
    TouchPhase GetPhase() const { return m_Phase; }
    int GetTapCount() const { return m_TapCount; }
    // Seconds since boot of the touch's last event.
    double GetTimestamp() const { return m_Timestamp; }
    TouchPoint LocationInView(const View& view) const { return InView(m_Location, view); }
    TouchPoint PreviousLocationInView(const View& view) const { return InView(m_Previous, view); }

    // The next event of this finger: the previous location becomes the old current one (the
    // first event has both at the same place).
    void Update(TouchPhase phase, TouchPoint location, int tapCount, double timestamp, bool first);

private:
    static TouchPoint InView(TouchPoint window, const View& view);

    View* m_View;
    int m_Finger;
    TouchPhase m_Phase = TouchPhase::kBegan;
    int m_TapCount = 0;
    double m_Timestamp = 0.0;
    TouchPoint m_Location;
    TouchPoint m_Previous;
};

// The receiver of a view's touches: the four callbacks of the platform's responder.
class TouchResponder
{
public:
    virtual ~TouchResponder() = default;
    virtual void TouchesBegan(const std::vector<Touch*>& touches, const std::vector<Touch*>& all) = 0;
    virtual void TouchesMoved(const std::vector<Touch*>& touches, const std::vector<Touch*>& all) = 0;
    virtual void TouchesEnded(const std::vector<Touch*>& touches, const std::vector<Touch*>& all) = 0;
    virtual void TouchesCancelled(const std::vector<Touch*>& touches, const std::vector<Touch*>& all) = 0;
};

// Turns the scenario's finger readings into touch objects over one view and delivers each as its
// own event. A touch that ended or was cancelled stays in the set of that event and is released
// before the next one.
class TouchSource
{
public:
    void SetTarget(View* view, TouchResponder* responder);
    // Nothing happens without a target; a finger's first reading starts a touch whatever its
    // phase, and a reading for a finger whose touch ended starts a new one.
    void Deliver(const TouchReading& reading, double timestamp);
    // Forgets a finger without telling the view, as when the platform loses a touch; the object
    // lives on until the next target, as the platform's would.
    void Drop(int finger);
    size_t GetTouchCount() const { return m_Touches.size(); }

private:
    void ReleaseFinished();

    View* m_View = nullptr;
    TouchResponder* m_Responder = nullptr;
    std::vector<std::unique_ptr<Touch>> m_Touches;
    std::vector<std::unique_ptr<Touch>> m_Lost;
};
