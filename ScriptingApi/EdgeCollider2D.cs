using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// An open line through its points, in the object's space; both sides collide.
public class EdgeCollider2D : Collider2D
{
    // The defaults again; the shapes keep theirs until rebuilt.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern void Reset();

    public extern int edgeCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public extern int pointCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    // A copy; at least two points may be set, fewer log an error and change nothing.
    public extern Vector2[] points
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
