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

    public Texture2D(int width, int height, TextureFormat format, bool mipmap, bool linear)
    {
        Internal_Create(this, width, height, format, mipmap, linear, IntPtr.Zero);
    }

    public Texture2D(int width, int height, TextureFormat format, bool mipmap, bool linear, IntPtr nativeTex)
    {
        Internal_Create(this, width, height, format, mipmap, linear, nativeTex);
    }

    public static Texture2D CreateExternalTexture(int width, int height, TextureFormat format, bool mipmap, bool linear,
                                                  IntPtr nativeTex)
    {
        return new Texture2D(width, height, format, mipmap, linear, nativeTex);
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

    public void SetPixel(int x, int y, Color color)
    {
        INTERNAL_CALL_SetPixel(this, x, y, ref color);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_SetPixel(Texture2D self, int x, int y, ref Color color);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color GetPixel(int x, int y);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color GetPixelBilinear(float u, float v);

    public void SetPixels(Color[] colors)
    {
        SetPixels(colors, 0);
    }

    public void SetPixels(Color[] colors, int miplevel)
    {
        int levelWidth = MipSize(width, miplevel);
        int levelHeight = MipSize(height, miplevel);
        SetPixels(0, 0, levelWidth, levelHeight, colors, miplevel);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel);

    public void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors)
    {
        SetPixels(x, y, blockWidth, blockHeight, colors, 0);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetPixels32(Color32[] colors, int miplevel);

    public void SetPixels32(Color32[] colors)
    {
        SetPixels32(colors, 0);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool LoadImage(byte[] data);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void LoadRawTextureData(byte[] data);

    public Color[] GetPixels()
    {
        return GetPixels(0);
    }

    public Color[] GetPixels(int miplevel)
    {
        int levelWidth = MipSize(width, miplevel);
        int levelHeight = MipSize(height, miplevel);
        return GetPixels(0, 0, levelWidth, levelHeight, miplevel);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color[] GetPixels(int x, int y, int blockWidth, int blockHeight, int miplevel);

    public Color[] GetPixels(int x, int y, int blockWidth, int blockHeight)
    {
        return GetPixels(x, y, blockWidth, blockHeight, 0);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color32[] GetPixels32(int miplevel);

    public Color32[] GetPixels32()
    {
        return GetPixels32(0);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    public void Apply(bool updateMipmaps)
    {
        Apply(updateMipmaps, false);
    }

    public void Apply()
    {
        Apply(true, false);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool Resize(int width, int height, TextureFormat format, bool hasMipMap);

    public bool Resize(int width, int height)
    {
        return Internal_ResizeWH(width, height);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern bool Internal_ResizeWH(int width, int height);

    public void Compress(bool highQuality)
    {
        INTERNAL_CALL_Compress(this, highQuality);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Compress(Texture2D self, bool highQuality);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize, bool makeNoLongerReadable);

    public Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize)
    {
        return PackTextures(textures, padding, maximumAtlasSize, false);
    }

    public Rect[] PackTextures(Texture2D[] textures, int padding)
    {
        return PackTextures(textures, padding, 2048, false);
    }

    public void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps)
    {
        INTERNAL_CALL_ReadPixels(this, ref source, destX, destY, recalculateMipMaps);
    }

    public void ReadPixels(Rect source, int destX, int destY)
    {
        ReadPixels(source, destX, destY, true);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_ReadPixels(Texture2D self, ref Rect source, int destX, int destY, bool recalculateMipMaps);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern byte[] EncodeToPNG();

    // The shift count wraps at 32, as any 32-bit shift does, so a level past the chain still
    // reaches the internal call, which refuses it.
    static int MipSize(int size, int miplevel)
    {
        return Math.Max(size >> miplevel, 1);
    }
}
}
