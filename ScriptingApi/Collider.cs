using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The base of the 3D physics shapes.
public class Collider : Component
{
    public Collider()
    {
    }

    public extern bool enabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // The rigid body whose actor holds the shape; null on the collider's own static actor.
    public extern Rigidbody attachedRigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public extern bool isTrigger
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // The collider's own copy of its material, made on first use.
    public extern PhysicMaterial material
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern PhysicMaterial sharedMaterial
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // World bounds of the shape; a collider without one has the transform's position and no extent.
    public Bounds bounds
    {
        get { Bounds value; INTERNAL_get_bounds(out value); return value; }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_bounds(out Bounds value);

    public Vector3 ClosestPointOnBounds(Vector3 position)
    {
        return INTERNAL_CALL_ClosestPointOnBounds(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Vector3 INTERNAL_CALL_ClosestPointOnBounds(Collider self, ref Vector3 position);

    public bool Raycast(Ray ray, out RaycastHit hitInfo, float distance)
    {
        return INTERNAL_CALL_Internal_Raycast(this, ref ray, out hitInfo, distance);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_Internal_Raycast(Collider col, ref Ray ray, out RaycastHit hitInfo, float distance);
}
}
