using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Draws a polyline as a camera-facing strip.
public class LineRenderer : Renderer
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_SetWidth(LineRenderer self, float start, float end);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_SetColors(LineRenderer self, ref Color start, ref Color end);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_SetVertexCount(LineRenderer self, int count);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_SetPosition(LineRenderer self, int index, ref Vector3 position);

    public extern bool useWorldSpace
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
