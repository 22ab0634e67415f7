using System;
using System.Reflection;
using OrvunEngine;

namespace GUISkinFuzz
{
// What the GUI does with a skin it read: refresh (the enable message), look styles up, and draw
// one in a repaint on the recording device.
public static class Harness
{
    const BindingFlags kAll = BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Instance;
    static readonly MethodInfo s_OnEnable = typeof(GUISkin).GetMethod("OnEnable", kAll);

    // A valid skin to damage: custom styles, offsets and sizes set.
    public static void Fill(GUISkin skin)
    {
        GUIStyle title = new GUIStyle();
        title.name = "title";
        title.padding = new RectOffset(4, 4, 2, 2);
        title.fixedHeight = 20;
        skin.customStyles = new GUIStyle[] { title, null, new GUIStyle() };
        skin.box.border = new RectOffset(6, 6, 6, 6);
        skin.box.normal.textColor = Color.white;
        skin.button.wordWrap = true;
        skin.settings.cursorFlashSpeed = 0.5f;
    }

    // Answers how many styles the skin has; a thrown exception is a fault.
    public static int Exercise(GUISkin skin)
    {
        s_OnEnable.Invoke(skin, null);
        int count = 0;
        foreach (GUIStyle style in skin)
            ++count;
        GUIStyle box = skin.GetStyle("box");
        GUIStyle found = skin.GetStyle("title");
        box.Draw(new Rect(10, 10, 120, 40), "Fuzz", false, false, false, false);
        found.Draw(new Rect(0, 0, 30, 30), GUIContent.none, true, true, true, true);
        box.CalcSize(new GUIContent("Fuzz"));
        return count + (int)skin.settings.cursorFlashSpeed;
    }
}
}
