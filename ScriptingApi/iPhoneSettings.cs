using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The older handheld settings: the screen's orientation, the device's identity and the location
// service's state.
public sealed class iPhoneSettings
{
    public extern static int screenOrientation
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Setting false asks for landscape left.
    public extern static bool verticalOrientation
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static bool screenCanDarken
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static string uniqueIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static string name { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static string model { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static string systemName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static string systemVersion { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static int internetReachability { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static iPhoneGeneration generation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static LocationServiceState locationServiceStatus { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static bool locationServiceEnabledByUser { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void StartLocationServiceUpdates(float desiredAccuracyInMeters, float updateDistanceInMeters);

    public static void StartLocationServiceUpdates(float desiredAccuracyInMeters)
    {
        StartLocationServiceUpdates(desiredAccuracyInMeters, 10f);
    }

    public static void StartLocationServiceUpdates()
    {
        StartLocationServiceUpdates(10f, 10f);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void StopLocationServiceUpdates();
}
}
