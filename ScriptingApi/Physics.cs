using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The 3D physics world's ray queries and gravity for scripts; the work is the internal calls'.
public class Physics
{
    public const int kIgnoreRaycastLayer = 4;
    public const int kDefaultRaycastLayers = -5;
    public const int kAllLayers = -1;

    public Physics()
    {
    }

    public static Vector3 gravity
    {
        get { Vector3 value = Vector3.zero; INTERNAL_get_gravity(out value); return value; }
        set { INTERNAL_set_gravity(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern static void INTERNAL_get_gravity(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern static void INTERNAL_set_gravity(ref Vector3 value);

    static bool Internal_Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float distance, int layerMask)
    {
        return INTERNAL_CALL_Internal_Raycast(ref origin, ref direction, out hitInfo, distance, layerMask);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_Internal_Raycast(ref Vector3 origin, ref Vector3 direction, out RaycastHit hitInfo,
                                                      float distance, int layerMask);

    static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float distance, int layerMask)
    {
        return INTERNAL_CALL_Internal_RaycastTest(ref origin, ref direction, distance, layerMask);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_Internal_RaycastTest(ref Vector3 origin, ref Vector3 direction, float distance,
                                                          int layerMask);

    public static bool Raycast(Vector3 origin, Vector3 direction, float distance, int layerMask)
    {
        return Internal_RaycastTest(origin, direction, distance, layerMask);
    }

    public static bool Raycast(Vector3 origin, Vector3 direction, float distance)
    {
        return Internal_RaycastTest(origin, direction, distance, kDefaultRaycastLayers);
    }

    public static bool Raycast(Vector3 origin, Vector3 direction)
    {
        return Internal_RaycastTest(origin, direction, float.PositiveInfinity, kDefaultRaycastLayers);
    }

    public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float distance, int layerMask)
    {
        return Internal_Raycast(origin, direction, out hitInfo, distance, layerMask);
    }

    public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float distance)
    {
        return Internal_Raycast(origin, direction, out hitInfo, distance, kDefaultRaycastLayers);
    }

    public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo)
    {
        return Internal_Raycast(origin, direction, out hitInfo, float.PositiveInfinity, kDefaultRaycastLayers);
    }

    public static bool Raycast(Ray ray, float distance, int layerMask)
    {
        return Raycast(ray.origin, ray.direction, distance, layerMask);
    }

    public static bool Raycast(Ray ray, float distance)
    {
        return Raycast(ray.origin, ray.direction, distance, kDefaultRaycastLayers);
    }

    public static bool Raycast(Ray ray)
    {
        return Raycast(ray.origin, ray.direction, float.PositiveInfinity, kDefaultRaycastLayers);
    }

    public static bool Raycast(Ray ray, out RaycastHit hitInfo, float distance, int layerMask)
    {
        return Raycast(ray.origin, ray.direction, out hitInfo, distance, layerMask);
    }

    public static bool Raycast(Ray ray, out RaycastHit hitInfo, float distance)
    {
        return Raycast(ray.origin, ray.direction, out hitInfo, distance, kDefaultRaycastLayers);
    }

    public static bool Raycast(Ray ray, out RaycastHit hitInfo)
    {
        return Raycast(ray.origin, ray.direction, out hitInfo, float.PositiveInfinity, kDefaultRaycastLayers);
    }

    public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float distance, int layerMask)
    {
        return INTERNAL_CALL_RaycastAll(ref origin, ref direction, distance, layerMask);
    }

    public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float distance)
    {
        return RaycastAll(origin, direction, distance, kDefaultRaycastLayers);
    }

    public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction)
    {
        return RaycastAll(origin, direction, float.PositiveInfinity, kDefaultRaycastLayers);
    }

    public static RaycastHit[] RaycastAll(Ray ray, float distance, int layerMask)
    {
        return RaycastAll(ray.origin, ray.direction, distance, layerMask);
    }

    public static RaycastHit[] RaycastAll(Ray ray, float distance)
    {
        return RaycastAll(ray.origin, ray.direction, distance, kDefaultRaycastLayers);
    }

    public static RaycastHit[] RaycastAll(Ray ray)
    {
        return RaycastAll(ray.origin, ray.direction, float.PositiveInfinity, kDefaultRaycastLayers);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static RaycastHit[] INTERNAL_CALL_RaycastAll(ref Vector3 origin, ref Vector3 direction, float distance,
                                                        int layerMask);

    public static bool Linecast(Vector3 start, Vector3 end, int layerMask)
    {
        Vector3 direction = end - start;
        return Raycast(start, direction, direction.magnitude, layerMask);
    }

    public static bool Linecast(Vector3 start, Vector3 end)
    {
        return Linecast(start, end, kDefaultRaycastLayers);
    }

    public static bool Linecast(Vector3 start, Vector3 end, out RaycastHit hitInfo, int layerMask)
    {
        Vector3 direction = end - start;
        return Raycast(start, direction, out hitInfo, direction.magnitude, layerMask);
    }

    public static bool Linecast(Vector3 start, Vector3 end, out RaycastHit hitInfo)
    {
        return Linecast(start, end, out hitInfo, kDefaultRaycastLayers);
    }
}
}
