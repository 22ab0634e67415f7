using System;

namespace OrvunEngine
{
// The local wall clock, which the immediate-mode GUI uses to time its input.
public sealed class LocalClock
{
    public static DateTime Now
    {
        get { return DateTime.Now; }
    }
}
}
