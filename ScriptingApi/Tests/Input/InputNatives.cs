using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The host's device: fingers on a 320 x 480 point view of a 640 x 960 pixel screen, the motion,
// location and controller services; and a desktop shell's keys, typed text and mouse wheel. All
// of it reaches the input manager at the next Frame.
public static class InputNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Touch(int phase, int finger, float x, float y, int taps);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Frame();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Key(int keyCode, bool down);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Type(string typed);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Wheel(float movement);
    // The first controller, an extended gamepad: its left stick, y up, and its pause button.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Gamepad(float leftX, float leftY);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void PressPause();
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
