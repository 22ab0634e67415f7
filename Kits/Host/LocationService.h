#pragma once
// The device's location and heading service: the user's switch, start and stop of position and
// heading updates, and a delegate told of each scenario reading while updates run, and of a
// failure. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "Kits/Host/ScenarioEvent.h"

class LocationDelegate
{
public:
    virtual ~LocationDelegate() = default;
    virtual void DidUpdateLocation(const LocationReading& location) = 0;
    virtual void DidUpdateHeading(const HeadingReading& heading) = 0;
    virtual bool ShouldDisplayHeadingCalibration() = 0;
    virtual void DidFail(const std::string& error) = 0;
};

class LocationService
{
public:
    // The platform's accuracy constant for one kilometre, in metres.
    static constexpr float kAccuracyKilometer = 1000.0f;

    bool IsEnabledByUser() const { return m_EnabledByUser; }
    void SetEnabledByUser(bool enabled) { m_EnabledByUser = enabled; }
    bool IsHeadingAvailable() const { return m_HeadingAvailable; }
    void SetHeadingAvailable(bool available) { m_HeadingAvailable = available; }

    void SetDelegate(LocationDelegate* delegate) { m_Delegate = delegate; }
    void SetDesiredAccuracy(float metres) { m_DesiredAccuracy = metres; }
    float GetDesiredAccuracy() const { return m_DesiredAccuracy; }
    void SetDistanceFilter(float metres) { m_DistanceFilter = metres; }
    float GetDistanceFilter() const { return m_DistanceFilter; }

    void StartUpdatingLocation() { m_UpdatingLocation = true; }
    void StopUpdatingLocation() { m_UpdatingLocation = false; }
    bool IsUpdatingLocation() const { return m_UpdatingLocation; }
    void StartUpdatingHeading() { m_UpdatingHeading = m_HeadingAvailable; }
    void StopUpdatingHeading() { m_UpdatingHeading = false; }
    bool IsUpdatingHeading() const { return m_UpdatingHeading; }

    // A one-shot position request of its own, as a second location manager would make: the next
    // location line answers it with its reading, or with an error (a failure, or the user's switch
    // off), whatever the delegate's updates do.
    using OneShotAnswer = std::function<void(const LocationReading* reading, const std::string& error)>;
    void RequestLocation(OneShotAnswer answer) { m_OneShots.push_back(std::move(answer)); }
    size_t GetPendingRequestCount() const { return m_OneShots.size(); }

    // A location or heading line. Readings reach the delegate only while their updates run; a
    // failure while position updates run, or while the user has them switched off.
    void Deliver(const ScenarioEvent& event);

private:
    LocationDelegate* m_Delegate = nullptr;
    std::vector<OneShotAnswer> m_OneShots;
    bool m_EnabledByUser = true;
    bool m_HeadingAvailable = true;
    bool m_UpdatingLocation = false;
    bool m_UpdatingHeading = false;
    float m_DesiredAccuracy = kAccuracyKilometer;
    float m_DistanceFilter = 500.0f;
};
