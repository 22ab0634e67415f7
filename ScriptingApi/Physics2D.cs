using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The 2D physics settings and queries for scripts; the work is the internal calls'. Each query
// family comes as the first result, all results in a new array, and as many results as fit in the
// caller's array (written from index 0, the rest left as it was).
public class Physics2D
{
    public const int kDefaultRaycastLayers = -5;
    const float kNoDepthLimitMin = float.NegativeInfinity;
    const float kNoDepthLimitMax = float.PositiveInfinity;

    public Physics2D()
    {
    }

    public static extern int velocityIterations
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public static extern int positionIterations
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public static Vector2 gravity
    {
        get { Vector2 value; INTERNAL_get_gravity(out value); return value; }
        set { INTERNAL_set_gravity(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern static void INTERNAL_get_gravity(out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern static void INTERNAL_set_gravity(ref Vector2 value);

    public static extern bool raycastsHitTriggers
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void IgnoreLayerCollision(int layer1, int layer2, bool ignore);

    public static void IgnoreLayerCollision(int layer1, int layer2)
    {
        IgnoreLayerCollision(layer1, layer2, true);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // --- Linecasts ---

    public static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask, float minDepth, float maxDepth)
    {
        RaycastHit2D hit = new RaycastHit2D();
        Internal_Linecast(start, end, layerMask, minDepth, maxDepth, out hit);
        return hit;
    }

    public static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask, float minDepth)
    {
        return Linecast(start, end, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask)
    {
        return Linecast(start, end, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static RaycastHit2D Linecast(Vector2 start, Vector2 end)
    {
        return Linecast(start, end, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    static void Internal_Linecast(Vector2 start, Vector2 end, int layerMask, float minDepth, float maxDepth,
                                  out RaycastHit2D hit)
    {
        INTERNAL_CALL_Internal_Linecast(ref start, ref end, layerMask, minDepth, maxDepth, out hit);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_Internal_Linecast(ref Vector2 start, ref Vector2 end, int layerMask,
                                                       float minDepth, float maxDepth, out RaycastHit2D hit);

    public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end, int layerMask, float minDepth, float maxDepth)
    {
        return INTERNAL_CALL_LinecastAll(ref start, ref end, layerMask, minDepth, maxDepth);
    }

    public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end, int layerMask, float minDepth)
    {
        return LinecastAll(start, end, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end, int layerMask)
    {
        return LinecastAll(start, end, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end)
    {
        return LinecastAll(start, end, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static RaycastHit2D[] INTERNAL_CALL_LinecastAll(ref Vector2 start, ref Vector2 end, int layerMask,
                                                           float minDepth, float maxDepth);

    public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results, int layerMask,
                                       float minDepth, float maxDepth)
    {
        return INTERNAL_CALL_LinecastNonAlloc(ref start, ref end, results, layerMask, minDepth, maxDepth);
    }

    public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results, int layerMask,
                                       float minDepth)
    {
        return LinecastNonAlloc(start, end, results, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results, int layerMask)
    {
        return LinecastNonAlloc(start, end, results, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results)
    {
        return LinecastNonAlloc(start, end, results, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static int INTERNAL_CALL_LinecastNonAlloc(ref Vector2 start, ref Vector2 end, RaycastHit2D[] results,
                                                     int layerMask, float minDepth, float maxDepth);

    // --- Raycasts: an infinite distance answers distances along the ray ---

    public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                       float minDepth, float maxDepth)
    {
        RaycastHit2D hit = new RaycastHit2D();
        Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, out hit);
        return hit;
    }

    public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                       float minDepth)
    {
        return Raycast(origin, direction, distance, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask)
    {
        return Raycast(origin, direction, distance, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance)
    {
        return Raycast(origin, direction, distance, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction)
    {
        return Raycast(origin, direction, float.PositiveInfinity, kDefaultRaycastLayers, kNoDepthLimitMin,
                       kNoDepthLimitMax);
    }

    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth,
                                 float maxDepth, out RaycastHit2D hit)
    {
        INTERNAL_CALL_Internal_Raycast(ref origin, ref direction, distance, layerMask, minDepth, maxDepth, out hit);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_Internal_Raycast(ref Vector2 origin, ref Vector2 direction, float distance,
                                                      int layerMask, float minDepth, float maxDepth,
                                                      out RaycastHit2D hit);

    public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                            float minDepth, float maxDepth)
    {
        return INTERNAL_CALL_RaycastAll(ref origin, ref direction, distance, layerMask, minDepth, maxDepth);
    }

    public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                            float minDepth)
    {
        return RaycastAll(origin, direction, distance, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask)
    {
        return RaycastAll(origin, direction, distance, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance)
    {
        return RaycastAll(origin, direction, distance, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction)
    {
        return RaycastAll(origin, direction, float.PositiveInfinity, kDefaultRaycastLayers, kNoDepthLimitMin,
                          kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static RaycastHit2D[] INTERNAL_CALL_RaycastAll(ref Vector2 origin, ref Vector2 direction, float distance,
                                                          int layerMask, float minDepth, float maxDepth);

    public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance,
                                      int layerMask, float minDepth, float maxDepth)
    {
        return INTERNAL_CALL_RaycastNonAlloc(ref origin, ref direction, results, distance, layerMask, minDepth,
                                             maxDepth);
    }

    public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance,
                                      int layerMask, float minDepth)
    {
        return RaycastNonAlloc(origin, direction, results, distance, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance,
                                      int layerMask)
    {
        return RaycastNonAlloc(origin, direction, results, distance, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance)
    {
        return RaycastNonAlloc(origin, direction, results, distance, kDefaultRaycastLayers, kNoDepthLimitMin,
                               kNoDepthLimitMax);
    }

    public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results)
    {
        return RaycastNonAlloc(origin, direction, results, float.PositiveInfinity, kDefaultRaycastLayers,
                               kNoDepthLimitMin, kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static int INTERNAL_CALL_RaycastNonAlloc(ref Vector2 origin, ref Vector2 direction, RaycastHit2D[] results,
                                                    float distance, int layerMask, float minDepth, float maxDepth);

    // --- A 3D ray against the 2D colliders, each at its own depth ---

    public static RaycastHit2D GetRayIntersection(Ray ray, float distance, int layerMask)
    {
        RaycastHit2D hit = new RaycastHit2D();
        Internal_GetRayIntersection(ray, distance, layerMask, out hit);
        return hit;
    }

    public static RaycastHit2D GetRayIntersection(Ray ray, float distance)
    {
        return GetRayIntersection(ray, distance, kDefaultRaycastLayers);
    }

    public static RaycastHit2D GetRayIntersection(Ray ray)
    {
        return GetRayIntersection(ray, float.PositiveInfinity, kDefaultRaycastLayers);
    }

    static void Internal_GetRayIntersection(Ray ray, float distance, int layerMask, out RaycastHit2D hit)
    {
        INTERNAL_CALL_Internal_GetRayIntersection(ref ray, distance, layerMask, out hit);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_Internal_GetRayIntersection(ref Ray ray, float distance, int layerMask,
                                                                 out RaycastHit2D hit);

    public static RaycastHit2D[] GetRayIntersectionAll(Ray ray, float distance, int layerMask)
    {
        return INTERNAL_CALL_GetRayIntersectionAll(ref ray, distance, layerMask);
    }

    public static RaycastHit2D[] GetRayIntersectionAll(Ray ray, float distance)
    {
        return GetRayIntersectionAll(ray, distance, kDefaultRaycastLayers);
    }

    public static RaycastHit2D[] GetRayIntersectionAll(Ray ray)
    {
        return GetRayIntersectionAll(ray, float.PositiveInfinity, kDefaultRaycastLayers);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static RaycastHit2D[] INTERNAL_CALL_GetRayIntersectionAll(ref Ray ray, float distance, int layerMask);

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

    // --- Point overlaps ---

    public static Collider2D OverlapPoint(Vector2 point, int layerMask, float minDepth, float maxDepth)
    {
        return INTERNAL_CALL_OverlapPoint(ref point, layerMask, minDepth, maxDepth);
    }

    public static Collider2D OverlapPoint(Vector2 point, int layerMask, float minDepth)
    {
        return OverlapPoint(point, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static Collider2D OverlapPoint(Vector2 point, int layerMask)
    {
        return OverlapPoint(point, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static Collider2D OverlapPoint(Vector2 point)
    {
        return OverlapPoint(point, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Collider2D INTERNAL_CALL_OverlapPoint(ref Vector2 point, int layerMask, float minDepth,
                                                        float maxDepth);

    public static Collider2D[] OverlapPointAll(Vector2 point, int layerMask, float minDepth, float maxDepth)
    {
        return INTERNAL_CALL_OverlapPointAll(ref point, layerMask, minDepth, maxDepth);
    }

    public static Collider2D[] OverlapPointAll(Vector2 point, int layerMask, float minDepth)
    {
        return OverlapPointAll(point, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static Collider2D[] OverlapPointAll(Vector2 point, int layerMask)
    {
        return OverlapPointAll(point, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static Collider2D[] OverlapPointAll(Vector2 point)
    {
        return OverlapPointAll(point, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Collider2D[] INTERNAL_CALL_OverlapPointAll(ref Vector2 point, int layerMask, float minDepth,
                                                             float maxDepth);

    public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results, int layerMask, float minDepth,
                                           float maxDepth)
    {
        return INTERNAL_CALL_OverlapPointNonAlloc(ref point, results, layerMask, minDepth, maxDepth);
    }

    public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results, int layerMask, float minDepth)
    {
        return OverlapPointNonAlloc(point, results, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results, int layerMask)
    {
        return OverlapPointNonAlloc(point, results, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results)
    {
        return OverlapPointNonAlloc(point, results, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static int INTERNAL_CALL_OverlapPointNonAlloc(ref Vector2 point, Collider2D[] results, int layerMask,
                                                         float minDepth, float maxDepth);

    // --- Circle overlaps: a radius below 0.00001 is a point ---

    public static Collider2D OverlapCircle(Vector2 point, float radius, int layerMask, float minDepth, float maxDepth)
    {
        return INTERNAL_CALL_OverlapCircle(ref point, radius, layerMask, minDepth, maxDepth);
    }

    public static Collider2D OverlapCircle(Vector2 point, float radius, int layerMask, float minDepth)
    {
        return OverlapCircle(point, radius, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static Collider2D OverlapCircle(Vector2 point, float radius, int layerMask)
    {
        return OverlapCircle(point, radius, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static Collider2D OverlapCircle(Vector2 point, float radius)
    {
        return OverlapCircle(point, radius, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Collider2D INTERNAL_CALL_OverlapCircle(ref Vector2 point, float radius, int layerMask,
                                                         float minDepth, float maxDepth);

    public static Collider2D[] OverlapCircleAll(Vector2 point, float radius, int layerMask, float minDepth,
                                                float maxDepth)
    {
        return INTERNAL_CALL_OverlapCircleAll(ref point, radius, layerMask, minDepth, maxDepth);
    }

    public static Collider2D[] OverlapCircleAll(Vector2 point, float radius, int layerMask, float minDepth)
    {
        return OverlapCircleAll(point, radius, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static Collider2D[] OverlapCircleAll(Vector2 point, float radius, int layerMask)
    {
        return OverlapCircleAll(point, radius, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static Collider2D[] OverlapCircleAll(Vector2 point, float radius)
    {
        return OverlapCircleAll(point, radius, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Collider2D[] INTERNAL_CALL_OverlapCircleAll(ref Vector2 point, float radius, int layerMask,
                                                              float minDepth, float maxDepth);

    public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results, int layerMask,
                                            float minDepth, float maxDepth)
    {
        return INTERNAL_CALL_OverlapCircleNonAlloc(ref point, radius, results, layerMask, minDepth, maxDepth);
    }

    public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results, int layerMask,
                                            float minDepth)
    {
        return OverlapCircleNonAlloc(point, radius, results, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results, int layerMask)
    {
        return OverlapCircleNonAlloc(point, radius, results, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results)
    {
        return OverlapCircleNonAlloc(point, radius, results, kDefaultRaycastLayers, kNoDepthLimitMin,
                                     kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static int INTERNAL_CALL_OverlapCircleNonAlloc(ref Vector2 point, float radius, Collider2D[] results,
                                                          int layerMask, float minDepth, float maxDepth);

    // --- Area overlaps: the box of the two corners, in either order ---

    public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth,
                                         float maxDepth)
    {
        return INTERNAL_CALL_OverlapArea(ref pointA, ref pointB, layerMask, minDepth, maxDepth);
    }

    public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth)
    {
        return OverlapArea(pointA, pointB, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask)
    {
        return OverlapArea(pointA, pointB, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB)
    {
        return OverlapArea(pointA, pointB, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Collider2D INTERNAL_CALL_OverlapArea(ref Vector2 pointA, ref Vector2 pointB, int layerMask,
                                                       float minDepth, float maxDepth);

    public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth,
                                              float maxDepth)
    {
        return INTERNAL_CALL_OverlapAreaAll(ref pointA, ref pointB, layerMask, minDepth, maxDepth);
    }

    public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth)
    {
        return OverlapAreaAll(pointA, pointB, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB, int layerMask)
    {
        return OverlapAreaAll(pointA, pointB, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB)
    {
        return OverlapAreaAll(pointA, pointB, kDefaultRaycastLayers, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Collider2D[] INTERNAL_CALL_OverlapAreaAll(ref Vector2 pointA, ref Vector2 pointB, int layerMask,
                                                            float minDepth, float maxDepth);

    public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results, int layerMask,
                                          float minDepth, float maxDepth)
    {
        return INTERNAL_CALL_OverlapAreaNonAlloc(ref pointA, ref pointB, results, layerMask, minDepth, maxDepth);
    }

    public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results, int layerMask,
                                          float minDepth)
    {
        return OverlapAreaNonAlloc(pointA, pointB, results, layerMask, minDepth, kNoDepthLimitMax);
    }

    public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results, int layerMask)
    {
        return OverlapAreaNonAlloc(pointA, pointB, results, layerMask, kNoDepthLimitMin, kNoDepthLimitMax);
    }

    public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results)
    {
        return OverlapAreaNonAlloc(pointA, pointB, results, kDefaultRaycastLayers, kNoDepthLimitMin,
                                   kNoDepthLimitMax);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static int INTERNAL_CALL_OverlapAreaNonAlloc(ref Vector2 pointA, ref Vector2 pointB, Collider2D[] results,
                                                        int layerMask, float minDepth, float maxDepth);
}
}
