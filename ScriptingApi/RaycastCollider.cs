using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A very thin capsule pointing down the game object's y axis from the centre.
public class RaycastCollider : Collider
{
    public RaycastCollider()
    {
    }

    public Vector3 center
    {
        get { Vector3 value; INTERNAL_get_center(out value); return value; }
        set { INTERNAL_set_center(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_center(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_center(ref Vector3 value);

    public extern float length
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
