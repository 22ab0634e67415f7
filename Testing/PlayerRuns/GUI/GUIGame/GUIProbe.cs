using OrvunEngine;

namespace GUIGame
{
// Prints the mouse events its OnGUI sees, in GUI coordinates (y down from the top left), and the
// width a laid-out text field asks for each time it changes.
public class MouseProbe : MonoBehaviour
{
    string m_Text = "hi";
    float m_FieldWidth = -1.0f;

    void OnGUI()
    {
        Event e = Event.current;
        if (e.rawType == EventType.MouseDown || e.rawType == EventType.MouseUp)
            Debug.Log("gui: " + (e.rawType == EventType.MouseDown ? "down" : "up") + " " + e.mousePosition.x + "," + e.mousePosition.y);

        // Below the taps of the mouse test; sized by its text, so room for composed text shows.
        GUILayout.BeginArea(new Rect(0, 200, 600, 40));
        m_Text = GUILayout.TextField(m_Text, GUI.skin.textField, GUILayout.ExpandWidth(false));
        Rect field = GUILayoutUtility.GetLastRect();
        GUILayout.EndArea();
        if (e.type == EventType.Repaint && field.width != m_FieldWidth)
        {
            m_FieldWidth = field.width;
            Debug.Log("field: " + field.width + " " + m_Text);
        }
    }
}
}
