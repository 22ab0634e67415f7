using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The scene's lightmaps, their mode and its light probes.
public sealed class LightmapSettings : Object
{
    public LightmapSettings()
    {
    }

    public static extern LightmapData[] lightmaps
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern LightmapsMode lightmapsMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern ColorSpace bakedColorSpace
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern LightProbes lightProbes
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
