using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The services under every immediate-mode control: control IDs, the hot and keyboard controls,
// per-control state objects, the copy buffer, the built-in skin, GUI ↔ screen conversions and the
// three entry points the engine calls by name around every GUI pass.
public class GUIUtility
{
    internal static int skinMode;
    internal static int owningInstanceID;
    // Added by GUI-to-screen conversions and taken off by the reverse ones.
    internal static Vector2 screenPointOffset = Vector2.zero;

    public static int GetControlID(FocusType focus) { return GetControlID(0, focus); }

    public static int GetControlID(GUIContent contents, FocusType focus) { return GetControlID(Hint(contents), focus); }

    public static int GetControlID(FocusType focus, Rect position)
    {
        return Internal_GetNextControlID2(0, focus, position);
    }

    public static int GetControlID(int hint, FocusType focus, Rect position)
    {
        return Internal_GetNextControlID2(hint, focus, position);
    }

    public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
    {
        return Internal_GetNextControlID2(Hint(contents), focus, position);
    }

    static int Hint(GUIContent contents) { return contents != null ? contents.hash : 0; }

    static int Internal_GetNextControlID2(int hint, FocusType focus, Rect position)
    {
        return INTERNAL_CALL_Internal_GetNextControlID2(hint, focus, ref position);
    }

    internal static object GetControlState(Type t, int controlID) { return GUIStateCache.GetOrCreateState(t, controlID); }

    internal static object FindControlState(Type t, int controlID) { return GUIStateCache.FindState(t, controlID); }

    public static int hotControl { get { return Internal_GetHotControl(); } set { Internal_SetHotControl(value); } }

    internal static GUISkin GetDefaultSkin() { return Internal_GetDefaultSkin(skinMode); }

    internal static GUISkin GetBuiltinSkin(int index) { return Internal_GetBuiltinSkin(index) as GUISkin; }

    // Leaves the rest of the running GUI pass; the pass's end treats it as handled.
    public static void ExitGUI()
    {
        throw new GUIExitException();
    }

    internal static void RequireGUIPass()
    {
        if (Internal_GetGUIDepth() <= 0)
            throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
    }

    // Called by name by the engine before an object's GUI code runs.
    internal static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
    {
        GUIUtility.skinMode = skinMode;
        owningInstanceID = instanceID;
        GUI.skin = null;
        if (useGUILayout != 0)
        {
            GUILayoutUtility.SelectCache(instanceID, false);
            GUILayoutUtility.BeginLayout(instanceID);
        }
        GUI.changed = false;
    }

    // Called by name by the engine after the object's GUI code returned.
    internal static void EndGUI(int layoutType)
    {
        try
        {
            if (Event.current.type == EventType.Layout)
            {
                if (layoutType == 1)
                    GUILayoutUtility.Layout();
                else if (layoutType == 2)
                    GUILayoutUtility.LayoutToScreen();
            }
            GUILayoutUtility.SelectCache(owningInstanceID, false);
            GUIContent.ClearTemporaryContents();
        }
        finally
        {
            Internal_ExitGUI();
        }
    }

    // Called by name by the engine when the GUI code threw: true when it only left the pass early
    // (the exit signal, also wrapped once), which the engine then does not report.
    internal static bool EndGUIFromException(Exception exception)
    {
        if (exception == null)
            return false;
        if (!(exception is GUIExitException) && !(exception.InnerException is GUIExitException))
            return false;
        Internal_ExitGUI();
        return true;
    }

    public static Vector2 GUIToScreenPoint(Vector2 guiPoint)
    {
        return GUIClip.Unclip(guiPoint) + screenPointOffset;
    }

    internal static Rect GUIToScreenRect(Rect guiRect)
    {
        Vector2 point = GUIToScreenPoint(new Vector2(guiRect.x, guiRect.y));
        guiRect.x = point.x;
        guiRect.y = point.y;
        return guiRect;
    }

    public static Vector2 ScreenToGUIPoint(Vector2 screenPoint)
    {
        return GUIClip.Clip(screenPoint) - screenPointOffset;
    }

    internal static Rect ScreenToGUIRect(Rect screenRect)
    {
        Vector2 point = ScreenToGUIPoint(new Vector2(screenRect.x, screenRect.y));
        screenRect.x = point.x;
        screenRect.y = point.y;
        return screenRect;
    }

    // The pivot is found under the identity matrix, whatever the matrix was.
    public static void RotateAroundPivot(float angle, Vector2 pivotPoint)
    {
        Matrix4x4 m = GUI.matrix;
        GUI.matrix = Matrix4x4.identity;
        Vector2 p2 = GUIClip.Unclip(pivotPoint);
        Vector3 p = new Vector3(p2.x, p2.y, 0);
        Matrix4x4 turn = Matrix4x4.TRS(p, Quaternion.FromEulerDegrees(0, 0, angle), Vector3.one) *
                         Matrix4x4.TRS(-p, Quaternion.identity, Vector3.one);
        GUI.matrix = turn * m;
    }

    // The pivot is found under the current matrix.
    public static void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint)
    {
        Matrix4x4 m = GUI.matrix;
        Vector2 p2 = GUIClip.Unclip(pivotPoint);
        Vector3 p = new Vector3(p2.x, p2.y, 0);
        Matrix4x4 grow = Matrix4x4.TRS(p, Quaternion.identity, new Vector3(scale.x, scale.y, 1)) *
                         Matrix4x4.TRS(-p, Quaternion.identity, Vector3.one);
        GUI.matrix = grow * m;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetControlID(int hint, FocusType focus);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focusType, ref Rect rect);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int GetPermanentControlID();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetHotControl();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetHotControl(int value);
    public static extern int keyboardControl
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void UpdateUndoName();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetDidGUIWindowsEatLastEvent(bool value);
    internal static extern string systemCopyBuffer
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern GUISkin Internal_GetDefaultSkin(int skinMode);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Object Internal_GetBuiltinSkin(int skin);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ExitGUI();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetGUIDepth();
    internal static extern bool mouseUsed
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public static extern bool hasModalWindow { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    internal static extern bool textFieldInput
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
