using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The GUI's clip stack and matrix, kept natively: push and pop clip rectangles, and move points and
// rectangles between clip space and screen space.
internal sealed class GUIClip
{
    internal static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
    {
        INTERNAL_CALL_Push(ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
    }

    internal static Vector2 Unclip(Vector2 pos)
    {
        Unclip_Vector2(ref pos);
        return pos;
    }

    static void Unclip_Vector2(ref Vector2 pos) { INTERNAL_CALL_Unclip_Vector2(ref pos); }

    internal static Rect Unclip(Rect rect)
    {
        Unclip_Rect(ref rect);
        return rect;
    }

    static void Unclip_Rect(ref Rect rect) { INTERNAL_CALL_Unclip_Rect(ref rect); }

    internal static Vector2 Clip(Vector2 absolutePos)
    {
        Clip_Vector2(ref absolutePos);
        return absolutePos;
    }

    static void Clip_Vector2(ref Vector2 absolutePos) { INTERNAL_CALL_Clip_Vector2(ref absolutePos); }

    internal static Rect Clip(Rect absoluteRect)
    {
        Internal_Clip_Rect(ref absoluteRect);
        return absoluteRect;
    }

    static void Internal_Clip_Rect(ref Rect absoluteRect) { INTERNAL_CALL_Internal_Clip_Rect(ref absoluteRect); }

    internal static void SetMatrix(Matrix4x4 m) { INTERNAL_CALL_SetMatrix(ref m); }

    internal static Vector2 GetAbsoluteMousePosition()
    {
        Vector2 v;
        Internal_GetAbsoluteMousePosition(out v);
        return v;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Push(ref Rect screenRect, ref Vector2 scrollOffset, ref Vector2 renderOffset,
                                          bool resetOffset);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Pop();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Rect GetTopRect();
    internal static extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Unclip_Vector2(ref Vector2 pos);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Unclip_Rect(ref Rect rect);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Clip_Vector2(ref Vector2 absolutePos);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_Clip_Rect(ref Rect absoluteRect);
    internal static extern Rect topmostRect { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Reapply();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Matrix4x4 GetMatrix();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetMatrix(ref Matrix4x4 m);
    internal static extern Rect visibleRect { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetAbsoluteMousePosition(out Vector2 output);
}
}
