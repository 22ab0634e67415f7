using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A circle in the object's space, its radius scaled by the larger of the x and y scales.
public class CircleCollider2D : Collider2D
{
    public Vector2 center
    {
        get { Vector2 value; INTERNAL_get_center(out value); return value; }
        set { INTERNAL_set_center(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_center(out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_center(ref Vector2 value);

    public extern float radius
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
