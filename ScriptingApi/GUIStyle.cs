using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace OrvunEngine
{
// The drawing calls' arguments, passed by reference: the style's address first, as the engine
// reads them.
[StructLayout(LayoutKind.Sequential)]
internal struct Internal_DrawArguments
{
    public IntPtr target;
    public Rect position;
    public int isHover;
    public int isActive;
    public int on;
    public int hasKeyboardFocus;
}

[StructLayout(LayoutKind.Sequential)]
internal struct Internal_DrawWithTextSelectionArguments
{
    public IntPtr target;
    public Rect position;
    public int firstPos;
    public int lastPos;
    public Color cursorColor;
    public Color selectionColor;
    public int isHover;
    public int isActive;
    public int on;
    public int hasKeyboardFocus;
    public int drawSelectionAsComposition;
}

public class GUIStyle
{
    // The native record this object owns, made by the constructor and freed by the finaliser.
    internal IntPtr m_Ptr;

    public GUIStyle()
    {
        Init();
    }

    ~GUIStyle()
    {
        Cleanup();
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void InitCopy(GUIStyle other);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    extern string name
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] extern IntPtr GetStyleStatePtr(int idx);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void AssignStyleState(int idx, IntPtr srcStyleState);
    [MethodImpl(MethodImplOptions.InternalCall)] extern IntPtr GetRectOffsetPtr(int idx);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void AssignRectOffset(int idx, IntPtr srcRectOffset);
    extern int imagePosition
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern TextAnchor alignment
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern bool wordWrap
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern int clipping
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_contentOffset(out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_contentOffset(ref Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_Internal_clipOffset(out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_Internal_clipOffset(ref Vector2 value);
    extern float fixedWidth
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern float fixedHeight
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern bool stretchWidth
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern bool stretchHeight
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern int fontSize
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern FontStyle fontStyle
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern bool richText
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetFontInternal(Font value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern Font GetFontInternal();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetLineHeight(IntPtr target);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Draw(GUIContent content, ref Internal_DrawArguments arguments);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_Draw2(IntPtr style, ref Rect position, GUIContent content, int controlID,
                                                    bool on);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_DrawPrefixLabel(IntPtr style, ref Rect position, GUIContent content,
                                                              int controlID, bool on);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetCursorFlashOffset();
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content, int pos,
                                                         ref Color cursorColor);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_DrawWithTextSelection(GUIContent content,
                                                      ref Internal_DrawWithTextSelectionArguments arguments);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetDefaultFont(Font font);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position,
                                                                     GUIContent content, int cursorStringIndex,
                                                                     out Vector2 ret);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position,
                                                                  GUIContent content, ref Vector2 cursorPixelPosition);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_GetNumCharactersThatFitWithinWidth(IntPtr target, string text, float width);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_CalcSize(IntPtr target, GUIContent content, out Vector2 ret);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern float Internal_CalcHeight(IntPtr target, GUIContent content, float width);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_CalcMinMaxWidth(IntPtr target, GUIContent content, out float minWidth,
                                                out float maxWidth);
}
}
