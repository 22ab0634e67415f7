using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A capsule along one local axis (0 x, 1 y, 2 z), its caps included in the height.
public class CapsuleCollider : Collider
{
    public CapsuleCollider()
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

    public extern float height
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern int direction
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
