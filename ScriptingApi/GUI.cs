namespace OrvunEngine
{
public class GUI
{
    public delegate void WindowFunction(int id);

    // Looked up by name when scripting starts; the native window pass gives it its work.
    internal static void CallWindowDelegate(WindowFunction func, int id, GUISkin skin, int forceRect, float width,
                                            float height, GUIStyle style)
    {
    }
}
}
