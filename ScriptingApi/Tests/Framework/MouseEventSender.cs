using System;
using System.Collections.Generic;
using System.Reflection;
using OrvunEngine;

namespace OrvunEngineTests
{
// Writes every mouse message its object gets into one shared log, in order.
public class MouseMessageRecorder : MonoBehaviour
{
    public static List<string> log = new List<string>();

    public static string Logged() { return string.Join(" ", log.ToArray()); }

    void Record(string message) { log.Add(message + "(" + gameObject.name + ")"); }
    void OnMouseDown() { Record("OnMouseDown"); }
    void OnMouseUp() { Record("OnMouseUp"); }
    void OnMouseClick() { Record("OnMouseClick"); }
    void OnMouseDrag() { Record("OnMouseDrag"); }
    void OnMouseEnter() { Record("OnMouseEnter"); }
    void OnMouseOver() { Record("OnMouseOver"); }
    void OnMouseExit() { Record("OnMouseExit"); }
}

// The engine's mouse event sender is internal: the tests reach its state and entry by reflection.
public static class MouseEventSender
{
    const BindingFlags kStatics = BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public;
    static readonly Type s_Sender = typeof(GameObject).Assembly.GetType("OrvunEngine.SendMouseEvents");
    static readonly Type s_Target = s_Sender.GetNestedType("MouseTarget", BindingFlags.NonPublic | BindingFlags.Public);

    public static Array StaticArray(string name) { return (Array)s_Sender.GetField(name, kStatics).GetValue(null); }
    public static object Empty() { return Activator.CreateInstance(s_Target); }

    public static object Target(GameObject hitObject, Camera hitCamera)
    {
        object target = Empty();
        s_Target.GetField("hitObject").SetValue(target, hitObject);
        s_Target.GetField("hitCamera").SetValue(target, hitCamera);
        return target;
    }

    public static bool IsSet(object target)
    {
        return (bool)s_Target.GetMethod("IsSet", kStatics).Invoke(null, new object[] { target });
    }

    public static bool SameHit(object lhs, object rhs)
    {
        return (bool)s_Target.GetMethod("SameHit", kStatics).Invoke(null, new object[] { lhs, rhs });
    }

    // One frame as the player loop runs it, skipping cameras that render into textures.
    public static void SendFrame(int mouseUsed)
    {
        s_Sender.GetMethod("DoSendMouseEvents", kStatics).Invoke(null, new object[] { mouseUsed, 1 });
    }

    public static void ClearTargets()
    {
        foreach (string name in new string[] { "previousTargets", "pressedTargets" })
        {
            Array targets = StaticArray(name);
            for (int slot = 0; slot < targets.Length; ++slot)
                targets.SetValue(Empty(), slot);
        }
    }

    public static GameObject Receiver(string name)
    {
        GameObject gameObject = new GameObject(name);
        SceneNatives.AddScript(gameObject, typeof(MouseMessageRecorder));
        return gameObject;
    }
}
}
