using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
public class GUI
{
    public delegate void WindowFunction(int id);

    static GUISkin s_Skin;

    // Null gives the default skin. The skin set becomes current, so names find its styles.
    public static GUISkin skin
    {
        get
        {
            GUIUtility.RequireGUIPass();
            return s_Skin;
        }
        set
        {
            GUIUtility.RequireGUIPass();
            if (!value)
                value = GUIUtility.GetDefaultSkin();
            s_Skin = value;
            if (value)
                value.MakeActiveSkin();
        }
    }

    public static Matrix4x4 matrix { get { return GUIClip.GetMatrix(); } set { GUIClip.SetMatrix(value); } }

    // Looked up by name when scripting starts: the native window pass runs each window's function
    // through it.
    internal static void CallWindowDelegate(WindowFunction func, int id, GUISkin skin, int forceRect, float width,
                                            float height, GUIStyle style)
    {
        if (func != null)
            func(id);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_color(out Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_color(ref Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_backgroundColor(out Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_backgroundColor(ref Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_contentColor(out Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_contentColor(ref Color value);
    public static extern bool changed
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public static extern bool enabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetTooltip();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTooltip(string value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetMouseTooltip();
    static extern int depth
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void InitializeGUIClipTexture();
    static extern Material blendMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    static extern Material blitMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetNextControlName(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetNameOfFocusedControl();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void FocusControl(string name);
    static extern bool usePageScrollbars { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void InternalRepaintEditorWindow();
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Rect INTERNAL_CALL_DoWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent title,
                                              GUIStyle style, GUISkin skin, bool forceRectOnLayout);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Rect INTERNAL_CALL_DoModalWindow(int id, ref Rect clientRect, WindowFunction func,
                                                   GUIContent content, GUIStyle style, GUISkin skin);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_DragWindow(ref Rect position);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void BringWindowToFront(int windowID);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void BringWindowToBack(int windowID);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void FocusWindow(int windowID);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void UnfocusWindow();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_BeginWindows();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_EndWindows();
}
}
