using System.Runtime.CompilerServices;
using OrvunEngine;

namespace OrvunEngineTests
{
// The particles runner's frames and what scripts cannot do themselves.
public static class ParticlesNatives
{
    // Frames of 1/60 s through the player's particle entries, the legacy emitters included.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RunFrames(int count);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
    // The unboxed size of a value type as the runtime lays it out.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int RecordSize(System.Type type);
}
}
