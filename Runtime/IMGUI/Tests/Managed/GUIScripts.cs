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
        Log.entries.Add(label + ":" + (int)e.rawType);
        if (depth != 1)
            Natives.SetDepth(depth);
        if ((int)e.rawType == useOnType)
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
            throw new GUIExitException();
    }
}

// Writes what it sees of mouse events: "type@x,y".
public class MouseWatcher : MonoBehaviour
{
    void OnGUI()
    {
        Event e = Event.current;
        if (e.rawType == EventType.MouseDown || e.rawType == EventType.MouseUp)
            Log.entries.Add((int)e.rawType + "@" + e.mousePosition.x + "," + e.mousePosition.y);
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
        return (int)e.rawType + " " + e.mousePosition.x + "," + e.mousePosition.y + " [" + e.commandName + "]";
    }

    public static string UseBoth()
    {
        Event e = new Event();
        e.type = EventType.KeyDown;
        e.Use();
        return (int)e.rawType + " " + (int)e.type;
    }

    public static string Types(int rawType)
    {
        Event e = new Event();
        e.type = (EventType)rawType;
        return (int)e.rawType + " " + (int)e.type;
    }

    public static int KeyCode(int value)
    {
        Event e = new Event();
        e.keyCode = (KeyCode)value;
        return (int)e.keyCode;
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

namespace IMGUITests
{
// The GUI's own internal calls, reached as the managed GUI classes will reach them.
public static class GUICalls
{
    const System.Reflection.BindingFlags kAll = System.Reflection.BindingFlags.NonPublic |
                                                System.Reflection.BindingFlags.Public |
                                                System.Reflection.BindingFlags.Static;

    public static object Call(Type type, string name, params object[] arguments)
    {
        try
        {
            return type.GetMethod(name, kAll).Invoke(null, arguments);
        }
        catch (System.Reflection.TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    // Calls that answer a structure go through a delegate: reflection's own call would pass the
    // answer's place as a first argument the engine does not expect.
    public static T Bind<T>(Type type, string name) where T : class
    {
        return Delegate.CreateDelegate(typeof(T), type.GetMethod(name, kAll)) as T;
    }

    delegate Rect WindowCall(int id, ref Rect rect, GUI.WindowFunction function, GUIContent title, GUIStyle style,
                             GUISkin skin, bool forceRect);
    delegate Rect ModalWindowCall(int id, ref Rect rect, GUI.WindowFunction function, GUIContent title,
                                  GUIStyle style, GUISkin skin);

    public static Rect DoWindow(int id, Rect rect, GUI.WindowFunction function, bool modal)
    {
        if (modal)
            return Bind<ModalWindowCall>(typeof(GUI), "INTERNAL_CALL_DoModalWindow")(id, ref rect, function,
                                                                                    new GUIContent(), null, null);
        return Bind<WindowCall>(typeof(GUI), "INTERNAL_CALL_DoWindow")(id, ref rect, function, new GUIContent(), null,
                                                                       null, false);
    }
}
}

namespace IMGUITests
{
// Declares one window from its fields; the window function writes "W<id>:rawType".
public class WindowHost : MonoBehaviour
{
    public string label = "";
    public int windowID = 1;
    public float x, y, width = 50, height = 50;
    public bool modal;
    public bool declare = true;
    public bool drag;
    public bool throwInWindow;
    public bool pushClipAndThrow;
    public bool dragOutside;
    // A window function that declares this window and brings the first to the front.
    public int declareInside;
    public int windowDepth = -1;

    void OnGUI()
    {
        Event e = Event.current;
        if (label != "")
            Log.entries.Add(label + ":" + (int)e.rawType);
        if (dragOutside)
            GUICalls.Call(typeof(GUI), "INTERNAL_CALL_DragWindow", new Rect(0, 0, 10, 10));
        if (!declare)
            return;
        // As scripts do: the answer is the rectangle declared next.
        Rect got = GUICalls.DoWindow(windowID, new Rect(x, y, width, height), Window, modal);
        x = got.x;
        y = got.y;
    }

    void Window(int id)
    {
        Event e = Event.current;
        Log.entries.Add("W" + id + ":" + (int)e.rawType);
        windowDepth = (int)GUICalls.Call(typeof(GUIUtility), "Internal_GetGUIDepth");
        if (drag)
            GUICalls.Call(typeof(GUI), "INTERNAL_CALL_DragWindow", new Rect(0, 0, 1000, 20));
        if (declareInside != 0 && id == windowID)
        {
            for (int i = 0; i < 8; ++i)
                GUICalls.DoWindow(declareInside + i, new Rect(300, 300, 10, 10), Window, false);
            GUICalls.Call(typeof(GUI), "BringWindowToFront", 1);
        }
        if (pushClipAndThrow)
            GUICalls.Call(typeof(GUI).Assembly.GetType("OrvunEngine.GUIClip"), "INTERNAL_CALL_Push", new Rect(0, 0, 5, 5), Vector2.zero, Vector2.zero,
                          false);
        if (throwInWindow || pushClipAndThrow)
            throw new InvalidOperationException("broken window " + id);
    }
}
}
