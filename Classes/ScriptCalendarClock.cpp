#include "Classes/ScriptCalendarClock.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "Kits/Host/FrameClock.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/NotificationService.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
Host* s_Host = nullptr;

// 1 January 1601 (the file time's epoch) to 1 January 1970, in seconds.
constexpr int64_t kSeconds1601To1970 = 11644473600;

// The runtime's own clock entry: 100-ns ticks since 1601 in UTC, which DateTime.UtcNow reads and
// DateTime.Now turns into local time.
int64_t DateTime_GetSystemTimeAsFileTime()
{
    const double since2001 = s_Host->GetNotifications().GetCalendarNow();
    return (kSeconds1601To1970 + kSeconds1970To2001) * 10000000 + std::llround(since2001 * 10000000.0);
}

const InternalCallEntry kCalendarClock[] = {
    {"System.DateTime::GetSystemTimeAsFileTime", BindingFunction(DateTime_GetSystemTimeAsFileTime)},
};
}  // namespace

void RegisterHeadlessScriptCalendarClock(Host& host)
{
    if (host.GetFrameClock().GetMode() != FrameClock::Mode::kVirtual)
        return;
    s_Host = &host;
    AddInternalCalls(kCalendarClock, std::size(kCalendarClock));
}
