using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The base of the 2D physics shapes. A collider's shapes live on its attached rigid body's world
// body, or on the world's ground body without one.
public class Collider2D : Behaviour
{
    public extern bool isTrigger
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Null on the ground or without shapes.
    public extern Rigidbody2D attachedRigidbody
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public extern int shapeCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public bool OverlapPoint(Vector2 point)
    {
        return INTERNAL_CALL_OverlapPoint(this, ref point);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_OverlapPoint(Collider2D self, ref Vector2 point);

    // Shapes take a new material when they are next built.
    public extern PhysicsMaterial2D sharedMaterial
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
