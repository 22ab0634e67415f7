using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The draw-mesh records as the native side reads them.
struct Internal_DrawMeshTRArguments
{
    public int layer;
    public int submeshIndex;
    public Quaternion rotation;
    public Vector3 position;
    public int castShadows;
    public int receiveShadows;
}

struct Internal_DrawMeshMatrixArguments
{
    public int layer;
    public int submeshIndex;
    public Matrix4x4 matrix;
    public int castShadows;
    public int receiveShadows;
}

// Drawing and render-target selection outside the cameras' render.
public class Graphics
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_DrawMeshTR(ref Internal_DrawMeshTRArguments arguments, MaterialPropertyBlock properties,
                                           Material material, Mesh mesh, Camera camera);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_DrawMeshMatrix(ref Internal_DrawMeshMatrixArguments arguments,
                                               MaterialPropertyBlock properties, Material material, Mesh mesh,
                                               Camera camera);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_DrawMeshNow1(Mesh mesh, ref Vector3 position, ref Quaternion rotation,
                                                           int materialIndex);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_DrawMeshNow2(Mesh mesh, ref Matrix4x4 matrix, int materialIndex);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DrawProcedural(MeshTopology topology, int vertexCount, int instanceCount);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Blit(Texture source, RenderTexture dest);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_BlitMaterial(Texture source, RenderTexture dest, Material mat, int pass, bool setRT);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_BlitMultiTap(Texture source, RenderTexture dest, Material mat, Vector2[] offsets);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetRT(RenderTexture rt, int mipLevel, int face);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetRTBuffer(out RenderBuffer colorBuffer, out RenderBuffer depthBuffer);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetRTBuffers(RenderBuffer[] colorBuffers, out RenderBuffer depthBuffer);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void GetActiveColorBuffer(out RenderBuffer res);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void GetActiveDepthBuffer(out RenderBuffer res);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetupVertexLights(Light[] lights);
}
}
