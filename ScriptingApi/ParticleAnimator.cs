using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Ages, moves and colours the particles of the legacy emitter beside it, and can destroy the game
// object once a finished effect has no particles left.
public class ParticleAnimator : Component
{
    public ParticleAnimator()
    {
    }

    public extern bool doesAnimateColor
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public Vector3 worldRotationAxis
    {
        get { Vector3 value; INTERNAL_get_worldRotationAxis(out value); return value; }
        set { INTERNAL_set_worldRotationAxis(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_worldRotationAxis(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_worldRotationAxis(ref Vector3 value);

    public Vector3 localRotationAxis
    {
        get { Vector3 value; INTERNAL_get_localRotationAxis(out value); return value; }
        set { INTERNAL_set_localRotationAxis(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_localRotationAxis(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_localRotationAxis(ref Vector3 value);

    public extern float sizeGrow
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public Vector3 rndForce
    {
        get { Vector3 value; INTERNAL_get_rndForce(out value); return value; }
        set { INTERNAL_set_rndForce(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_rndForce(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_rndForce(ref Vector3 value);

    public Vector3 force
    {
        get { Vector3 value; INTERNAL_get_force(out value); return value; }
        set { INTERNAL_set_force(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_force(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_force(ref Vector3 value);

    public extern float damping
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool autodestruct
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern Color[] colorAnimation
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
