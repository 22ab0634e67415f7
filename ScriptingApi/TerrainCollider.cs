using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A collider with a terrain's heights and, while playing, a capsule for each of its trees.
public class TerrainCollider : Collider
{
    // Another terrain data rebuilds the collider at once.
    public extern TerrainData terrainData
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
