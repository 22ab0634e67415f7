using System;
using System.Runtime.InteropServices;
using OrvunEngine.SocialPlatforms.Impl;

namespace OrvunEngine.SocialPlatforms.GameCenter
{
[StructLayout(LayoutKind.Sequential)]
public struct GcAchievementData
{
    public string identifier;
    public double percentCompleted;
    public int completed;
    public int hidden;
    // Seconds since 1970.
    public int lastReportedDate;

    public Achievement ToAchievement()
    {
        return new Achievement(identifier, percentCompleted, completed != 0, hidden != 0,
                               GcScoreData.FromSeconds(lastReportedDate));
    }
}
}
