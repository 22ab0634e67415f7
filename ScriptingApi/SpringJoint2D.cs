using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A spring of rest length distance between the anchors; frequency 0 holds the length rigidly.
public class SpringJoint2D : Joint2D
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

    public extern float distance
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float dampingRatio
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float frequency
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
