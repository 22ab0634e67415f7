using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Bakes static scenery into combined meshes.
public sealed class StaticBatchingUtility
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern static Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern static void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes,
                                                       Mesh combinedMesh);
}
}
