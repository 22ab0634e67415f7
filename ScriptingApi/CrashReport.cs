using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The crash reports the crash reporter left on the device: their file name, time and text. The
// list is read once per run; Remove deletes a report's file and takes it off the list.
public sealed class CrashReport
{
    static readonly object reportsLock = new object();
    static List<CrashReport> internalReports;

    static readonly DateTime kEpoch = new DateTime(1970, 1, 1);
    // The seconds since 1970 that the date type can hold, with a second to spare at each end.
    const double kEarliestSeconds = -62135596799.0;
    const double kLatestSeconds = 253402300798.0;

    public readonly string id;
    public readonly string text;
    public readonly DateTime time;

    CrashReport(string id, DateTime time, string text)
    {
        this.id = id;
        this.time = time;
        this.text = text;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static string[] GetReports();
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void GetReportData(string id, out double secondsSince1970, out string text);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool RemoveReport(string id);

    static int CompareReports(CrashReport a, CrashReport b)
    {
        long ticksA = a.time.Ticks;
        long ticksB = b.time.Ticks;
        return ticksA < ticksB ? -1 : (ticksA > ticksB ? 1 : 0);
    }

    static void PopulateReports()
    {
        lock (reportsLock)
        {
            if (internalReports != null)
                return;
            string[] ids = GetReports();
            internalReports = new List<CrashReport>(ids.Length);
            foreach (string id in ids)
            {
                double seconds = 0;
                string reportText = null;
                GetReportData(id, out seconds, out reportText);
                // A time no date can hold (a damaged report) counts as none rather than failing the list.
                bool representable = seconds >= kEarliestSeconds && seconds <= kLatestSeconds;
                DateTime reportTime = representable ? kEpoch.AddSeconds(seconds) : kEpoch;
                internalReports.Add(new CrashReport(id, reportTime, reportText));
            }
            internalReports.Sort(CompareReports);
        }
    }

    public static CrashReport[] reports
    {
        get
        {
            PopulateReports();
            lock (reportsLock)
                return internalReports.ToArray();
        }
    }

    public static CrashReport lastReport
    {
        get
        {
            PopulateReports();
            lock (reportsLock)
                return internalReports.Count > 0 ? internalReports[internalReports.Count - 1] : null;
        }
    }

    public static void RemoveAll()
    {
        foreach (CrashReport report in reports)
            report.Remove();
    }

    public void Remove()
    {
        if (!RemoveReport(id))
            return;
        lock (reportsLock)
            internalReports.Remove(this);
    }
}
}
