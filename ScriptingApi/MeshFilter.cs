using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Hands its game object's mesh renderer the mesh to draw.
public sealed class MeshFilter : Component
{
    public extern Mesh mesh
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern Mesh sharedMesh
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
