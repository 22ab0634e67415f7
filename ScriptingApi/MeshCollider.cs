using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A collider with a mesh's triangles, or their convex hull, as its shape.
public class MeshCollider : Collider
{
    public MeshCollider()
    {
    }

    // A second name for sharedMesh.
    public Mesh sharedMeshAlias
    {
        get { return sharedMesh; }
        set { sharedMesh = value; }
    }

    public extern Mesh sharedMesh
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool convex
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool smoothSphereCollisions
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
