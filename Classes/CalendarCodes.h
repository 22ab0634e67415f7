#pragma once
// The scripts' calendar codes and the platform's calendar identifiers, both ways: codes 0 to 6
// on every system, 7 to 10 from system 4.0 on (the tables follow the OS-version flags).

#include <string>

// The identifier of a code known on this system; null for any other code, negative ones included.
const char* CalendarIdentifierForCode(int code);
// The code of an identifier; 0 when the table has none.
int CalendarCodeForIdentifier(const std::string& identifier);
// The identifier of the calendar the device uses.
const char* CurrentCalendarIdentifier();
