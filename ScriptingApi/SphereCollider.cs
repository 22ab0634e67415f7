using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A sphere about the collider's centre.
public class SphereCollider : Collider
{
    public SphereCollider()
    {
    }

    public Vector3 center
    {
        get { Vector3 value; INTERNAL_get_center(out value); return value; }
        set { INTERNAL_set_center(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_center(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_center(ref Vector3 value);

    public extern float radius
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
