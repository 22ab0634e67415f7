using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A box of the collider's size about its centre, in the game object's units.
public class BoxCollider : Collider
{
    public BoxCollider()
    {
    }

    public Vector3 center
    {
        get { Vector3 value; INTERNAL_get_center(out value); return value; }
        set { INTERNAL_set_center(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_center(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_center(ref Vector3 value);

    public Vector3 size
    {
        get { Vector3 value; INTERNAL_get_size(out value); return value; }
        set { INTERNAL_set_size(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_size(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_size(ref Vector3 value);

    // Half the size.
    public Vector3 extents
    {
        get { return size * 0.5f; }
        set { size = value * 2.0f; }
    }
}
}
