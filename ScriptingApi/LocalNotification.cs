using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A notification the application schedules for itself, or one it received (a copy).
public sealed class LocalNotification
{
    // The native copy, set and read by the engine only.
#pragma warning disable 169
    private IntPtr notificationWrapper;
#pragma warning restore 169

    // 1 January 2001 (UTC), the platform's reference date.
    private static long referenceTicks;

    static LocalNotification()
    {
        referenceTicks = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks;
    }

    public LocalNotification() { InitWrapper(); }

    ~LocalNotification() { Destroy(); }

    // Read back in universal time, so a script that takes it as local time does not shift it.
    public DateTime fireDate
    {
        get { return new DateTime((long)(GetFireDate() * 10000000.0) + referenceTicks, DateTimeKind.Utc); }
        set { SetFireDate((value.ToUniversalTime().Ticks - referenceTicks) / 10000000.0); }
    }

    public extern string timeZone
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern CalendarUnit repeatInterval
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern CalendarIdentifier repeatCalendar
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern string alertBody
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern string alertAction
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool hasAction
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern string alertLaunchImage
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern int applicationIconBadgeNumber
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern string soundName
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public static extern string defaultSoundName
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public extern IDictionary userInfo
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void InitWrapper();
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Destroy();
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern double GetFireDate();
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void SetFireDate(double seconds);
}
}
