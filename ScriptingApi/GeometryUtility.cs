using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Frustum planes and tests of boxes against them.
public sealed class GeometryUtility
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_ExtractPlanes(Plane[] planes, ref Matrix4x4 worldToProjectionMatrix);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool INTERNAL_CALL_TestPlanesAABB(Plane[] planes, ref Bounds bounds);
}
}
