using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The device's position updates. Distances and accuracies are in metres.
public sealed class LocationService
{
    const float kDefaultMetres = 10f;

    public extern bool isEnabledByUser
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern LocationServiceState status
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Outside Running the console says so; the stored fix (zeros before the first) comes back.
    public extern LocationInfo lastData
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Start(float desiredAccuracyInMeters, float updateDistanceInMeters);

    public void Start(float desiredAccuracyInMeters)
    {
        Start(desiredAccuracyInMeters, kDefaultMetres);
    }

    public void Start()
    {
        Start(kDefaultMetres, kDefaultMetres);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Stop();
}
}
