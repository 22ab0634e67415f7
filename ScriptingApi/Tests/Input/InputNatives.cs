using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The host's device: fingers on a 320 x 480 point view of a 640 x 960 pixel screen, the motion
// and location services.
public static class InputNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Touch(int phase, int finger, float x, float y, int taps);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Frame();
    // Between Frame and the scripts' frame, so the key's edge is seen by that frame.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Key(int keyCode, bool down);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RenderGUILayers();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void StartSensors(int accelerometerFrequency);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Accelerate(float x, float y, float z, double timestamp);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetScreenOrientation(int orientation);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void AddAxes(string name, float first, float second);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void LocationFix(float latitude, float longitude);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float DesiredAccuracy();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float DistanceFilter();
}
}
