using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The 2D physics runner's steps and what Mono says of the 2D records' layout.
public static class Physics2DNatives
{
    // Fixed steps: the fixed-update behaviours, then the 2D world, each time.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Step(int steps);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float FixedDeltaTime();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int RaycastHit2DSize();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ContactPoint2DSize();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int RaycastHit2DColliderOffset();
}
}
