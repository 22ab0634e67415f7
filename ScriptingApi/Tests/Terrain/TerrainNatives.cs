using System.Runtime.CompilerServices;
using OrvunEngine;

namespace OrvunEngineTests
{
// The terrain runner's helpers.
public static class TerrainNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static TerrainData NewTerrainData();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float[] DetailLightmapFactors(TerrainData data);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool IsBasemapDirty(TerrainData data);
}
}
