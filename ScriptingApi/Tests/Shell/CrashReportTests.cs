using System;
using System.IO;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public static class ShellNatives
{
    // The sandbox's crash-report folder; not there until a test makes it.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string CrashReportsFolder();
}

// The reports the crash reporter left in the sandbox, as scripts list, read and remove them. Each
// test runs in a process of its own, so the list is read afresh by each.
public class CrashReportTests
{
    static readonly DateTime kEpoch = new DateTime(1970, 1, 1);

    static string Leave(string name, string contents)
    {
        string folder = ShellNatives.CrashReportsFolder();
        Directory.CreateDirectory(folder);
        string path = Path.Combine(folder, name);
        File.WriteAllText(path, contents);
        return path;
    }

    static string LeaveReport(string name, long secondsSince1970, int signal)
    {
        return Leave(name, "OrvunCrashReport 1\ntime " + secondsSince1970 + "\nsignal " + signal + "\nframe 0x10\nend\n");
    }

    [Test]
    public void WithoutReportsTheListIsEmptyAndThereIsNoLast()
    {
        Assert.AreEqual(0, CrashReport.reports.Length);
        Assert.AreEqual(null, CrashReport.lastReport);
        CrashReport.RemoveAll();
        Assert.AreEqual(0, CrashReport.reports.Length);
    }

    [Test]
    public void ReportsAreInTimeOrderWhateverTheirNames()
    {
        LeaveReport("a.report", 1700000300, 11);
        LeaveReport("b.report", 1700000100, 6);
        LeaveReport("c.report", 1700000200, 8);
        CrashReport[] reports = CrashReport.reports;
        Assert.AreEqual(3, reports.Length);
        Assert.AreEqual("b.report", reports[0].id);
        Assert.AreEqual("c.report", reports[1].id);
        Assert.AreEqual("a.report", reports[2].id);
        CrashReport last = CrashReport.lastReport;
        Assert.IsTrue(last == reports[2], "the last is the latest");
        Assert.AreEqual(kEpoch.AddSeconds(1700000300), last.time);
        Assert.Contains("signal 11", last.text);
        Assert.IsTrue(CrashReport.reports != reports, "each read is a new array");
    }

    [Test]
    public void RemovingTwiceDeletesOnceAndLeavesTheOthers()
    {
        string first = LeaveReport("first.report", 100, 11);
        LeaveReport("second.report", 200, 11);
        CrashReport report = CrashReport.reports[0];
        Assert.AreEqual("first.report", report.id);

        report.Remove();
        Assert.IsTrue(!File.Exists(first), "the file is gone");
        Assert.AreEqual(1, CrashReport.reports.Length);
        report.Remove();
        Assert.AreEqual(1, CrashReport.reports.Length);
        Assert.AreEqual("second.report", CrashReport.lastReport.id);

        // Reports written after the list was read are not seen.
        LeaveReport("later.report", 300, 11);
        Assert.AreEqual(1, CrashReport.reports.Length);
        CrashReport.RemoveAll();
        Assert.AreEqual(0, CrashReport.reports.Length);
        Assert.AreEqual(null, CrashReport.lastReport);
    }

    [Test]
    public void AnUnreadableReportJoinsAtTheEpochWithoutText()
    {
        LeaveReport("whole.report", 50, 11);
        Leave("cut.report", "OrvunCrashReport 1\ntime 1700000000\n");
        Natives.BeginLogCapture();
        CrashReport[] reports = CrashReport.reports;
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(2, reports.Length);
        Assert.AreEqual("cut.report", reports[0].id);
        Assert.AreEqual(kEpoch, reports[0].time);
        Assert.AreEqual(null, reports[0].text);
        Assert.AreEqual("whole.report", reports[1].id);
        Assert.AreEqual(1, messages.Length);
        Assert.AreEqual("CrashReporter: failed to init crash report\n", messages[0]);
    }
    [Test]
    public void ATimeNoDateCanHoldCountsAsNone()
    {
        LeaveReport("far.report", 99999999999999, 11);
        LeaveReport("before.report", -99999999999999, 11);
        LeaveReport("last.report", 253402300000, 11);
        CrashReport[] reports = CrashReport.reports;
        Assert.AreEqual(3, reports.Length);
        Assert.AreEqual(kEpoch, reports[0].time);
        Assert.AreEqual(kEpoch, reports[1].time);
        Assert.IsTrue(reports[0].text != null && reports[1].text != null, "the texts are kept");
        Assert.AreEqual("last.report", CrashReport.lastReport.id);
        Assert.AreEqual(9999, CrashReport.lastReport.time.Year);
    }
}
}
