#pragma once
// The crash reporter: handlers for SIGABRT, SIGSEGV, SIGBUS, SIGILL and SIGFPE that write one
// report (time, signal, the crashing thread's frames) into the reports folder and then let the
// signal end the process as it would have. The handlers use async-signal-safe calls only: the
// file's path is prepared at installation and numbers are formatted by hand.
//
// A report is text:
//   OrvunCrashReport 1
//   time <seconds since 1970>
//   signal <number>
//   frame 0x<address>        (one line per frame, innermost first)
//   end
// A report without its closing "end" line (the process died while writing it) is damaged.

#include <cstdint>
#include <string>
#include <vector>

struct CrashReport
{
    int64_t time = 0;
    int signal = 0;
    std::vector<uint64_t> frames;
};

namespace CrashReporter
{
// The reports' folder below the sandbox's caches.
constexpr const char* kFolderName = "CrashReports";

// Makes the folder and installs the handlers (again with a new folder when called again). False,
// with the reason in `error`, when the folder cannot be made or a handler not installed.
bool Install(const std::string& reportFolder, std::string& error);
// Restores the handlers that were there before Install.
void Uninstall();

// Ends the process at once with the abort signal, so that a report is written.
[[noreturn]] void ForceCrash();

// The names of the report files in the folder; empty when it cannot be read.
std::vector<std::string> ListReports(const std::string& reportFolder);
// False, with the reason in `error`, for a file that cannot be read or is not a whole report.
bool ReadReport(const std::string& path, CrashReport& report, std::string& error);
bool ParseReport(const std::string& text, CrashReport& report, std::string& error);
// A plain-text account of the report for people.
std::string FormatReport(const CrashReport& report);
}  // namespace CrashReporter
