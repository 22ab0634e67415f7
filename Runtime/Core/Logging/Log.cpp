/*
 * Takes a report with its mode bits and sends it two ways: to the script log callback, with a
 * severity, and to the console, with a console kind. The two are derived from the same bits by
 * separate functions. Console text passes through ConsoleVPrintf, which offers it to the print
 * hook first and writes to standard output if there is no hook or the hook returns 1. A per-thread
 * flag spans the whole report, so whatever the callback or the hook reports in turn is dropped
 * rather than recursing.
 */
#include "Runtime/Core/Logging/Log.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Runtime/Core/Threads/Thread.h"

namespace
{
ConsolePrintHook s_ConsolePrintHook = nullptr;
std::atomic<bool> s_ConsoleShowsLogLocation{true};
// The callback and its thread rule are set on the main thread and read by every thread that logs:
// under one lock, so that no reader sees the new callback with the old rule. std::mutex needs no
// constructor to run, so a report made during static construction finds it ready.
struct ScriptLogRoute
{
    ScriptLogCallback callback = nullptr;
    bool fromAnyThread = false;
};
ScriptLogRoute s_ScriptLogRoute;
std::mutex s_ScriptLogRouteMutex;

// Returns a copy, so the callback runs with the lock released and may itself call
// SetScriptLogCallback without deadlocking.
ScriptLogRoute CurrentScriptLogRoute()
{
    std::lock_guard<std::mutex> lock(s_ScriptLogRouteMutex);
    return s_ScriptLogRoute;
}
// A report made while this thread is already reporting (from the script log callback, say) is dropped.
thread_local bool t_LoggingNow = false;

constexpr int kErrorTypeBits = kLogModeError | kLogModeFatal | kLogModeAssetImportError | kLogModeScriptingError |
                               kLogModeScriptCompileError | kLogModeErrorClass | kLogModeErrorClass2;
constexpr int kWarningTypeBits = kLogModeWarningClass | kLogModeWarning | kLogModeWarningClass2;
// These pin the masks: a changed mode bit stops the build here instead of quietly moving reports
// to another severity.
static_assert(kErrorTypeBits == 0x102951, "error-type bits");
static_assert(kWarningTypeBits == 0x1280, "warning-type bits");
}

// The first match wins, so the order is the priority: 0x3 (error and assert) is an error, and a
// managed exception outranks every other bit.
LogSeverity LogTypeForMode(int mode)
{
    if (mode & kLogModeManagedException)
        return kLogTypeException;
    if (mode & kErrorTypeBits)
        return kLogTypeError;
    if (mode & kLogModeAssert)
        return kLogTypeAssert;
    if (mode & kWarningTypeBits)
        return kLogTypeWarning;
    return kLogTypeLog;
}

// The order differs from LogTypeForMode: 0x3 is an assert here, any log bit wins over the rest,
// and a mode with none of the tested bits is an error.
ConsoleKind ConsoleKindForMode(int mode)
{
    if (mode & (kLogModeLog | kLogModeScriptingLog))
        return kConsoleLog;
    if (mode & (kLogModeWarningClass | kLogModeWarning))
        return kConsoleWarning;
    if (mode & kLogModeAssert)
        return kConsoleAssert;
    return kConsoleError;
}

int LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID,
               int identifier)
{
    return LogMessageWithStack(message, "", "", errorNumber, file, line, mode, instanceID, identifier);
}

