using OrvunEngine;

namespace GUIGame
{
// Prints the mouse events its OnGUI sees, in GUI coordinates (y down from the top left).
public class MouseProbe : MonoBehaviour
{
    void OnGUI()
    {
        Event e = Event.current;
        if (e.rawType == EventType.MouseDown || e.rawType == EventType.MouseUp)
            Debug.Log("gui: " + (e.rawType == EventType.MouseDown ? "down" : "up") + " " + e.mousePosition.x + "," + e.mousePosition.y);
    }
}
}
