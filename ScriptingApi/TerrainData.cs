using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A terrain's heights, splats, details and trees; the native terrain data holds everything.
public sealed class TerrainData : Object
{
    // Whether the game object is listed among the data's users.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool HasUser(GameObject user);
}
}
