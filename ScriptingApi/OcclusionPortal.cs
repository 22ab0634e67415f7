using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A doorway of the baked occlusion data; closed, it blocks visibility while it is part of the
// scene's data and its game object is active.
public sealed class OcclusionPortal : Component
{
    public OcclusionPortal()
    {
    }

    public extern bool open
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
