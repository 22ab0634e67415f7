using System.Collections.Generic;
using OrvunEngine;

// The toolkit's most recent diagnostic lines while the game plays; outside play they go to the log.
public class UIDebugLog : MonoBehaviour
{
    static List<string> lines = new List<string>();
    static UIDebugLog overlay;

    public static void Print(string text)
    {
        if (!UIToolkitPlatform.isPlaying)
        {
            Debug.Log(text);
            return;
        }
        if (lines.Count > 20)
            lines.RemoveAt(0);
        lines.Add(text);
        if (overlay == null)
        {
            GameObject go = new GameObject(UIToolkitText.OverlayObjectName);
            overlay = go.AddComponent<UIDebugLog>();
            DontDestroyOnLoad(go);
        }
    }

    // One laid-out label per line, the oldest first.
    void OnGUI()
    {
        foreach (string line in lines)
            GUILayout.Label(line);
    }

    public static void DrawBoundsOutline(Bounds bounds)
    {
        Vector3 min = bounds.center - bounds.extents;
        Vector3 max = bounds.center + bounds.extents;
        float z = bounds.center.z;
        Color red = new Color(1f, 0f, 0f, 1f);
        Debug.DrawLine(new Vector3(min.x, min.y, z), new Vector3(max.x, min.y, z), red);
        Debug.DrawLine(new Vector3(min.x, min.y, z), new Vector3(min.x, max.y, z), red);
        Debug.DrawLine(new Vector3(max.x, min.y, z), new Vector3(max.x, max.y, z), red);
        Debug.DrawLine(new Vector3(min.x, max.y, z), new Vector3(max.x, max.y, z), red);
    }
}
