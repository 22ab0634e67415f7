using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The base of the 3D physics joints: it binds its game object's rigid body to the connected body,
// or to the world when there is none, and breaks above its force and torque limits.
public class Joint : Component
{
    public Joint()
    {
    }

    public extern Rigidbody connectedBody
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public Vector3 axis
    {
        get { Vector3 value; INTERNAL_get_axis(out value); return value; }
        set { INTERNAL_set_axis(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_axis(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_axis(ref Vector3 value);

    public Vector3 anchor
    {
        get { Vector3 value; INTERNAL_get_anchor(out value); return value; }
        set { INTERNAL_set_anchor(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_anchor(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_anchor(ref Vector3 value);

    public Vector3 connectedAnchor
    {
        get { Vector3 value; INTERNAL_get_connectedAnchor(out value); return value; }
        set { INTERNAL_set_connectedAnchor(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_connectedAnchor(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_connectedAnchor(ref Vector3 value);

    public extern bool autoConfigureConnectedAnchor
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float breakForce
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float breakTorque
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
