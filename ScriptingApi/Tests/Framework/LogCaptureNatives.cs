using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The test runner's log capture, in every test assembly: records the engine's log until
// EndLogCapture, which answers the messages logged meanwhile. The debug-line capture does the same
// for Debug.DrawLine, each line as "(x y z)-(x y z) r g b a duration depthTest".
public static partial class Natives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void BeginLogCapture();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] EndLogCapture();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void BeginDebugLineCapture();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] EndDebugLineCapture();
}
}
