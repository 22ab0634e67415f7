using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// One generated output of a procedural material.
public sealed class ProceduralTexture : Texture
{
    public ProceduralTexture() { }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern ProceduralOutputType GetProceduralOutputType();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern ProceduralMaterial GetProceduralMaterial();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool HasBeenGenerated();

    // The lower-left blockWidth x blockHeight pixels of a raw output of a readable material; zeros
    // where the image is smaller or cannot be read, and an empty array for an empty block.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color32[] GetPixels32(int x, int y, int blockWidth, int blockHeight);
}
}
