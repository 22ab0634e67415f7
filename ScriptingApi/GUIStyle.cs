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

// How a control looks and how big its content is, over a native style this object owns. The state
// and offset wrappers it hands out view its record and hold the style, so the record lives while
// any of them is reachable; only the style's finaliser frees it.
public class GUIStyle
{
    // The native style; the engine reads it as the object's first field.
    internal IntPtr nativePointer;
    GUIStyleState m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    RectOffset m_Border, m_Padding, m_Margin, m_Overflow;
    // Keeps the managed font referenced while the style uses it.
#pragma warning disable 414
    Font m_FontInternal;
#pragma warning restore 414

    internal static bool showKeyboardFocus = true;
    static GUIStyle s_None;

    public GUIStyle()
    {
        Init();
    }

    public GUIStyle(GUIStyle other)
    {
        InitCopy(other);
    }

    ~GUIStyle()
    {
        Cleanup();
    }

    public static GUIStyle none
    {
        get
        {
            if (s_None == null)
                s_None = new GUIStyle();
            return s_None;
        }
    }

    GUIStyleState State(ref GUIStyleState cache, int index)
    {
        if (cache == null)
            cache = new GUIStyleState(this, GetStyleStatePtr(index));
        return cache;
    }

    RectOffset Offset(ref RectOffset cache, int index)
    {
        if (cache == null)
            cache = new RectOffset(this, GetRectOffsetPtr(index));
        return cache;
    }

    public GUIStyleState normal { get { return State(ref m_Normal, 0); } set { AssignStyleState(0, value.nativePointer); } }
    public GUIStyleState hover { get { return State(ref m_Hover, 1); } set { AssignStyleState(1, value.nativePointer); } }
    public GUIStyleState active { get { return State(ref m_Active, 2); } set { AssignStyleState(2, value.nativePointer); } }
    public GUIStyleState focused
    {
        get { return State(ref m_Focused, 3); }
        set { AssignStyleState(3, value.nativePointer); }
    }
    public GUIStyleState onNormal
    {
        get { return State(ref m_OnNormal, 4); }
        set { AssignStyleState(4, value.nativePointer); }
    }
    public GUIStyleState onHover
    {
        get { return State(ref m_OnHover, 5); }
        set { AssignStyleState(5, value.nativePointer); }
    }
    public GUIStyleState onActive
    {
        get { return State(ref m_OnActive, 6); }
        set { AssignStyleState(6, value.nativePointer); }
    }
    public GUIStyleState onFocused
    {
        get { return State(ref m_OnFocused, 7); }
        set { AssignStyleState(7, value.nativePointer); }
    }

    public RectOffset border { get { return Offset(ref m_Border, 0); } set { AssignRectOffset(0, value.nativePointer); } }
    public RectOffset margin { get { return Offset(ref m_Margin, 1); } set { AssignRectOffset(1, value.nativePointer); } }
    public RectOffset padding
    {
        get { return Offset(ref m_Padding, 2); }
        set { AssignRectOffset(2, value.nativePointer); }
    }
    public RectOffset overflow
    {
        get { return Offset(ref m_Overflow, 3); }
        set { AssignRectOffset(3, value.nativePointer); }
    }

    public Font font
    {
        get { return GetFontInternal(); }
        set
        {
            SetFontInternal(value);
            m_FontInternal = value;
        }
    }

    public Vector2 contentOffset
    {
        get { Vector2 value; INTERNAL_get_contentOffset(out value); return value; }
        set { INTERNAL_set_contentOffset(ref value); }
    }

    internal Vector2 Internal_clipOffset
    {
        get { Vector2 value; INTERNAL_get_Internal_clipOffset(out value); return value; }
        set { INTERNAL_set_Internal_clipOffset(ref value); }
    }

    public Vector2 clipOffset { get { return Internal_clipOffset; } set { Internal_clipOffset = value; } }

    public float lineHeight { get { return Mathf.Round(Internal_GetLineHeight(nativePointer)); } }

    public bool heightDependsOnWidth
    {
        get { return fixedHeight == 0 && wordWrap && imagePosition != ImagePosition.ImageOnly; }
    }

    // Called by name after the style was read from stored data: the managed references follow the
    // native style again.
    internal void Apply()
    {
        m_FontInternal = GetFontInternal();
        normal.RefreshBackground();
        hover.RefreshBackground();
        active.RefreshBackground();
        focused.RefreshBackground();
        onNormal.RefreshBackground();
        onHover.RefreshBackground();
        onActive.RefreshBackground();
        onFocused.RefreshBackground();
    }

    // The Draw forms below draw whatever the event; callers draw only on repaint.
    public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
    {
        Draw(position, GUIContent.none, isHover, isActive, on, hasKeyboardFocus);
    }

    public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
    {
        Draw(position, GUIContent.TempContent(text), isHover, isActive, on, hasKeyboardFocus);
    }

    public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
    {
        Draw(position, GUIContent.TempContent(image), isHover, isActive, on, hasKeyboardFocus);
    }

    public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
    {
        Internal_DrawArguments arguments = new Internal_DrawArguments();
        arguments.target = nativePointer;
        arguments.position = position;
        arguments.isHover = isHover ? 1 : 0;
        arguments.isActive = isActive ? 1 : 0;
        arguments.on = on ? 1 : 0;
        arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
        Internal_Draw(content, ref arguments);
    }

    public void Draw(Rect position, GUIContent content, int controlID)
    {
        Draw(position, content, controlID, false);
    }

