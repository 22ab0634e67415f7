using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A free cloth made from a mesh: it collides with the world, hangs from the colliders it is
// attached to, takes forces and tears when stretched too far.
public class InteractiveCloth : Cloth
{
    public InteractiveCloth()
    {
    }

    public extern Mesh mesh
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float friction
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float density
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float pressure
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float collisionResponse
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float tearFactor
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float attachmentTearFactor
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float attachmentResponse
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool isTeared
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public void AddForceAtPosition(Vector3 force, Vector3 position, float radius, ForceMode mode)
    {
        INTERNAL_CALL_AddForceAtPosition(this, ref force, ref position, radius, mode);
    }

    public void AddForceAtPosition(Vector3 force, Vector3 position, float radius)
    {
        INTERNAL_CALL_AddForceAtPosition(this, ref force, ref position, radius, ForceMode.Force);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_AddForceAtPosition(InteractiveCloth self, ref Vector3 force, ref Vector3 position,
                                                        float radius, ForceMode mode);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void AttachToCollider(Collider collider, bool tearable, bool twoWayInteraction);

    public void AttachToCollider(Collider collider, bool tearable)
    {
        AttachToCollider(collider, tearable, false);
    }

    public void AttachToCollider(Collider collider)
    {
        AttachToCollider(collider, false, false);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void DetachFromCollider(Collider collider);
}
}
