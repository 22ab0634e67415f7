using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A material whose textures are generated from named inputs on the engine's procedural worker.
// Values set here take effect with the next rebuild.
public sealed class ProceduralMaterial : Material
{
    public ProceduralMaterial() : base("")
    {
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool HasProceduralProperty(string inputName);

    // (0,0,0,0) when there is no such input.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color GetProceduralColor(string inputName);

    public void SetProceduralColor(string inputName, Color value)
    {
        INTERNAL_CALL_SetProceduralColor(this, inputName, ref value);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_SetProceduralColor(ProceduralMaterial self, string inputName, ref Color value);

    // Blocks, uploading on the way, until the material's textures are rebuilt.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void RebuildTexturesImmediately();

    public extern bool isProcessing
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }
}
}
