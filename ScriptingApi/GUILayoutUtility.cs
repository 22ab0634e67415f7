using System.Runtime.CompilerServices;

namespace OrvunEngine
{
public class GUILayoutUtility
{
    // The layout pass of the owner's automatic layout. Automatic layout is not built yet: these
    // are the steps the GUI pass takes, and they lay nothing out.
    internal static void SelectCache(int instanceID, bool isWindow) {}
    internal static void BeginLayout(int instanceID) {}
    internal static void Layout() {}
    internal static void LayoutToScreen() {}

    [MethodImpl(MethodImplOptions.InternalCall)] static extern Rect Internal_GetWindowRect(int windowID);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Rect GetWindowsBounds();
}
}
