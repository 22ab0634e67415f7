using System.Runtime.CompilerServices;
using OrvunEngine;

namespace OrvunEngineTests
{
// The terrain runner's helpers.
public static class TerrainNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static TerrainData NewTerrainData();
}
}
