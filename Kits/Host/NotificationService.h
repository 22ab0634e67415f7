#pragma once
// The platform's notification service: local notifications scheduled by the application fire on
// the host's calendar clock, and remote ones (with the answer to a registration) come from the
// scenario. The calendar clock is the real time at the run's start plus the frame clock's time, so
// headless, where the frame clock is virtual, a notification due 2 s ahead fires at the frame 2 s
// of run time later on every run. What fires reaches the application (and so its delegate), or
// becomes its launch option when it is not running yet. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Kits/Host/LocalNotification.h"

class Application;

// 1 January 2001, the platform's reference date, in seconds since 1970.
constexpr int64_t kSeconds1970To2001 = 978307200;
struct ScenarioEvent;

class NotificationService
{
public:
    static constexpr const char* kDefaultSoundName = "UILocalNotificationDefaultSoundName";

    explicit NotificationService(Application& application) : m_Application(application) {}

    // Seconds since 1 January 2001 at frame-clock time 0.
    void SetCalendarStart(double secondsSince2001) { m_CalendarStart = secondsSince2001; }
    double GetCalendarNow() const { return m_CalendarStart + m_RunTime; }

    // The frame clock's time: the notifications due by then fire, earliest first.
    void Advance(double runTime);

    // Keeps a copy until it fires (at once without a fire date or with one already past) and
    // prints when that is.
    void Schedule(const LocalNotification& notification);
    // Fires a copy now.
    void PresentNow(const LocalNotification& notification);
    // Every scheduled notification that is the same as this one no longer fires.
    void Cancel(const LocalNotification& notification);
    void CancelAll();
    // In the order they fire.
    std::vector<LocalNotification> GetScheduled() const;

    // A name of the tz database installed on this machine.
    static bool IsKnownTimeZone(const std::string& name);

    // The answer comes from a scenario line; the types asked for count as enabled until
    // unregistering.
    void RegisterForRemoteNotifications(int types) { m_EnabledRemoteTypes = types; }
    void UnregisterForRemoteNotifications() { m_EnabledRemoteTypes = 0; }
    int GetEnabledRemoteNotificationTypes() const { return m_EnabledRemoteTypes; }

    // A scenario's "remoteRegistration" (its token's bytes, or its error) or "remoteNotification"
    // (its payload) line reaches the application.
    void Deliver(const ScenarioEvent& event);

private:
    struct Scheduled
    {
        LocalNotification notification;
        double due;
        // Keeps notifications due together in the order they were scheduled.
        uint64_t order;
    };

    // The next due time of a repeating notification after `due`; false when it does not repeat.
    static bool NextRepeat(const LocalNotification& notification, double due, double& next);

    Application& m_Application;
    double m_CalendarStart = 0.0;
    double m_RunTime = 0.0;
    std::vector<Scheduled> m_Scheduled;
    uint64_t m_NextOrder = 0;
    int m_EnabledRemoteTypes = 0;
};
