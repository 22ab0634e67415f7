using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A material whose textures are generated from named inputs on the engine's procedural worker.
// Values set here take effect with the next rebuild; a name no input has changes nothing and reads
// the default.
public sealed class ProceduralMaterial : Material
{
    public ProceduralMaterial() : base("")
    {
    }

    // One per input, in input order.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern ProceduralPropertyDescription[] GetProceduralPropertyDescriptions();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool HasProceduralProperty(string inputName);

    // Above 0.5; false for an unknown name.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool GetProceduralBoolean(string inputName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetProceduralBoolean(string inputName, bool value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern float GetProceduralFloat(string inputName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetProceduralFloat(string inputName, float value);

    // (0,0,0,0) for an unknown name.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Vector4 GetProceduralVector(string inputName);

    public void SetProceduralVector(string inputName, Vector4 inputVector)
    {
        INTERNAL_CALL_SetProceduralVector(this, inputName, ref inputVector);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_SetProceduralVector(ProceduralMaterial self, string inputName, ref Vector4 inputVector);

    // (0,0,0,0) for an unknown name.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color GetProceduralColor(string inputName);

    public void SetProceduralColor(string inputName, Color value)
    {
        INTERNAL_CALL_SetProceduralColor(this, inputName, ref value);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_SetProceduralColor(ProceduralMaterial self, string inputName, ref Color value);

    // The index of the item holding the value; -1 when none does.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern int GetProceduralEnum(string inputName);

    // An index outside the items changes nothing.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetProceduralEnum(string inputName, int enumValueIndex);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Texture2D GetProceduralTexture(string inputName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetProceduralTexture(string inputName, Texture2D textureValue);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool IsProceduralPropertyCached(string inputName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void CacheProceduralProperty(string inputName, bool value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void ClearCache();

    // Reads the working level: 1 set reads 2.
    public extern ProceduralCacheSize cacheSize
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern int animationUpdateRate
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void RebuildTextures();

    // Blocks, uploading on the way, until the textures are rebuilt, or the material is destroyed or broken.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void RebuildTexturesImmediately();

    public extern bool isProcessing
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void StopRebuilds();

    public extern bool isLoadTimeGenerated
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern ProceduralLoadingBehavior loadingBehavior
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public static extern bool isSupported
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public static extern ProceduralProcessorUsage substanceProcessorUsage
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern string preset
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Texture[] GetGeneratedTextures();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern ProceduralTexture GetGeneratedTexture(string textureName);

    public extern bool isReadable
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
