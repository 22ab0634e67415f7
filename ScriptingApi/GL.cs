using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Immediate-mode drawing and the device's matrices.
public sealed class GL
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Vertex3(float x, float y, float z);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Vertex(ref Vector3 v);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Color(ref Color c);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_TexCoord(ref Vector3 v);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void TexCoord2(float x, float y);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void TexCoord3(float x, float y, float z);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void MultiTexCoord2(int unit, float x, float y);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void MultiTexCoord3(int unit, float x, float y, float z);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_MultiTexCoord(int unit, ref Vector3 v);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Begin(int mode);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void End();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void LoadOrtho();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void LoadPixelMatrix();

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void LoadPixelMatrixArgs(float left, float right, float bottom, float top);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Viewport(ref Rect pixelRect);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_LoadProjectionMatrix(ref Matrix4x4 mat);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void LoadIdentity();

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_get_modelview(out Matrix4x4 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_set_modelview(ref Matrix4x4 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_MultMatrix(ref Matrix4x4 mat);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void PushMatrix();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void PopMatrix();

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Matrix4x4 INTERNAL_CALL_GetGPUProjectionMatrix(ref Matrix4x4 proj, bool renderIntoTexture);

    public static extern bool wireframe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern bool sRGBWrite
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetRevertBackfacing(bool revertBackFaces);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, ref Color backgroundColor, float depth);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void InvalidateState();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void IssuePluginEvent(int eventID);
}
}
