using OrvunEngine;

namespace GUILayoutBench
{
// One column of 100 labels: laid out automatically, and at fixed rectangles of the same size.
public class LaidOutLabels : MonoBehaviour
{
    internal static readonly string[] texts = MakeTexts();

    static string[] MakeTexts()
    {
        string[] made = new string[100];
        for (int i = 0; i < made.Length; ++i)
            made[i] = "Label " + i;
        return made;
    }

    void OnGUI()
    {
        foreach (string text in texts)
            GUILayout.Label(text);
    }
}

public class FixedLabels : MonoBehaviour
{
    void OnGUI()
    {
        for (int i = 0; i < LaidOutLabels.texts.Length; ++i)
            GUI.Label(new Rect(0, i * 10, 200, 10), LaidOutLabels.texts[i]);
    }
}
}
