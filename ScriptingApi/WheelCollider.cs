using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A ray-cast wheel on a rigid body: a suspension spring over its distance, a mass, forward and
// sideways tire curves, driven by motor and brake torque and a steer angle. The torques and the
// angle live only while the wheel's kit shape does: disabling the wheel or its game object drops
// them, and values set meanwhile are lost.
public class WheelCollider : Collider
{
    public WheelCollider()
    {
    }

    public Vector3 center
    {
        get { Vector3 value = new Vector3(); INTERNAL_get_center(out value); return value; }
        set { INTERNAL_set_center(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_center(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_center(ref Vector3 value);

    public extern float radius
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float suspensionDistance
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public JointSpring suspensionSpring
    {
        get { JointSpring value = new JointSpring(); INTERNAL_get_suspensionSpring(out value); return value; }
        set { INTERNAL_set_suspensionSpring(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_suspensionSpring(out JointSpring value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_suspensionSpring(ref JointSpring value);

    public extern float mass
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public WheelFrictionCurve forwardFriction
    {
        get { WheelFrictionCurve value = new WheelFrictionCurve(); INTERNAL_get_forwardFriction(out value); return value; }
        set { INTERNAL_set_forwardFriction(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_forwardFriction(out WheelFrictionCurve value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_forwardFriction(ref WheelFrictionCurve value);

    public WheelFrictionCurve sidewaysFriction
    {
        get { WheelFrictionCurve value = new WheelFrictionCurve(); INTERNAL_get_sidewaysFriction(out value); return value; }
        set { INTERNAL_set_sidewaysFriction(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_sidewaysFriction(out WheelFrictionCurve value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_sidewaysFriction(ref WheelFrictionCurve value);

    public extern float motorTorque
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float brakeTorque
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Degrees about the wheel's up axis.
    public extern float steerAngle
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool isGrounded { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    // False, hit left as it was, without a shape or ground.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern bool GetGroundHit(out WheelHit hit);

    public extern float rpm { [MethodImpl(MethodImplOptions.InternalCall)] get; }
}
}
