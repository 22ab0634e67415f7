using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text;
using OrvunEngine;
using OrvunEngineTests;

namespace OrvunEngineTests
{
public static partial class SceneNatives
{
    // A text asset of the name holding the text as UTF-8.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static TextAsset NewTextAsset(string name, string text, bool persistent);
}
}

namespace OrvunGameUiTests
{
// Records what value controls announce, by message and by callback, in order.
public class AnnounceRecorder : MonoBehaviour
{
    public List<string> heard = new List<string>();

    void OnSliderChange(float value)
    {
        heard.Add("slider " + value.ToString("R"));
    }

    void OnActivate(bool on)
    {
        heard.Add((UITickBox.changingBox != null ? UITickBox.changingBox.name : name) + " " + (on ? "on" : "off"));
    }

    void OnSelectionChange(string choice)
    {
        heard.Add("choice " + choice);
    }

    void OnLocalize(UIStringTable table)
    {
        heard.Add("localize " + table.language);
    }
}

// Counts the times it is switched on or off.
public class Switched : MonoBehaviour
{
    public int changes;

    void OnEnable()
    {
        ++changes;
    }

    void OnDisable()
    {
        ++changes;
    }
}

public static class UIValues
{
    public static byte[] Utf8(string text)
    {
        return Encoding.UTF8.GetBytes(text);
    }

    public static TextAsset Language(string name, string text)
    {
        return SceneNatives.NewTextAsset(name, text, false);
    }

    public static void Discard(params Object[] objects)
    {
        foreach (Object o in objects)
        {
            Component c = o as Component;
            Object.DestroyImmediate(c != null ? c.gameObject : o);
        }
    }

    // The log entries written while the action ran.
    public static string[] Logged(System.Action action)
    {
        string[] logged;
        Natives.BeginLogCapture();
        try
        {
            action();
        }
        finally
        {
            logged = Natives.EndLogCapture();
        }
        return logged;
    }

    public static int Count(string[] log, string text)
    {
        int n = 0;
        foreach (string line in log)
            if (line.Contains(text))
                ++n;
        return n;
    }
}
}
