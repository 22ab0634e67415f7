/*
 * Writes a report from inside a signal handler and reads such reports back in ordinary code.
 * Install prepares what the handler must not do itself: the folder's path, the unwinder and a
 * separate stack. The handler formats numbers into local buffers, writes the file line by line and
 * raises the signal again with its default action. The parser accepts what the handler writes and
 * reports anything cut short as incomplete, so a change to the written format must be made on both
 * sides.
 */
#include "Kits/Host/CrashReporter.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Kits/Host/HostFiles.h"

namespace
{
const int kSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kMaxFrames = 64;
const char kHeader[] = "OrvunCrashReport 1";

// Written before the handlers are installed and only read in them.
char s_Folder[4096];
bool s_Installed = false;
// Holds meaningful entries while s_Installed is true; Uninstall puts them back.
struct sigaction s_Previous[kSignalCount];
// Deep recursion crashes on an exhausted stack: the handler runs on a stack of its own.
char s_AlternateStack[64 * 1024];

// The digits of `value` in `base` at the end of buf; returns where they start.
char* FormatUnsigned(uint64_t value, unsigned base, char* end)
{
    // Digits come out lowest first, so they are written backwards: 255 in base 16 gives "ff". The
    // loop runs at least once, so 0 gives "0". No terminator is added.
    char* p = end;
    do
    {
        *--p = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    return p;
}

void WriteAll(int fd, const char* text, size_t length)
{
    // write may take part of the text, so the rest is offered again. An error or a zero result
    // gives up, and the report then lacks its end.
    while (length > 0)
    {
        const ssize_t written = write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, strlen(text));
}

// Where the number after `prefix` starts, when the line holds one as the handler writes it:
// decimal digits with an optional minus sign, or hex digits with none. Null otherwise.
const char* NumberAfter(const std::string& line, const char* prefix, bool hex)
{
    const size_t length = strlen(prefix);
    if (line.compare(0, length, prefix) != 0)
        return nullptr;
    const char* number = line.c_str() + length;
    while (isspace(static_cast<unsigned char>(*number)))
        ++number;
    // Checked by hand because strtoll and strtoull accept more signs than the handler writes:
    // "time -5" passes, "time +5" and "frame 0x-1" do not.
    const unsigned char first = static_cast<unsigned char>(hex || *number != '-' ? number[0] : number[1]);
    return (hex ? isxdigit(first) : isdigit(first)) ? number : nullptr;
}

bool OnlySpaceAfter(const char* end)
{
    // Trailing space is accepted, other text is not: "signal 11 " passes, "signal 11x" fails.
    while (isspace(static_cast<unsigned char>(*end)))
        ++end;
    return *end == '\0';
}

// A number too large for its field is damage, not some other value.
bool ReadDecimalLine(const std::string& line, const char* prefix, long long min, long long max, long long& value)
{
    const char* number = NumberAfter(line, prefix, false);
    if (!number)
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would be
    // taken for this number's.
    errno = 0;
    const long long parsed = strtoll(number, &end, 10);
    // The range matters for fields narrower than long long: "signal 3000000000" parses but exceeds
    // INT_MAX and is refused.
    if (errno == ERANGE || parsed < min || parsed > max || !OnlySpaceAfter(end))
        return false;
    value = parsed;
    return true;
}

bool ReadAddressLine(const std::string& line, uint64_t& value)
{
    const char* number = NumberAfter(line, "frame 0x", true);
    if (!number)
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = strtoull(number, &end, 16);
    if (errno == ERANGE || !OnlySpaceAfter(end))
        return false;
    value = parsed;
    return true;
}

void WriteNumber(int fd, uint64_t value, unsigned base)
{
    // A 64-bit value takes at most 20 decimal or 16 hex digits.
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* start = FormatUnsigned(value, base, end);
    WriteAll(fd, start, static_cast<size_t>(end - start));
}

// "<folder>/crash-<time>-<pid>.report"
int OpenReportFile(time_t now)
{
    // The added 64 bytes hold the longest name: 7 for "/crash-", 20 digits, a dash, 20 digits, 7
    // for ".report" and the terminator make 56. Install has already limited the folder's length.
    char path[sizeof s_Folder + 64];
    size_t length = strlen(s_Folder);
    memcpy(path, s_Folder, length);
    const char* parts[] = {"/crash-", nullptr, "-", nullptr, ".report"};
    char timeDigits[32];
    char pidDigits[32];
    // The digits end one byte before the buffer does, leaving room for the terminator that strlen
    // below needs. Time 1700000000 and process 42 give "/crash-1700000000-42.report".
    parts[1] = FormatUnsigned(static_cast<uint64_t>(now), 10, timeDigits + sizeof timeDigits - 1);
    timeDigits[sizeof timeDigits - 1] = '\0';
    parts[3] = FormatUnsigned(static_cast<uint64_t>(getpid()), 10, pidDigits + sizeof pidDigits - 1);
    pidDigits[sizeof pidDigits - 1] = '\0';
    for (const char* part : parts)
    {
        const size_t partLength = strlen(part);
        memcpy(path + length, part, partLength);
        length += partLength;
    }
    path[length] = '\0';
    return open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

// Set by the first crash: a handler that chained to this one may call it again.
volatile sig_atomic_t s_Reported = 0;

void HandleCrashSignal(int signal, siginfo_t*, void*)
{
    if (s_Reported)
        return;
    // Set before any work, so that a second entry during the report returns at once instead of
    // starting another.
    s_Reported = 1;
    const time_t now = time(nullptr);
    const int fd = OpenReportFile(now);
    if (fd >= 0)
    {
        void* frames[kMaxFrames];
        // The list starts inside this handler, and frames beyond kMaxFrames are left out.
        const int count = backtrace(frames, kMaxFrames);
        WriteText(fd, kHeader);
        WriteText(fd, "\ntime ");
        WriteNumber(fd, static_cast<uint64_t>(now), 10);
        WriteText(fd, "\nsignal ");
        WriteNumber(fd, static_cast<uint64_t>(signal), 10);
        WriteText(fd, "\n");
        for (int i = 0; i < count; ++i)
        {
            WriteText(fd, "frame 0x");
            WriteNumber(fd, reinterpret_cast<uintptr_t>(frames[i]), 16);
            WriteText(fd, "\n");
        }
        // Written last: its presence tells the parser that the lines before it were reached.
        WriteText(fd, "end\n");
        close(fd);
    }
    // Handlers installed later (the script runtime's) chain to this one and stay installed: the
    // default action, once this handler and theirs return, ends the process as it would have.
    struct sigaction fallback = {};
    // The signal is blocked while its handler runs, so the raise below stays pending and takes the
    // default action after the return.
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}
}  // namespace

bool CrashReporter::Install(const std::string& reportFolder, std::string& error)
{
    // A path of exactly the buffer's size is refused too, as the terminator needs a byte.
    if (reportFolder.size() >= sizeof s_Folder)
    {
        error = "the crash-report folder's path is too long: " + reportFolder;
        return false;
    }
    // Done before the old handlers are touched, so a failure here leaves an earlier installation
    // working.
    if (!HostFiles::CreateFolders(reportFolder, error))
        return false;
    // Without this, a second Install would save this reporter's own handler as the previous one,
    // and Uninstall could no longer restore the original.
    Uninstall();
    memcpy(s_Folder, reportFolder.c_str(), reportFolder.size() + 1);
    // backtrace loads its unwinder on first use, which is not safe inside a handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    // sigaltstack applies to the calling thread, so the thread that calls Install is the one given
    // this stack.
    stack_t stack = {};
    stack.ss_sp = s_AlternateStack;
    stack.ss_size = sizeof s_AlternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = &HandleCrashSignal;
    // SA_RESETHAND restores the default action on entry, so the same signal from within the
    // handler ends the process instead of looping. SA_ONSTACK selects the alternate stack.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
    {
        if (sigaction(kSignals[i], &action, &s_Previous[i]) != 0)
        {
            error = std::string("the crash handler for signal ") + std::to_string(kSignals[i]) +
                    " could not be installed: " + strerror(errno);
            // Undoes the handlers already replaced, 0 to i - 1, whose saved actions are valid.
            // s_Installed is still false, so Uninstall would do nothing.
            for (int j = 0; j < i; ++j)
                sigaction(kSignals[j], &s_Previous[j], nullptr);
            return false;
        }
    }
    s_Installed = true;
    return true;
}

void CrashReporter::Uninstall()
{
    // Calling this twice, or without an Install, changes nothing; restoring from an unfilled
    // s_Previous would reset the handlers to the default.
    if (!s_Installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &s_Previous[i], nullptr);
    s_Installed = false;
}

void CrashReporter::ForceCrash()
{
    // abort raises SIGABRT, one of the handled signals, so a report needs an earlier Install.
    std::abort();
}

std::vector<std::string> CrashReporter::ListReports(const std::string& reportFolder)
{
    std::vector<std::string> names;
    DIR* folder = opendir(reportFolder.c_str());
    if (!folder)
        return names;
    // Names come in the order the directory yields them, unsorted and without the folder's path.
    while (const dirent* entry = readdir(folder))
    {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    }
    closedir(folder);
    return names;
}

bool CrashReporter::ReadReport(const std::string& path, CrashReport& report, std::string& error)
{
    std::string text;
    if (!HostFiles::ReadTextFile(path, text, error))
        return false;
    if (ParseReport(text, report, error))
        return true;
    // The parser knows no file name, so the path is put in front of its reason here.
    error = path + ": " + error;
    return false;
}

bool CrashReporter::ParseReport(const std::string& text, CrashReport& report, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader)
    {
        error = "not a crash report";
        return false;
    }
    // Filled apart from `report`, which stays unchanged unless the whole text is accepted.
    CrashReport parsed;
    bool hasTime = false;
    bool hasSignal = false;
    while (std::getline(lines, line))
    {
        long long number = 0;
        uint64_t address = 0;
        if (line == "end")
        {
            // An end without both a time and a signal leaves the loop for the "incomplete" error
            // below.
            if (!hasTime || !hasSignal)
                break;
            // Reading stops here; text after the end line is not looked at.
            report = std::move(parsed);
            return true;
        }
        // Time and signal are each taken once. They may come in either order, also among the
        // frames, but a second "time" line falls through to the unexpected-line error.
        if (!hasTime && ReadDecimalLine(line, "time ", INT64_MIN, INT64_MAX, number))
        {
            parsed.time = number;
            hasTime = true;
        }
        else if (!hasSignal && ReadDecimalLine(line, "signal ", INT_MIN, INT_MAX, number))
        {
            parsed.signal = static_cast<int>(number);
            hasSignal = true;
        }
        else if (parsed.frames.size() < 4096 && ReadAddressLine(line, address))
            parsed.frames.push_back(address);
        else
        {
            // Cut to 80 characters, so a damaged file with one huge line does not flood the
            // message.
            error = "unexpected line \"" + line.substr(0, 80) + "\"";
            return false;
        }
    }
    error = "the report is incomplete";
    return false;
}

std::string CrashReporter::FormatReport(const CrashReport& report)
{
    std::ostringstream text;
    // Stays as the text when gmtime_r cannot represent the time, which a parsed report may cause
    // since it accepts the full 64-bit range.
    char when[64] = "unknown time";
    const time_t seconds = static_cast<time_t>(report.time);
    struct tm utc;
    if (gmtime_r(&seconds, &utc))
        strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    const char* name = strsignal(report.signal);
    text << "Crashed at " << when << " with signal " << report.signal << " (" << (name ? name : "unknown") << ")\n";
    for (size_t i = 0; i < report.frames.size(); ++i)
    {
        // Room for the longest line: 20 index digits, 2 spaces, "0x", 16 hex digits, the line
        // break and the terminator make 42. Frame 0 at 0x1000 prints as "  0  0x0000000000001000".
        char frame[48];
        std::snprintf(frame, sizeof frame, "%3zu  0x%016" PRIx64 "\n", i, report.frames[i]);
        text << frame;
    }
    return text.str();
}