int LogMessageWithStack(const char* message, const char* scriptStack, const char* consoleStack, int errorNumber,
                        const char* file, int line, int mode, int /*instanceID*/, int /*identifier*/)
{
    const LogSeverity logType = LogTypeForMode(mode);
    if (t_LoggingNow)
        return 0;
    t_LoggingNow = true;

    // Null texts become empty ones, since std::string and strlen below need a real pointer.
    message = message ? message : "";
    scriptStack = scriptStack ? scriptStack : "";
    consoleStack = consoleStack ? consoleStack : "";
    file = file ? file : "";

    const ScriptLogRoute route = CurrentScriptLogRoute();
    // On another thread a main-thread-only callback is skipped, not queued; the console still gets
    // the text.
    if (route.callback && (route.fromAnyThread || Thread::CurrentThreadIsMainThread()))
        route.callback(std::string(message), std::string(scriptStack), logType);

    std::string consoleText;
    consoleText.reserve(strlen(message) + 1 + strlen(consoleStack));
    consoleText.append(message).append("\n").append(consoleStack);

    typedef int (*ConsoleWriter)(const char*, ...);
    // Indexed by ConsoleKind, so the order must follow its values 0 to 3. kConsolePlain (5) lies
    // outside the table, but ConsoleKindForMode does not return it.
    static const ConsoleWriter kWriters[] = {ConsoleErrorPrintf, ConsoleAssertPrintf, ConsoleWarningPrintf,
                                             ConsoleLogPrintf};
    const ConsoleWriter write = kWriters[ConsoleKindForMode(mode)];
    // The text is passed as an argument, not as the format, so a percent sign in a message prints
    // as it is.
    if (!s_ConsoleShowsLogLocation.load(std::memory_order_relaxed))
        write("%s\n", consoleText.c_str());
    else if (errorNumber == 0)
        write("%s \n(Filename: %s Line: %li)\n\n", consoleText.c_str(), file, static_cast<long>(line));
    else
        write("%s \n(Error: %li Filename: %s Line: %li)\n\n", consoleText.c_str(),
                         static_cast<long>(errorNumber), file, static_cast<long>(line));

    // Every path past the flag's setting must get here, or this thread would drop all its later
    // reports.
    t_LoggingNow = false;
    return 0;
}

void SetConsoleShowsLogLocation(bool shows)
{
    s_ConsoleShowsLogLocation.store(shows, std::memory_order_relaxed);
}

void SetConsolePrintHook(ConsolePrintHook hook)
{
    s_ConsolePrintHook = hook;
}

void SetScriptLogCallback(ScriptLogCallback callback, bool fromAnyThread)
{
    std::lock_guard<std::mutex> lock(s_ScriptLogRouteMutex);
    s_ScriptLogRoute.callback = callback;
    s_ScriptLogRoute.fromAnyThread = fromAnyThread;
}

int ConsoleVPrintf(int kind, const char* format, va_list args)
{
    if (s_ConsolePrintHook)
    {
        // The hook uses up the list it is given; the copy leaves args intact for vfprintf below.
        va_list copy;
        va_copy(copy, args);
        int result = s_ConsolePrintHook(kind, format, copy);
        va_end(copy);
        if (result != 1)
            return result;
    }
    static FILE* const s_Stdout = stdout;
    if (!s_Stdout)
        return 0;
    int written = vfprintf(s_Stdout, format, args);
    // Flushed on each call, so the text has left the buffer even if the process dies right after.
    fflush(s_Stdout);
    return written;
}

#define ORVUN_DEFINE_CONSOLE_WRITER(name, kind)    \
    int name(const char* format, ...)               \
    {                                               \
        va_list args;                               \
        va_start(args, format);                     \
        int result = ConsoleVPrintf(kind, format, args); \
        va_end(args);                               \
        return result;                              \
    }
ORVUN_DEFINE_CONSOLE_WRITER(ConsolePrintf, kConsolePlain)
ORVUN_DEFINE_CONSOLE_WRITER(ConsoleErrorPrintf, kConsoleError)
ORVUN_DEFINE_CONSOLE_WRITER(ConsoleAssertPrintf, kConsoleAssert)
ORVUN_DEFINE_CONSOLE_WRITER(ConsoleWarningPrintf, kConsoleWarning)
ORVUN_DEFINE_CONSOLE_WRITER(ConsoleLogPrintf, kConsoleLog)
#undef ORVUN_DEFINE_CONSOLE_WRITER

void PrintLongConsoleText(const char* text, int maxLineLength)
{
    // A maximum below 1 would cut every line to nothing and never advance: those take the default.
    const size_t maxLength = maxLineLength < 1 ? 1023 : static_cast<size_t>(maxLineLength);
    auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    // Runs of breaks are skipped here and after each line, so blank lines are not printed.
    while (isBreak(*text))
        ++text;
    std::string line;
    while (*text)
    {
        size_t length = strcspn(text, "\n\r");
        // With a maximum of 1023, a line of 2500 characters prints as pieces of 1023, 1023 and
        // 454; only after the last are the breaks skipped.
        const bool cut = length > maxLength;
        if (cut)
            length = maxLength;
        line.assign(text, length);
        ConsolePrintf("%s\n", line.c_str());
        text += length;
        if (!cut)
            while (isBreak(*text))
                ++text;
    }
}

std::string GetConsoleLogPath()
{
    return std::string();
}
