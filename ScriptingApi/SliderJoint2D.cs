using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Motion along angle: 0 is straight down in the world, 90 is +x.
public class SliderJoint2D : Joint2D
{
    public Vector2 anchor
    {
        get { Vector2 value; INTERNAL_get_anchor(out value); return value; }
        set { INTERNAL_set_anchor(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_anchor(out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_anchor(ref Vector2 value);

    public Vector2 connectedAnchor
    {
        get { Vector2 value; INTERNAL_get_connectedAnchor(out value); return value; }
        set { INTERNAL_set_connectedAnchor(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_connectedAnchor(out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_connectedAnchor(ref Vector2 value);

    public extern float angle
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool useMotor
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool useLimits
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Setting it switches the motor on; its speed goes through the degree factor as a hinge's.
    public extern JointMotor2D motor
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Setting them switches the limits on; kept in the order given.
    public extern JointTranslationLimits2D limits
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
