using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The 2D physics world's queries for scripts; the work is the internal calls'.
public class Physics2D
{
    public const int kDefaultRaycastLayers = -5;

    // As many hits of the ray against 2D colliders as fit in results; the count written.
    public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results, float distance, int layerMask)
    {
        return INTERNAL_CALL_GetRayIntersectionNonAlloc(ref ray, results, distance, layerMask);
    }

    public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results, float distance)
    {
        return GetRayIntersectionNonAlloc(ray, results, distance, kDefaultRaycastLayers);
    }

    public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results)
    {
        return GetRayIntersectionNonAlloc(ray, results, float.PositiveInfinity, kDefaultRaycastLayers);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static int INTERNAL_CALL_GetRayIntersectionNonAlloc(ref Ray ray, RaycastHit2D[] results, float distance,
                                                               int layerMask);
}
}
