using System.Runtime.CompilerServices;
using OrvunEngine;

namespace OrvunEngineTests
{
// The particles runner's frames and what scripts cannot do themselves.
public static class ParticlesNatives
{
    // Frames of 1/60 s through the player's particle entries, the legacy emitters included.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RunFrames(int count);
    // A hit recorded as the collision module would during an update: readable, and its messages
    // sent, at the next frame's end.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void RecordHit(ParticleSystem system, OrvunEngine.Object collider, OrvunEngine.Object receiver,
                                        ref Vector3 point, ref Vector3 normal, ref Vector3 velocity);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
    // The unboxed size of a value type as the runtime lays it out.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int RecordSize(System.Type type);
}
}
