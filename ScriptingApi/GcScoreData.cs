using System;
using System.Runtime.InteropServices;
using OrvunEngine.SocialPlatforms.Impl;

namespace OrvunEngine.SocialPlatforms.GameCenter
{
[StructLayout(LayoutKind.Sequential)]
public struct GcScoreData
{
    public string category;
    public int valueLow;
    public int valueHigh;
    // Seconds since 1970.
    public int date;
    public string formattedValue;
    public string playerID;
    public int rank;

    public Score ToScore()
    {
        // The low half is unsigned: a sign-extended one would borrow from the high half.
        long value = ((long)valueHigh << 32) | (uint)valueLow;
        return new Score(category, value, playerID, FromSeconds(date), formattedValue, rank);
    }

    internal static DateTime FromSeconds(int seconds)
    {
        return new DateTime(1970, 1, 1, 0, 0, 0, 0).AddSeconds(seconds);
    }
}
}