    // Hover, active and focus come from the control ID and the current event.
    public void Draw(Rect position, GUIContent content, int controlID, bool on)
    {
        if (content == null)
        {
            Debug.LogError("GUIStyle.Draw was given no content: pass GUIContent.none to draw the style alone.");
            return;
        }
        INTERNAL_CALL_Internal_Draw2(nativePointer, ref position, content, controlID, on);
    }

    internal void DrawPrefixLabel(Rect position, GUIContent content, int controlID)
    {
        if (content == null)
        {
            Debug.LogError("GUIStyle.DrawPrefixLabel was given no content: pass GUIContent.none for no label.");
            return;
        }
        INTERNAL_CALL_Internal_DrawPrefixLabel(nativePointer, ref position, content, controlID, false);
    }

    // Visible during the first half of each blink period counted from the last input; always with
    // a speed of 0.
    static Color CursorColor(GUISettings settings)
    {
        return CursorColor(settings, (double)Time.realtimeSinceStartup - Internal_GetCursorFlashOffset());
    }

    static Color CursorColor(GUISettings settings, double elapsed)
    {
        float speed = settings.cursorFlashSpeed;
        float phase = (float)((elapsed % speed) / speed);
        if (speed == 0 || phase < 0.5f)
            return settings.cursorColor;
        return new Color(0, 0, 0, 0);
    }

    public void DrawCursor(Rect position, GUIContent content, int controlID, int character)
    {
        if (Event.current.type != EventType.Repaint)
            return;
        Color colour = CursorColor(GUI.skin.settings);
        INTERNAL_CALL_Internal_DrawCursor(nativePointer, ref position, content, character, ref colour);
    }

    public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                      int lastSelectedCharacter)
    {
        DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
    }

    internal void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                        int lastSelectedCharacter, bool asComposition)
    {
        Event e = Event.current;
        GUISettings settings = GUI.skin.settings;
        Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
        arguments.target = nativePointer;
        arguments.position = position;
        arguments.firstPos = firstSelectedCharacter;
        arguments.lastPos = lastSelectedCharacter;
        arguments.cursorColor = CursorColor(settings);
        arguments.selectionColor = settings.selectionColor;
        arguments.isHover = position.Contains(e.mousePosition) ? 1 : 0;
        arguments.isActive = controlID == GUIUtility.hotControl ? 1 : 0;
        arguments.on = 0;
        arguments.hasKeyboardFocus = controlID == GUIUtility.keyboardControl && showKeyboardFocus ? 1 : 0;
        arguments.drawSelectionAsComposition = asComposition ? 1 : 0;
        Internal_DrawWithTextSelection(content, ref arguments);
    }

    public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
    {
        Vector2 result;
        INTERNAL_CALL_Internal_GetCursorPixelPosition(nativePointer, ref position, content, cursorStringIndex,
                                                      out result);
        return result;
    }

    public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
    {
        return INTERNAL_CALL_Internal_GetCursorStringIndex(nativePointer, ref position, content,
                                                           ref cursorPixelPosition);
    }

    internal int GetNumCharactersThatFitWithinWidth(string text, float width)
    {
        return Internal_GetNumCharactersThatFitWithinWidth(nativePointer, text, width);
    }

    public Vector2 CalcSize(GUIContent content)
    {
        Vector2 result;
        Internal_CalcSize(nativePointer, content, out result);
        return result;
    }

    public float CalcHeight(GUIContent content, float width)
    {
        return Internal_CalcHeight(nativePointer, content, width);
    }

    public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
    {
        Internal_CalcMinMaxWidth(nativePointer, content, out minWidth, out maxWidth);
    }

    // A content size grown by the padding, or the fixed size, in whole pixels.
    public Vector2 CalcScreenSize(Vector2 contentSize)
    {
        RectOffset pad = padding;
        float width = fixedWidth != 0 ? fixedWidth : Mathf.Ceil((float)((double)contentSize.x + pad.left + pad.right));
        float height = fixedHeight != 0 ? fixedHeight
                                        : Mathf.Ceil((float)((double)contentSize.y + pad.top + pad.bottom));
        return new Vector2(width, height);
    }

    // A style by name from the current skin.
    public static implicit operator GUIStyle(string str)
    {
        if (!GUISkin.current)
        {
            Debug.LogError("Unable to use a named GUIStyle without a current skin: " +
                           "use it inside OnGUI, where a skin is current.");
            return GUISkin.error;
        }
        return GUISkin.current.GetStyle(str);
    }

    public override string ToString()
    {
        return OrvunString.Format("GUIStyle '{0}'", name);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void InitCopy(GUIStyle other);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    public extern string name
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] extern IntPtr GetStyleStatePtr(int idx);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void AssignStyleState(int idx, IntPtr srcStyleState);
    [MethodImpl(MethodImplOptions.InternalCall)] extern IntPtr GetRectOffsetPtr(int idx);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void AssignRectOffset(int idx, IntPtr srcRectOffset);
    public extern ImagePosition imagePosition
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern TextAnchor alignment
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern bool wordWrap
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern TextClipping clipping
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_contentOffset(out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_contentOffset(ref Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_Internal_clipOffset(out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_Internal_clipOffset(ref Vector2 value);
    public extern float fixedWidth
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern float fixedHeight
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern bool stretchWidth
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern bool stretchHeight
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern int fontSize
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern FontStyle fontStyle
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern bool richText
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
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetDefaultFont(Font font);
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
