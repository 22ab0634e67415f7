using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The clock the immediate-mode GUI times its held buttons and track paging by: the engine's real
// time, which the host drives (its frame clock when headless, so a held button repeats the same way
// in every run). Whole milliseconds, so that steps of 250 and 30 ms land exactly.
public sealed class LocalClock
{
    static readonly DateTime kOrigin = new DateTime(2000, 1, 1);

    public static DateTime Now
    {
        get { return kOrigin.AddMilliseconds(Math.Round(Internal_GetRealtime() * 1000.0)); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern double Internal_GetRealtime();
}
}
