using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using OrvunEngine;

namespace IMGUITests
{
// What the test binary reaches of the GUI state, as the GUI's own calls will.
public static class Natives
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int GetControlID(int hint, int focusType);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetDepth(int depth);
}

public static class Log
{
    public static List<string> entries = new List<string>();

    public static string Take()
    {
        string text = string.Join(",", entries.ToArray());
        entries.Clear();
        return text;
    }
}

// Writes "label:rawType" for every OnGUI call and does what its fields ask.
public class Recorder : MonoBehaviour
{
    public string label = "";
    public int useOnType = -1;
    public int depth = 1;
    public int controls;
    public int focusType = 1;
    public string ids = "";
    public bool destroySelf;
    public bool throwInGUI;
    public bool exitGUI;

    void OnGUI()
    {
        Event e = Event.current;
        Log.entries.Add(label + ":" + e.rawType);
        if (depth != 1)
            Natives.SetDepth(depth);
        if (e.rawType == useOnType)
            e.Use();
        string got = "";
        for (int i = 0; i < controls; ++i)
            got += Natives.GetControlID(0, focusType) + ";";
        ids = got;
        if (destroySelf)
            OrvunEngine.Object.DestroyImmediate(this);
        if (throwInGUI)
            throw new InvalidOperationException("broken GUI " + label);
        if (exitGUI)
            throw new ExitGUIException();
    }
}

// Writes what it sees of mouse events: "type@x,y".
public class MouseWatcher : MonoBehaviour
{
    void OnGUI()
    {
        Event e = Event.current;
        if (e.rawType == 0 || e.rawType == 1)
            Log.entries.Add(e.rawType + "@" + e.mousePosition.x + "," + e.mousePosition.y);
    }
}

// The managed event's own calls, checked from the native side.
// Graphics.DrawTexture over the left half of the target, untinted or with an out-of-range colour.
public static class DrawTextureChecks
{
    public static void Draw(Texture texture, int tinted)
    {
        Rect left = new Rect(0, 0, 32, 64);
        if (tinted == 0)
            Graphics.DrawTexture(left, texture);
        else
            Graphics.DrawTexture(left, texture, new Rect(0, 0, 1, 1), 0, 0, 0, 0, new Color(2, -1, 0.5f, 1));
    }
}

public static class EventChecks
{
    public static string Fresh()
    {
        Event e = new Event();
        return e.rawType + " " + e.mousePosition.x + "," + e.mousePosition.y + " [" + e.commandName + "]";
    }

    public static string UseBoth()
    {
        Event e = new Event();
        e.type = 4;
        e.Use();
        return e.rawType + " " + e.type;
    }

    public static string Types(int rawType)
    {
        Event e = new Event();
        e.type = rawType;
        return e.rawType + " " + e.type;
    }

    public static int KeyCode(int value)
    {
        Event e = new Event();
        e.keyCode = value;
        return e.keyCode;
    }

    public static string CopyName()
    {
        Event a = new Event();
        a.commandName = "Copy";
        Event b = new Event(a);
        b.commandName = "Paste";
        return a.commandName + " " + b.commandName;
    }
}
}
