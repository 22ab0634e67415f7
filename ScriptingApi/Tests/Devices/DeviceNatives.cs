using System;
using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The device test host's hand on the host: its device profile, its counters and the object
// bridge's platform objects (made with the maker's one reference).
public static class DeviceNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void UseModel(string model);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void UseIdentifiers(string vendor, string advertising, bool tracking);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int VibrationCount();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool IndicatorShown();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int IndicatorStyle();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool Use32BitSetting();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int RequestedOrientation();
    // The no-backup attribute's byte; -1 when absent, -2 when the filesystem keeps no user attributes.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int NoBackupAttribute(string path);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string TestFolder();
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static IntPtr NewError(int code, string description, string reason);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static IntPtr NewNotification(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Release(IntPtr obj);
}

// The movie player of the device test host: its state, the request it got, frames and touches.
public static class MovieNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool Playing();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int PlayerPause();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ShownFrames();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string BundleFolder();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string ServerUrl(string path);
    // "<location> <network 0/1> <r> <g> <b> <a> <scaling> <cancel on touch 0/1>".
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string Request();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RunFrames(int count);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Tap();
}

// The device test host's advertising network and the player loop's shell-event step.
public static class AdvertNatives
{
    // Host ticks for that long on the virtual clock (each running the main queue), then the shell
    // events.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RunSeconds(double seconds);
    // Bits 0 to 3: displays updated, banner clicked, banner loaded, interstitial loaded.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Raise(int events);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Deliver();
    // The advert panels the root view draws.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int PanelCount();
}

// The platform's notification callbacks as the application controller hears them, and what the
// host's notification service holds.
public static class NotificationNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Remote(string payloadJson);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Token(byte[] token);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Error(string description);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void UseSystem(string version);
    // Seconds since 2001 of the index-th scheduled notification; -1 for none.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static double ScheduledFireDate(int index);
    // "key:kind ..." by key: dict[n], array[n], data[n], date(seconds), string, or a number's type code.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string ScheduledUserInfo(int index);
}
}
