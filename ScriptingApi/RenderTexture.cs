using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A texture the device draws into.
public class RenderTexture : Texture
{
    public RenderTexture(int width, int height, int depth, RenderTextureFormat format, RenderTextureReadWrite readWrite)
    {
        Internal_CreateRenderTexture(this);
        this.width = width;
        this.height = height;
        this.depth = depth;
        this.format = format;
        bool sRGB = readWrite == RenderTextureReadWrite.sRGB ||
                    (readWrite == RenderTextureReadWrite.Default && QualitySettings.activeColorSpace == ColorSpace.Linear);
        Internal_SetSRGBReadWrite(this, sRGB);
        // The setter ignores it: the flag follows the size.
        isPowerOfTwo = Mathf.IsPowerOfTwo(width) && Mathf.IsPowerOfTwo(height);
    }

    public RenderTexture(int width, int height, int depth, RenderTextureFormat format)
        : this(width, height, depth, format, RenderTextureReadWrite.Default)
    {
    }

    public RenderTexture(int width, int height, int depth)
        : this(width, height, depth, RenderTextureFormat.Default, RenderTextureReadWrite.Default)
    {
    }

    public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format,
                                             RenderTextureReadWrite readWrite)
    {
        return GetTemporary(width, height, depthBuffer, format, readWrite, 1);
    }

    public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format)
    {
        return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite.Default, 1);
    }

    public static RenderTexture GetTemporary(int width, int height, int depthBuffer)
    {
        return GetTemporary(width, height, depthBuffer, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 1);
    }

    public static RenderTexture GetTemporary(int width, int height)
    {
        return GetTemporary(width, height, 0, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 1);
    }

    public override int width
    {
        get { return Internal_GetWidth(this); }
        set { Internal_SetWidth(this, value); }
    }

    public override int height
    {
        get { return Internal_GetHeight(this); }
        set { Internal_SetHeight(this, value); }
    }

    public bool Create()
    {
        return INTERNAL_CALL_Create(this);
    }

    public void Release()
    {
        INTERNAL_CALL_Release(this);
    }

    public bool IsCreated()
    {
        return INTERNAL_CALL_IsCreated(this);
    }

    public void DiscardContents()
    {
        INTERNAL_CALL_DiscardContents(this);
    }

    public void MarkRestoreExpected()
    {
        INTERNAL_CALL_MarkRestoreExpected(this);
    }

    public RenderBuffer colorBuffer
    {
        get
        {
            RenderBuffer value;
            GetColorBuffer(out value);
            return value;
        }
    }

    public RenderBuffer depthBuffer
    {
        get
        {
            RenderBuffer value;
            GetDepthBuffer(out value);
            return value;
        }
    }

    public Vector2 GetTexelOffset()
    {
        Vector2 value;
        Internal_GetTexelOffset(this, out value);
        return value;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_CreateRenderTexture(RenderTexture rt);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format, RenderTextureReadWrite readWrite, int antiAliasing);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void ReleaseTemporary(RenderTexture temp);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_GetWidth(RenderTexture mono);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetWidth(RenderTexture mono, int width);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_GetHeight(RenderTexture mono);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetHeight(RenderTexture mono, int width);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetSRGBReadWrite(RenderTexture mono, bool sRGB);

    public extern int depth
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool isPowerOfTwo
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool sRGB
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern RenderTextureFormat format
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool useMipMap
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool generateMips
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool isCubemap
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool isVolume
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern int volumeDepth
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern int antiAliasing
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool enableRandomWrite
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool INTERNAL_CALL_Create(RenderTexture self);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Release(RenderTexture self);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool INTERNAL_CALL_IsCreated(RenderTexture self);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_DiscardContents(RenderTexture self);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void DiscardContents(bool discardColor, bool discardDepth);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_MarkRestoreExpected(RenderTexture self);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void GetColorBuffer(out RenderBuffer res);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void GetDepthBuffer(out RenderBuffer res);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetGlobalShaderProperty(string propertyName);

    public static extern RenderTexture active
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern bool enabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_GetTexelOffset(RenderTexture tex, out Vector2 output);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool SupportsStencil(RenderTexture rt);
}
}
