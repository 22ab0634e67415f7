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

    public bool Raycast(Ray ray, out RaycastHit hitInfo, float distance)
    {
        return INTERNAL_CALL_Internal_Raycast(this, ref ray, out hitInfo, distance);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_Internal_Raycast(Collider col, ref Ray ray, out RaycastHit hitInfo, float distance);
}
}
