using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Queries on the current scene's navigation mesh, the navigation layers and the mesh as
// triangles. A mask admits layer i through bit i; the queries' own layer costs are all 1.
public class NavMesh
{
    public NavMesh()
    {
    }

    public static bool Raycast(Vector3 sourcePosition, Vector3 targetPosition, out NavMeshHit hit, int passableMask)
    {
        return INTERNAL_CALL_Raycast(ref sourcePosition, ref targetPosition, out hit, passableMask);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_Raycast(ref Vector3 sourcePosition, ref Vector3 targetPosition,
                                             out NavMeshHit hit, int passableMask);

    // A reused path never keeps the corners of an earlier search.
    public static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int passableMask, NavMeshPath path)
    {
        path.ClearCorners();
        return CalculatePathInternal(sourcePosition, targetPosition, passableMask, path);
    }

    internal static bool CalculatePathInternal(Vector3 sourcePosition, Vector3 targetPosition, int passableMask,
                                               NavMeshPath path)
    {
        return INTERNAL_CALL_CalculatePathInternal(ref sourcePosition, ref targetPosition, passableMask, path);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_CalculatePathInternal(ref Vector3 sourcePosition, ref Vector3 targetPosition,
                                                           int passableMask, NavMeshPath path);

    public static bool FindClosestEdge(Vector3 sourcePosition, out NavMeshHit hit, int passableMask)
    {
        return INTERNAL_CALL_FindClosestEdge(ref sourcePosition, out hit, passableMask);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_FindClosestEdge(ref Vector3 sourcePosition, out NavMeshHit hit, int passableMask);

    public static bool SamplePosition(Vector3 sourcePosition, out NavMeshHit hit, float maxDistance, int allowedMask)
    {
        return INTERNAL_CALL_SamplePosition(ref sourcePosition, out hit, maxDistance, allowedMask);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_SamplePosition(ref Vector3 sourcePosition, out NavMeshHit hit, float maxDistance,
                                                    int allowedMask);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void SetLayerCost(int layer, float cost);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static float GetLayerCost(int layer);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static int GetNavMeshLayerFromName(string layerName);

    public static NavMeshTriangulation CalculateTriangulation()
    {
        NavMeshTriangulation result = new NavMeshTriangulation();
        TriangulateInternal(out result.vertices, out result.indices, out result.layers);
        return result;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void TriangulateInternal(out Vector3[] vertices, out int[] indices, out int[] layers);

    // Without a mesh both outputs keep what they held.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void Triangulate(out Vector3[] vertices, out int[] indices);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void AddOffMeshLinks();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void RestoreNavMesh();
}
}
