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

// A screen rectangle of a texture as Graphics.DrawTexture draws it.
struct InternalDrawTextureArguments
{
    public Rect screenRect;
    public Texture texture;
    public Rect sourceRect;
    public int leftBorder;
    public int rightBorder;
    public int topBorder;
    public int bottomBorder;
    public Color32 color;
    public Material mat;
}

// Drawing and render-target selection outside the cameras' render.
public class Graphics
{
    public Graphics() { }

    // Queued for this frame's cameras (only camera's when one is given) as if a renderer drew it.
    public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer)
    {
        DrawMesh(mesh, position, rotation, material, layer, null, 0, null);
    }

    public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer,
                                Camera camera)
    {
        DrawMesh(mesh, position, rotation, material, layer, camera, 0, null);
    }

    public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer,
                                Camera camera, int submeshIndex)
    {
        DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, null);
    }

    public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer,
                                Camera camera, int submeshIndex, MaterialPropertyBlock properties)
    {
        DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, properties, true, true);
    }

    public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer,
                                Camera camera, int submeshIndex, MaterialPropertyBlock properties, bool castShadows,
                                bool receiveShadows)
    {
        Internal_DrawMeshTRArguments arguments = new Internal_DrawMeshTRArguments();
        arguments.position = position;
        arguments.rotation = rotation;
        arguments.layer = layer;
        arguments.submeshIndex = submeshIndex;
        arguments.castShadows = castShadows ? 1 : 0;
        arguments.receiveShadows = receiveShadows ? 1 : 0;
        Internal_DrawMeshTR(ref arguments, properties, material, mesh, camera);
    }

    public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer)
    {
        DrawMesh(mesh, matrix, material, layer, null, 0, null);
    }

    public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera)
    {
        DrawMesh(mesh, matrix, material, layer, camera, 0, null);
    }

    public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera,
                                int submeshIndex)
    {
        DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, null);
    }

    public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera,
                                int submeshIndex, MaterialPropertyBlock properties)
    {
        DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, true, true);
    }

    public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera,
                                int submeshIndex, MaterialPropertyBlock properties, bool castShadows,
                                bool receiveShadows)
    {
        Internal_DrawMeshMatrixArguments arguments = new Internal_DrawMeshMatrixArguments();
        arguments.matrix = matrix;
        arguments.layer = layer;
        arguments.submeshIndex = submeshIndex;
        arguments.castShadows = castShadows ? 1 : 0;
        arguments.receiveShadows = receiveShadows ? 1 : 0;
        Internal_DrawMeshMatrix(ref arguments, properties, material, mesh, camera);
    }

    // Drawn at once with the pass the last SetPass set; without a material index every sub-mesh.
    public static void DrawMeshNow(Mesh mesh, Vector3 position, Quaternion rotation)
    {
        Internal_DrawMeshNow1(mesh, position, rotation, -1);
    }

    public static void DrawMeshNow(Mesh mesh, Vector3 position, Quaternion rotation, int materialIndex)
    {
        Internal_DrawMeshNow1(mesh, position, rotation, materialIndex);
    }

    public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix) { Internal_DrawMeshNow2(mesh, matrix, -1); }

    public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix, int materialIndex)
    {
        Internal_DrawMeshNow2(mesh, matrix, materialIndex);
    }

    public static void DrawMeshImmediate(Mesh mesh, Vector3 position, Quaternion rotation)
    {
        DrawMeshNow(mesh, position, rotation);
    }

    public static void DrawMeshImmediate(Mesh mesh, Vector3 position, Quaternion rotation, int materialIndex)
    {
        DrawMeshNow(mesh, position, rotation, materialIndex);
    }

    public static void DrawMeshImmediate(Mesh mesh, Matrix4x4 matrix) { DrawMeshNow(mesh, matrix); }

    public static void DrawMeshImmediate(Mesh mesh, Matrix4x4 matrix, int materialIndex)
    {
        DrawMeshNow(mesh, matrix, materialIndex);
    }

    static void Internal_DrawMeshNow1(Mesh mesh, Vector3 position, Quaternion rotation, int materialIndex)
    {
        INTERNAL_CALL_Internal_DrawMeshNow1(mesh, ref position, ref rotation, materialIndex);
    }

    static void Internal_DrawMeshNow2(Mesh mesh, Matrix4x4 matrix, int materialIndex)
    {
        INTERNAL_CALL_Internal_DrawMeshNow2(mesh, ref matrix, materialIndex);
    }

    public static void DrawProcedural(MeshTopology topology, int vertexCount)
    {
        DrawProcedural(topology, vertexCount, 1);
    }

    // The draw's counts come from the buffer at the offset.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer argsBuffer, int argsOffset);

    public static void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer argsBuffer)
    {
        DrawProceduralIndirect(topology, argsBuffer, 0);
    }

    // Drawn now through the GUI's texture drawing; a tint of 128 in every channel leaves the texels.
    public static void DrawTexture(Rect screenRect, Texture texture) { DrawTexture(screenRect, texture, null); }

    public static void DrawTexture(Rect screenRect, Texture texture, Material mat)
    {
        DrawTexture(screenRect, texture, 0, 0, 0, 0, mat);
    }

    public static void DrawTexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder,
                                   int bottomBorder)
    {
        DrawTexture(screenRect, texture, leftBorder, rightBorder, topBorder, bottomBorder, null);
    }

    public static void DrawTexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder,
                                   int bottomBorder, Material mat)
    {
        DrawTexture(screenRect, texture, new Rect(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, mat);
    }

    public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder,
                                   int topBorder, int bottomBorder)
    {
        DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, null);
    }

    public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder,
                                   int topBorder, int bottomBorder, Material mat)
    {
        DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder,
                    new Color32(128, 128, 128, 128), mat);
    }

    public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder,
                                   int topBorder, int bottomBorder, Color color)
    {
        DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color, null);
    }

    public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder,
                                   int topBorder, int bottomBorder, Color color, Material mat)
    {
        DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder,
                    (Color32)color, mat);
    }

    static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder,
                            int topBorder, int bottomBorder, Color32 color, Material mat)
    {
        InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
        arguments.screenRect = screenRect;
        arguments.texture = texture;
        arguments.sourceRect = sourceRect;
        arguments.leftBorder = leftBorder;
        arguments.rightBorder = rightBorder;
        arguments.topBorder = topBorder;
        arguments.bottomBorder = bottomBorder;
        arguments.color = color;
        arguments.mat = mat;
        DrawTexture(ref arguments);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void DrawTexture(ref InternalDrawTextureArguments arguments);

    public static void Blit(Texture source, RenderTexture dest, Material mat) { Blit(source, dest, mat, -1); }

    // Pass -1 runs every pass of the material.
    public static void Blit(Texture source, RenderTexture dest, Material mat, int pass)
    {
        Internal_BlitMaterial(source, dest, mat, pass, true);
    }

    public static void Blit(Texture source, Material mat) { Blit(source, mat, -1); }

    // Into the current render target.
    public static void Blit(Texture source, Material mat, int pass)
    {
        Internal_BlitMaterial(source, null, mat, pass, false);
    }

    public static void BlitMultiTap(Texture source, RenderTexture dest, Material mat, params Vector2[] offsets)
    {
        Internal_BlitMultiTap(source, dest, mat, offsets);
    }

    public static void SetRenderTarget(RenderTexture rt) { Internal_SetRT(rt, 0, -1); }

    public static void SetRenderTarget(RenderTexture rt, int mipLevel) { Internal_SetRT(rt, mipLevel, -1); }

    public static void SetRenderTarget(RenderTexture rt, int mipLevel, CubemapFace face)
    {
        Internal_SetRT(rt, mipLevel, (int)face);
    }

    public static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
    {
        Internal_SetRTBuffer(ref colorBuffer, ref depthBuffer);
    }

    public static void SetRenderTarget(RenderBuffer[] colorBuffers, RenderBuffer depthBuffer)
    {
        Internal_SetRTBuffers(colorBuffers, ref depthBuffer);
    }

    // The current target's surfaces; zero records for the screen.
    public static RenderBuffer activeColorBuffer
    {
        get
        {
            RenderBuffer value = new RenderBuffer();
            GetActiveColorBuffer(out value);
            return value;
        }
    }

    public static RenderBuffer activeDepthBuffer
    {
        get
        {
            RenderBuffer value = new RenderBuffer();
            GetActiveDepthBuffer(out value);
            return value;
        }
    }

    public static void SetRandomWriteTarget(int index, RenderTexture target)
    {
        Internal_SetRandomWriteTargetRT(index, target);
    }

    // A null or released buffer raises NullReferenceException.
    public static void SetRandomWriteTarget(int index, ComputeBuffer target)
    {
        Internal_SetRandomWriteTargetBuffer(index, target);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetRandomWriteTargetRT(int index, RenderTexture target);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetRandomWriteTargetBuffer(int index, ComputeBuffer target);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void ClearRandomWriteTargets();

    public static string deviceName
    {
        get { return SystemInfo.graphicsDeviceName; }
    }

    public static string deviceVendor
    {
        get { return SystemInfo.graphicsDeviceVendor; }
    }

    public static string deviceVersion
    {
        get { return SystemInfo.graphicsDeviceVersion; }
    }

    public static bool supportsVertexPrograms
    {
        get { return SystemInfo.supportsVertexPrograms; }
    }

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
    static extern void Internal_SetRTBuffer(ref RenderBuffer colorBuffer, ref RenderBuffer depthBuffer);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetRTBuffers(RenderBuffer[] colorBuffers, ref RenderBuffer depthBuffer);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void GetActiveColorBuffer(out RenderBuffer res);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void GetActiveDepthBuffer(out RenderBuffer res);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetupVertexLights(Light[] lights);
}
}
