#pragma once
// The crash-report files behind the scripts' crash-report bindings: the caches' "CrashReports"
// folder, listing, reading and removing reports. A report's name comes from a script, so only a
// plain file name inside the folder is accepted. Main thread only.

#include <string>
#include <vector>

// Empty when the caches folder cannot be made.
std::string GetCrashReportsDirectory();
// The folder's entries; empty when it cannot be read.
std::vector<std::string> ListCrashReports();
// The report as text and its time in whole seconds since 1970 (0 when it has none). A report that
// cannot be read prints "CrashReporter: failed to init crash report\n" and leaves the outputs.
bool ReadCrashReport(const std::string& name, double& time, std::string& text);
// True only when the file was deleted.
bool RemoveCrashReport(const std::string& name);
