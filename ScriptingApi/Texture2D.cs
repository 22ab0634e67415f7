using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A 2D texture whose pixels scripts can read and write while it is readable.
public class Texture2D : Texture
{
    public Texture2D(int width, int height)
    {
        Internal_Create(this, width, height, TextureFormat.ARGB32, true, false, IntPtr.Zero);
    }

    public Texture2D(int width, int height, TextureFormat format, bool mipmap)
    {
        Internal_Create(this, width, height, format, mipmap, false, IntPtr.Zero);
    }

    public extern int mipmapCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Create(Texture2D mono, int width, int height, TextureFormat format, bool mipmap, bool linear, IntPtr nativeTex);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void UpdateExternalTexture(IntPtr nativeTex);

    public extern TextureFormat format
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_SetPixel(Texture2D self, int x, int y, ref Color color);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color GetPixel(int x, int y);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color GetPixelBilinear(float u, float v);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetPixels32(Color32[] colors, int miplevel);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool LoadImage(byte[] data);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void LoadRawTextureData(byte[] data);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color[] GetPixels(int x, int y, int blockWidth, int blockHeight, int miplevel);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color32[] GetPixels32(int miplevel);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool Resize(int width, int height, TextureFormat format, bool hasMipMap);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern bool Internal_ResizeWH(int width, int height);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Compress(Texture2D self, bool highQuality);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize, bool makeNoLongerReadable);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_ReadPixels(Texture2D self, ref Rect source, int destX, int destY, bool recalculateMipMaps);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern byte[] EncodeToPNG();
}
}
