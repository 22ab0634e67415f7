using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Bakes static scenery into combined meshes.
public sealed class StaticBatchingUtility
{
    // Every game object under the root (the whole scene for null), static or not.
    public static void Combine(GameObject staticBatchRoot) { StaticBatchCombiner.Combine(staticBatchRoot); }

    // The given objects, in space of the root (world space for null); the array is sorted in place.
    public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
    {
        StaticBatchCombiner.Combine(gos, staticBatchRoot);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern static Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern static void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes,
                                                       Mesh combinedMesh);
}
}
