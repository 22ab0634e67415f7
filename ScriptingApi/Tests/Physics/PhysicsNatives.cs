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
    // The kit cloth's flags (-1 without one) and a skinned cloth's fade target and time.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ClothKitFlags(OrvunEngine.Cloth cloth);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float ClothFadeTarget(OrvunEngine.SkinnedCloth cloth);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float ClothFadeTime(OrvunEngine.SkinnedCloth cloth);
    // One frame's late update and cloth update.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void ClothFrame();
    // Frames of the particle update, and world collision with messages for a system (its stored
    // settings, which scripts cannot set).
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void ParticleFrames(int count);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void CollideWithWorld(OrvunEngine.ParticleSystem system);
}
}
