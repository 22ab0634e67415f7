using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Any texture: the sampler settings and the process-wide texture settings.
public abstract class Texture : Object
{
    public static extern int masterTextureLimit
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern AnisotropicFiltering anisotropicFiltering
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetGlobalAnisotropicFilteringLimits(int minimum, int maximum);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_GetWidth(Texture texture);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_GetHeight(Texture texture);

    public virtual int width
    {
        get { return Internal_GetWidth(this); }
        set { throw new Exception("The width of a texture can not be changed"); }
    }

    public virtual int height
    {
        get { return Internal_GetHeight(this); }
        set { throw new Exception("The height of a texture can not be changed"); }
    }

    public extern FilterMode filterMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern int anisoLevel
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern TextureWrapMode wrapMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float mipMapBias
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_GetTexelSize(Texture texture, out Vector2 output);

    public Vector2 texelSize
    {
        get
        {
            Vector2 value;
            Internal_GetTexelSize(this, out value);
            return value;
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern IntPtr GetNativeTexturePtr();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern int GetNativeTextureID();
}
}
