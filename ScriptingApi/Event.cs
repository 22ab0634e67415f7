namespace OrvunEngine
{
public class Event
{
    // Looked up by name when scripting starts; the GUI event dispatch gives it its work.
    static void Internal_MakeMasterEventCurrent()
    {
    }
}
}
