using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A volume of slices.
public class Texture3D : Texture
{
    public Texture3D(int width, int height, int depth, TextureFormat format, bool mipmap)
    {
        Internal_Create(this, width, height, depth, format, mipmap);
    }

    public extern int depth
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color[] GetPixels(int miplevel);

    public Color[] GetPixels()
    {
        return GetPixels(0);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetPixels(Color[] colors, int miplevel);

    public void SetPixels(Color[] colors)
    {
        SetPixels(colors, 0);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Apply(bool updateMipmaps);

    public void Apply()
    {
        Apply(true);
    }

    public extern TextureFormat format
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Create(Texture3D mono, int width, int height, int depth, TextureFormat format, bool mipmap);
}
}
