using System.Runtime.CompilerServices;
using OrvunEngine;

namespace NavigationScriptBench
{
// Path queries from script on the benchmark's baked maze, between the ends the benchmark hands in;
// one path object reused, as a script keeps one.
public static class Paths
{
    static readonly NavMeshPath path = new NavMeshPath();

    // Start and end of each query, from the benchmark.
    static readonly Vector3[] ends = QueryEnds();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Vector3[] QueryEnds();

    public static int CalculatePath(int count)
    {
        int found = 0;
        for (int i = 0; i < count; ++i)
            if (NavMesh.CalculatePath(ends[2 * i], ends[2 * i + 1], -1, path))
                ++found;
        return found;
    }

    public static int CalculatePathAndCorners(int count)
    {
        int corners = 0;
        for (int i = 0; i < count; ++i)
            if (NavMesh.CalculatePath(ends[2 * i], ends[2 * i + 1], -1, path))
                corners += path.corners.Length;
        return corners;
    }
}
}
