/*
 * Checks the logging path from a report's mode bits through its text block to the console and the
 * script callback, then the console layer itself: the print hook, the splitting of long text and
 * the formatter. LogCapture collects the console entries, while the callback tests also record
 * what they receive in the shared s_Record. Callbacks and hooks are process-wide settings, so the
 * tests that install one also remove it again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
struct ModeCase
{
    const char* name;
    int mode;
    LogSeverity logType;
    ConsoleKind consoleKind;
};

// Type and console kind are chosen separately and may disagree. 0x44 is 0x40 plus the 0x4 of a
// plain log: the type becomes error, yet the console kind stays log. 0x20104 also holds the 0x100
// of a script error, but 0x4 still decides its console kind. With no bits the defaults differ too:
// type log, kind error.
const ModeCase kModeCases[] = {
    {"engine error", 0x1, kLogTypeError, kConsoleError},
    {"engine assertion", 0x2, kLogTypeAssert, kConsoleAssert},
    {"engine log", 0x4, kLogTypeLog, kConsoleLog},
    {"fatal", 0x11, kLogTypeError, kConsoleError},
    {"fatal without stack", 0x8011, kLogTypeError, kConsoleError},
    {"warning", 0x200, kLogTypeWarning, kConsoleWarning},
    {"thread not attached", 0x40001, kLogTypeError, kConsoleError},
    {"assembly load failure", 0x44, kLogTypeError, kConsoleLog},
    {"script declaration error", 0x804, kLogTypeError, kConsoleLog},
    {"script error", 0x4100, kLogTypeError, kConsoleError},
    {"script warning", 0x4200, kLogTypeWarning, kConsoleWarning},
    {"script log", 0x4400, kLogTypeLog, kConsoleLog},
    {"managed exception", 0x20104, kLogTypeException, kConsoleLog},
    {"no bits", 0, kLogTypeLog, kConsoleError},
};

TEST(LogModeTest, TypeAndConsoleKindFollowTheModeBits)
{
    for (const ModeCase& c : kModeCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.logType, LogTypeForMode(c.mode));
        EXPECT_EQ(c.consoleKind, ConsoleKindForMode(c.mode));
    }
}

TEST(LogMessageTest, ReportBlockNamesFileAndLine)
{
    LogCapture capture;
    LogMessage("Something broke", 0, "Runtime/Mono/MonoManager", 272, kModeEngineError, 0, 0);
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ(kConsoleError, capture.Entries()[0].kind);
    EXPECT_EQ("Something broke\n \n(Filename: Runtime/Mono/MonoManager Line: 272)\n\n", capture.Entries()[0].text);
}

TEST(LogMessageTest, EmptyFileNameLeavesTwoBlanks)
{
    LogCapture capture;
    LogMessage("plain", 0, "", 272, kModeEngineLog, 0, 0);
    ASSERT_EQ(1u, capture.Entries().size());
    // The blank before the file name and the one after it both remain when the name is empty. Code
    // that parses this block relies on the exact spacing.
    EXPECT_EQ("plain\n \n(Filename:  Line: 272)\n\n", capture.Entries()[0].text);
    EXPECT_EQ(std::vector<std::string>{"plain"}, capture.Messages());
}

TEST(LogMessageTest, ErrorNumberAndConsoleStackAreShown)
{
    LogCapture capture;
    // Of the two stacks only the second is printed; the first is meant for the script callback.
    // The "Error: 7" part appears because the number is not 0, as the reports above with 0 show no
    // such part.
    LogMessageWithStack("oops", "script stack", "at Foo()\n", 7, "f.cpp", 3, kModeEngineError, 0, 0);
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("oops\nat Foo()\n \n(Error: 7 Filename: f.cpp Line: 3)\n\n", capture.Entries()[0].text);
}

TEST(LogMessageTest, ErrorMacroReportsLineWithEmptyFile)
{
    LogCapture capture;
    // Must stay directly above the ErrorString call, since the macro reports the line it stands
    // on.
    const int line = __LINE__ + 1;
    ErrorString("macro error");
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_NE(std::string::npos, capture.Entries()[0].text.find(FormatString("(Filename:  Line: %d)", line)));
}

struct CallbackRecord
{
    int calls = 0;
    std::string message;
    std::string stack;
    int logType = -1;
};
CallbackRecord s_Record;

// Copies the strings, so the record can be read after the report has ended. The record has no
// lock: tests that log from a worker join it before reading.
void RecordingCallback(const std::string& message, const std::string& stack, int logType)
{
    ++s_Record.calls;
    s_Record.message = message;
    s_Record.stack = stack;
    s_Record.logType = logType;
}

// Records first and then logs again from within the callback. Without a guard in the logger this
// would recurse without end.
void ReentrantCallback(const std::string& message, const std::string& stack, int logType)
{
    RecordingCallback(message, stack, logType);
    LogMessage("from inside the callback", 0, "", 1, kModeEngineError, 0, 0);
}

class ScriptLogCallbackTest : public testing::Test
{
protected:
    void SetUp() override { s_Record = CallbackRecord(); }
    // Runs after a failed assertion as well, so later tests never log into a callback left over
    // from this one.
    void TearDown() override { SetScriptLogCallback(nullptr, false); }
};

TEST_F(ScriptLogCallbackTest, ReceivesMessageStackAndType)
{
    LogCapture capture;
    SetScriptLogCallback(RecordingCallback, false);
    LogMessageWithStack("careful", "the stack", "", 0, "", 1, kModeEngineWarning, 0, 0);
    EXPECT_EQ(1, s_Record.calls);
    EXPECT_EQ("careful", s_Record.message);
    EXPECT_EQ("the stack", s_Record.stack);
    EXPECT_EQ(kLogTypeWarning, s_Record.logType);
    EXPECT_EQ(1, capture.Count("careful"));
}

TEST_F(ScriptLogCallbackTest, ReportFromInsideCallbackIsDroppedAndOuterCompletes)
{
    LogCapture capture;
    SetScriptLogCallback(ReentrantCallback, false);
    LogMessage("outer", 0, "", 1, kModeEngineError, 0, 0);
    // One call means the nested report never reached the callback, and the count of 0 below shows
    // that it was kept from the console too.
    EXPECT_EQ(1, s_Record.calls);
    EXPECT_EQ(1, capture.Count("outer"));
    EXPECT_EQ(0, capture.Count("from inside the callback"));
    // The guard is cleared again: the next report goes through.
    LogMessage("next", 0, "", 1, kModeEngineError, 0, 0);
    EXPECT_EQ(2, s_Record.calls);
}

TEST_F(ScriptLogCallbackTest, WorkerThreadReportReachesConsoleOnlyUnlessAnyThreadAllowed)
{
    LogCapture capture;
    SetScriptLogCallback(RecordingCallback, false);
    // Joining at once makes the worker's writes visible to the checks that follow.
    std::thread([] { LogMessage("from worker", 0, "", 1, kModeEngineError, 0, 0); }).join();
    EXPECT_EQ(0, s_Record.calls);
    EXPECT_EQ(1, capture.Count("from worker"));

    SetScriptLogCallback(RecordingCallback, true);
    std::thread([] { LogMessage("from worker again", 0, "", 1, kModeEngineError, 0, 0); }).join();
    // Still 1 after two worker reports, because the first was not passed to a callback limited to
    // the main thread.
    EXPECT_EQ(1, s_Record.calls);
}

std::atomic<int> s_MainOnlyCallsOffTheMainThread{0};
void AnyThreadCallback(const std::string&, const std::string&, int) {}
void MainThreadOnlyCallback(const std::string&, const std::string&, int)
{
    if (!Thread::CurrentThreadIsMainThread())
        ++s_MainOnlyCallsOffTheMainThread;
}

// A worker that logs while the main thread swaps callbacks must never see a main-thread-only
// callback together with the previous callback's permission to run anywhere.
TEST_F(ScriptLogCallbackTest, WorkerNeverSeesANewCallbackWithTheOldThreadRule)
{
    LogCapture capture;
    s_MainOnlyCallsOffTheMainThread = 0;
    std::atomic<bool> done{false};
    std::thread worker([&done] {
        // The number of rounds gives the two threads many chances to overlap; a single report
        // would seldom meet a swap.
        for (int i = 0; i < 2000; ++i)
            LogMessage("worker report", 0, "", 1, kModeEngineLog, 0, 0);
        done = true;
    });
    while (!done)
    {
        // The critical moment is the second call of each round. If function and flag were stored
        // separately, the worker could read MainThreadOnlyCallback while the flag was still true,
        // and the counter would rise.
        SetScriptLogCallback(AnyThreadCallback, true);
        SetScriptLogCallback(MainThreadOnlyCallback, false);
    }
    // Needed even though done is set, because destroying a std::thread that is still joinable
    // terminates the process.
    worker.join();
    EXPECT_EQ(0, s_MainOnlyCallsOffTheMainThread.load());
    EXPECT_EQ(2000, capture.Count("worker report"));
}

// Runs fn with standard output sent to a temporary file and returns what was written there.
template <class Function>
std::string CaptureStdout(Function fn)
{
    // Text buffered earlier must go to the real output before the descriptor is swapped, or it
    // would end up in the captured text.
    fflush(stdout);
    FILE* file = tmpfile();
    // Keeps a second descriptor for the real output, since dup2 closes the one it replaces.
    int saved = dup(fileno(stdout));
    dup2(fileno(file), fileno(stdout));
    fn();
    // Pushes out what fn printed while the descriptor still points to the file. After the restore
    // it would reach the real output and be missing from the result.
    fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::string text;
    // The duplicated descriptor shares its file offset with this stream, so after the writes the
    // position is at the end.
    rewind(file);
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    fclose(file);
    return text;
}

int s_HookCalls = 0;
// The result tells the console whether to go on: 0 keeps the text from standard output, 1 lets it
// through.
int HookReturning0(int, const char*, va_list) { ++s_HookCalls; return 0; }
int HookReturning1(int, const char*, va_list) { ++s_HookCalls; return 1; }

TEST(ConsoleTest, HookResultDecidesWhetherStandardOutputGetsTheText)
{
    s_HookCalls = 0;
    std::string out = CaptureStdout([] {
        SetConsolePrintHook(HookReturning0);
        ConsolePrintf("hidden %d\n", 1);
        SetConsolePrintHook(nullptr);
    });
    EXPECT_EQ(1, s_HookCalls);
    EXPECT_EQ("", out);

    out = CaptureStdout([] {
        SetConsolePrintHook(HookReturning1);
        ConsolePrintf("shown %d\n", 2);
        SetConsolePrintHook(nullptr);
    });
    // The counter runs on from the first part, so 2 means one further call.
    EXPECT_EQ(2, s_HookCalls);
    EXPECT_EQ("shown 2\n", out);

    out = CaptureStdout([] { ConsolePrintf("no hook\n"); });
    EXPECT_EQ("no hook\n", out);
}

TEST(ConsoleTest, PlainConsoleTextHasKindFive)
{
    LogCapture capture;
    ConsolePrintf("banner");
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ(kConsolePlain, capture.Entries()[0].kind);
    EXPECT_EQ("banner", capture.Entries()[0].text);
}

TEST(PrintLongConsoleTextTest, SkipsEmptyLines)
{
    LogCapture capture;
    // A "\r\n" pair ends a line just as "\n" does, and blank lines yield no entry. The last line
    // has no line end of its own but is still given one.
    PrintLongConsoleText("\n\nab\r\n\r\ncd", -1);
    ASSERT_EQ(2u, capture.Entries().size());
    EXPECT_EQ("ab\n", capture.Entries()[0].text);
    EXPECT_EQ("cd\n", capture.Entries()[1].text);
}

TEST(PrintLongConsoleTextTest, CutsLongLinesAtTheMaximum)
{
    LogCapture capture;
    std::string text(2500, 'x');
    PrintLongConsoleText(text.c_str(), -1);
    ASSERT_EQ(3u, capture.Entries().size());
    // The limit is 1023 characters plus the added newline. 2500 characters therefore split into
    // 1023, 1023 and 454, the last giving an entry of 455.
    EXPECT_EQ(1024u, capture.Entries()[0].text.size());
    EXPECT_EQ(1024u, capture.Entries()[1].text.size());
    EXPECT_EQ(455u, capture.Entries()[2].text.size());
}

TEST(PrintLongConsoleTextTest, AMaximumBelowOneTakesTheDefault)
{
    const std::string text = std::string(1500, 'x') + "\nshort";
    // INT_MIN covers the far end of the range, where negating the value would overflow.
    for (int maximum : {0, -2, INT_MIN})
    {
        SCOPED_TRACE(maximum);
        LogCapture capture;
        PrintLongConsoleText(text.c_str(), maximum);
        ASSERT_EQ(3u, capture.Entries().size());
        EXPECT_EQ(std::string(1023, 'x') + "\n", capture.Entries()[0].text);
        EXPECT_EQ(std::string(477, 'x') + "\n", capture.Entries()[1].text);
        EXPECT_EQ("short\n", capture.Entries()[2].text);
    }
}

TEST(PrintLongConsoleTextTest, AGivenMaximumCutsWithoutSkipping)
{
    LogCapture capture;
    // The maximum counts text without the added newline. "abcde" gives "ab", "cd" and "e", and the
    // line end after "e" adds no empty entry.
    PrintLongConsoleText("abcde\nf", 2);
    ASSERT_EQ(4u, capture.Entries().size());
    EXPECT_EQ("ab\n", capture.Entries()[0].text);
    EXPECT_EQ("cd\n", capture.Entries()[1].text);
    EXPECT_EQ("e\n", capture.Entries()[2].text);
    EXPECT_EQ("f\n", capture.Entries()[3].text);
}

TEST(FormatStringTest, CutsAt10239Characters)
{
    std::string big(20000, 'y');
    // Twice the limit or nearly so: the result keeps the first 10239 characters and drops the
    // other 9761 without an error.
    std::string result = FormatString("%s", big.c_str());
    EXPECT_EQ(10239u, result.size());
    EXPECT_EQ(big.substr(0, 10239), result);
    EXPECT_EQ("7 and x", FormatString("%d and %s", 7, "x"));
}

TEST(ConsoleLogPathTest, IsEmpty)
{
    EXPECT_EQ("", GetConsoleLogPath());
}
}
