#pragma once
// The platform's local notification: what it shows, when it fires and what it carries. Scheduling
// and delivery hand copies around, so two notifications are the same one when every property is.

#include <cstdint>
#include <optional>
#include <string>

#include "Kits/Host/PlatformValue.h"

struct LocalNotification
{
    // Seconds since 1 January 2001 (UTC); none fires at once when scheduled.
    std::optional<double> fireDate;
    // A tz database name; none means the fire date is absolute.
    std::string timeZone;
    // Calendar-unit mask of the repeat; 0 repeats never.
    int repeatInterval = 0;
    // The calendar identifier the repeat counts in; empty for the current calendar.
    std::string repeatCalendar;
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    bool hasAction = true;
    std::optional<std::string> alertLaunchImage;
    int applicationIconBadgeNumber = 0;
    std::optional<std::string> soundName;
    // A dictionary, or null for none.
    PlatformValue userInfo;

    bool operator==(const LocalNotification& other) const;
    bool operator!=(const LocalNotification& other) const { return !(*this == other); }
};
