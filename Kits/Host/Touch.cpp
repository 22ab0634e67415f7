/*
 * Turns a stream of finger readings into Touch objects whose addresses stay the same between
 * events, and reports each reading to the responder as one callback. Deliver releases the touches
 * that finished in the previous event, finds or creates the finger's touch, updates it and passes
 * it on with the full set. Drop takes a touch out of that set without a callback.
 */
#include "Kits/Host/Touch.h"

#include <algorithm>

void View::SetBounds(float width, float height)
{
    m_Width = width;
    m_Height = height;
}

void View::SetOrigin(float x, float y)
{
    m_OriginX = x;
    m_OriginY = y;
}

void Touch::Update(TouchPhase phase, TouchPoint location, int tapCount, double timestamp, bool first)
{
    // Must come before m_Location is overwritten: a touch at (10, 10) that moves to (14, 10) keeps
    // (10, 10) as its previous location.
    m_Previous = first ? location : m_Location;
    m_Location = location;
    m_Phase = phase;
    m_TapCount = tapCount;
    m_Timestamp = timestamp;
}

TouchPoint Touch::InView(TouchPoint window, const View& view)
{
    return {window.x - view.GetOriginX(), window.y - view.GetOriginY()};
}

void TouchSource::SetTarget(View* view, TouchResponder* responder)
{
    m_View = view;
    m_Responder = responder;
    m_Touches.clear();
    m_Lost.clear();
}

void TouchSource::ReleaseFinished()
{
    m_Touches.erase(std::remove_if(m_Touches.begin(), m_Touches.end(),
                                   [](const std::unique_ptr<Touch>& touch) {
                                       return touch->GetPhase() == TouchPhase::kEnded ||
                                              touch->GetPhase() == TouchPhase::kCancelled;
                                   }),
                    m_Touches.end());
}

void TouchSource::Drop(int finger)
{
    for (auto it = m_Touches.begin(); it != m_Touches.end(); ++it)
    {
        if ((*it)->GetFinger() != finger)
            continue;
        // Only the owning pointer moves, so a Touch* kept by the responder stays valid until
        // SetTarget clears m_Lost.
        m_Lost.push_back(std::move(*it));
        m_Touches.erase(it);
        return;
    }
}

void TouchSource::Deliver(const TouchReading& reading, double timestamp)
{
    if (!m_Responder)
        return;
    // Has to precede the search below, or a finger that comes down again would match its own ended
    // touch instead of starting a new one.
    ReleaseFinished();
    Touch* touch = nullptr;
    for (const std::unique_ptr<Touch>& candidate : m_Touches)
        if (candidate->GetFinger() == reading.finger)
            touch = candidate.get();
    const bool first = touch == nullptr;
    if (first)
    {
        m_Touches.emplace_back(new Touch(m_View, reading.finger));
        touch = m_Touches.back().get();
    }
    touch->Update(reading.phase, {reading.x, reading.y}, reading.tapCount, timestamp, first);

    std::vector<Touch*> all;
    for (const std::unique_ptr<Touch>& each : m_Touches)
        all.push_back(each.get());
    const std::vector<Touch*> changed{touch};
    switch (reading.phase)
    {
    case TouchPhase::kBegan:
        m_Responder->TouchesBegan(changed, all);
        break;
    case TouchPhase::kMoved:
    case TouchPhase::kStationary:
        m_Responder->TouchesMoved(changed, all);
        break;
    case TouchPhase::kEnded:
        m_Responder->TouchesEnded(changed, all);
        break;
    case TouchPhase::kCancelled:
        m_Responder->TouchesCancelled(changed, all);
        break;
    }
}
