using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The test runner's log capture, in every test assembly: records the engine's log until
// EndLogCapture, which answers the messages logged meanwhile.
public static partial class Natives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void BeginLogCapture();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] EndLogCapture();
}
}
