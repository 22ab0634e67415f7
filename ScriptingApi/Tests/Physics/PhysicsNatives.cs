using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The physics runner's steps: the fixed-update behaviours, then the simulation, each time.
public static class PhysicsNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Step(int steps);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float FixedDeltaTime();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetFrameRate(int rate);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetRaycastsHitTriggers(bool hit);
    // OrvunEngine.RaycastHit as the runtime lays it out.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int RaycastHitSize();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int RaycastHitColliderOffset();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ContactPointSize();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int WheelHitSize();
}
}
