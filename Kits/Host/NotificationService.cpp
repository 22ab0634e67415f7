/*
 * Keeps a list of local notifications with their due times and hands them to the application as
 * the host's clock passes them. Schedule stores an entry, and Advance moves the clock, repeatedly
 * takes the earliest due entry, removes or re-dates it and then delivers it. Times are seconds
 * since 2001, computed from the run time last given to Advance, so the clock stands still between
 * calls. Scenario events bypass the list and go straight to the application.
 */
#include "Kits/Host/NotificationService.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Kits/Host/Application.h"
#include "Kits/Host/ScenarioEvent.h"

namespace
{
// The platform's calendar-unit mask bits that a repeat can count in.
enum RepeatUnit
{
    kYearUnit = 4,
    kMonthUnit = 8,
    kDayUnit = 16,
    kHourUnit = 32,
    kMinuteUnit = 64,
    kSecondUnit = 128,
    kWeekUnit = 256,
};

constexpr const char* kZoneInfoFolder = "/usr/share/zoneinfo/";

// The date `months` calendar months later, in UTC.
double AddMonths(double secondsSince2001, int months)
{
    // The calendar functions take whole seconds, so the fraction is set aside and added back at
    // the end. Floor keeps it positive for earlier dates: -0.25 splits into -1 and 0.75.
    const double whole = std::floor(secondsSince2001);
    const time_t seconds = static_cast<time_t>(whole) + kSeconds1970To2001;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // The month may pass 11; timegm carries it into the year, so December plus one becomes January
    // of the next year.
    parts.tm_mon += months;
    return static_cast<double>(timegm(&parts) - kSeconds1970To2001) + (secondsSince2001 - whole);
}
}  // namespace

void NotificationService::Advance(double runTime)
{
    m_RunTime = runTime;
    const double now = GetCalendarNow();
    for (;;)
    {
        // The search starts afresh each round, because a delivery may change the list. Something
        // scheduled during one without a date is due now and fires in this same call.
        auto next = std::min_element(m_Scheduled.begin(), m_Scheduled.end(), [](const Scheduled& a, const Scheduled& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        // Dates come in 100-ns ticks and the calendar in doubles of some 1e9 s: a notification
        // due within a microsecond of now is due now, so one dated a whole number of frames ahead
        // fires on that frame.
        if (next == m_Scheduled.end() || next->due > now + 1e-6)
            return;
        // A copy, since the entry may be erased below and the delivery may reallocate the list.
        // The list is brought up to date before delivering for the same reason: next is not used
        // afterwards.
        const LocalNotification fired = next->notification;
        // Missed turns are skipped, not made up: a minute repeat due at 100 with now at 250 steps
        // through 160 and 220 to 280, and fires once.
        double repeat = 0.0;
        if (NextRepeat(fired, next->due, repeat))
        {
            // A repeat that would fall due again by now waits for its next turn after now.
            while (repeat <= now && NextRepeat(fired, repeat, repeat))
                ;
            next->due = repeat;
        }
        else
        {
            m_Scheduled.erase(next);
        }
        m_Application.DeliverLocalNotification(fired);
    }
}

bool NotificationService::NextRepeat(const LocalNotification& notification, double due, double& next)
{
    // The value is compared whole, not bit by bit: 24, a month and a day together, matches no unit
    // and does not repeat. In that case next is left untouched.
    const int unit = notification.repeatInterval;
    const double fixed[][2] = {{kSecondUnit, 1}, {kMinuteUnit, 60}, {kHourUnit, 3600}, {kDayUnit, 86400}, {kWeekUnit, 604800}};
    for (const auto& step : fixed)
    {
        if (unit == static_cast<int>(step[0]))
        {
            next = due + step[1];
            return true;
        }
    }
    if (unit == kMonthUnit || unit == kYearUnit)
    {
        // Months and years differ in length, so they go through the calendar and not through a
        // fixed number of seconds.
        next = AddMonths(due, unit == kMonthUnit ? 1 : 12);
        return true;
    }
    return false;
}

void NotificationService::Schedule(const LocalNotification& notification)
{
    const double now = GetCalendarNow();
    // A past date is raised to now, so a repeat counts from now too. Nothing is delivered here;
    // the entry waits for the next Advance.
    const double due = notification.fireDate ? std::max(*notification.fireDate, now) : now;
    m_Scheduled.push_back({notification, due, m_NextOrder++});
    std::printf("Local notification scheduled: it fires in %.6f s\n", due - now);
    std::fflush(stdout);
}

void NotificationService::PresentNow(const LocalNotification& notification)
{
    m_Application.DeliverLocalNotification(notification);
}

void NotificationService::Cancel(const LocalNotification& notification)
{
    m_Scheduled.erase(std::remove_if(m_Scheduled.begin(), m_Scheduled.end(),
                                     [&](const Scheduled& entry) { return entry.notification == notification; }),
                      m_Scheduled.end());
}

void NotificationService::CancelAll()
{
    m_Scheduled.clear();
}

std::vector<LocalNotification> NotificationService::GetScheduled() const
{
    // Sorts a copy with the same ordering Advance uses, leaving the stored list as it is.
    std::vector<Scheduled> sorted = m_Scheduled;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    std::vector<LocalNotification> list;
    for (const Scheduled& entry : sorted)
        list.push_back(entry.notification);
    return list;
}

bool NotificationService::IsKnownTimeZone(const std::string& name)
{
    // A name is a path under the database's folder: nothing may climb out of it.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != '-' && c != '+')
            return false;
    const std::string path = kZoneInfoFolder + name;
    struct stat status{};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Zero-filled, so a file shorter than four bytes fails the comparison.
    char magic[4] = {};
    std::ifstream(path, std::ios::binary).read(magic, sizeof(magic));
    return std::string(magic, sizeof(magic)) == "TZif";
}

void NotificationService::Deliver(const ScenarioEvent& event)
{
    if (event.kind == ScenarioEventKind::kRemoteNotification)
    {
        // With exceptions turned off, text that is not JSON gives a discarded value instead of
        // throwing.
        m_Application.DeliverRemoteNotification(nlohmann::json::parse(event.text, nullptr, false));
        return;
    }
    if (event.kind != ScenarioEventKind::kRemoteRegistration)
        return;
    if (event.registrationFailed)
        m_Application.DeliverRemoteRegistrationError(nlohmann::json{{"description", event.text}});
    else
        m_Application.DeliverDeviceToken(nlohmann::json::binary(event.bytes));
}
