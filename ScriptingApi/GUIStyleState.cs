using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A style state's background and text colour: a record of its own, or a view of one inside a
// style. A view holds its style, so the style's record outlives it, and frees nothing.
public class GUIStyleState
{
    // The native record; the engine reads it as the object's first field.
    internal IntPtr nativePointer;
    readonly GUIStyle sourceStyle;
    // Keeps the managed texture referenced while the state shows it.
#pragma warning disable 414
    Texture2D m_Background;
#pragma warning restore 414

    public GUIStyleState()
    {
        Init();
    }

    internal GUIStyleState(GUIStyle sourceStyle, IntPtr source)
    {
        this.sourceStyle = sourceStyle;
        nativePointer = source;
        m_Background = GetBackgroundInternal();
    }

    // A view's record belongs to its style: only a record of its own is freed, and nothing else of
    // the GUI is touched on the finaliser thread.
    ~GUIStyleState()
    {
        if (sourceStyle == null)
            Cleanup();
    }

    public Texture2D background
    {
        get { return GetBackgroundInternal(); }
        set
        {
            SetBackgroundInternal(value);
            m_Background = value;
        }
    }

    public Color textColor
    {
        get { Color value; INTERNAL_get_textColor(out value); return value; }
        set { INTERNAL_set_textColor(ref value); }
    }

    // Reloads the cached background after the native state changed behind the wrapper.
    internal void RefreshBackground()
    {
        m_Background = GetBackgroundInternal();
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetBackgroundInternal(Texture2D value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern Texture2D GetBackgroundInternal();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_textColor(out Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_textColor(ref Color value);
}
}
