using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The game and rendering hosts' game clock: one step of 1/30 s times the time scale.
public static class TimeNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void StepGameTime();
}
}
