/*
 * Checks the crash reporter by really crashing: a forked child installs it, dies by a signal, and
 * the parent reads the report left in the folder. The child must still end by that signal, so the
 * reporter records a crash without swallowing it. Reports are lines of text between a header and a
 * closing "end", and the parser is also given damaged ones, which it must refuse without touching
 * the caller's report.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "Kits/Host/CrashReporter.h"
#include "Testing/TempFolder.h"

namespace
{
// Runs `crash` in a forked child with the reporter installed on the folder; the child's status.
template <class Crash>
int CrashInChild(const std::string& folder, Crash crash)
{
    // The signal handlers are installed in the child alone, so the test process keeps its own.
    const pid_t child = fork();
    if (child == 0)
    {
        std::string error;
        // Status 3 tells a failed Install from a crash and from a normal end. _exit skips the exit
        // handlers and buffered output the child copied from the test process, which would
        // otherwise run or be written twice.
        if (!CrashReporter::Install(folder, error))
            _exit(3);
        crash();
        // Reached only when `crash` returns, so status 0 means that nothing crashed.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The int is volatile so that the compiler keeps the write through the pointer, though its value
// is never read.
volatile int* s_Null = nullptr;

TEST(CrashReporterTest, EachCrashSignalLeavesOneReportTheReaderReadsBack)
{
    const struct
    {
        const char* name;
        int signal;
        void (*crash)();
    } cases[] = {
        {"ForceCrash", SIGABRT, [] { CrashReporter::ForceCrash(); }},
        {"null write", SIGSEGV, [] { *s_Null = 1; }},
        {"bus error", SIGBUS, [] { raise(SIGBUS); }},
        {"illegal instruction", SIGILL, [] { raise(SIGILL); }},
        {"arithmetic", SIGFPE, [] { raise(SIGFPE); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder("crash");
        // These folders do not exist yet; Install has to make them.
        const std::string reports = folder / "Library/Caches/CrashReports";
        const int status = CrashInChild(reports, c.crash);
        // The process still ends by its signal, as it would have without the reporter.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(c.signal, WTERMSIG(status));
        const std::vector<std::string> names = CrashReporter::ListReports(reports);
        // Exactly one: a handler entered twice for the same crash would leave more. It also guards
        // names[0] below.
        ASSERT_EQ(1u, names.size());
        CrashReport report;
        std::string error;
        ASSERT_TRUE(CrashReporter::ReadReport(reports + "/" + names[0], report, error)) << error;
        EXPECT_EQ(c.signal, report.signal);
        // A lower bound for a real clock in Unix seconds, enough to catch a zero or unset time.
        EXPECT_GT(report.time, 1500000000);
        EXPECT_FALSE(report.frames.empty());
        const std::string text = CrashReporter::FormatReport(report);
        EXPECT_NE(std::string::npos, text.find("with signal " + std::to_string(c.signal))) << text;
    }
}

TEST(CrashReporterTest, AProcessThatDoesNotCrashLeavesNoReport)
{
    TempFolder folder("crash");
    // Also proves that Install worked, since its failure would make the child exit with 3.
    EXPECT_EQ(0, CrashInChild(folder.Path(), [] {}));
    EXPECT_TRUE(CrashReporter::ListReports(folder.Path()).empty());
    // A folder that does not exist lists as empty and is no error.
    EXPECT_TRUE(CrashReporter::ListReports(folder / "missing").empty());
}

TEST(CrashReporterTest, DamagedReportsReadAsFailures)
{
    // A whole report: header, time, signal in decimal, frames in hexadecimal, and "end", which
    // shows that writing was not cut short.
    const std::string whole = "OrvunCrashReport 1\ntime 1700000000\nsignal 6\nframe 0x4011a0\nframe 0x7f00\nend\n";
    CrashReport report;
    std::string error;
    ASSERT_TRUE(CrashReporter::ParseReport(whole, report, error)) << error;
    EXPECT_EQ(1700000000, report.time);
    EXPECT_EQ((std::vector<uint64_t>{0x4011a0, 0x7f00}), report.frames);

    // Cutting 5 characters takes "end" with the newlines around it, so a report whose lines are
    // all sound is still incomplete. The binary text is given its length of 22: 19 for the header
    // line and 3 stray bytes. 4294967302 is 2^32 + 6, which cut down to 32 bits would pass as
    // signal 6.
    const struct
    {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"truncated", whole.substr(0, whole.size() - 5), "the report is incomplete"},
        {"cut in its header", whole.substr(0, 10), "not a crash report"},
        {"empty", "", "not a crash report"},
        {"no signal", "OrvunCrashReport 1\ntime 5\nend\n", "the report is incomplete"},
        {"foreign line", "OrvunCrashReport 1\ntime 5\nsignal 6\nframe zz\nend\n", "unexpected line \"frame zz\""},
        {"binary", std::string("OrvunCrashReport 1\n\x01\x02\xff", 22), "unexpected line"},
        // Numbers too large for their field would otherwise read as some other signal or time.
        {"signal past int", "OrvunCrashReport 1\ntime 5\nsignal 4294967302\nend\n", "unexpected line \"signal"},
        {"time past 64 bits", "OrvunCrashReport 1\ntime 99999999999999999999\nsignal 6\nend\n",
         "unexpected line \"time"},
        {"frame past 64 bits", "OrvunCrashReport 1\ntime 5\nsignal 6\nframe 0x1ffffffffffffffff\nend\n",
         "unexpected line \"frame"},
        {"negative frame", "OrvunCrashReport 1\ntime 5\nsignal 6\nframe 0x-1\nend\n", "unexpected line \"frame"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CrashReport untouched;
        // A mark no case contains: if it is still there afterwards, the failed parse wrote nothing
        // into the caller's report.
        untouched.signal = 99;
        error.clear();
        EXPECT_FALSE(CrashReporter::ParseReport(c.text, untouched, error));
        // Looks for a part only, as some cases give just the start of the message.
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
        EXPECT_EQ(99, untouched.signal);
    }

    TempFolder folder("crash");
    // 30 characters end inside the time's digits, after "time 170000". Read from a file, the error
    // must also name the file.
    folder.Write("cut.report", whole.substr(0, 30));
    EXPECT_FALSE(CrashReporter::ReadReport(folder / "cut.report", report, error));
    EXPECT_NE(std::string::npos, error.find("cut.report")) << error;
    EXPECT_FALSE(CrashReporter::ReadReport(folder / "none.report", report, error));
}
}  // namespace
