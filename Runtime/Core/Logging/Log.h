#pragma once
// The one report entry of the engine, and the console it writes to.

#include <cstdarg>
#include <string>

// Mode bits callers combine; only these change what the report path does.
enum LogMode
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeAssetImportError = 0x40,
    kLogModeWarningClass = 0x80,
    kLogModeScriptingError = 0x100,
    kLogModeWarning = 0x200,
    kLogModeScriptingLog = 0x400,
    kLogModeScriptCompileError = 0x800,
    kLogModeWarningClass2 = 0x1000,
    kLogModeErrorClass = 0x2000,
    kLogModeFromScriptDebugLog = 0x4000,
    kLogModeDontExtractStacktrace = 0x8000,
    kLogModeManagedException = 0x20000,
    kLogModeThreadNotAttached = 0x40000,
    kLogModeErrorClass2 = 0x100000,
};

// Modes as the engine's own reports use them.
constexpr int kModeEngineError = kLogModeError;
constexpr int kModeEngineAssert = kLogModeAssert;
constexpr int kModeEngineLog = kLogModeLog;
constexpr int kModeEngineWarning = kLogModeWarning;
constexpr int kModeFatalError = kLogModeError | kLogModeFatal | kLogModeDontExtractStacktrace;

enum LogSeverity
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Console kinds handed to the console print hook; standard output ignores them.
enum ConsoleKind
{
    kConsoleError = 0,
    kConsoleAssert = 1,
    kConsoleWarning = 2,
    kConsoleLog = 3,
    kConsolePlain = 5,
};

LogSeverity LogTypeForMode(int mode);
ConsoleKind ConsoleKindForMode(int mode);

int LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID,
               int identifier);
int LogMessageWithStack(const char* message, const char* scriptStack, const char* consoleStack, int errorNumber,
                        const char* file, int line, int mode, int instanceID, int identifier);

// Whether a console entry ends with the file and line that logged it (the engine's entries do);
// the tools print their messages alone, the lines being the engine's and not their user's.
void SetConsoleShowsLogLocation(bool shows);

// Returns 1 when the text should also go to standard output.
typedef int (*ConsolePrintHook)(int kind, const char* format, va_list args);
void SetConsolePrintHook(ConsolePrintHook hook);

typedef void (*ScriptLogCallback)(const std::string& message, const std::string& stack, int logType);
void SetScriptLogCallback(ScriptLogCallback callback, bool fromAnyThread);

int ConsoleVPrintf(int kind, const char* format, va_list args);
int ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ConsoleErrorPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ConsoleAssertPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ConsoleWarningPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ConsoleLogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints each line of a long text on its own; a maxLineLength below 1 (-1 by convention) means 1023.
void PrintLongConsoleText(const char* text, int maxLineLength);

// There is no console log file on this platform; always empty.
std::string GetConsoleLogPath();

// Engine reports name no source file, only the line.
#define ORVUN_REPORT(mode, message, instanceID) \
    LogMessage(ToLogText(message), 0, "", __LINE__, (mode), (instanceID), 0)
#define ErrorString(message) ORVUN_REPORT(kModeEngineError, message, 0)
#define ErrorStringObject(message, instanceID) ORVUN_REPORT(kModeEngineError, message, instanceID)
#define WarningString(message) ORVUN_REPORT(kModeEngineWarning, message, 0)
#define WarningStringObject(message, instanceID) ORVUN_REPORT(kModeEngineWarning, message, instanceID)
#define LogString(message) ORVUN_REPORT(kModeEngineLog, message, 0)
#define FatalErrorString(message) ORVUN_REPORT(kModeFatalError, message, 0)
#define AssertString(message) ORVUN_REPORT(kModeEngineAssert, message, 0)

// Our own invariants: reported as assertions in every build, never silently ignored.
#define OrvunAssert(condition) \
    do { if (!(condition)) AssertString("Assertion failed on expression: '" #condition "'"); } while (0)

inline const char* ToLogText(const char* text) { return text; }
inline const char* ToLogText(const std::string& text) { return text.c_str(); }
