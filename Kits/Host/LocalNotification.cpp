/*
 * Compares two notifications member by member, ending at the first difference; an unset optional
 * equals only another unset one, so a missing alert body differs from an empty text.
 */
#include "Kits/Host/LocalNotification.h"

bool LocalNotification::operator==(const LocalNotification& other) const
{
    return fireDate == other.fireDate && timeZone == other.timeZone && repeatInterval == other.repeatInterval &&
           repeatCalendar == other.repeatCalendar && alertBody == other.alertBody && alertAction == other.alertAction &&
           hasAction == other.hasAction && alertLaunchImage == other.alertLaunchImage &&
           applicationIconBadgeNumber == other.applicationIconBadgeNumber && soundName == other.soundName &&
           userInfo == other.userInfo;
}
