#pragma once
// Headless, the scripts' clock (DateTime.Now and DateTime.UtcNow) is the host's calendar clock,
// the real time at the run's start plus the virtual frame clock's: a notification a script dates
// from it, or anything else it times by it, lands on the same frame on every run. In a window both
// clocks are real time and scripts keep the runtime's own. Registered before the scripts start.

class Host;

void RegisterHeadlessScriptCalendarClock(Host& host);
