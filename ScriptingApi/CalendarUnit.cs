using System;

namespace OrvunEngine
{
// The calendar units a local notification repeats in, as the platform's mask bits; 0 repeats never.
[Flags]
public enum CalendarUnit
{
    Era = 2,
    Year = 4,
    Month = 8,
    Day = 16,
    Hour = 32,
    Minute = 64,
    Second = 128,
    Week = 256,
    Weekday = 512,
    WeekdayOrdinal = 1024,
    Quarter = 2048,
}
}
