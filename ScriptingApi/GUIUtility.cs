using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
public class GUIUtility
{
    // Looked up by name when scripting starts; the GUI pass gives both their work.
    internal static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
    {
    }

    internal static void EndGUI(int layoutType)
    {
    }

    // True when the exception only left the GUI early: the engine does not report it.
    internal static bool EndGUIFromException(Exception exception)
    {
        return exception is ExitGUIException;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetControlID(int hint, FocusType focus);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focusType, ref Rect rect);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetPermanentControlID();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetHotControl();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetHotControl(int value);
    static extern int keyboardControl
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void UpdateUndoName();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetDidGUIWindowsEatLastEvent(bool value);
    static extern string systemCopyBuffer
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern GUISkin Internal_GetDefaultSkin(int skinMode);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern GUISkin Internal_GetBuiltinSkin(int skin);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ExitGUI();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetGUIDepth();
    static extern bool mouseUsed
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    static extern bool hasModalWindow { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    static extern bool textFieldInput
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
