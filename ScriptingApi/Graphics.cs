using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Drawing and render-target selection outside the cameras' render.
public class Graphics
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DrawProcedural(MeshTopology topology, int vertexCount, int instanceCount);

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
}
}
