using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Closed outlines (paths) of any shape, cut into convex pieces; nested outlines are holes.
public class PolygonCollider2D : Collider2D
{
    // Path 0; setting them makes them the only path.
    public extern Vector2[] points
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] public extern Vector2[] GetPath(int index);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetPath(int index, Vector2[] points);

    // New paths are empty; a negative count is none.
    public extern int pathCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetTotalPointCount();

    // A regular polygon of the sides on the ellipse of the scale about the offset, the first
    // corner straight above it.
    public void CreatePrimitive(int sides, Vector2 scale, Vector2 offset)
    {
        INTERNAL_CALL_CreatePrimitive(this, sides, ref scale, ref offset);
    }

    public void CreatePrimitive(int sides, Vector2 scale)
    {
        CreatePrimitive(sides, scale, Vector2.zero);
    }

    public void CreatePrimitive(int sides)
    {
        CreatePrimitive(sides, Vector2.one, Vector2.zero);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_CreatePrimitive(PolygonCollider2D self, int sides, ref Vector2 scale,
                                                     ref Vector2 offset);
}
}
