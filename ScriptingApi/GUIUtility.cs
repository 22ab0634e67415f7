using System;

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
}
}
