using System;
using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The navigation runner's fixture meshes, bound as the scene's, and its frames through the
// navigation step.
public static class NavigationNatives
{
    // Unit cells from (0, 0) to (cells, cells); wallColumn >= 0 blocks that column of cells from
    // z = 0 to z = wallLength.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void BindFloor(int cells, int wallColumn, int wallLength);
    // A unit square as two triangles sharing its diagonal.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void BindTwoTriangles();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void BindSceneToObjectOfOtherClass(OrvunEngine.Object other);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void SetLinkStartToObjectOfOtherClass(OrvunEngine.OffMeshLink link, OrvunEngine.Object other);
    // Frames of 1/60 s.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Frames(int count);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ValueSize(Type type);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
}
}
