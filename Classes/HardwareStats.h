#pragma once
// The one-time hardware report: once per installation, at graphics start-up, a form POST of the
// device's hardware and software to the statistics endpoint the host was given. Without an
// endpoint nothing is sent and nothing is remembered. Main thread.

#include <string>

// Sends the report unless the session is non-interactive, the player settings turn it off, it
// was sent before ("StatsDone" is "yes") or there is no endpoint; the preference is written
// before the request goes out, so a report is tried once whatever becomes of it.
void SubmitHardwareStats();
// At shut-down: lets go of the report's request.
void ReleaseHardwareStatsRequest();

// A form value: a space becomes "+", bytes outside 32-126 and the characters @&;:<>=?"'/\!#%+
// become "%" and two lowercase hexadecimal digits.
std::string UrlEncodeFormValue(const std::string& text);
// The version text without the driver text (and the character before it) when the driver text
// occurs at position 2 or later.
std::string VersionWithoutDriver(const std::string& version, const std::string& driver);
// The report's body, fields in the statistics service's order.
std::string MakeHardwareStatsForm(const std::string& salt);
