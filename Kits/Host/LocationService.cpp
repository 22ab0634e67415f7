/*
 * Passes a scenario line first to the waiting one-shot requests, then to the delegate, and in both
 * places the user's switch is checked before the reading's own failure. One-shots are answered
 * even when position updates are stopped.
 */
#include "Kits/Host/LocationService.h"

void LocationService::Deliver(const ScenarioEvent& event)
{
    if (event.kind == ScenarioEventKind::kLocation && !m_OneShots.empty())
    {
        // An answer may ask again; that request waits for the next line.
        std::vector<OneShotAnswer> answering;
        answering.swap(m_OneShots);
        for (const OneShotAnswer& answer : answering)
        {
            if (!m_EnabledByUser)
                answer(nullptr, "location services are switched off");
            else if (event.location.failed)
                answer(nullptr, event.text);
            else
                answer(&event.location, std::string());
        }
    }
    // Read only after the answers ran, so an answer that clears the delegate or stops updates
    // already affects this line.
    if (!m_Delegate)
        return;
    if (event.kind == ScenarioEventKind::kLocation && m_UpdatingLocation)
    {
        if (!m_EnabledByUser)
            m_Delegate->DidFail("location services are switched off");
        else if (event.location.failed)
            m_Delegate->DidFail(event.text);
        else
            m_Delegate->DidUpdateLocation(event.location);
    }
    else if (event.kind == ScenarioEventKind::kHeading && m_UpdatingHeading)
    {
        m_Delegate->DidUpdateHeading(event.heading);
    }
}
