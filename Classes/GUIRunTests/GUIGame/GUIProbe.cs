using OrvunEngine;

namespace GUIGame
{
// Prints the mouse events its OnGUI sees, in GUI coordinates (y down from the top left).
public class MouseProbe : MonoBehaviour
{
    void OnGUI()
    {
        Event e = Event.current;
        if (e.rawType == 0 || e.rawType == 1)
            Debug.Log("gui: " + (e.rawType == 0 ? "down" : "up") + " " + e.mousePosition.x + "," + e.mousePosition.y);
    }
}
}
