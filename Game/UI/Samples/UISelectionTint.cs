using System.Collections.Generic;
using OrvunEngine;

// Colours the widget on its object by the colour name a drop-down list chose.
public class UISelectionTint : MonoBehaviour
{
    public UIWidget tinted;
    static Dictionary<string, int> byName;
    static readonly Color[] colors =
    {
        Color.white, new Color(1f, 0f, 0f, 1f), new Color(0f, 1f, 0f, 1f), new Color(0f, 0f, 1f, 1f),
        new Color(1f, 0.922f, 0.016f, 1f), new Color(0f, 1f, 1f, 1f), new Color(1f, 0f, 1f, 1f),
    };

    void OnSelectionChange(string choice)
    {
        if (tinted == null)
            tinted = GetComponent<UIWidget>();
        if (tinted == null || choice == null)
            return;
        if (byName == null)
        {
            byName = new Dictionary<string, int>(7);
            for (int i = 0; i < UIToolkitText.TintNames.Length; ++i)
                byName[UIToolkitText.TintNames[i]] = i;
        }
        int index;
        if (byName.TryGetValue(choice, out index))
            tinted.color = colors[index];
    }
}
